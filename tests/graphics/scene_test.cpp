// The scene built alone from the layers, the variables and the archives: a background and a sprite
// composed through the sprite's mask, what the picture commands record, and the sprite cache.
#include <gtest/gtest.h>

#include "graphics/standalone_graphics.h"

namespace zorvel::test {
namespace {

constexpr int kSpriteW = 16, kSpriteH = 20;

// A mask whose left half varies (with some zero bytes) and whose right half is zero but for one
// byte, so that one group of the right half must be blended while the others keep the background.
Bitmap spriteMask() {
  Bitmap m(kSpriteW, kSpriteH);
  for (int y = 0; y < kSpriteH; ++y)
    for (int x = 0; x < kSpriteW; ++x) {
      const uint8_t v = x < 8 ? uint8_t((x * 40 + y * 13) % 256) : 0;
      m.setPixel(x, y, makeColour(v, uint8_t(v / 2), uint8_t(255 - v)));
    }
  m.row(5)[3 * 12 + 1] = 1;
  return m;
}

// The masked blend written out: per 8-byte group of the sprite row, a mask of all zeros keeps the
// background, anything else gives (background · (255 − m) + picture · m) >> 8 for every byte.
Bitmap composedByFormula(const Bitmap& background, const Bitmap& sprite, const Bitmap& mask,
                         int left, int top) {
  Bitmap out = background;
  for (int r = 0; r < sprite.height(); ++r) {
    uint8_t* bg = out.row(top + r) + 3 * left;
    const uint8_t* pic = sprite.row(r);
    const uint8_t* m = mask.row(r);
    for (int g = 0; g < 3 * sprite.width(); g += 8) {
      bool zero = true;
      for (int i = g; i < g + 8; ++i) zero = zero && m[i] == 0;
      if (zero) continue;
      for (int i = g; i < g + 8; ++i) bg[i] = uint8_t((bg[i] * (255 - m[i]) + pic[i] * m[i]) >> 8);
    }
  }
  return out;
}

class SceneAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    g.addPictures({{"A01", background}, {"B01", sprite}, {"M01", mask}});
    g.vars.setS(spriteX(0), 300);  // layout 1 uses the first entry: centred on x = 300
    g.vars.setS(spriteTop(0), 100);
    g.links.galleryAnswer = 7;
    g.links.lineStart = 1234;
  }

  StandaloneGraphics g;
  const Bitmap background = patternPicture(kScreenWidth, kScreenHeight, 1);
  const Bitmap sprite = patternPicture(kSpriteW, kSpriteH, 2);
  const Bitmap mask = spriteMask();
};

TEST_F(SceneAlone, ABackgroundAndASpriteThroughItsMaskMakeTheScene) {
  g.scene.pictureCommand("a01 0");
  // The background is recorded where the script stands and unlocks its gallery entry.
  EXPECT_EQ(g.links.galleryNames, std::vector<std::string>{"A01"});
  EXPECT_TRUE(g.vars.galleryFlags.test(7));
  EXPECT_FALSE(g.vars.galleryFlags.test(6));
  EXPECT_EQ(g.scene.recordedBackground(), "a01");
  EXPECT_EQ(g.scene.recordedLinePosition(), 1234u);
  EXPECT_TRUE(g.layers.scene == background);
  EXPECT_TRUE(g.platform.shownPicture() == background);

  g.scene.pictureCommand("B01 0");
  const Bitmap expected = composedByFormula(background, sprite, mask, 300 - kSpriteW / 2, 100);
  EXPECT_FALSE(expected == background);  // the sprite does change the picture
  EXPECT_TRUE(g.layers.scene == expected);
  // With the message window hidden, the screen is the scene, and transition 0 shows it at once.
  EXPECT_TRUE(g.layers.screen == expected);
  EXPECT_TRUE(g.platform.shownPicture() == expected);
  EXPECT_EQ(g.platform.ticks(), 0u);
  EXPECT_EQ(g.scene.spriteCount(), 1);
  EXPECT_EQ(g.scene.recordedSprites(), "B01");
  // Each redraw refreshes the window background (and the buttons kept in it), but with no window
  // shown neither its text nor its buttons go onto the screen.
  EXPECT_EQ(g.links.calls, (std::vector<std::string>{"drawQuickButtons 2", "drawQuickButtons 2"}));
  EXPECT_FALSE(g.host.busy);
}

TEST_F(SceneAlone, ASpriteShownAgainComesFromTheCacheAndLeavesWithClrb) {
  g.scene.pictureCommand("A01 0");
  g.scene.pictureCommand("B01 0");
  EXPECT_EQ(g.scene.replacementIndex(), 1);
  EXPECT_EQ(g.layers.spriteCache[0].name, "B01");

  // The same name again: no load, the replacement index stays where it was.
  g.layers.spriteCache[1].name = "UNUSED";
  g.scene.pictureCommand("B01 0");
  EXPECT_EQ(g.scene.replacementIndex(), 1);
  EXPECT_EQ(g.layers.spriteCache[1].name, "UNUSED");
  EXPECT_TRUE(g.layers.scene == composedByFormula(background, sprite, mask, 292, 100));

  // "clrb" without a side: every sprite leaves and the background is shown alone again.
  g.scene.removeSprites("0");
  EXPECT_EQ(g.scene.spriteCount(), 0);
  EXPECT_TRUE(g.layers.scene == background);
  EXPECT_TRUE(g.platform.shownPicture() == background);
}

}  // namespace
}  // namespace zorvel::test
