/*
 * Composes the message window from the scene beneath it and fades it in and out. A window picture
 * holds the colour in its top half and the blend mask in its bottom half; the recompute blends the
 * scene through it, has the quick buttons drawn on top and takes the crops used for restoring. A
 * flag tells whether the cached copy still fits: replacing the window picture or changing the
 * scene clears it, and a completed windowed recompute sets it. Opening and closing share one fade
 * between two whole pictures.
 */
#include "graphics/window_graphics.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "formats/game_definition.h"
#include "graphics/animations.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/scene_control.h"
#include "graphics/window_contents.h"
#include "state/engine_state.h"
#include "state/settings.h"
#include "state/variables.h"

namespace zorvel {

// A mask byte of 200 with `alpha` 128 becomes 200 * 128 >> 8 = 100. An empty frame gives an empty
// picture, and the recompute then shows the scene unblended.
Bitmap makeWindowPicture(const Bitmap& frame, Colour colour, int alpha) {
  const int w = frame.width(), h = frame.height();
  Bitmap picture(w, 2 * h);
  if (picture.empty()) return picture;
  picture.fillRect({0, 0, w, h}, colour);
  const size_t bytes = frame.byteSize();
  const uint8_t* src = frame.data();
  uint8_t* mask = picture.row(h);
  for (size_t i = 0; i < bytes; ++i) mask[i] = uint8_t((src[i] * int64_t(alpha)) >> 8);
  return picture;
}

void WindowGraphics::prepare() {
  const GameDefinition& d = p_.definition;
  windowBackground_.resize(d.windowWidth, d.windowHeight);
  cache_.resize(d.windowWidth, d.windowHeight);
  namePlate_.resize(d.namePlateWidth, d.namePlateHeight);
  // Only the size is taken from this picture. Without it `autoBar_` stays empty and the recompute
  // skips its crop.
  Bitmap autoBar;
  if (loadPicture(p_.archives, "sys_autobar", autoBar))
    autoBar_.resize(autoBar.width() / 2, autoBar.height());
  rebuildWindowPicture();
  valid_ = false;
}

void WindowGraphics::rebuildWindowPicture() {
  Bitmap frame;
  if (!loadPicture(p_.archives, "sys_tw1", frame)) {
    logWarn("the game has no window frame picture sys_tw1: the message window stays clear");
  }
  const Settings& s = p_.settings;
  // Clamping keeps an out-of-range setting at the nearest end: 300 becomes 255, where the bare
  // cast would wrap it to 44.
  const auto channel = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
  setWindowPicture(makeWindowPicture(
      frame, makeColour(channel(s.windowRed), channel(s.windowGreen), channel(s.windowBlue)),
      s.windowAlpha));
}

void WindowGraphics::recomputeWindowBackground() {
  Layers& l = p_.layers;
  const GameDefinition& d = p_.definition;
  if (valid_ && !p_.animations.backgroundRunning()) {
    windowBackground_ = cache_;
    return;
  }
  // This branch returns before the cache, the crops and `valid_` are touched, so they keep their
  // earlier state.
  if (p_.vars.s(Sys::FullScreenText) != 0) {
    ensureScreenSize(l.novelBackdrop);
    l.pixels.scalePicture(l.scene, l.novelBackdrop, 255 - p_.settings.fullTextAlpha);
    p_.effects.startFrameClock();  // the darkening restarts the frame clock
    return;
  }

  if (windowBackground_.width() != d.windowWidth || windowBackground_.height() != d.windowHeight)
    windowBackground_.resize(d.windowWidth, d.windowHeight);
  // Each row is the scene under the window blended through the window picture in whole groups;
  // bytes past the last whole group, and rows the window picture does not cover, show the scene
  // unblended.
  const size_t groups = size_t(std::max(d.windowWidth, 0)) * 3 / kGroupBytes;
  const bool inside = d.windowX >= 0 && d.windowX < l.scene.width();
  for (int r = 0; r < windowBackground_.height(); ++r) {
    // The mask row lies `windowHeight` rows below the colour row: with a height of 200, row 5 uses
    // picture rows 5 and 205. The frame picture must therefore be as tall as the window.
    const int sy = d.windowY + r, my = d.windowHeight + r;
    size_t blended = 0;
    if (inside && sy >= 0 && sy < l.scene.height() && my < windowPicture_.height()) {
      const size_t sceneBytes = size_t(l.scene.stride() - 3 * d.windowX);
      blended = kGroupBytes * l.pixels.blendMasked(
                                  {l.scene.row(sy) + 3 * d.windowX, sceneBytes},
                                  {windowPicture_.row(r), size_t(windowPicture_.stride())}, groups,
                                  {windowPicture_.row(my), size_t(windowPicture_.stride())},
                                  {windowBackground_.row(r), size_t(windowBackground_.stride())});
    }
    if (blended == 0) {
      windowBackground_.copyFrom(l.scene, {d.windowX, sy, d.windowWidth, 1}, 0, r);
      continue;
    }
    const size_t rowBytes = size_t(windowBackground_.stride());
    const size_t sceneLeft = size_t(l.scene.stride() - 3 * d.windowX);
    // The copy stops at the shorter of the two rows, so a window reaching past the scene's right
    // edge reads nothing beyond it.
    if (rowBytes > blended && sceneLeft > blended)
      std::memcpy(windowBackground_.row(r) + blended, l.scene.row(sy) + 3 * d.windowX + blended,
                  std::min(rowBytes, sceneLeft) - blended);
  }
  if (!autoBar_.empty())
    autoBar_.copyFrom(l.scene, {770, 400, autoBar_.width(), autoBar_.height()}, 0, 0);
  // This crop must come before the buttons are drawn, or restoring from it would bring old buttons
  // back. The cache is copied after them and so includes them.
  quickBar_.copyFrom(windowBackground_, {680, 15, 40, 145}, 0, 0);
  p_.contents.drawQuickButtons(2);
  cache_ = windowBackground_;
  if (namePlate_.width() != d.namePlateWidth || namePlate_.height() != d.namePlateHeight)
    namePlate_.resize(d.namePlateWidth, d.namePlateHeight);
  // Screen coordinates become window ones here: a plate at x 60 over a window at x 20 is cut from
  // column 40.
  namePlate_.copyFrom(
      windowBackground_,
      {d.namePlateX - d.windowX, d.namePlateY - d.windowY, d.namePlateWidth, d.namePlateHeight}, 0,
      0);
  valid_ = true;
  p_.animations.blendWindowIntoFrames();
}

void WindowGraphics::fade(const Bitmap& to, const Bitmap& from) {
  Effects& fx = p_.effects;
  Layers& l = p_.layers;
  fx.startFrameClock();
  if (p_.wait.skipMode != SkipMode::Off) return;
  ensureScreenSize(l.effect);
  Effects::RunningScope running(fx);
  fx.clearSkipRequest();
  // The step grows with the value `waitFrame` returns: 1 gives 0, 8 ... 248, and 2 gives 0, 16 ...
  // 240. Weight 256 is not reached, so callers must show the final picture themselves.
  for (int s = 0; s < 256; s += 8 * fx.waitFrame(10)) {
    l.pixels.blendScreens(to, from, s, l.effect, l.weights);
    fx.show(l.effect);
    if (fx.skipRequest() != 0) break;
  }
}

void WindowGraphics::openWindow() {
  if (shown_) return;
  Layers& l = p_.layers;
  // The old screen is saved before `buildScreen` composes the new one, because the fade needs
  // both.
  l.previous.copyFrom(l.screen, kScreenRect, 0, 0);
  shown_ = true;
  p_.scene.buildScreen();
  fade(l.screen, l.previous);
  presentScreen(p_.platform, p_.layers);
  p_.contents.markPageEmpty();
}

void WindowGraphics::closeWindow() {
  p_.contents.resetTextPosition();
  if (!shown_) return;
  Layers& l = p_.layers;
  fade(l.scene, l.screen);
  l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
  showLayer(p_.platform, p_.layers, l.scene);
  shown_ = false;
  p_.host.busy = false;
  p_.contents.markPageEmpty();
}

}  // namespace zorvel
