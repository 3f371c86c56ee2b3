// The window's display kinds and its place on the desktop. Full screen is SDL's desktop full
// screen: a borderless window over the whole current display at the desktop's own resolution,
// never a change of the display's mode, so other monitors, Wayland and a desktop scale factor
// keep working; the picture is scaled into it like into any window.
#include <SDL.h>

#include <algorithm>

#include "base/log.h"
#include "platform/sdl/sdl_platform.h"

namespace zorvel {

void SdlPlatform::setDisplayKind(DisplayKind kind) {
  if (kind == kind_) return;
  if (kind_ == DisplayKind::Window) {
    SDL_GetWindowPosition(window_, &savedWindow_.x, &savedWindow_.y);
    SDL_GetWindowSize(window_, &savedWindow_.w, &savedWindow_.h);
  }
  auto backToWindow = [&] {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    if (!savedWindow_.empty()) {
      SDL_SetWindowSize(window_, savedWindow_.w, savedWindow_.h);
      SDL_SetWindowPosition(window_, savedWindow_.x, savedWindow_.y);
    }
    kind_ = DisplayKind::Window;
    ui_->setStripVisible(true);
  };
  switch (kind) {
    case DisplayKind::Window:
      backToWindow();
      break;
    case DisplayKind::FullScreen:
      SDL_SetWindowBordered(window_, SDL_TRUE);
      if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        logWarn("cannot show the game full screen: ", SDL_GetError());
        backToWindow();
        break;
      }
      kind_ = kind;
      // Shown again while the pointer is in the top-left band (the engine decides).
      ui_->setStripVisible(false);
      break;
    case DisplayKind::Borderless: {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_Rect bounds{0, 0, 0, 0};
      int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
      SDL_GetDisplayBounds(display, &bounds);
      SDL_SetWindowSize(window_, kPictureWidth * scale_, kPictureHeight * scale_);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      kind_ = kind;
      ui_->setStripVisible(false);
      break;
    }
  }
  relayout();
}

int SdlPlatform::fittingScale(int display) {
  // The largest whole multiple whose window (with room for its frame) fits the work area.
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  return std::max(
      1, std::min(usable.w / kPictureWidth, (usable.h - 40) / (kPictureHeight + kStripHeight)));
}

void SdlPlatform::setWindowScale(int scale) {
  if (options_.scale > 0 || scale <= 0) return;
  // Never larger than the desktop, so a setting made on a large monitor still opens a whole
  // window on a small one.
  scale = std::min(scale, fittingScale(std::max(0, SDL_GetWindowDisplayIndex(window_))));
  scale_ = scale;
  const Rect size{0, 0, kPictureWidth * scale, (kPictureHeight + kStripHeight) * scale};
  if (kind_ != DisplayKind::Window) {
    savedWindow_.w = size.w;
    savedWindow_.h = size.h;
    return;
  }
  SDL_SetWindowSize(window_, size.w, size.h);
  relayout();
}

int SdlPlatform::desktopWidth() const {
  SDL_DisplayMode mode;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) return mode.w;
  return winW_;
}

std::optional<Rect> SdlPlatform::windowPlacement() const {
  if (kind_ != DisplayKind::Window) {
    if (savedWindow_.empty()) return std::nullopt;
    return savedWindow_;
  }
  Rect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  return r;
}

void SdlPlatform::setWindowPlacement(Rect r) {
  // A place remembered on a monitor that is gone would put the window out of sight: then it
  // keeps its size and is centred on the first display.
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(window_, &minW, &minH);
  r.w = std::max(r.w, minW);
  r.h = std::max(r.h, minH);
  bool visible = false;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n && !visible; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    // Enough of the window's top edge on the display to grab it.
    visible = r.x + r.w > b.x + 40 && r.x < b.x + b.w - 40 && r.y >= b.y && r.y < b.y + b.h - 40;
  }
  if (!visible) {
    r.x = int(SDL_WINDOWPOS_CENTERED);
    r.y = int(SDL_WINDOWPOS_CENTERED);
  }
  if (kind_ != DisplayKind::Window) {
    savedWindow_ = r;
    return;
  }
  SDL_SetWindowSize(window_, r.w, r.h);
  SDL_SetWindowPosition(window_, r.x, r.y);
  relayout();
}

}  // namespace zorvel
