// Input routing: pointer, wheel and keys by screen mode, wait state and the open screen or band;
// the right-click action; the tool strip and the popup menu; the enabled state of the commands.
#include <algorithm>

#include "base/log.h"
#include "host/dialog_links.h"
#include "host/engine.h"
#include "host/input_rules.h"
#include "state/texts.h"

namespace zorvel {
namespace {

// The auto-mode meter beside the message window.
constexpr int kMeterLeft = 770, kMeterRight = 793;
constexpr int kMeterTop = 400, kMeterBottom = 569;

// Skip mode as the right-click action, the popup's スキップ and Ctrl start it.
void startSkipMode(Engine& e) {
  e.audio.stopVoice();
  e.vars.setS(Sys::SkipButtonLook, 2);
  e.quickButtons.refresh();
  e.wait.skipMode = SkipMode::On;
}

// Auto mode at the last level (5 when there is none).
void startAutoMode(Engine& e) {
  const int last = e.vars.s(Sys::LastAutoLevel);
  e.vars.setS(Sys::AutoLevel, last != 0 ? last : 5);
  e.quickButtons.refresh();
}

void rightClickAction(Engine& e, int x, int y) {
  if (e.host.popupOpen) {
    e.platform.closePopupMenu();
    e.host.popupOpen = false;
    return;
  }
  switch (e.settings.rightClickAction) {
    case 0:
      for (MenuItem item :
           {MenuItem::Auto, MenuItem::Skip, MenuItem::HideWindow, MenuItem::ReplayVoice})
        e.platform.setMenuItem(item, MenuItemState{true, true, false});
      e.platform.openPopupMenu(x + 16, y);
      e.host.popupOpen = true;
      break;
    case 1:
      e.backlog.hideMessageWindow();
      break;
    case 2:
      startSkipMode(e);
      break;
    case 3:
      startAutoMode(e);
      break;
    case 4:
      e.backlog.showPanicScreen();
      break;
    default:
      break;
  }
}

void openLoadList(Engine& e) {
  e.audio.playSystemSound("SSE06");
  e.saves.openLoadList();
}

void openSaveList(Engine& e) {
  e.audio.playSystemSound("SSE05");
  e.saves.openSaveList();
}

void openConfigScreen(Engine& e) {
  e.script.stopSkipAndAuto();
  // The screen itself decides whether the dialog stands in for it (CONFIG_MODE, or a game
  // without its pictures).
  e.configScreen.open();
}

// A click in the meter: the level up or down by one, or to the segment clicked.
bool meterClick(Engine& e, int x, int y) {
  if (x < kMeterLeft || x > kMeterRight || y < kMeterTop || y > kMeterBottom) return false;
  int level = e.vars.s(Sys::AutoLevel);
  if (y < 420)
    level = std::max(1, level - 1);
  else if (y < 548)
    level = (y - 420) / 8 + 1;
  else
    level = std::min(16, level + 1);
  e.vars.setS(Sys::AutoLevel, level);
  e.vars.setS(Sys::LastAutoLevel, level);
  e.quickButtons.refresh();
  return true;
}

}  // namespace

void Engine::onMouseDown(int x, int y, MouseButton button) {
  host.mouseX = x;
  host.mouseY = y;
  // A movie covers the picture area: its clicks go to it alone.
  if (audio.movieClick()) return;
  const bool right = button == MouseButton::Right;

  // Click modes that a script sets for the next click.
  switch (vars.s(Sys::ClickMode)) {
    case kClickModeReturnToTitle:
      if (!right) {
        notices.returnToTitle();
        return;
      }
      break;
    case kClickModeJumpToLabel:
      vars.setS(Sys::ClickMode, 0);
      script.jumpToLabel(script.flow.jumpLabel);
      return;
    case kClickModeIgnoreClicks:
      return;
    default:
      break;
  }

  if (configScreen.isOpen()) {
    configScreen.onMouseDown(x, y, button);
    return;
  }
  if (host.transitionRunning || host.effectRunning) {
    // The running transition or effect ends early; it asks for the click itself.
    effects.recordClick();
    if (!settings.clickKeepsVoice) audio.stopVoice();
    return;
  }
  if (host.promptKind != PromptKind::None) {
    notices.answerQuestion(button);
    return;
  }
  if (backlog.panicShown()) {
    backlog.hidePanicScreen();
    return;
  }
  if (host.busy) return;
  if (!right && wait.waitState != WaitState::PageKeepVoice && host.debounce < 3 &&
      !settings.clickKeepsVoice)
    audio.stopVoice();
  if (host.backlogActive) {
    backlog.onMouseDown(x, y, button);
    return;
  }
  switch (host.screenMode) {
    case ScreenMode::Game:
      break;
    case ScreenMode::WindowHidden:
      backlog.restoreMessageWindow();
      return;
    case ScreenMode::CreditsRoll:
    case ScreenMode::StaffScroll:
      credits.onClick(button);
      return;
    case ScreenMode::Viewer:
      viewer.onMouseDown(x, y, button);
      return;
    case ScreenMode::Recollection:
      recollection.onMouseDown(x, y, button);
      return;
    case ScreenMode::PageReview:
      if (right)
        backlog.closePageReview();
      else
        quickButtons.runAction();
      return;
    default:
      return;
  }

  const bool choicePending = wait.choiceKind != ChoiceKind::None;
  // The click acts on what lies under it, whether or not a move reached the choice before (the
  // choice may have appeared under a resting pointer, or the move came while the engine was busy).
  if (choicePending) script.hoverChoiceAt(x, y);
  if (text.windowShown() && wait.skipMode == SkipMode::Off && vars.s(Sys::AutoLevel) > 0) {
    if (meterClick(*this, x, y)) return;
    if (!choicePending) {
      if (right) {
        vars.setS(Sys::AutoLevel, 0);
        vars.setS(Sys::AutoButtonLook, 0);
        quickButtons.refresh();
      } else if (!quickButtons.runAction()) {
        // A page wait ends at the next tick; text still appearing is completed.
        if (wait.waitState != WaitState::None)
          wait.autoWaitTicks = 1;
        else
          wait.clickFast = true;
      }
      return;
    }
  }

  if (settings.fastText == 0 && wait.waitState == WaitState::None && !choicePending)
    wait.clickFast = true;
  if (wait.sleepCounter != 0) {
    wait.sleepCounter = 0;
    vars.setS(Sys::CutShort, 1);
  } else if (wait.skipMode == SkipMode::Off || choicePending) {
    if (!right) {
      if (!choicePending) {
        if (!quickButtons.runAction()) script.releaseWait();
      } else if (host.debounce == 0) {
        script.chooseHovered();
        quickButtons.refresh();
      }
    } else if (wait.choiceKind == ChoiceKind::ClickMap ||
               wait.choiceKind == ChoiceKind::SelectionTree) {
      script.chooseHovered();
    } else {
      rightClickAction(*this, x, y);
    }
    host.debounce = 5;
  } else {
    script.stopSkipAndAuto();
  }
}

void Engine::onMouseMove(int x, int y) {
  host.mouseX = x;
  host.mouseY = y;
  host.pointerMoved = true;
  if (host.busy || host.transitionRunning) return;
  if (configScreen.isOpen()) {
    configScreen.onMouseMove(x, y);
    return;
  }
  if (platform.displayKind() == DisplayKind::FullScreen)
    platform.setToolStripVisible(y < 30 && x < 400);
  if (host.promptKind != PromptKind::None) {
    notices.hoverQuestion(x, y);
    return;
  }
  if (host.backlogActive) {
    backlog.onMouseMove(x, y);
    return;
  }
  switch (host.screenMode) {
    case ScreenMode::Viewer:
      viewer.onMouseMove(x, y);
      return;
    case ScreenMode::Recollection:
      recollection.onMouseMove(x, y);
      return;
    case ScreenMode::PageReview:
      quickButtons.point(x, y);
      return;
    case ScreenMode::Game:
      break;
    default:
      return;
  }
  switch (wait.choiceKind) {
    case ChoiceKind::None:
      if (wait.skipMode == SkipMode::Off) quickButtons.point(x, y);
      break;
    case ChoiceKind::Window:
    case ChoiceKind::FullScreenText:
      quickButtons.point(x, y);
      script.hoverChoiceAt(x, y);
      break;
    case ChoiceKind::ClickMap:
    case ChoiceKind::SelectionTree:
      script.hoverChoiceAt(x, y);
      break;
  }
}

void Engine::onMouseUp(int x, int y, MouseButton button) {
  if (configScreen.isOpen()) {
    configScreen.onMouseUp(x, y, button);
    return;
  }
  if (host.backlogActive) {
    backlog.onMouseUp();
    return;
  }
  if (host.screenMode == ScreenMode::Game) {
    // Quick save, quick load and the backlog show their pressed look until the button is released.
    bool pressed = false;
    for (Sys look : {Sys::QuickSaveButtonLook, Sys::QuickLoadButtonLook, Sys::BacklogButtonLook}) {
      if (vars.s(look) != 0) pressed = true;
      vars.setS(look, 0);
    }
    if (pressed) quickButtons.refresh();
  } else if (host.screenMode == ScreenMode::Recollection) {
    recollection.onMouseUp(x, y, button);
  }
}

void Engine::onWheel(int delta) {
  if (host.wheelGuard || configScreen.isOpen()) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(host.wheelGuard);
  if (host.backlogActive) {
    backlog.onWheel(delta);
    return;
  }
  if (host.promptKind != PromptKind::None || host.busy || animations.backgroundLoaded()) return;
  if (host.screenMode == ScreenMode::PageReview) {
    if (delta != 0) backlog.stepPageReview(delta > 0 ? 1 : -1);
    return;
  }
  if (host.screenMode == ScreenMode::Game && wait.choiceKind == ChoiceKind::None && delta > 0) {
    if (settings.wheelAction == 1)
      backlog.open();
    else if (settings.wheelAction == 0)
      backlog.openPageReview();
  }
}

void Engine::onKeyDown(Key key) {
  if (key == Key::PrintScreen) {
    takeScreenshot();
    return;
  }
  // The configuration screen takes the pointer alone: a key under it would open a prompt or a
  // list that its clicks can never reach.
  if (configScreen.isOpen()) return;
  if (isCharacterKey(key)) {
    KeyContext context;
    context.promptShown = host.promptKind != PromptKind::None;
    context.backlogActive = host.backlogActive;
    context.transitionRunning = host.transitionRunning;
    context.busy = host.busy;
    context.backgroundAnimation = animations.backgroundLoaded();
    context.screenMode = host.screenMode;
    context.saveLoadPermission = vars.s(Sys::SaveLoadPermission);
    switch (characterKeyAction(key, context)) {
      case KeyAction::None:
        break;
      case KeyAction::LeftClick:
      case KeyAction::RightClick: {
        const MouseButton button = characterKeyAction(key, context) == KeyAction::LeftClick
                                       ? MouseButton::Left
                                       : MouseButton::Right;
        const int x = host.mouseX, y = host.mouseY;
        onMouseDown(x, y, button);
        onMouseUp(x, y, button);
        break;
      }
      case KeyAction::ReplayVoice:
        audio.replayLastVoice();
        break;
      case KeyAction::CloseBacklog:
        backlog.close();
        break;
      case KeyAction::OpenBacklog:
        // The backlog button looks pressed while the backlog opens; closing it redraws the bar.
        vars.setS(Sys::BacklogButtonLook, 2);
        quickButtons.refresh();
        backlog.open();
        vars.setS(Sys::BacklogButtonLook, 0);
        break;
      case KeyAction::ToggleAuto: {
        const int level = vars.s(Sys::AutoLevel);
        if (level == 0) {
          const int last = vars.s(Sys::LastAutoLevel);
          vars.setS(Sys::AutoLevel, last >= 1 && last <= 16 ? last : 4);
          vars.setS(Sys::AutoButtonLook, 2);
        } else {
          vars.setS(Sys::LastAutoLevel, level);
          vars.setS(Sys::AutoLevel, 0);
          vars.setS(Sys::AutoButtonLook, 0);
        }
        vars.setS(Sys::SkipButtonLook, 0);
        quickButtons.refresh();
        break;
      }
      case KeyAction::OpenConfig:
        openConfigScreen(*this);
        break;
      case KeyAction::OpenLoadList:
        openLoadList(*this);
        break;
      case KeyAction::QuickSave:
        saves.quickSave();
        break;
      case KeyAction::OpenSaveList:
        openSaveList(*this);
        break;
      case KeyAction::HideWindow:
        backlog.hideMessageWindow();
        break;
      case KeyAction::ShowWindow:
        backlog.restoreMessageWindow();
        break;
      case KeyAction::PopupClosed:
        host.popupOpen = false;
        break;
    }
    return;
  }

  if (host.promptKind != PromptKind::None || host.backlogActive || host.transitionRunning ||
      host.busy)
    return;
  const bool choicePending = wait.choiceKind != ChoiceKind::None;
  if (wait.choiceKind == ChoiceKind::Window && (key == Key::Up || key == Key::Down)) {
    script.pointAtAdjacentChoice(key == Key::Up ? -1 : 1);
    return;
  }
  if (host.screenMode == ScreenMode::PageReview) {
    if ((key == Key::Left || key == Key::Right) && !choicePending && !animations.backgroundLoaded())
      backlog.stepPageReview(key == Key::Left ? 1 : -1);
    return;
  }
  if (host.screenMode != ScreenMode::Game) return;
  switch (swapModifiers(key, settings.swapCtrlShift)) {
    case Key::Tab:
      rightClickAction(*this, host.mouseX, host.mouseY);
      break;
    case Key::Shift: {
      wait.skipMode = SkipMode::Off;
      if (vars.s(Sys::LastAutoLevel) == 0) vars.setS(Sys::LastAutoLevel, 4);
      vars.setS(Sys::AutoLevel, vars.s(Sys::AutoLevel) != 0 ? 0 : vars.s(Sys::LastAutoLevel));
      quickButtons.refresh();
      break;
    }
    case Key::Ctrl:
      if (wait.skipMode != SkipMode::Off) {
        script.stopSkipAndAuto();
      } else {
        vars.setS(Sys::AutoLevel, 0);
        startSkipMode(*this);
      }
      break;
    case Key::Left:
      if (!animations.backgroundLoaded() && !choicePending) backlog.openPageReview();
      break;
    default:
      if (key >= Key::F1 && key <= Key::F12) quickButtons.functionKey(int(key) - int(Key::F1) + 1);
      break;
  }
}

void Engine::onKeyUp(Key key) {
  if (host.backlogActive) return;
  if (swapModifiers(key, settings.swapCtrlShift) != Key::Ctrl) return;
  // Ctrl skips only while it is held.
  wait.skipMode = SkipMode::Off;
  if (host.screenMode == ScreenMode::Game && !host.busy) {
    vars.setS(Sys::SkipButtonLook, 0);
    quickButtons.refresh();
  }
}

void Engine::onMenu(MenuItem item) {
  host.popupOpen = false;
  // As with their keys: nothing that opens a screen, saves, loads or jumps starts inside a long
  // command, a save or load, or over a prompt. Started there, it would run nested inside the
  // command, which then goes on over the state the nested one left (a choice's jump into a
  // script just loaded, say).
  const bool startsOperation = item != MenuItem::StripQuit && item != MenuItem::ExitGame &&
                               item != MenuItem::Exit && item != MenuItem::Auto &&
                               item != MenuItem::Skip && item != MenuItem::ReplayVoice;
  if (startsOperation && (host.busy || host.transitionRunning || host.effectRunning ||
                          host.promptKind != PromptKind::None || configScreen.isOpen()))
    return;
  switch (item) {
    case MenuItem::StripQuit:  // the platform opens the quit menu below the button
      script.stopSkipAndAuto();
      break;
    case MenuItem::StripConfig:
    case MenuItem::Config:
      openConfigScreen(*this);
      break;
    case MenuItem::StripSave:
    case MenuItem::Save:
      openSaveList(*this);
      break;
    case MenuItem::StripLoad:
    case MenuItem::Load:
      openLoadList(*this);
      break;
    case MenuItem::ReturnToTitle:
      notices.askYesNo(texts::kAskReturnToTitle, PromptKind::ReturnToTitle);
      break;
    case MenuItem::ExitGame:
    case MenuItem::Exit:
      platform.requestClose();
      break;
    case MenuItem::SceneSkip:
      audio.stopVoice();
      audio.stopLoopEffect();
      recollection.endReplay();
      break;
    case MenuItem::EndRecollection:
      audio.stopVoice();
      audio.stopLoopEffect();
      // A recollection replay ends as a whole, whatever its play list still holds.
      if (script.flow.replayKind == ReplayKind::Recollection)
        recollection.finishReplay();
      else
        script.replayReturn();
      break;
    case MenuItem::Auto:
      startAutoMode(*this);
      break;
    case MenuItem::Skip:
      startSkipMode(*this);
      break;
    case MenuItem::Log:
      backlog.open();
      break;
    case MenuItem::HideWindow:
      backlog.hideMessageWindow();
      break;
    case MenuItem::ReplayVoice:
      audio.replayLastVoice();
      break;
    case MenuItem::QuickLoad:
      notices.askYesNo(texts::kAskQuickLoad, PromptKind::QuickLoad);
      break;
    case MenuItem::QuickSave:
      saves.quickSave();
      break;
    case MenuItem::Count:
      break;
  }
}

void Engine::onPopupClosed() { host.popupOpen = false; }

void Engine::refreshCommands() {
  auto set = [&](MenuItem item, bool enabled) {
    platform.setMenuItem(item, MenuItemState{enabled, true, false});
  };
  const MenuItem all[] = {MenuItem::StripQuit, MenuItem::StripConfig, MenuItem::StripSave,
                          MenuItem::StripLoad, MenuItem::QuickLoad,   MenuItem::QuickSave,
                          MenuItem::Load,      MenuItem::Save,        MenuItem::Config};
  if (host.modalBand) {
    for (MenuItem item : all) set(item, false);
    platform.setToolStripFrozen(true);
    return;
  }
  platform.setToolStripFrozen(false);
  set(MenuItem::StripQuit, true);
  set(MenuItem::StripConfig, true);
  set(MenuItem::Config, true);
  set(MenuItem::Log, true);
  // S000: 0 saving and loading, 1 loading only, 2 and 3 neither; S028 = 0 forbids saving.
  const int s0 = vars.s(Sys::SaveLoadPermission);
  const bool canLoad = s0 == 0 || s0 == 1;
  const bool canSave = s0 == 0 && vars.s(Sys::SavingAllowed) != 0;
  for (MenuItem item : {MenuItem::StripSave, MenuItem::QuickSave, MenuItem::Save})
    set(item, canSave);
  for (MenuItem item : {MenuItem::StripLoad, MenuItem::QuickLoad, MenuItem::Load})
    set(item, canLoad);
  // A save taken inside a replayed scene would keep the replay and lose the way back from it.
  if (script.flow.replayKind != ReplayKind::None)
    for (MenuItem item : {MenuItem::QuickLoad, MenuItem::QuickSave, MenuItem::Load, MenuItem::Save})
      set(item, false);
  if (animations.backgroundLoaded()) {
    for (MenuItem item : {MenuItem::StripConfig, MenuItem::StripSave, MenuItem::StripLoad,
                          MenuItem::Log, MenuItem::QuickLoad, MenuItem::QuickSave, MenuItem::Load,
                          MenuItem::Save, MenuItem::Config})
      set(item, false);
  }
}

}  // namespace zorvel
