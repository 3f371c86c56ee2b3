/*
 * Carries the interpreter's work around a step: resetting and releasing waits, jumping to labels,
 * leaving skip and auto mode, and moving the step's state into and out of a saved game. The
 * functions mostly act through the shared wait status and the run buffer: a jump, for instance,
 * only moves the read position and asks for a new line. Text fields are fixed arrays read up to
 * their first NUL, so they are cleared before each copy. After a load, noteResumedRead looks up a
 * read mark in the variable banks, which must hold the loaded values by then.
 */
#include "script/script_engine.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/choice_graphics.h"
#include "graphics/scene_control.h"
#include "graphics/viewer.h"
#include "script/choice_layout.h"
#include "state/settings.h"
#include "state/variables.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

// A field without a NUL gives all `size` bytes, so the read never leaves the array.
std::string_view fieldText(const char* data, size_t size) {
  return std::string_view(data, size_t(std::find(data, data + size, '\0') - data));
}

}  // namespace

std::string_view StepState::substitutionText() const {
  return fieldText(substitution.data(), substitution.size());
}

void StepState::setSubstitution(std::string_view text) {
  substitution.fill(0);
  // The last byte stays free for the NUL: a 70-byte text whose 63rd byte starts a two-byte
  // character keeps 62 bytes.
  std::string_view kept = sjisTruncate(text.substr(0, text.find('\0')), kSubstitutionSize - 1);
  std::copy(kept.begin(), kept.end(), substitution.begin());
}

std::string_view StepState::speakerName() const {
  return fieldText(speaker.data(), speaker.size());
}

void ScriptEngine::waitReset() {
  // skipMode and autoWaitTicks are not touched, so skipping goes on across a reset.
  WaitStatus& w = parts_.wait;
  w.charDelay = 1;
  w.clickFast = false;
  w.waitState = WaitState::None;
  w.waitTicks = 0;
  w.choiceKind = ChoiceKind::None;
  parts_.text.resetCursor();
}

std::string_view ScriptEngine::lineView() const {
  return fieldText(stepState.line.data(), stepState.line.size());
}

bool ScriptEngine::loadIntoRun(std::string_view name) {
  if (parts_.engine.loadScript(name, ScriptTarget::Run)) return true;
  logWarn("script \"", sjisToUtf8(name), "\" is in no script archive");
  return false;
}

void ScriptEngine::jumpToLabel(std::string_view label, std::optional<uint32_t> passOver) {
  label = label.substr(0, label.find('\0'));
  RunBuffer& run = parts_.scripts.run();
  // An empty label must not reach the scan, where it would match the first line that ends in ":".
  const int target = label.empty() ? -1 : parts_.scripts.findLabel(label, passOver);
  if (target < 0) {
    logWarn("script \"", sjisToUtf8(run.loadedName.view()), "\": no label \"", sjisToUtf8(label),
            "\"");
    return;
  }
  // For a label on an unterminated last line this is the script's size, so the script counts as
  // ended.
  run.readPos = uint32_t(target);
  run.needNewLine = true;
}

void ScriptEngine::stopSkipAndAuto() {
  const ScriptParts& e = parts_;
  // Kept before it is cleared, because the redraw below depends on the mode being left.
  const SkipMode previousSkip = e.wait.skipMode;
  e.wait.skipMode = SkipMode::Off;
  e.vars.setS(Sys::SkipButtonLook, 0);
  e.vars.setS(Sys::AutoButtonLook, 0);
  // The faster skip modes leave the picture behind; it is rebuilt when the story shows again.
  if (previousSkip > SkipMode::WithoutDrawing && e.text.windowShown() &&
      e.host.screenMode == ScreenMode::Game)
    e.scene.redrawScene(0);
  e.vars.setS(Sys::AutoLevel, 0);
  // Comes last so that the buttons are refreshed from the cleared values.
  e.screens.refreshQuickButtons();
}

void ScriptEngine::breakOnSelect() {
  if (parts_.settings.breakOnSelect) stopSkipAndAuto();
}

void ScriptEngine::startAutoWait() {
  parts_.wait.autoWaitTicks =
      autoModeWaitTicks(parts_.text.charactersOnPage(), parts_.vars.s(Sys::AutoLevel));
}

void ScriptEngine::releaseWait(bool byAutoMode) {
  WaitStatus& w = parts_.wait;
  switch (w.waitState) {
    case WaitState::PageEnd:
    case WaitState::PageKeepVoice:
    case WaitState::PageNoIndicator:
      if (!byAutoMode || parts_.text.windowShown()) parts_.text.clearTextWindow();
      break;
    case WaitState::SamePage:
      if (!byAutoMode) parts_.text.eraseClickWaitIndicator();
      break;
    case WaitState::ChoicePicture:
      parts_.choiceGraphics.restore();
      break;
    default:
      break;
  }
  // Also reached by states with nothing to undo; waitTicks and choiceKind stay as they are.
  w.waitState = WaitState::None;
}

SavedStep ScriptEngine::captureState() const {
  const WaitStatus& w = parts_.wait;
  SavedStep saved;
  saved.line = std::string(lineView());
  saved.linePos = stepState.linePos;
  saved.speaker = std::string(stepState.speakerName());
  saved.recScript = std::string(flow.recScript.view());
  saved.waitTicks = w.waitTicks;
  saved.charDelay = w.charDelay;
  saved.waitState = w.waitState;
  saved.choiceKind = w.choiceKind;
  return saved;
}

void ScriptEngine::restoreState(const SavedStep& saved) {
  WaitStatus& w = parts_.wait;
  w.skipMode = SkipMode::Off;
  w.waitTicks = saved.waitTicks;
  w.charDelay = saved.charDelay;
  w.waitState = saved.waitState;
  w.choiceKind = ChoiceKind::None;
  stepState.linePos = saved.linePos;
  // Clearing first and copying at most size - 1 bytes keeps the line terminated, with no tail of a
  // longer earlier line.
  stepState.line.fill(0);
  std::copy_n(saved.line.begin(), std::min(saved.line.size(), stepState.line.size() - 1),
              stepState.line.begin());
  flow.recScript.set(saved.recScript);
  stepState.speaker.fill(0);
  std::copy_n(saved.speaker.begin(), std::min(saved.speaker.size(), stepState.speaker.size() - 1),
              stepState.speaker.begin());
}

void ScriptEngine::cancelWindowChoice() {
  if (parts_.wait.choiceKind != ChoiceKind::Window) return;
  parts_.choiceGraphics.restore();
  parts_.wait.choiceKind = ChoiceKind::None;
}

void ScriptEngine::noteResumedRead() {
  const VariableBanks& v = parts_.vars;
  flow.alreadyRead = v.readMarks.test(v.s(Sys::ResumeReadMark));
  // Skip mode is only ever switched off here; text read before does not switch it on.
  if (!flow.alreadyRead) parts_.wait.skipMode = SkipMode::Off;
}

void ScriptEngine::replayReturn() {
  switch (flow.replayKind) {
    case ReplayKind::GalleryViewer:
      parts_.viewer.endReplay();
      break;
    case ReplayKind::Recollection:
      parts_.screens.endRecollectionReplay();
      break;
    default:
      break;
  }
}

}  // namespace zorvel
