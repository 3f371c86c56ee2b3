#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "base/crc32.h"
#include "base/files.h"
#include "base/log_hook.h"
#include "base/sjis.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

TEST(ByteReader, StopsAtTheEndInsteadOfReadingPastIt) {
  const uint8_t data[] = {1, 2, 3, 4, 5};
  ByteReader r(data);
  EXPECT_EQ(r.u32(), 0x04030201u);
  EXPECT_FALSE(r.u16().has_value());
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.u8().has_value());  // a failed reader stays failed
}

TEST(ByteWriter, FixedTextIsCutToKeepItsTerminator) {
  ByteWriter w;
  w.fixedText("abcdef", 4);
  w.fixedText("", 2);
  EXPECT_EQ(w.buffer(), (Bytes{'a', 'b', 'c', 0, 0, 0}));
}

TEST(Crc32, MatchesTheStandardTableWithoutInversions) {
  const std::string s = "123456789";
  ByteView v(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  // The usual check value 0xCBF43926 is this form with start 0xFFFFFFFF and a final inversion.
  EXPECT_EQ(~crc32(v, 0xFFFFFFFFu), 0xCBF43926u);
  EXPECT_EQ(crc32({}, 1234), 1234u);
}

TEST(Sjis, UpperCaseLeavesTrailBytesAlone) {
  // 0x83 0x61 is katakana "ダ": its trail byte is the ASCII code of 'a' and must not change.
  EXPECT_EQ(sjisUpper("ab\x83\x61"
                      "c"),
            "AB\x83\x61"
            "C");
  EXPECT_TRUE(sjisEqualsNoCase("Main", "MAIN"));
  EXPECT_FALSE(sjisEqualsNoCase("\x83\x61", "\x83\x41"));
}

// The no-case comparisons fold in place; they must agree with comparing sjisUpper's copies,
// including a two-byte character whose trail byte is a letter and one cut at the prefix's end.
TEST(Sjis, NoCaseComparisonsAgreeWithUpperCopies) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"mes", "MES"},
      {"MesX", "mes"},
      {"me", "mes"},
      {"\x83\x61x", "\x83\x61X"},
      {"\x83\x61", "\x83\x41"},
      {"a\x83\x61", "A\x83"},
      {"\x83"
       "a",
       "\x83"
       "A"},
      {"a\x83"
       "a",
       "A\x83"},
      {"", ""},
      {"x", ""},
      {"go ", "GO "},
      {"\x83\x83"
       "a",
       "\x83\x83"
       "A"},
  };
  for (auto [text, prefix] : cases) {
    const bool starts = prefix.size() <= text.size() &&
                        sjisUpper(text.substr(0, prefix.size())) == sjisUpper(prefix);
    EXPECT_EQ(sjisStartsWithNoCase(text, prefix), starts) << text << " / " << prefix;
    EXPECT_EQ(sjisEqualsNoCase(text, prefix),
              text.size() == prefix.size() && sjisUpper(text) == sjisUpper(prefix))
        << text << " / " << prefix;
  }
}

TEST(Sjis, TruncateNeverSplitsACharacter) {
  std::string s = "a\x82\xa0\x82\xa2";  // a + two hiragana
  EXPECT_EQ(sjisTruncate(s, 2), "a");
  EXPECT_EQ(sjisTruncate(s, 3), "a\x82\xa0");
  EXPECT_EQ(sjisTruncate(s, 10), s);
}

TEST(Sjis, RoundTripsThroughUtf8AndReportsUnconvertibleCharacters) {
  auto r = utf8ToSjis("ゲームデータ①");  // ① is an NEC extension character
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(sjisToUtf8(r.text), "ゲームデータ①");
  auto bad = utf8ToSjis("ab😀c");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.errorOffset, 2u);
}

TEST(Bitmap, CopyIsClippedOnBothSides) {
  Bitmap src(4, 4), dst(3, 3);
  src.fill(makeColour(1, 2, 3));
  dst.copyFrom(src, {-1, -1, 10, 10}, 1, 1);
  EXPECT_EQ(dst.pixel(0, 0), 0u);
  EXPECT_EQ(dst.pixel(2, 2), makeColour(1, 2, 3));
  EXPECT_EQ(dst.pixel(7, 7), 0u);  // outside reads as black
}

// Positions anywhere in the int range (scripts give them) copy exactly the pixels that lie on both
// bitmaps, checked against the mapping worked out in 64 bits.
TEST(Bitmap, CopyAtTheEndsOfTheIntRange) {
  constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
  Bitmap src(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) src.setPixel(x, y, makeColour(uint8_t(x + 1), uint8_t(y + 1), 7));
  struct Case {
    Rect s;
    int dx, dy;
  } cases[] = {
      {{0, 0, 6, 4}, kMin, 0},          {{0, 0, 6, 4}, 0, kMin},      {{0, 0, 6, 4}, kMax, kMax},
      {{kMin, kMin, kMax, kMax}, 0, 0}, {{-2, -1, kMax, kMax}, 1, 0}, {{kMax, 0, kMax, 4}, kMin, 0},
      {{0, 0, 6, 4}, kMin + 1, kMax},   {{-3, 1, 5, 2}, -1, 2},
  };
  for (const Case& c : cases) {
    Bitmap dst(5, 5);
    dst.copyFrom(src, c.s, c.dx, c.dy);
    for (int ty = 0; ty < 5; ++ty)
      for (int tx = 0; tx < 5; ++tx) {
        const int64_t ox = int64_t(tx) - c.dx, oy = int64_t(ty) - c.dy;
        const int64_t sx = c.s.x + ox, sy = c.s.y + oy;
        const bool inside = ox >= 0 && oy >= 0 && ox < c.s.w && oy < c.s.h && sx >= 0 && sy >= 0 &&
                            sx < 6 && sy < 4;
        EXPECT_EQ(dst.pixel(tx, ty), inside ? src.pixel(int(sx), int(sy)) : 0u)
            << c.s.x << "," << c.s.y << "," << c.s.w << "," << c.s.h << " to " << c.dx << ","
            << c.dy << ": pixel " << tx << "," << ty;
      }
  }
}

TEST(Files, AtomicWriteReplacesAndCaseInsensitiveLookupFinds) {
  test::TempDir dir;
  auto path = dir / "Save01.DAT";
  const uint8_t a[] = {1, 2, 3};
  ASSERT_TRUE(writeFileAtomic(path, a));
  EXPECT_EQ(readFile(path), (Bytes{1, 2, 3}));
  EXPECT_FALSE(fs::exists(dir / "Save01.DAT.tmp"));
  auto found = findNoCase(dir.path(), "save01.dat");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, path);
  EXPECT_FALSE(findNoCase(dir.path(), "missing.dat"));
  EXPECT_FALSE(writeFileAtomic(dir / "no/such/dir/file", a));
  EXPECT_EQ(readFileRange(path, 1, 2), (Bytes{2, 3}));
  EXPECT_FALSE(readFileRange(path, 2, 2));
  EXPECT_FALSE(readFile(dir.path()));  // a directory is not a file, and must not throw
  EXPECT_FALSE(readFile(dir / "missing"));
}

// The same bytes again leave the file as it is (the same inode: no new file renamed over it);
// other bytes, a missing file and a link go through the durable write.
TEST(Files, AWriteOfTheSameBytesLeavesTheFileAsItIs) {
  test::TempDir dir;
  const auto path = dir / "save0.dat";
  auto inode = [&] {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  ASSERT_TRUE(writeFileAtomicIfChanged(path, Bytes{1, 2, 3}));  // missing: written
  EXPECT_EQ(readFile(path), (Bytes{1, 2, 3}));
  const ino_t first = inode();
  ASSERT_TRUE(writeFileAtomicIfChanged(path, Bytes{1, 2, 3}));
  EXPECT_EQ(inode(), first);
  for (const Bytes& other : {Bytes{1, 2, 4}, Bytes{1, 2}, Bytes{}}) {
    ASSERT_TRUE(writeFileAtomicIfChanged(path, other));
    EXPECT_EQ(readFile(path), other);
  }
  EXPECT_NE(inode(), first);
  // A link is refused as writeFileAtomic refuses it, even when what it leads to holds the bytes.
  const auto target = dir / "elsewhere";
  ASSERT_TRUE(writeFileAtomic(target, Bytes{9}));
  fs::create_symlink(target, dir / "link");
  EXPECT_FALSE(writeFileAtomicIfChanged(dir / "link", Bytes{9}));
  EXPECT_FALSE(writeFileAtomicIfChanged(dir / "link", Bytes{8}));
  EXPECT_EQ(readFile(target), Bytes{9});
}

// Peak memory of this process so far, in bytes.
uint64_t peakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return uint64_t(usage.ru_maxrss) * 1024;
}

TEST(Files, TheSizeIsCheckedBeforeAnythingIsRead) {
  test::TempDir dir;
  const auto small = dir / "small";
  ASSERT_TRUE(writeFileAtomic(small, Bytes(100, 7)));
  EXPECT_EQ(readFile(small, 100), Bytes(100, 7));
  EXPECT_EQ(readFile(small, 99), std::nullopt);
  EXPECT_EQ(readFile(small), Bytes(100, 7));
  // Three gigabytes that cost nothing on disk: refused by their size, never allocated.
  const auto sparse = dir / "sparse";
  ASSERT_TRUE(writeFileAtomic(sparse, Bytes(1, 1)));
  fs::resize_file(sparse, 3ull << 30);
  for (uint64_t limit : {uint64_t(1) << 20, uint64_t(144978), uint64_t(2) << 30})
    EXPECT_EQ(readFile(sparse, limit), std::nullopt) << limit;
  EXPECT_LT(peakMemory(), uint64_t(1) << 30);
}

// Log lines are built without a string stream, but must read as one would have written them: a
// byte-sized integer is a character, bool a digit, floating values six significant digits.
TEST(Log, LinesReadAsAStreamWouldWriteThem) {
  enum Plain { PlainSeven = 7 };
  std::vector<std::string> lines;
  setLogHook([&](LogLevel, const std::string& text) { lines.push_back(text); });
  auto expectSame = [&](const auto&... args) {
    std::ostringstream s;
    (s << ... << args);
    lines.clear();
    logError(args...);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], s.str());
  };
  const std::string name = "bg01";
  const std::string_view view = "view";
  const char text[] = "array";
  expectSame("picture ", name, " at ", -12, ",", 34u, " ", view, " ", text);
  expectSame(std::numeric_limits<int64_t>::min(), " ", std::numeric_limits<uint64_t>::max());
  expectSame(int16_t(-5), ' ', uint16_t(65535), size_t(3), long(-9));
  expectSame(char('A'), int8_t(66), uint8_t(67), true, false);
  expectSame(0.5, " ", 1.0 / 3.0, " ", 1e-7, " ", 123456789.0, " ", -2.5f, " ", 100.0);
  expectSame(PlainSeven);
  setLogLevel(LogLevel::Warn);
  lines.clear();
  logDebug("filtered ", 1);
  EXPECT_TRUE(lines.empty());
  setLogHook(nullptr);
}

}  // namespace
}  // namespace zorvel
