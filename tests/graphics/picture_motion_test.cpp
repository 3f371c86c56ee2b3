// The picture's smaller animations built alone on the virtual clock: gliding sprites, the mood
// symbol and its blinking, the picture scroll and the masked effect frames.
#include "graphics/picture_motion.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/png_io.h"
#include "graphics/standalone_graphics.h"
#include "state/system_variables.h"

namespace zorvel::test {
namespace {

struct Presented {
  uint32_t time;
  Bitmap picture;
  int spriteX;
};

class MotionAlone : public ::testing::Test {
 protected:
  void SetUp() override { g.animations.attachPictureMotion(motion); }

  // Records every flush with the time and the first sprite position.
  void recordFrames() {
    g.platform.setPresentObserver([this](const Bitmap& shown, uint32_t time) {
      frames.push_back({time, shown, g.vars.s(spriteX(0))});
    });
  }

  void click(uint32_t at) {
    ScriptedEvent e;
    e.time = at;
    e.verb = EventVerb::Click;
    g.platform.postEvent(e);
  }

  StandaloneGraphics g;
  PictureMotion motion{PictureMotionParts{g.platform, g.layers, g.vars, g.host, g.archives,
                                          g.effects, g.scene, g.windowGraphics, g.links}};
  std::vector<Presented> frames;
};

// The sprite's colour through a full mask: every byte · 255 >> 8.
const Colour kSpriteSeen = makeColour(249, 39, 9);

// A sprite of one colour over a black background, with a mask that shows all of it.
void addSprite(StandaloneGraphics& g) {
  Bitmap sprite(16, 20), mask(16, 20), background(kScreenWidth, kScreenHeight);
  sprite.fill(makeColour(250, 40, 10));
  mask.fill(makeColour(255, 255, 255));
  g.addPictures({{"A00", background}, {"B01", sprite}, {"M01", mask}});
  g.scene.pictureCommand("A00 0");
}

TEST_F(MotionAlone, ASpriteGlidesInTenFramesOf30MsAndAClickJumpsToTheTarget) {
  for (const bool clicked : {false, true}) {
    SCOPED_TRACE(clicked ? "clicked" : "not clicked");
    StandaloneGraphics& s = g;
    frames.clear();
    s.vars.setS(Sys::CutShort, 0);
    addSprite(s);
    s.vars.setS(spriteX(0), 300);
    s.vars.setS(spriteTop(0), 100);
    recordFrames();
    if (clicked) click(s.platform.ticks() + 95);
    const uint32_t t0 = s.platform.ticks();
    const SpriteGlide glide{"B01", 500, 200, 10};
    motion.moveSprites({&glide, 1});

    ASSERT_FALSE(frames.empty());
    if (!clicked) {
      ASSERT_EQ(frames.size(), 11u);
      for (size_t t = 0; t < frames.size(); ++t) {
        EXPECT_EQ(frames[t].time - t0, 30 * t);
        EXPECT_EQ(frames[t].spriteX, 300 + 20 * int(t));
        // The sprite's colour is where its centre is (sprites are centred on their x).
        EXPECT_EQ(frames[t].picture.pixel(300 + 20 * int(t), 110 + 10 * int(t)), kSpriteSeen);
      }
      EXPECT_EQ(s.vars.s(Sys::CutShort), 0);
    } else {
      // Frames at 0, 30, 60 and 90 ms; the click at 95 ends the glide at the target.
      ASSERT_EQ(frames.size(), 5u);
      EXPECT_EQ(frames[3].spriteX, 360);
      EXPECT_EQ(frames.back().spriteX, 500);
      EXPECT_EQ(frames.back().time - t0, 120u);
      EXPECT_EQ(s.vars.s(Sys::CutShort), 1);
    }
    EXPECT_EQ(s.vars.s(spriteX(0)), 500);
    EXPECT_EQ(s.vars.s(spriteTop(0)), 200);
    EXPECT_TRUE(s.layers.screen == s.layers.scene);
    EXPECT_EQ(s.layers.screen.pixel(500, 210), kSpriteSeen);
    EXPECT_FALSE(s.host.busy);
    EXPECT_FALSE(s.host.effectRunning);
    s.platform.setPresentObserver(nullptr);
  }
}

// A glide of two billion frames would outlast the player; a click still lands it at once.
TEST_F(MotionAlone, AClickEndsEvenAGlideOfTheLargestStepCount) {
  addSprite(g);
  g.vars.setS(spriteX(0), 300);
  click(g.platform.ticks() + 95);
  const uint32_t t0 = g.platform.ticks();
  const SpriteGlide glide{"B01", 500, 200, 2147483647};
  motion.moveSprites({&glide, 1});
  EXPECT_EQ(g.platform.ticks() - t0, 120u);
  EXPECT_EQ(g.vars.s(spriteX(0)), 500);
  EXPECT_EQ(g.vars.s(spriteTop(0)), 200);
}

TEST_F(MotionAlone, AGlideOfMoreSpritesThanALayoutHoldsDoesNothing) {
  addSprite(g);
  const std::vector<SpriteGlide> glides(5, SpriteGlide{"B01", 1, 1, 3});
  const uint32_t t0 = g.platform.ticks();
  motion.moveSprites(glides);
  EXPECT_EQ(g.platform.ticks(), t0);
  EXPECT_EQ(g.scene.spriteCount(), 0);
}

// The symbol: a half-split picture of a white disc-ish square over the scene.
Bitmap symbolPicture() {
  Bitmap b(20, 10);  // 10 × 10 colour, 10 × 10 mask
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      b.setPixel(x, y, makeColour(255, 255, 255));
      b.setPixel(10 + x, y, makeColour(255, 255, 255));
    }
  return b;
}

TEST_F(MotionAlone, TheSymbolInMode2BlinksFourTicksOnFourOffUntilTheNextRedraw) {
  const Bitmap scene = patternPicture(kScreenWidth, kScreenHeight, 3);
  g.addPictures({{"MANPU", symbolPicture()}});
  g.layers.scene = scene;
  g.layers.screen = scene;
  showLayer(g.platform, g.layers, g.layers.screen);
  motion.showManpu("MANPU", 2, 120, 80);
  EXPECT_EQ(g.vars.s(Sys::SymbolX), 120);
  EXPECT_EQ(g.vars.s(Sys::SymbolY), 80);
  const Colour white = makeColour(254, 254, 254);  // 255 · 255 >> 8 through the full mask
  EXPECT_EQ(g.platform.shownPicture().pixel(125, 85), white);
  EXPECT_TRUE(g.layers.screen == scene);  // mode 2 leaves the screen layer alone

  // Ticks 1..24: shown by the command, then changed on every fourth tick: on while the count has
  // bit 2 set, so 4 ticks on and 4 off.
  std::string pattern;
  for (uint32_t tick = 1; tick <= 24; ++tick) {
    g.host.timerTicks = tick;
    g.animations.timerDuties();
    pattern += g.platform.shownPicture().pixel(125, 85) == white ? '#' : '.';
  }
  EXPECT_EQ(pattern, "#######....####....####.");

  g.scene.buildScreen();
  EXPECT_FALSE(motion.manpuActive());
  EXPECT_EQ(g.platform.shownPicture().pixel(125, 85), scene.pixel(125, 85));
  for (uint32_t tick = 25; tick <= 40; ++tick) {
    g.host.timerTicks = tick;
    g.animations.timerDuties();
    EXPECT_NE(g.platform.shownPicture().pixel(125, 85), white) << tick;
  }
}

TEST_F(MotionAlone, TheSymbolInMode1StaysInTheScreenLayerButLeavesThePictureArea) {
  const Bitmap scene = patternPicture(kScreenWidth, kScreenHeight, 4);
  g.addPictures({{"MANPU", symbolPicture()}});
  g.layers.scene = scene;
  g.layers.screen = scene;
  motion.showManpu("manpu", 1, 300, 200);
  const Colour white = makeColour(254, 254, 254);  // 255 · 255 >> 8 through the full mask
  EXPECT_EQ(g.layers.screen.pixel(305, 205), white);
  EXPECT_EQ(g.platform.shownPicture().pixel(305, 205), white);
  g.host.timerTicks = 1;
  g.animations.timerDuties();
  EXPECT_EQ(g.platform.shownPicture().pixel(305, 205), scene.pixel(305, 205));
}

TEST_F(MotionAlone, AScrollUpStartsAtTheBottomAndEndsAtTheTopAfter600Steps) {
  // Every row of the tall picture carries its own number, so a frame tells its offset.
  Bitmap tall(kScreenWidth, 1200);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      tall.setPixel(x, y, makeColour(uint8_t(y & 255), uint8_t(y >> 8), 7));
  g.addPictures({{"TALL", tall}});
  g.links.galleryAnswer = 12;
  std::vector<int> offsets;
  std::vector<ScreenMode> modes;
  g.platform.setPresentObserver([&](const Bitmap& shown, uint32_t) {
    const Colour c = shown.pixel(0, 0);
    offsets.push_back(int(c & 255) | int((c >> 8) & 255) << 8);
    modes.push_back(g.host.screenMode);
  });
  const uint32_t t0 = g.platform.ticks();
  motion.scrollPicture("tall", 0, 5, 0);
  g.platform.setPresentObserver(nullptr);
  EXPECT_TRUE(g.vars.galleryFlags.test(12));
  EXPECT_EQ(g.links.galleryNames.back(), "TALL");
  // Transition 0 shows the bottom view, then the steps 600, 599, …, 1, and the top view at the end.
  ASSERT_EQ(offsets.size(), 602u);
  EXPECT_EQ(offsets.front(), 600);
  for (size_t i = 1; i <= 600; ++i) ASSERT_EQ(offsets[i], 601 - int(i)) << i;
  EXPECT_EQ(offsets.back(), 0);
  for (size_t i = 0; i + 1 < modes.size(); ++i) ASSERT_EQ(modes[i], ScreenMode::PictureScroll) << i;
  EXPECT_EQ(g.platform.ticks() - t0, 600u * 5);
  EXPECT_EQ(g.host.screenMode, ScreenMode::Game);
  EXPECT_EQ(g.layers.screen.pixel(0, 599), tall.pixel(0, 599));
  EXPECT_FALSE(g.host.busy);
}

TEST_F(MotionAlone, AClickEndsTheScrollAtItsLastView) {
  Bitmap wide(1600, kScreenHeight);
  for (int x = 0; x < 1600; ++x)
    for (int y = 0; y < kScreenHeight; ++y)
      wide.setPixel(x, y, makeColour(uint8_t(x & 255), uint8_t(x >> 8), 9));
  g.addPictures({{"WIDE", wide}});
  click(100);
  motion.scrollPicture("WIDE", 3, 10, 0);  // leftwards from the right edge
  EXPECT_EQ(g.platform.ticks(), 100u);
  EXPECT_EQ(g.layers.screen.pixel(0, 0), wide.pixel(0, 0));
  EXPECT_TRUE(g.platform.shownPicture() == g.layers.screen);
}

TEST_F(MotionAlone, AMissingScrollPictureChangesNothing) {
  g.layers.screen = patternPicture(kScreenWidth, kScreenHeight, 2);
  motion.scrollPicture("NONE", 0, 5, 0);
  EXPECT_EQ(g.host.screenMode, ScreenMode::Game);
  EXPECT_EQ(g.platform.ticks(), 0u);
}

// Frame k of an effect: colour k × 40 on the left; the mask covers the rows from 10 k.
Bitmap effectFrame(int k) {
  Bitmap f(1600, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < 800; ++x) {
      f.setPixel(x, y, makeColour(uint8_t(40 * k), 0, 0));
      f.setPixel(800 + x, y, y >= 10 * k ? makeColour(255, 255, 255) : 0);
    }
  return f;
}

TEST_F(MotionAlone, AnEffectWithTheSequence024ShowsThreeFrames50MsApart) {
  std::vector<std::pair<std::string, Bitmap>> pictures;
  for (int k = 0; k < 6; ++k) pictures.push_back({"FX_00" + std::to_string(k), effectFrame(k)});
  g.addPictures(pictures);
  const Bitmap screen = patternPicture(kScreenWidth, kScreenHeight, 5);
  g.layers.screen = screen;
  std::vector<std::pair<uint32_t, Bitmap>> shown;
  g.platform.setPresentObserver([&](const Bitmap& b, uint32_t time) {
    shown.push_back({time, b});
  });
  const int sequence[] = {0, 2, 4};
  motion.playEffectAnimation("fx", PictureMotion::kDefaultEffectPeriod, sequence);
  g.platform.setPresentObserver(nullptr);
  ASSERT_EQ(shown.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[size_t(i)].first, 50u * uint32_t(i));
    const Bitmap& b = shown[size_t(i)].second;
    const int k = sequence[i];
    // Above the mask the screen shows; below it the frame's colour, blended at 255/256.
    EXPECT_EQ(b.pixel(3, 10 * k - 1 + (k == 0)), k == 0 ? 0u : screen.pixel(3, 10 * k - 1));
    const uint8_t red = uint8_t(40 * k * 255 >> 8);
    EXPECT_EQ(b.row(10 * k + 5)[3 * 3 + 2], red) << k;
  }
  EXPECT_EQ(shown.back().first, 150u);
  EXPECT_TRUE(shown.back().second == screen);
  EXPECT_EQ(g.layers.previous.width(), kScreenWidth);
}

TEST_F(MotionAlone, AnEffectWithoutASequenceRunsUntilAFrameIsMissing) {
  g.addPictures({{"FX_000", effectFrame(1)}, {"FX_001", effectFrame(2)}});
  int shown = 0;
  g.platform.setPresentObserver([&](const Bitmap&, uint32_t) { ++shown; });
  motion.playEffectAnimation("FX", 20, {});
  EXPECT_EQ(shown, 3);  // two frames, then the screen layer again
  EXPECT_EQ(g.platform.ticks(), 40u);
}

}  // namespace
}  // namespace zorvel::test
