#include "script/script_engine.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/sjis.h"
#include "host/engine.h"
#include "script/choice_layout.h"

namespace zorvel {
namespace {

std::string_view fieldText(const char* data, size_t size) {
  return std::string_view(data, size_t(std::find(data, data + size, '\0') - data));
}

}  // namespace

std::string_view StepState::substitutionText() const {
  return fieldText(substitution.data(), substitution.size());
}

void StepState::setSubstitution(std::string_view text) {
  substitution.fill(0);
  std::string_view kept = sjisTruncate(text.substr(0, text.find('\0')), kSubstitutionSize - 1);
  std::copy(kept.begin(), kept.end(), substitution.begin());
}

std::string_view StepState::speakerName() const {
  return fieldText(speaker.data(), speaker.size());
}

void ScriptEngine::waitReset() {
  WaitStatus& w = engine_.wait;
  w.charDelay = 1;
  w.clickFast = false;
  w.waitState = WaitState::None;
  w.waitTicks = 0;
  w.choiceKind = ChoiceKind::None;
  engine_.text.resetCursor();
}

std::string_view ScriptEngine::lineView() const {
  return fieldText(stepState.line.data(), stepState.line.size());
}

bool ScriptEngine::loadIntoRun(std::string_view name) {
  if (engine_.loadScript(name, ScriptTarget::Run)) return true;
  logWarn("script \"", sjisToUtf8(name), "\" is in no script archive");
  return false;
}

void ScriptEngine::jumpToLabel(std::string_view label, std::optional<uint32_t> passOver) {
  label = label.substr(0, label.find('\0'));
  RunBuffer& run = engine_.scripts.run();
  const int target = label.empty() ? -1 : engine_.scripts.findLabel(label, passOver);
  if (target < 0) {
    logWarn("script \"", sjisToUtf8(run.loadedName.view()), "\": no label \"", sjisToUtf8(label),
            "\"");
    return;
  }
  run.readPos = uint32_t(target);
  run.needNewLine = true;
}

void ScriptEngine::stopSkipAndAuto() {
  Engine& e = engine_;
  const SkipMode previousSkip = e.wait.skipMode;
  e.wait.skipMode = SkipMode::Off;
  e.vars.setS(Sys::SkipButtonLook, 0);
  e.vars.setS(Sys::AutoButtonLook, 0);
  // The faster skip modes leave the picture behind; it is rebuilt when the story shows again.
  if (previousSkip > SkipMode::WithoutDrawing && e.text.windowShown() &&
      e.host.screenMode == ScreenMode::Game)
    e.scene.redrawScene(0);
  e.vars.setS(Sys::AutoLevel, 0);
  e.quickButtons.refresh();
}

void ScriptEngine::breakOnSelect() {
  if (engine_.settings.breakOnSelect) stopSkipAndAuto();
}

void ScriptEngine::startAutoWait() {
  engine_.wait.autoWaitTicks =
      autoModeWaitTicks(engine_.text.charactersOnPage(), engine_.vars.s(Sys::AutoLevel));
}

void ScriptEngine::releaseWait(bool byAutoMode) {
  WaitStatus& w = engine_.wait;
  switch (w.waitState) {
    case WaitState::PageEnd:
    case WaitState::PageKeepVoice:
    case WaitState::PageNoIndicator:
      if (!byAutoMode || engine_.text.windowShown()) engine_.text.clearTextWindow();
      break;
    case WaitState::SamePage:
      if (!byAutoMode) engine_.text.eraseClickWaitIndicator();
      break;
    case WaitState::ChoicePicture:
      engine_.choiceGraphics.restore();
      break;
    default:
      break;
  }
  w.waitState = WaitState::None;
}

void ScriptEngine::replayReturn() {
  switch (flow.replayKind) {
    case ReplayKind::GalleryViewer:
      engine_.viewer.endReplay();
      break;
    case ReplayKind::Recollection:
      engine_.recollection.endReplay();
      break;
    default:
      break;
  }
}

}  // namespace zorvel
