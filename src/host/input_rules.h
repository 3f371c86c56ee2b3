// Which action a character key asks for in the engine's current state, and the rule that
// exchanges Shift and Ctrl. Decisions only; the input handlers carry them out.
#pragma once

#include "platform/input.h"
#include "state/engine_state.h"

namespace zorvel {

enum class KeyAction {
  None,
  LeftClick,
  RightClick,
  ReplayVoice,
  CloseBacklog,
  OpenBacklog,
  ToggleAuto,
  OpenConfig,
  OpenLoadList,
  QuickSave,
  OpenSaveList,
  HideWindow,
  ShowWindow,
  PopupClosed,
};

struct KeyContext {
  bool promptShown = false;
  bool backlogActive = false;
  bool transitionRunning = false;
  bool busy = false;
  bool backgroundAnimation = false;
  ScreenMode screenMode = ScreenMode::Game;
  int saveLoadPermission = 0;  // S000
};

// The keys handled as characters (Enter, Z, X, V, Backspace, Space, C, L, Q, S, W, Escape); the
// others are the navigation, modifier and function keys.
bool isCharacterKey(Key key);

// Enter and Z click, X right-clicks, V replays the last voice; the rest waits while a transition
// runs or the engine is busy, and saving and loading follow S000. In the backlog only Backspace
// (which closes it) works. While a yes/no question is shown only the three clicking keys work,
// so that the question can be answered from the keyboard.
KeyAction characterKeyAction(Key key, const KeyContext& context);

// With `swapCtrlShift` 1 Shift and Ctrl exchange roles.
Key swapModifiers(Key key, int csSwap);

}  // namespace zorvel
