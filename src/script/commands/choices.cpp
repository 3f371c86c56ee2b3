// The choice commands: `select` and `clickmap ` fill the choice table from the blocks after the
// command and show the choices; the script engine takes one when the player (or a replay, or a
// timed map's timeout) chooses.
#include <algorithm>
#include <optional>

#include "audio/audio.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/game_definition.h"
#include "graphics/choice_graphics.h"
#include "script/choice_layout.h"
#include "script/click_map.h"
#include "script/commands/commands.h"
#include "script/expression.h"
#include "script/script_engine.h"
#include "script/script_store.h"
#include "state/engine_state.h"
#include "state/variables.h"
#include "text/text_display.h"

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

CommandResult selectCommand(CommandContext& c, std::string_view) {
  ScriptEngine& script = c.script;
  ChoiceTable& choices = script.choices;
  script.breakOnSelect();
  if (c.wait.skipMode == SkipMode::Off) c.audio.playSystemSound("SSE02");
  std::optional<ScopedFlag> busy(std::in_place, c.host.busy);
  const ChoiceKind kind =
      c.vars.s(Sys::FullScreenText) == 1 ? ChoiceKind::FullScreenText : ChoiceKind::Window;
  RunBuffer& run = c.scripts.run();
  choices = ChoiceTable{};
  const uint32_t close =
      forEachChoiceBlock(run.script(), run.readPos, [&](uint32_t target, std::string_view body) {
        if (!takeCondition(body, c.vars, c.random)) return;
        std::string_view text = body;
        if (body.size() == 2 && body[0] == '$') {
          const char d = body[1];
          text = c.vars.string(d >= '0' && d <= '9' ? d - '0' : 0);
        } else if (body.size() >= 64) {
          logWarn("select: a choice text of ", body.size(), " bytes is not offered");
          return;
        }
        if (choices.count >= ChoiceTable::kMaxChoices) return;
        Choice& choice = choices.entries[size_t(++choices.count)];
        choice.text = std::string(sjisTruncate(text, 63));
        choice.target = target;
      });
  choices.entries[0].target = close;
  c.wait.choiceKind = kind;
  if (kind == ChoiceKind::Window) {
    choices.windowTop = windowChoiceTop(choices.count);
  } else {
    const int w = c.choiceGraphics.fullScreenButtonWidth();
    const int h = c.choiceGraphics.fullScreenButtonHeight();
    const int firstRow = c.text.textRow();
    for (int i = 1; i <= choices.count; ++i)
      choices.entries[size_t(i)].rect = fullScreenChoiceRect(
          firstRow + i - 1, w, h, c.definition.fullTextPitchY, c.definition.fullTextY);
  }
  c.choiceGraphics.present(choices);
  busy.reset();
  // A pointer already resting on a row points at it: the player cannot tell it from one moved.
  script.hoverChoiceAt(c.host.mouseX, c.host.mouseY);

  // A replayed scene makes the recorded choices by itself, then recording goes on.
  if (kind == ChoiceKind::Window && c.vars.s(Sys::ChoiceRecording) == 2) {
    const int index = c.vars.s(Sys::ReplayIndex);
    if (index >= 0 && index < c.vars.s(Sys::RecordedChoices) &&
        size_t(index) < FlowState::kRecordingSize) {
      const int recorded = script.flow.recording[size_t(index)];
      c.vars.setS(Sys::ReplayIndex, index + 1);
      if (recorded >= 1 && recorded <= choices.count) {
        choices.hovered = recorded;
        script.selectChoice(recorded, true);
      }
    }
    if (c.vars.s(Sys::ReplayIndex) >= c.vars.s(Sys::RecordedChoices)) {
      c.vars.setS(Sys::ChoiceRecording, 1);
      c.vars.setS(Sys::RecordedChoices, c.vars.s(Sys::ReplayIndex));
    }
  }
  return CommandResult::EndStep;
}

CommandResult clickmapCommand(CommandContext& c, std::string_view name) {
  ScriptEngine& script = c.script;
  ChoiceTable& choices = script.choices;
  script.breakOnSelect();
  std::optional<ClickMapDefinition> map;
  if (c.loadScript("map", ScriptTarget::Definition))
    map = readClickMap(c.scripts.definition().script(), name);
  if (!map) {
    logWarn("clickmap: no map \"", sjisToUtf8(name), "\" in the definition script \"map\"");
    map.emplace();
  }
  RunBuffer& run = c.scripts.run();
  choices = ChoiceTable{};
  const uint32_t close =
      forEachChoiceBlock(run.script(), run.readPos, [&](uint32_t target, std::string_view body) {
        if (choices.count >= ChoiceTable::kMaxChoices) return;
        const int index = ++choices.count;
        Choice& choice = choices.entries[size_t(index)];
        choice.target = target;
        choice.enabled = takeCondition(body, c.vars, c.random);
        if (!body.empty() && body[0] == '@') {
          // A timed map: this block is taken when the player has not chosen in time.
          choices.defaultChoice = index;
          choices.timeoutTicks = leadingInt(body.substr(1)) * 20;
        }
        if (index <= map->count) {
          const ClickRegion& r = map->regions[size_t(index - 1)];
          choice.text = r.label;
          choice.rect = r.rect;
          choice.regionKind = r.kind;
          choice.secondSource = r.secondSource;
          choice.secondX = r.secondX;
          choice.secondY = r.secondY;
          choice.keyColour = r.keyColour;
          choice.cursor = r.cursor;
        } else {
          choice.rect = Rect{};  // a block without a region can only be taken by the timeout
        }
      });
  choices.entries[0].target = close;
  c.wait.choiceKind = ChoiceKind::ClickMap;
  c.choiceGraphics.present(choices);
  script.hoverChoiceAt(c.host.mouseX, c.host.mouseY);
  return CommandResult::EndStep;
}

}  // namespace zorvel
