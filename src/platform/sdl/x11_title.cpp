#include "platform/sdl/x11_title.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace zorvel {

void setX11LegacyTitle(SDL_Window* window, const std::string& utf8) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty text{};
  // The ICCCM's own encodings first, which every reader of WM_NAME knows; a locale whose
  // converters cannot hold the title still gets it whole as UTF-8.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) != Success) {
    if (text.value) XFree(text.value);
    text = {};
    if (Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &text) != Success) {
      if (text.value) XFree(text.value);
      return;
    }
  }
  XSetWMName(display, info.info.x11.window, &text);
  XFree(text.value);
  XFlush(display);
#else
  (void)window;
  (void)utf8;
#endif
}

}  // namespace zorvel
