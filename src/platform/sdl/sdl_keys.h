// The keys of the engine as the SDL window reports them, and which of them repeat while held.
#pragma once

#include <SDL_keycode.h>

#include <optional>

#include "platform/input.h"

namespace zorvel {

// Layout-aware: the key that shows "Z" is Key::Z wherever it sits. Letters come in either
// case; Enter also from the keypad; either Shift or Ctrl key.
std::optional<Key> keyFromSdl(SDL_Keycode sym);

// Holding Enter or Z keeps clicking through the text and holding an arrow keeps moving, as a
// player expects; every other key acts once per press, because its action toggles (Space,
// W, Shift), opens something (Backspace, C, L, S, Tab, X) or lasts while held (Ctrl skips
// until it is released), and a repeat would undo or stack the first press.
bool keyRepeats(Key key);

}  // namespace zorvel
