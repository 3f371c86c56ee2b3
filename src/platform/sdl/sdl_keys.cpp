/*
 * Maps SDL key codes to the engine's keys through one constant table and decides which keys act
 * again while held. The window drops a key without a match, and consults keyRepeats() only for a
 * press SDL marks as a repeat.
 */
#include "platform/sdl/sdl_keys.h"

#include <array>
#include <utility>

namespace zorvel {
namespace {

// The size must equal the number of rows: spare entries would be zero-filled, and SDLK_UNKNOWN,
// which is 0, would then match one of them.
constexpr std::array<std::pair<SDL_Keycode, Key>, 36> kKeys{{
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_RETURN2, Key::Enter},
    {SDLK_z, Key::Z},
    {SDLK_x, Key::X},
    {SDLK_v, Key::V},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_SPACE, Key::Space},
    {SDLK_c, Key::C},
    {SDLK_l, Key::L},
    {SDLK_q, Key::Q},
    {SDLK_s, Key::S},
    {SDLK_w, Key::W},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_TAB, Key::Tab},
    {SDLK_LSHIFT, Key::Shift},
    {SDLK_RSHIFT, Key::Shift},
    {SDLK_LCTRL, Key::Ctrl},
    {SDLK_RCTRL, Key::Ctrl},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},
    {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},
    {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},
    {SDLK_F11, Key::F11},
    {SDLK_F12, Key::F12},
    {SDLK_PRINTSCREEN, Key::PrintScreen},
}};

}  // namespace

std::optional<Key> keyFromSdl(SDL_Keycode sym) {
  // SDL reports letters in lower case; an upper-case code (from a remapping tool) means the same.
  if (sym >= 'A' && sym <= 'Z') sym += 'a' - 'A';
  // By now 'Z' (90) has become 122, which is SDLK_z, so the table needs only lower-case rows.
  for (auto& [code, key] : kKeys)
    if (code == sym) return key;
  return std::nullopt;
}

bool keyRepeats(Key key) {
  switch (key) {
    case Key::Enter:
    case Key::Z:
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
      return true;
    default:
      return false;
  }
}

}  // namespace zorvel
