// zrv cursor build: PNG frames become an animated cursor the engine reads, with the rate, the hot
// spot and the transparency kept; mistakes give one line and a failure.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "base/files.h"
#include "formats/animated_cursor.h"
#include "support/test_support.h"
#include "zrv/zrv_run.h"

namespace zorvel::test {
namespace {

// An RGBA PNG whose left column is fully transparent.
void writeRgbaPng(const fs::path& file, int w, int h, uint8_t red) {
  // Pixels are stored row by row, four bytes each. `red` tells the frames apart, and alpha is 0 at
  // x = 0 and 200 elsewhere.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgba.insert(rgba.end(), {red, uint8_t(y), 7, uint8_t(x ? 200 : 0)});
  png_image img;
  // libpng's simplified interface requires the structure to be zeroed and its version set before
  // it is used.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = uint32_t(w);
  img.height = uint32_t(h);
  img.format = PNG_FORMAT_RGBA;
  // The row stride is w * 4, counted in 8-bit components. A failure here returns from this helper
  // but not from the calling test.
  ASSERT_TRUE(png_image_write_to_file(&img, file.c_str(), 0, rgba.data(), w * 4, nullptr));
}

TEST(ZrvCursor, FramesRateAndHotSpotReachTheFile) {
  TempDir dir;
  writeRgbaPng(dir / "a.png", 24, 24, 10);
  writeRgbaPng(dir / "b.png", 24, 24, 240);
  const ZrvRun run =
      runZrv(dir, {"cursor", "build", (dir / "c.ani").string(), (dir / "a.png").string(),
                   (dir / "b.png").string(), "--rate", "9", "--hotspot", "5,6"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto bytes = readFile(dir / "c.ani");
  ASSERT_TRUE(bytes);
  const AnimatedCursorParse parsed = parseAnimatedCursor(*bytes);
  ASSERT_TRUE(parsed.cursor) << parsed.error;
  const AnimatedCursor& c = *parsed.cursor;
  // Both sizes are asserted before any element is read, since the checks below index the second
  // frame and step.
  ASSERT_EQ(c.frames.size(), 2u);
  ASSERT_EQ(c.steps.size(), 2u);
  EXPECT_EQ(c.steps[1].frame, 1);
  EXPECT_EQ(c.steps[1].jiffies, 9);
  EXPECT_EQ(c.frames[0].hotX, 5);
  EXPECT_EQ(c.frames[0].hotY, 6);
  // The first pixel is fully transparent, yet its red must still be 240: colour under zero alpha
  // is kept.
  EXPECT_EQ(c.frames[1].rgba[0], 240);
  EXPECT_EQ(c.frames[1].rgba[3], 0);  // the transparent column
  // Byte 4 + 3 is the alpha of the second pixel, the first one outside the transparent column.
  EXPECT_EQ(c.frames[1].rgba[4 + 3], 200);
}

TEST(ZrvCursor, MistakesGiveOneLineAndFailure) {
  TempDir dir;
  writeRgbaPng(dir / "a.png", 8, 8, 1);
  spit(dir / "bad.png", "not a png");
  const std::string out = (dir / "c.ani").string(), a = (dir / "a.png").string();
  // The picture is 8 × 8, so hot spot coordinates run from 0 to 7 and "8,0" is just outside. The
  // other rows cover missing frames, an unreadable frame, a zero rate, a rate without its value
  // and an unknown subcommand.
  const std::vector<std::vector<std::string>> cases = {
      {"cursor", "build", out},
      {"cursor", "build", out, (dir / "bad.png").string()},
      {"cursor", "build", out, a, "--hotspot", "8,0"},
      {"cursor", "build", out, a, "--rate", "0"},
      {"cursor", "build", out, a, "--rate"},
      {"cursor", "spin"},
  };
  for (const auto& args : cases) {
    const ZrvRun run = runZrv(dir, args);
    EXPECT_NE(run.status, 0) << args.back();
    EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
  }
  // The cases share one output path, so this covers all the failed builds at once.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace zorvel::test
