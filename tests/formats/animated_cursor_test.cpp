// Animated cursors: frames, hot spots, rates and the step sequence read back as written; paletted
// and 24-bit images with their masks read by the rules of the format; and hostile files refused
// with a reason, never read past.
#include "formats/animated_cursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zorvel {
namespace {

CursorImage frame(int w, int h, int hotX, int hotY, uint8_t seed) {
  CursorImage f{w, h, hotX, hotY, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool clear = (x + y) % 5 == 0;
      f.rgba.insert(f.rgba.end(), {uint8_t(x * 9 + seed), uint8_t(y * 7), uint8_t(seed),
                                   uint8_t(clear ? 0 : 128 + (x % 100))});
    }
  return f;
}

AnimatedCursor threeFrames() {
  AnimatedCursor c;
  c.frames = {frame(32, 32, 3, 4, 1), frame(32, 32, 3, 4, 50), frame(17, 9, 16, 8, 99)};
  c.steps = {{0, 6}, {1, 10}, {2, 2}, {1, 30}};
  return c;
}

TEST(AnimatedCursor, FramesHotSpotsRatesAndSequenceReadBackAsWritten) {
  const AnimatedCursor c = threeFrames();
  const Bytes file = writeAnimatedCursor(c);
  const AnimatedCursorParse parsed = parseAnimatedCursor(file);
  ASSERT_TRUE(parsed.cursor) << parsed.error;
  ASSERT_EQ(parsed.cursor->frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const CursorImage& a = c.frames[i];
    const CursorImage& b = parsed.cursor->frames[i];
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.hotX, a.hotX);
    EXPECT_EQ(b.hotY, a.hotY);
    EXPECT_EQ(b.rgba, a.rgba) << i;
  }
  ASSERT_EQ(parsed.cursor->steps.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parsed.cursor->steps[i].frame, c.steps[i].frame);
    EXPECT_EQ(parsed.cursor->steps[i].jiffies, c.steps[i].jiffies);
  }
}

// A cursor file written by hand: 8 × 2 pixels at `bits` per pixel with a palette of `colours`,
// each row's pixels given as palette indices (or 24-bit BGR), and a 1-bit mask.
Bytes handCursor(int bits, int colours, const std::vector<uint8_t>& xorRows,
                 const std::vector<uint8_t>& andRows, int hotX = 1, int hotY = 1) {
  ByteWriter image;
  image.u32(40);
  image.i32(8);
  image.i32(4);
  image.u16(1);
  image.u16(uint16_t(bits));
  image.u32(0);
  image.u32(0);
  image.zeros(8);
  image.u32(uint32_t(colours));
  image.u32(0);
  for (int i = 0; i < colours; ++i) {
    image.u8(uint8_t(10 * i));  // blue
    image.u8(uint8_t(20 * i));
    image.u8(uint8_t(30 * i));  // red
    image.u8(0);
  }
  image.bytes(xorRows);
  image.bytes(andRows);
  ByteWriter out;
  out.u16(0);
  out.u16(2);
  out.u16(1);
  out.u8(8);
  out.u8(2);
  out.zeros(2);
  out.u16(uint16_t(hotX));
  out.u16(uint16_t(hotY));
  out.u32(uint32_t(image.size()));
  out.u32(22);
  out.bytes(image.buffer());
  return out.take();
}

TEST(AnimatedCursor, PalettedAnd24BitImagesTakeTheirTransparencyFromTheMask) {
  // Rows are stored bottom-up; the mask's set bits are see-through.
  const std::vector<uint8_t> mask = {0x81, 0, 0, 0, 0x00, 0, 0, 0};  // bottom row: ends clear
  {
    // 4 bits: the top row is 0,1,2,3,0,1,2,3; the bottom row all 3.
    const Bytes file = handCursor(4, 4, {0x33, 0x33, 0x33, 0x33, 0x01, 0x23, 0x01, 0x23}, mask);
    std::string why;
    const auto image = parseCursorImage(file, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->hotX, 1);
    const auto px = [&](int x, int y) {
      const uint8_t* p = image->rgba.data() + (y * 8 + x) * 4;
      return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(2, 0), (std::vector<int>{60, 40, 20, 255}));  // colour 2: red 60, blue 20
    EXPECT_EQ(px(0, 1), (std::vector<int>{90, 60, 30, 0}));    // colour 3, masked off
    EXPECT_EQ(px(3, 1), (std::vector<int>{90, 60, 30, 255}));
    EXPECT_EQ(px(7, 1)[3], 0);
  }
  {
    std::vector<uint8_t> rows(2 * 24, 0);
    rows[24 + 0] = 5, rows[24 + 1] = 6, rows[24 + 2] = 7;  // top row, first pixel: B G R
    const auto image = parseCursorImage(handCursor(24, 0, rows, mask));
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<int>(image->rgba.begin(), image->rgba.begin() + 4),
              (std::vector<int>{7, 6, 5, 255}));
  }
}

// Each hostile file, made by changing a good one.
struct Hostile {
  const char* what;
  std::function<void(Bytes&)> spoil;
};

size_t find(const Bytes& b, std::string_view tag) {
  for (size_t i = 0; i + 4 <= b.size(); ++i)
    if (std::equal(tag.begin(), tag.end(), b.begin() + ptrdiff_t(i))) return i;
  ADD_FAILURE() << "no " << tag;
  return 0;
}

TEST(AnimatedCursor, HostileFilesAreRefusedWithAReason) {
  const Hostile cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"not RIFF", [](Bytes& b) { b[0] = 'X'; }},
      {"cut short", [](Bytes& b) { b.resize(b.size() / 2); }},
      {"RIFF size past the end", [](Bytes& b) { storeU32(b.data() + 4, uint32_t(b.size())); }},
      {"anih size past the end",
       [](Bytes& b) { storeU32(b.data() + find(b, "anih") + 4, 0x7fffffff); }},
      {"anih too small", [](Bytes& b) { storeU32(b.data() + find(b, "anih") + 4, 8); }},
      {"frame count lies", [](Bytes& b) { storeU32(b.data() + find(b, "anih") + 12, 4); }},
      {"step count beyond the rates",
       [](Bytes& b) { storeU32(b.data() + find(b, "anih") + 16, 9); }},
      {"no frames flag", [](Bytes& b) { storeU32(b.data() + find(b, "anih") + 40, 0); }},
      {"sequence names frame 3", [](Bytes& b) { storeU32(b.data() + find(b, "seq ") + 8, 3); }},
      {"icon chunk past its list",
       [](Bytes& b) { storeU32(b.data() + find(b, "icon") + 4, uint32_t(b.size())); }},
      {"image offset outside the icon",
       [](Bytes& b) { storeU32(b.data() + find(b, "icon") + 8 + 18, 0xfffffff0u); }},
      {"image size past the icon",
       [](Bytes& b) { storeU32(b.data() + find(b, "icon") + 8 + 14, 0x7fffffffu); }},
      {"hot spot outside the frame",
       [](Bytes& b) { storeU16(b.data() + find(b, "icon") + 8 + 10, 32); }},
      {"image 1000 wide",
       [](Bytes& b) { storeU32(b.data() + find(b, "icon") + 8 + 22 + 4, 1000); }},
      {"negative height",
       [](Bytes& b) { storeU32(b.data() + find(b, "icon") + 8 + 22 + 8, uint32_t(-64)); }},
      {"unknown depth", [](Bytes& b) { storeU16(b.data() + find(b, "icon") + 8 + 22 + 14, 7); }},
      {"PNG frame",
       [](Bytes& b) {
         const uint8_t png[4] = {0x89, 'P', 'N', 'G'};
         std::copy(png, png + 4, b.begin() + ptrdiff_t(find(b, "icon") + 8 + 22));
       }},
  };
  const Bytes good = writeAnimatedCursor(threeFrames());
  for (const Hostile& c : cases) {
    Bytes b = good;
    c.spoil(b);
    const AnimatedCursorParse parsed = parseAnimatedCursor(b);
    EXPECT_FALSE(parsed.cursor) << c.what;
    EXPECT_FALSE(parsed.error.empty()) << c.what;
  }
  // A palette index past a short palette is refused too.
  const std::vector<uint8_t> mask(8, 0);
  EXPECT_FALSE(parseCursorImage(handCursor(4, 2, std::vector<uint8_t>(8, 0x55), mask)));
  EXPECT_TRUE(parseCursorImage(handCursor(4, 2, std::vector<uint8_t>(8, 0x11), mask)));
}

}  // namespace
}  // namespace zorvel
