// Objects stamped over the screen and the status meter, built alone on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log_hook.h"
#include "graphics/objects.h"
#include "graphics/standalone_graphics.h"
#include "state/system_variables.h"

namespace zorvel::test {
namespace {

// A top-bottom object picture: colour on top, a mask of 255 below (so every group blends).
Bitmap objectPicture(int w, int h, Colour colour) {
  // With a height of 40, rows 0 to 19 carry the colour and rows 20 to 39 the mask, so a stamp
  // covers 20 rows.
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, y < h / 2 ? colour : makeColour(255, 255, 255));
  return b;
}

// Each test starts with the pattern picture both in the screen layer and on display, so a pixel
// that differs from it later was drawn by the test itself.
class ObjectsAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    g.addPictures({{"OBJ", objectPicture(30, 40, makeColour(200, 100, 50))},
                   {"OBJ2", objectPicture(16, 16, makeColour(10, 220, 30))}});
    g.layers.screen = screen;
    showLayer(g.platform, g.layers, screen);
  }

  StandaloneGraphics g;
  // Has to stay declared after g: members are constructed in declaration order, and this one is
  // built from g's parts.
  Objects objects{ObjectsParts{g.platform, g.layers, g.archives, g.effects}};
  // Kept apart from g.layers.screen, which a fixed stamp changes, so tests can still compare with
  // the untouched pattern.
  const Bitmap screen = patternPicture(kScreenWidth, kScreenHeight, 8);
};

TEST_F(ObjectsAlone, AStampBlendsWholeGroupsOnlyAndKeepsTheScreensBytesPastThem) {
  // The picture was added as "OBJ", so this also checks that a lower-case name finds it.
  objects.load(3, "obj");
  ASSERT_TRUE(objects.loaded(3));
  objects.stamp(3, 100, 50, 0, false);
  const Bitmap& shown = g.platform.shownPicture();
  // 30 pixels are 90 bytes: 11 groups blend (88 bytes), the last 2 bytes stay the screen's.
  for (int r = 0; r < 20; ++r) {
    const uint8_t* row = shown.row(50 + r) + 3 * 100;
    const uint8_t* under = screen.row(50 + r) + 3 * 100;
    const uint8_t colour[3] = {50, 100, 200};  // blue, green, red
    // Under a mask of 255 the old byte has weight 0, so 50, 100 and 200 come out as 49, 99 and
    // 199.
    for (int i = 0; i < 88; ++i) ASSERT_EQ(row[i], uint8_t(colour[i % 3] * 255 >> 8)) << r << i;
    // Pixel 29 occupies bytes 87 to 89: its blue is blended while its green and red remain the
    // screen's.
    EXPECT_EQ(row[88], under[88]);
    EXPECT_EQ(row[89], under[89]);
  }
  // Only 30 × 20 changed, and nothing went into the screen layer.
  EXPECT_EQ(shown.pixel(100, 70), screen.pixel(100, 70));
  // x = 130 is the first column right of the 30-pixel stamp, just as y = 70 is the first row below
  // it.
  EXPECT_EQ(shown.pixel(130, 60), screen.pixel(130, 60));
  EXPECT_TRUE(g.layers.screen == screen);

  // "fix" also puts it into the screen layer; "era " shows the screen layer there again.
  objects.stamp(3, 300, 300, 0, true);
  EXPECT_EQ(g.layers.screen.pixel(301, 301), g.platform.shownPicture().pixel(301, 301));
  EXPECT_NE(g.layers.screen.pixel(301, 301), screen.pixel(301, 301));
  // The stamp fixed at 300, 300 is in the screen layer too, so it survives and both pictures agree
  // everywhere.
  objects.erase(3, 100, 50, 0);
  EXPECT_TRUE(g.platform.shownPicture() == g.layers.screen);
}

TEST_F(ObjectsAlone, TimedStampsFollowEachOtherAtTheirWaits) {
  objects.load(0, "OBJ");
  objects.load(1, "OBJ2");
  std::vector<uint32_t> times;
  g.platform.setPresentObserver([&](const Bitmap&, uint32_t t) { times.push_back(t); });
  objects.stamp(0, 10, 10, 100, false);
  objects.stamp(1, 60, 10, 100, false);
  // The wait comes after the present: the first stamp shows at 0 and holds until 100, the second
  // shows at 100 and holds until 200.
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 100}));
  EXPECT_EQ(g.platform.ticks(), 200u);
}

TEST_F(ObjectsAlone, TheBackBufferShowsItsStampsAtOnce) {
  objects.load(0, "OBJ");
  objects.load(1, "OBJ2");
  objects.stampIntoBackBuffer(0, 10, 10);  // no back buffer yet: nothing
  objects.makeBackBuffer();
  objects.resetBackBuffer();
  ASSERT_TRUE(*objects.backBuffer() == screen);
  int flushes = 0;
  g.platform.setPresentObserver([&](const Bitmap&, uint32_t) { ++flushes; });
  objects.stampIntoBackBuffer(0, 10, 10);
  objects.stampIntoBackBuffer(1, 400, 300);
  // Stamps change only the buffer; the display gets both at once from the single flush of
  // showBackBuffer.
  EXPECT_EQ(flushes, 0);
  EXPECT_TRUE(g.platform.shownPicture() == screen);
  objects.showBackBuffer();
  EXPECT_EQ(flushes, 1);
  const Bitmap& shown = g.platform.shownPicture();
  EXPECT_EQ(shown.pixel(12, 12), makeColour(199, 99, 49));
  EXPECT_EQ(shown.pixel(402, 302), makeColour(9, 219, 29));
  objects.releaseBackBuffer();
  EXPECT_FALSE(objects.backBufferExists());
}

TEST_F(ObjectsAlone, SlotsOutsideTheTableAreRefusedWithOneLine) {
  // Just below the table, just past its last slot 31, and far outside it.
  for (int n : {-1, 32, 1 << 30}) {
    std::vector<std::string> lines;
    setLogHook([&](LogLevel, const std::string& line) { lines.push_back(line); });
    objects.load(n, "OBJ");
    objects.stamp(n, 0, 0, 50, false);
    // The hook refers to this iteration's lines, so it is removed before they go out of scope and
    // before an ASSERT can leave the test.
    setLogHook(nullptr);
    ASSERT_EQ(lines.size(), 2u) << n;
    for (const std::string& line : lines)
      EXPECT_NE(line.find("slot " + std::to_string(n) + " is not one of 0..31"), std::string::npos)
          << line;
    EXPECT_FALSE(objects.loaded(n));
  }
  // An unloaded slot stamps nothing, though its wait still passes.
  objects.stamp(5, 0, 0, 0, false);
  objects.release(5);
  EXPECT_TRUE(g.platform.shownPicture() == screen);
}

// "sys_meter": eleven 240 × 95 frames stacked; frame k's red is 20 k + 10 and its mask full.
Bitmap meterSheet() {
  // Within each frame the left 120 columns are colour and the right 120 are mask.
  Bitmap b(240, 95 * 11);
  for (int k = 0; k < 11; ++k)
    for (int y = 0; y < 95; ++y)
      for (int x = 0; x < 240; ++x)
        b.setPixel(x, 95 * k + y, x < 120 ? makeColour(uint8_t(20 * k + 10), 0, 0) : 0xffffff);
  return b;
}

// The extra 10 in each red keeps it clear of multiples of 20, so losing 1 in the blend does no
// harm: frame 7 has 150, shown as 149, and 149 / 20 is 7.
int frameShown(const Bitmap& b) { return int(b.pixel(700, 50) & 255) / 20; }

TEST(StatusMeterAlone, TheVariableV800NamesChoosesTheFrameAndOutOfRangeShowsFrame0) {
  StandaloneGraphics g;
  g.addPictures({{"SYS_METER", meterSheet()}});
  g.meter.loadMeterAndCursors(g.dir.path());
  g.vars.setS(Sys::StatusMeter, 1);
  // A 5 in V800 makes V805 the variable that holds the level.
  g.vars.setV(800, 5);
  struct Case {
    int value, frame;
  } cases[] = {{7, 7}, {12, 0}, {-1, 0}, {10, 10}, {0, 0}};
  for (const Case& c : cases) {
    g.vars.setV(805, c.value);
    g.scene.buildScreen();
    EXPECT_EQ(frameShown(g.layers.screen), c.frame) << c.value;
    EXPECT_EQ(g.meter.levelDrawn(), c.frame);
  }
  // Not shown with S004 = 0, nor in full-screen text.
  g.vars.setV(805, 7);
  g.vars.setS(Sys::StatusMeter, 0);
  g.scene.buildScreen();
  EXPECT_EQ(g.layers.screen.pixel(700, 50), g.layers.scene.pixel(700, 50));
  // The drawn level falls back to 0 although V805 still holds 7.
  EXPECT_EQ(g.meter.levelDrawn(), 0);
}

TEST(StatusMeterAlone, AChangeOfLevelBlinksFiveTimesAndEndsOnTheNewLevel) {
  StandaloneGraphics g;
  g.addPictures({{"SYS_METER", meterSheet()}});
  g.meter.loadMeterAndCursors(g.dir.path());
  g.vars.setS(Sys::StatusMeter, 1);
  g.vars.setV(800, 5);
  g.vars.setV(805, 3);
  g.scene.buildScreen();
  // No redraw follows, so the meter on the screen still stands at 3 when changeLevel finds 7.
  g.vars.setV(805, 7);
  std::vector<int> shown;
  std::vector<uint32_t> times;
  g.platform.setPresentObserver([&](const Bitmap& b, uint32_t t) {
    shown.push_back(frameShown(b));
    times.push_back(t);
  });
  g.meter.changeLevel();
  // Ten presents, old and new level in turn, at 0, 100 and so on up to 900 ms.
  EXPECT_EQ(shown, (std::vector<int>{3, 7, 3, 7, 3, 7, 3, 7, 3, 7}));
  for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], 100u * i);
  EXPECT_EQ(g.vars.v(805), 7);
  shown.clear();
  g.meter.changeLevel();  // nothing changed since
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace zorvel::test
