// The legacy window title under X11. SDL writes _NET_WM_NAME as UTF-8 but WM_NAME as Latin-1
// text made from the locale's encoding, so a Japanese title reaches window lists, task bars and
// tools that read WM_NAME garbled. Kept apart because Xlib's macros (None, Bool, Status…) would
// clash with the platform's own names.
#pragma once

#include <string>

struct SDL_Window;

namespace zorvel {

// Writes WM_NAME of the window as X11 text that holds `utf8` exactly (STRING when Latin-1 is
// enough, else COMPOUND_TEXT, else UTF8_STRING); nothing when the window is not on X11.
void setX11LegacyTitle(SDL_Window* window, const std::string& utf8);

}  // namespace zorvel
