// Choices: `select` and `clickmap ` fill the choice table from the blocks after the command, the
// pointer hovers over them, a click (or the replay of a recorded scene, or a timed map's timeout)
// takes one and the script continues in its block.
#include <algorithm>

#include "base/log.h"
#include "base/sjis.h"
#include "host/engine.h"
#include "script/choice_layout.h"
#include "script/click_map.h"
#include "script/expression.h"
#include "script/script_engine.h"

namespace zorvel {
namespace {

// Calls `visit(target, body)` for every "{" line from `pos` up to the first "}" line, with the
// start of the line after it and the text after the "{"; returns where the "}" line begins
// (kScriptEnd when there is none).
template <typename Visit>
uint32_t forEachChoiceBlock(ByteView script, uint32_t pos, Visit visit) {
  while (pos < script.size()) {
    const std::string_view line = scriptLineAt(script, pos);
    const uint32_t next =
        std::min<uint32_t>(pos + uint32_t(line.size()) + 1, uint32_t(script.size()));
    if (!line.empty() && line[0] == '}') return pos;
    if (!line.empty() && line[0] == '{') visit(next, line.substr(1));
    pos = next;
  }
  return kScriptEnd;
}

// A leading "(condition)" of a block line: its truth, and the text after the ")".
bool takeCondition(std::string_view& body, VariableBanks& vars, Random& random) {
  if (body.empty() || body[0] != '(') return true;
  const bool holds = condition(body, vars, random);
  const size_t close = body.find(')');
  body = close == std::string_view::npos ? std::string_view() : body.substr(close + 1);
  return holds;
}

int leadingInt(std::string_view text) {
  int64_t v = 0;
  for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), 100000000);
  return int(v);
}

}  // namespace

int ScriptEngine::commandSelect() {
  Engine& e = engine_;
  breakOnSelect();
  if (e.wait.skipMode == SkipMode::Off) e.audio.playSystemSound("SSE02");
  e.host.busy = true;
  const ChoiceKind kind =
      e.vars.s(Sys::FullScreenText) == 1 ? ChoiceKind::FullScreenText : ChoiceKind::Window;
  RunBuffer& run = e.scripts.run();
  choices = ChoiceTable{};
  const uint32_t close =
      forEachChoiceBlock(run.script(), run.readPos, [&](uint32_t target, std::string_view body) {
        if (!takeCondition(body, e.vars, e.random)) return;
        std::string_view text = body;
        if (body.size() == 2 && body[0] == '$') {
          const char d = body[1];
          text = e.vars.string(d >= '0' && d <= '9' ? d - '0' : 0);
        } else if (body.size() >= 64) {
          logWarn("select: a choice text of ", body.size(), " bytes is not offered");
          return;
        }
        if (choices.count >= ChoiceTable::kMaxChoices) return;
        Choice& c = choices.entries[size_t(++choices.count)];
        c.text = std::string(sjisTruncate(text, 63));
        c.target = target;
      });
  choices.entries[0].target = close;
  e.wait.choiceKind = kind;
  if (kind == ChoiceKind::Window) {
    choices.windowTop = windowChoiceTop(choices.count);
  } else {
    const int w = e.choiceGraphics.fullScreenButtonWidth();
    const int h = e.choiceGraphics.fullScreenButtonHeight();
    const int firstRow = e.text.textRow();
    for (int i = 1; i <= choices.count; ++i)
      choices.entries[size_t(i)].rect = fullScreenChoiceRect(
          firstRow + i - 1, w, h, e.definition.fullTextPitchY, e.definition.fullTextY);
  }
  e.choiceGraphics.present(choices);
  e.host.busy = false;

  // A replayed scene makes the recorded choices by itself, then recording goes on.
  if (kind == ChoiceKind::Window && e.vars.s(Sys::ChoiceRecording) == 2) {
    const int index = e.vars.s(Sys::ReplayIndex);
    if (index >= 0 && index < e.vars.s(Sys::RecordedChoices) &&
        size_t(index) < FlowState::kRecordingSize) {
      const int recorded = flow.recording[size_t(index)];
      e.vars.setS(Sys::ReplayIndex, index + 1);
      if (recorded >= 1 && recorded <= choices.count) {
        choices.hovered = recorded;
        selectChoice(recorded, true);
      }
    }
    if (e.vars.s(Sys::ReplayIndex) >= e.vars.s(Sys::RecordedChoices)) {
      e.vars.setS(Sys::ChoiceRecording, 1);
      e.vars.setS(Sys::RecordedChoices, e.vars.s(Sys::ReplayIndex));
    }
  }
  return 1;
}

int ScriptEngine::commandClickmap(std::string_view name) {
  Engine& e = engine_;
  breakOnSelect();
  std::optional<ClickMapDefinition> map;
  if (e.loadScript("map", ScriptTarget::Definition))
    map = readClickMap(e.scripts.definition().script(), name);
  if (!map) {
    logWarn("clickmap: no map \"", sjisToUtf8(name), "\" in the definition script \"map\"");
    map.emplace();
  }
  RunBuffer& run = e.scripts.run();
  choices = ChoiceTable{};
  const uint32_t close =
      forEachChoiceBlock(run.script(), run.readPos, [&](uint32_t target, std::string_view body) {
        if (choices.count >= ChoiceTable::kMaxChoices) return;
        const int index = ++choices.count;
        Choice& c = choices.entries[size_t(index)];
        c.target = target;
        c.enabled = takeCondition(body, e.vars, e.random);
        if (!body.empty() && body[0] == '@') {
          // A timed map: this block is taken when the player has not chosen in time.
          choices.defaultChoice = index;
          choices.timeoutTicks = leadingInt(body.substr(1)) * 20;
        }
        if (index <= map->count) {
          const ClickRegion& r = map->regions[size_t(index - 1)];
          c.text = r.label;
          c.rect = r.rect;
          c.regionKind = r.kind;
          c.secondSource = r.secondSource;
          c.secondX = r.secondX;
          c.secondY = r.secondY;
          c.keyColour = r.keyColour;
          c.cursor = r.cursor;
        } else {
          c.rect = Rect{};  // a block without a region can only be taken by the timeout
        }
      });
  choices.entries[0].target = close;
  e.wait.choiceKind = ChoiceKind::ClickMap;
  e.choiceGraphics.present(choices);
  hoverChoiceAt(e.host.mouseX, e.host.mouseY);
  return 1;
}

void ScriptEngine::hoverChoiceAt(int x, int y) {
  Engine& e = engine_;
  int hit = 0;
  switch (e.wait.choiceKind) {
    case ChoiceKind::Window:
      hit = windowChoiceAt(x, y, choices.windowTop, choices.count);
      break;
    case ChoiceKind::FullScreenText:
      hit = regionChoiceAt(choices, x, y, nullptr);
      break;
    case ChoiceKind::ClickMap:
      hit = regionChoiceAt(choices, x, y, e.scene.partsSheet());
      break;
    case ChoiceKind::SelectionTree:
      e.selectionTree.hover(x, y);
      return;
    case ChoiceKind::None:
      return;
  }
  if (hit == choices.hovered) return;
  const int previous = choices.hovered;
  choices.hovered = hit;
  e.choiceGraphics.highlight(choices, previous, hit);
  if (e.wait.choiceKind == ChoiceKind::ClickMap && hit != 0) {
    if (!flow.hoverSound.empty()) e.audio.playSystemSound(flow.hoverSound);
    const Choice& c = choices.entries[size_t(hit)];
    if (c.regionKind == ClickRegionKind::ColourKey) e.meter.setCursor(c.cursor + 29);
  }
}

void ScriptEngine::pointAtAdjacentChoice(int direction) {
  Engine& e = engine_;
  if (e.wait.choiceKind != ChoiceKind::Window || choices.count <= 0) return;
  const int current = choices.hovered;
  int target;
  if (direction < 0)
    target = current <= 1 ? 1 : current - 1;
  else
    target = current == 0 || current >= choices.count ? choices.count : current + 1;
  int x = 0, y = 0;
  windowChoicePointer(choices.windowTop, target, x, y);
  e.platform.setPointerPosition(x, y);
  e.host.mouseX = x;
  e.host.mouseY = y;
  hoverChoiceAt(x, y);
}

void ScriptEngine::chooseHovered() {
  Engine& e = engine_;
  if (e.wait.choiceKind == ChoiceKind::SelectionTree) {
    e.selectionTree.chooseHovered();
    return;
  }
  if (e.wait.choiceKind == ChoiceKind::None) return;
  const int choice = choices.hovered;
  if (choice < 1 || choice > std::min(choices.count, ChoiceTable::kMaxChoices)) return;
  selectChoice(choice, e.vars.s(Sys::ChoiceRecording) == 2);
}

void ScriptEngine::selectChoice(int choice, bool replaying) {
  Engine& e = engine_;
  if (choosing_) return;
  choosing_ = true;
  if (e.wait.skipMode == SkipMode::Off) e.audio.playSystemSound(flow.decisionSound);
  if (e.vars.s(Sys::ChoiceRecording) == 1) {
    const int index = e.vars.s(Sys::RecordedChoices);
    if (index >= 0 && size_t(index) < FlowState::kRecordingSize) {
      flow.recording[size_t(index)] = uint8_t(choice);
      e.vars.setS(Sys::RecordedChoices, index + 1);
    } else {
      logWarn("the choice recording is full (", FlowState::kRecordingSize, " choices)");
    }
  }
  switch (e.wait.choiceKind) {
    case ChoiceKind::Window:
      e.choiceGraphics.blink(choices, choice, replaying ? 14 : 4);
      e.choiceGraphics.restore();
      if (e.text.windowShown()) e.text.clearTextWindow();
      break;
    case ChoiceKind::FullScreenText:
      e.text.clearTextWindow();
      break;
    case ChoiceKind::ClickMap:
      e.choiceGraphics.highlight(choices, choices.hovered, 0);
      break;
    default:
      break;
  }
  RunBuffer& run = e.scripts.run();
  run.readPos = choices.entries[size_t(choice)].target;
  run.needNewLine = true;
  e.vars.setS(Sys::BacktoPosition, 0);
  e.wait.choiceKind = ChoiceKind::None;
  choices.hovered = 0;
  choices.defaultChoice = 0;
  choices.timeoutTicks = 0;
  choosing_ = false;
}

void ScriptEngine::choiceTimerTick() {
  if (engine_.wait.choiceKind != ChoiceKind::ClickMap || choices.defaultChoice == 0) return;
  if (choices.timeoutTicks > 0) --choices.timeoutTicks;
  if (choices.timeoutTicks > 0) return;
  const int choice = choices.defaultChoice;
  if (choice < 1 || choice > choices.count) return;
  // The region under the pointer (not the timed one) loses its highlight.
  selectChoice(choice, false);
}

}  // namespace zorvel
