// Choices: once `select` or `clickmap ` (script/commands/choices.cpp) has filled the choice table,
// the pointer hovers over them, a click (or the replay of a recorded scene, or a timed map's
// timeout) takes one and the script continues in its block.
#include <algorithm>
#include <optional>

#include "audio/audio.h"
#include "base/log.h"
#include "base/sjis.h"
#include "graphics/choice_graphics.h"
#include "graphics/scene_control.h"
#include "graphics/status_meter.h"
#include "platform/platform.h"
#include "script/choice_layout.h"
#include "script/click_map.h"
#include "script/script_engine.h"
#include "state/variables.h"
#include "text/text_display.h"

namespace zorvel {

void ScriptEngine::hoverChoiceAt(int x, int y) {
  const ScriptParts& e = parts_;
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
      e.screens.hoverSelectionTree(x, y);
      return;
    case ChoiceKind::None:
      return;
  }
  if (hit == choices.hovered) return;
  const int previous = choices.hovered;
  choices.hovered = hit;
  e.choiceGraphics.highlight(choices, previous, hit);
  if (e.wait.choiceKind == ChoiceKind::ClickMap) {
    // A colour region shows its own cursor while the pointer is on it; elsewhere the arrow.
    int cursor = 0;
    if (hit != 0) {
      if (!flow.hoverSound.empty()) e.audio.playSystemSound(flow.hoverSound);
      const Choice& c = choices.entries[size_t(hit)];
      if (c.regionKind == ClickRegionKind::ColourKey) cursor = c.cursor + 29;
    }
    e.meter.setCursor(cursor);
  }
}

void ScriptEngine::pointAtAdjacentChoice(int direction) {
  const ScriptParts& e = parts_;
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
  const ScriptParts& e = parts_;
  if (e.wait.choiceKind == ChoiceKind::SelectionTree) {
    e.screens.chooseInSelectionTree();
    return;
  }
  if (e.wait.choiceKind == ChoiceKind::None) return;
  const int choice = choices.hovered;
  if (choice < 1 || choice > std::min(choices.count, ChoiceTable::kMaxChoices)) return;
  selectChoice(choice, e.vars.s(Sys::ChoiceRecording) == 2);
}

void ScriptEngine::selectChoice(int choice, bool replaying) {
  const ScriptParts& e = parts_;
  if (choosing_) return;
  choosing_ = true;
  // The blink below lets input in between its frames: while it runs, nothing may load, save or
  // jump, or the jump to the chosen block would land in whatever script that brought in.
  ScopedFlag busy(e.host.busy);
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
      e.meter.setCursor(0);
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
  if (parts_.wait.choiceKind != ChoiceKind::ClickMap || choices.defaultChoice == 0) return;
  if (choices.timeoutTicks > 0) --choices.timeoutTicks;
  if (choices.timeoutTicks > 0) return;
  const int choice = choices.defaultChoice;
  if (choice < 1 || choice > choices.count) return;
  // The region under the pointer (not the timed one) loses its highlight.
  selectChoice(choice, false);
}

}  // namespace zorvel
