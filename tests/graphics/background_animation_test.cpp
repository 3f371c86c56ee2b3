// The background animation built alone over the graphics: the loop of an order string, the play
// once, "END", "RELEASE", the offset form's mixing and the frames kept between starts.
#include "graphics/background_animation.h"

#include <gtest/gtest.h>

#include "base/log_hook.h"
#include "graphics/standalone_graphics.h"

namespace zorvel::test {
namespace {

// Gives each picture its own flat colour, so one pixel tells which frame is up: (30, 200, 90),
// (100, 150, 90) and (170, 100, 90) for 0 to 2.
Colour frameColour(int k) { return makeColour(uint8_t(30 + 70 * k), uint8_t(200 - 50 * k), 90); }

struct BackgroundFixture {
  StandaloneGraphics g;
  // Built from members of `g`, so `g` must be declared first; it is then also destroyed last.
  BackgroundAnimation bg{BackgroundAnimationParts{g.platform, g.layers, g.definition, g.archives,
                                                  g.settings, g.host, g.effects, g.windowGraphics,
                                                  g.scene}};
  std::vector<std::string> warnings;
  BackgroundFixture() {
    // The window covers x 40 to 759 and y 420 to 579. The tests sample (110, 460) inside it and
    // (400, 100) above it.
    g.definition.windowX = 40;
    g.definition.windowY = 420;
    g.definition.windowWidth = 720;
    g.definition.windowHeight = 160;
    std::vector<std::pair<std::string, Bitmap>> pictures;
    for (int k = 0; k < 3; ++k) {
      Bitmap b(800, 600);
      b.fill(frameColour(k));
      pictures.emplace_back("P" + std::to_string(k), b);
    }
    g.addPictures(pictures);
    // Passes reach the animation through `g.animations`, so it has to be attached before a test
    // calls advanceBackground.
    g.animations.attachBackground(bg);
    // The hook captures `this`, so the fixture must stay where it was built, and the destructor
    // removes the hook before `warnings` goes away.
    setLogHook([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Warn) warnings.push_back(line);
    });
  }
  ~BackgroundFixture() { setLogHook(nullptr); }
  Colour shown() const { return g.platform.shownPicture().pixel(400, 100); }
};

TEST(BackgroundAnimation, AnOrderStringLoopsAtItsPeriod) {
  BackgroundFixture f;
  // A period of 3, three picture names and a looping order whose digits index those names. The
  // lower-case names still find P0 to P2.
  f.bg.command("3,p0,p1,p2,#0120");
  ASSERT_EQ(f.bg.framesShown(), 3);
  EXPECT_TRUE(f.g.animations.backgroundLoaded());
  std::vector<Colour> seen;
  // Twenty-four passes at a period of 3 make eight steps, twice round the four-entry order, so the
  // wrap is covered too.
  for (uint32_t pass = 1; pass <= 24; ++pass) {
    const Colour before = f.shown();
    f.g.animations.advanceBackground(pass);
    if (pass % 3 != 0)
      EXPECT_EQ(f.shown(), before) << "only every third pass steps";
    else
      seen.push_back(f.shown());
  }
  // From position 0 the first step shows order[1]: 1, 2, 0, 0, 1, 2, 0, 0.
  const std::vector<Colour> expected = {frameColour(1), frameColour(2), frameColour(0),
                                        frameColour(0), frameColour(1), frameColour(2),
                                        frameColour(0), frameColour(0)};
  EXPECT_EQ(seen, expected);
  // Whatever is drawn while it runs goes into every frame picture.
  f.g.animations.drawIntoFrames([](Bitmap& frame) {
    frame.fillRect({100, 450, 20, 20}, 0xFFFFFF);
  });
  // (110, 460) lies within the rectangle just filled; checking all three frames shows that the
  // drawing is not limited to the one on screen.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.bg.framePicture(k).pixel(110, 460), Colour(0xFFFFFF));
}

TEST(BackgroundAnimation, PlayingOnceTakesThirtyMillisecondsAPeriodPerFrame) {
  BackgroundFixture f;
  const uint32_t start = f.g.platform.ticks();
  f.bg.command("2,P0,P1,P2,>120");
  // Period 2 times 30 ms is 60 ms for each of the three order entries, 180 ms in all, spent inside
  // the command itself.
  EXPECT_EQ(f.g.platform.ticks() - start, 3u * 60u);
  EXPECT_EQ(f.shown(), frameColour(0)) << "the last of the order stays shown";
  EXPECT_EQ(f.bg.framesShown(), 0) << "it does not loop";
  // Pass 2 is a multiple of the period, so an animation still looping would step here.
  f.g.animations.advanceBackground(2);
  EXPECT_EQ(f.shown(), frameColour(0));
  EXPECT_FALSE(f.g.windowGraphics.windowShown());
}

TEST(BackgroundAnimation, EndMakesTheFrameShownTheBackground) {
  BackgroundFixture f;
  // With no order string the frames run in the order they are named.
  f.bg.command("1,P0,P1,P2");
  f.g.animations.advanceBackground(1);  // position 1: frame 1
  // Text drawn into the frames is not part of the new background: the clean crop goes back.
  f.g.animations.drawIntoFrames([](Bitmap& frame) {
    frame.fillRect({100, 450, 20, 20}, 0xFFFFFF);
  });
  const BackgroundCommandResult r = f.bg.command("end");
  EXPECT_TRUE(r.newTextPage);
  EXPECT_EQ(f.bg.framesShown(), 0);
  EXPECT_EQ(f.g.layers.background.pixel(400, 100), frameColour(1));
  // This pixel was painted white in the frames; finding the frame colour here proves that the
  // drawing was left behind.
  EXPECT_EQ(f.g.layers.background.pixel(110, 460), frameColour(1));
  EXPECT_EQ(f.g.layers.scene, f.g.layers.background);
}

TEST(BackgroundAnimation, FramesAreKeptUntilReleasedWithMemorySaveMode) {
  BackgroundFixture f;
  // With the setting at 0, RELEASE stops the animation but keeps its frames. picturesLoaded counts
  // up over the whole test, so each check below compares running totals.
  f.g.settings.releaseAnimationFrames = 0;
  f.bg.command("1,P0,P1");
  EXPECT_EQ(f.bg.picturesLoaded(), 2);
  f.bg.command("RELEASE");
  f.bg.command("1,P0,P1");
  EXPECT_EQ(f.bg.picturesLoaded(), 2) << "a restart naming the same pictures loads nothing";
  f.bg.command("1,P0,P2");
  EXPECT_EQ(f.bg.picturesLoaded(), 3) << "only the frame whose name changed";

  f.bg.command("RELEASE");
  EXPECT_EQ(f.bg.framesShown(), 0);
  // Stopped and still allocated: the two frames outlive the loop until a RELEASE arrives with the
  // setting at 1.
  EXPECT_EQ(f.bg.framesAllocated(), 2);
  f.g.settings.releaseAnimationFrames = 1;
  f.bg.command("RELEASE");
  EXPECT_EQ(f.bg.framesAllocated(), 0);
  f.bg.command("1,P0,P2");
  // Both frames were freed, so both names load again: 3 + 2 = 5.
  EXPECT_EQ(f.bg.picturesLoaded(), 5);
}

TEST(BackgroundAnimation, ThePeriodAndTheOrderAreKeptSafe) {
  BackgroundFixture f;
  // Holds two faults at once: a period of 0, which is raised to 1, and an order naming frame 9
  // when only frames 0 and 1 exist.
  f.bg.command("0,P0,P1,#0191");
  EXPECT_EQ(f.bg.period(), 1);
  ASSERT_EQ(f.warnings.size(), 2u);
  EXPECT_NE(f.warnings[0].find("period of 0"), std::string::npos);
  EXPECT_NE(f.warnings[1].find("frame 9"), std::string::npos);
  // The order stopped before the frame nobody gave: 0, 1 only.
  std::vector<Colour> seen;
  for (uint32_t pass = 1; pass <= 4; ++pass) {
    f.g.animations.advanceBackground(pass);
    seen.push_back(f.shown());
  }
  // The 1 after the 9 is dropped as well. Had only the 9 been skipped, the order 0, 1, 1 would
  // show 1, 1, 0, 1 instead.
  EXPECT_EQ(seen,
            (std::vector<Colour>{frameColour(1), frameColour(0), frameColour(1), frameColour(0)}));
}

TEST(BackgroundAnimation, OffsetFramesMixTheDisplacedScreenAtTheirLevel) {
  BackgroundFixture f;
  Bitmap& screen = f.g.layers.screen;
  // Every pixel differs from its near neighbours, so a shift shows. The cast wraps at 256: x 300
  // stores 44 and x 290 stores 34.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) screen.setPixel(x, y, makeColour(uint8_t(x), uint8_t(y), 0));
  // A copy, because `screen` is a reference to the live layer and the expectations need the
  // picture from before the command.
  const Bitmap original = screen;
  // After the period come groups of level, x and y: (0, 10, 0) moves the screen 10 right and
  // replaces what is under it, while (128, 0, -20) moves it 20 up and mixes at 128 of 256.
  f.bg.command("OFS,1,0,10,0,128,0,-20,#01");
  ASSERT_EQ(f.bg.framesShown(), 2);
  const Bitmap& moved = f.bg.framePicture(0);
  EXPECT_EQ(moved.pixel(5, 7), original.pixel(5, 7)) << "outside the overlap the screen stays";
  EXPECT_EQ(moved.pixel(300, 7), original.pixel(290, 7));
  const Bitmap& mixed = f.bg.framePicture(1);
  // With the shift of 20 up, row 579 takes its source from row 599, the last one, so (799, 579) is
  // the far corner of the overlap.
  for (auto [x, y] : {std::pair{10, 10}, {333, 200}, {799, 579}}) {
    const Colour under = original.pixel(x, y), over = original.pixel(x, y + 20);
    Colour expect = 0;
    // Each channel is mixed on its own so that no carry crosses into the next. At (10, 10) the
    // second channel has 10 under and 30 over: (1280 + 3840) >> 8 = 20.
    for (int s : {0, 8, 16})
      expect |= Colour(((((under >> s) & 255) * 128) + (((over >> s) & 255) * 128)) >> 8) << s;
    EXPECT_EQ(mixed.pixel(x, y), expect) << x << "," << y;
  }
  // Row 590 would need row 610, which is off the screen, so the pixel keeps its own value.
  EXPECT_EQ(mixed.pixel(10, 590), original.pixel(10, 590));
}

}  // namespace
}  // namespace zorvel::test
