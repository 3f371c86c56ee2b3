// The message window's graphics built alone: the window picture blended over the scene when the
// window opens, its fades on the virtual clock, and what it asks of the text and quick buttons.
#include <gtest/gtest.h>

#include "graphics/standalone_graphics.h"

namespace zorvel::test {
namespace {

constexpr int kOfsX = 20, kOfsY = 430, kSizeX = 760, kSizeY = 160;
constexpr int kAlpha = 160;

// A frame picture with a band of zeros, so that whole groups take the all-zero shortcut.
Bitmap framePicture() {
  Bitmap f = patternPicture(kSizeX, kSizeY, 3);
  f.fillRect({100, 0, 100, kSizeY}, 0);
  return f;
}

// The screen after the window opens, written out: the scene, and in the window's rectangle each
// 8-byte group of a row the scene blended towards the window colour by m = frame · alpha >> 8
// ((scene · (255 − m) + colour · m) >> 8), a group whose m are all 0 the scene unchanged.
Bitmap windowOverScene(const Bitmap& scene, const Bitmap& frame, Colour colour) {
  Bitmap one(1, 1);
  one.fill(colour);
  const uint8_t* c = one.row(0);
  Bitmap out = scene;
  for (int r = 0; r < kSizeY; ++r) {
    uint8_t* s = out.row(kOfsY + r) + 3 * kOfsX;
    const uint8_t* f = frame.row(r);
    for (int g = 0; g < 3 * kSizeX; g += 8) {
      uint8_t m[8];
      bool zero = true;
      for (int i = 0; i < 8; ++i) {
        m[i] = uint8_t((f[g + i] * kAlpha) >> 8);
        zero = zero && m[i] == 0;
      }
      if (zero) continue;
      for (int i = 0; i < 8; ++i)
        s[g + i] = uint8_t((s[g + i] * (255 - m[i]) + c[(g + i) % 3] * m[i]) >> 8);
    }
  }
  return out;
}

TEST(WindowGraphicsAlone, TheWindowPictureOpensOverTheSceneAndClosesAgain) {
  StandaloneGraphics g;
  GameDefinition& d = g.definition;
  d.windowX = kOfsX, d.windowY = kOfsY, d.windowWidth = kSizeX, d.windowHeight = kSizeY;
  d.namePlateWidth = 200, d.namePlateHeight = 36, d.namePlateX = 30, d.namePlateY = 396;
  g.settings.windowRed = 16, g.settings.windowGreen = 24, g.settings.windowBlue = 48,
  g.settings.windowAlpha = kAlpha;
  const Bitmap frame = framePicture();
  g.addPictures({{"sys_tw1", frame}});
  g.windowGraphics.prepare();

  const Bitmap scene = patternPicture(kScreenWidth, kScreenHeight, 4);
  g.layers.scene = scene;
  g.layers.screen = scene;

  const uint32_t t0 = g.platform.ticks();
  g.windowGraphics.openWindow();
  // 32 frames of 10 ms, the blend rising by 8 each.
  EXPECT_EQ(g.platform.ticks() - t0, 320u);
  const Bitmap expected = windowOverScene(scene, frame, makeColour(16, 24, 48));
  EXPECT_FALSE(expected == scene);
  EXPECT_TRUE(g.layers.screen == expected);
  EXPECT_TRUE(g.platform.shownPicture() == expected);
  EXPECT_TRUE(g.windowGraphics.windowShown());
  EXPECT_TRUE(g.windowGraphics.windowBackgroundValid());
  // The quick buttons go into the new window background, then the window's contents onto the
  // screen; the page is empty once the window is open.
  EXPECT_EQ(g.links.calls, (std::vector<std::string>{"drawQuickButtons 2", "drawQuickButtons 0",
                                                     "redrawMessageText", "markPageEmpty"}));
  EXPECT_FALSE(g.host.busy);
  EXPECT_FALSE(g.host.effectRunning);

  g.links.calls.clear();
  const uint32_t t1 = g.platform.ticks();
  g.host.busy = true;
  g.windowGraphics.closeWindow();
  EXPECT_EQ(g.platform.ticks() - t1, 320u);
  EXPECT_TRUE(g.layers.screen == scene);
  EXPECT_TRUE(g.platform.shownPicture() == scene);
  EXPECT_FALSE(g.windowGraphics.windowShown());
  EXPECT_FALSE(g.host.busy);
  EXPECT_EQ(g.links.calls, (std::vector<std::string>{"resetTextPosition", "markPageEmpty"}));

  // Closing a closed window only resets the text position: no fade, nothing shown.
  g.links.calls.clear();
  const uint64_t flushes = g.layers.flushes;
  g.windowGraphics.closeWindow();
  EXPECT_EQ(g.layers.flushes, flushes);
  EXPECT_EQ(g.links.calls, std::vector<std::string>{"resetTextPosition"});
}

}  // namespace
}  // namespace zorvel::test
