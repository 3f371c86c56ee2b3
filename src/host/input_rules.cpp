/*
 * Maps a key and a snapshot of the engine's state to one action, changing nothing itself. The
 * checks in characterKeyAction form a ladder: each early return settles some keys or states, so
 * the order of the tests is part of the rule.
 */
#include "host/input_rules.h"

namespace zorvel {

bool isCharacterKey(Key key) {
  switch (key) {
    case Key::Enter:
    case Key::Z:
    case Key::X:
    case Key::V:
    case Key::Backspace:
    case Key::Space:
    case Key::C:
    case Key::L:
    case Key::Q:
    case Key::S:
    case Key::W:
    case Key::Escape:
      return true;
    default:
      return false;
  }
}

KeyAction characterKeyAction(Key key, const KeyContext& c) {
  if (c.backlogActive) return key == Key::Backspace ? KeyAction::CloseBacklog : KeyAction::None;
  // Clicks are decided before the prompt, transition and busy tests and so ignore all three.
  switch (key) {
    case Key::Enter:
    case Key::Z:
      return KeyAction::LeftClick;
    case Key::X:
      return KeyAction::RightClick;
    default:
      break;
  }
  if (c.promptShown) return KeyAction::None;
  // V stands between the two tests: a prompt blocks it, a running transition or a busy engine does
  // not.
  if (key == Key::V) return KeyAction::ReplayVoice;
  if (c.transitionRunning || c.busy) return KeyAction::None;
  const bool inGame = c.screenMode == ScreenMode::Game && !c.backgroundAnimation;
  switch (key) {
    case Key::Backspace:
      return KeyAction::OpenBacklog;
    case Key::Space:
      return KeyAction::ToggleAuto;
    case Key::C:
      return KeyAction::OpenConfig;
    case Key::L:
      // Loading tolerates a permission of 1, while Q and S need exactly 0.
      return inGame && c.saveLoadPermission <= 1 ? KeyAction::OpenLoadList : KeyAction::None;
    case Key::Q:
      return inGame && c.saveLoadPermission == 0 ? KeyAction::QuickSave : KeyAction::None;
    case Key::S:
      return inGame && c.saveLoadPermission == 0 ? KeyAction::OpenSaveList : KeyAction::None;
    // W tests the screen mode itself, not inGame, so a background animation does not disable it.
    case Key::W:
      if (c.screenMode == ScreenMode::Game) return KeyAction::HideWindow;
      if (c.screenMode == ScreenMode::WindowHidden) return KeyAction::ShowWindow;
      return KeyAction::None;
    case Key::Escape:
      return KeyAction::PopupClosed;
    default:
      return KeyAction::None;
  }
}

Key swapModifiers(Key key, int csSwap) {
  if (csSwap != 1) return key;
  if (key == Key::Shift) return Key::Ctrl;
  if (key == Key::Ctrl) return Key::Shift;
  return key;
}

}  // namespace zorvel
