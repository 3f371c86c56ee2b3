// "scroll ": a picture larger than the screen passes under the 800 × 600 view one pixel per
// frame, in screen mode 7, after its first view has come in through a transition.
#include "base/log.h"
#include "base/sjis.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/picture_motion.h"
#include "graphics/scene_records.h"
#include "platform/platform.h"
#include "state/engine_state.h"
#include "state/variables.h"

namespace zorvel {

// Each direction becomes a start corner (x0, y0), a step (dx, dy) and a length in pixels, and
// view(t) derives the visible rectangle from them. For an 800 × 1200 picture, direction 0 starts
// at y0 = 600 with dy = −1 and length 600, so view(600) ends at the top row.
void PictureMotion::scrollPicture(std::string_view name, int direction, int periodMs,
                                  int transition) {
  const int k = p_.records.galleryIndex(sjisUpper(name));
  if (k >= 0 && k < 2000) p_.vars.galleryFlags.set(size_t(k));
  Bitmap picture;
  if (!loadPicture(p_.archives, name, picture)) {
    logWarn("scroll: no picture ", sjisToUtf8(name));
    return;
  }
  Layers& l = p_.layers;
  HostState& host = p_.host;
  // Set only after the load succeeded, so the early return leaves the mode untouched.
  host.screenMode = ScreenMode::PictureScroll;
  const int w = picture.width(), h = picture.height();
  int x0 = 0, y0 = 0, dx = 0, dy = 0, length = 0;
  switch (direction) {
    case 0:
      y0 = h - kScreenHeight, dy = -1, length = h - kScreenHeight;
      break;
    case 1:
      dx = 1, length = w - kScreenWidth;
      break;
    case 2:
      dy = 1, length = h - kScreenHeight;
      break;
    case 3:
      x0 = w - kScreenWidth, dx = -1, length = w - kScreenWidth;
      break;
    default:
      break;
  }
  const auto view = [&](int t) {
    return Rect{x0 + dx * t, y0 + dy * t, kScreenWidth, kScreenHeight};
  };
  // `previous` must take the old screen before `screen` receives the first view; the transition
  // needs both ends.
  ensureScreenSize(l.previous);
  l.previous.copyFrom(l.screen, kScreenRect, 0, 0);
  l.screen.copyFrom(picture, view(0), 0, 0);
  p_.effects.runTransition(transition);
  {
    p_.effects.startFrameClock();
    Effects::RunningScope running(p_.effects);
    p_.effects.clearSkipRequest();
    // The loop stops short of view(length) and paints only the paint box, so the last view is
    // copied into `screen` below, also after a skip.
    for (int t = 0; t < length;) {
      l.paintBox.copyFrom(picture, view(t), 0, 0);
      flushPaintBox(p_.platform, l);
      p_.platform.processMessages();
      if (p_.effects.skipRequest() != 0) break;
      t += p_.effects.waitFrame(periodMs);
    }
  }
  host.screenMode = ScreenMode::Game;
  l.screen.copyFrom(picture, view(length), 0, 0);
  presentScreen(p_.platform, l);
}

}  // namespace zorvel
