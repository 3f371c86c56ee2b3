#include "formats/script_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(CompileScriptText, GivesOneNulTerminatedShiftJisLinePerTextLine) {
  // "あ" is 0x82 0xA0 in Shift-JIS.
  const Bytes expected = bytesOf(std::string_view("*bg 01\0\x82\xa0\0\0last\0", 16));
  struct Case {
    const char* what;
    std::string_view text;
  };
  const Case cases[] = {
      {"LF", "*bg 01\nあ\n\nlast\n"},
      {"CRLF", "*bg 01\r\nあ\r\n\r\nlast\r\n"},
      {"no final line break", "*bg 01\nあ\n\nlast"},
      {"byte-order mark", "\xEF\xBB\xBF*bg 01\nあ\n\nlast\n"},
  };
  for (const Case& c : cases) {
    CompiledScript r = compileScriptText(c.text);
    EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.bytes, expected) << c.what;
  }
  EXPECT_THAT(compileScriptText("").bytes, IsEmpty());
  EXPECT_EQ(compileScriptText("\n").bytes, Bytes{0});
}

TEST(CompileScriptText, ErrorsNameTheLineAndColumn) {
  struct Case {
    std::string text;
    size_t line, column;
  };
  const Case cases[] = {
      {"ok\nあい😀\n", 2, 3},                       // no Shift-JIS form; columns count characters
      {"ok\r\n\r\nab\xff\n", 3, 3},                // invalid UTF-8
      {std::string("a\nb\0c\n", 6), 2, 2},         // a NUL would split the line
      {"abc\rdef\n", 1, 4},                        // a carriage return that ends no line
      {"short\n" + std::string(2048, 'x'), 2, 0},  // too long: the whole line is named
      {"short\n" + repeat("あ", 1024), 2, 0},      // 2,048 bytes once converted
  };
  for (const Case& c : cases) {
    CompiledScript r = compileScriptText(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.line, c.line) << r.error;
    EXPECT_EQ(r.column, c.column) << r.error;
  }
  EXPECT_TRUE(compileScriptText(std::string(2047, 'x')).ok);
  EXPECT_TRUE(
      compileScriptText(repeat("あ", 1023) + "x").ok);  // 3,070 bytes of UTF-8, 2,047 stored
}

TEST(DecompileScript, RoundTripsAndFlagsLinesThatWouldNotComeBack) {
  const std::string text = "*bg 01\n>名前\n「①ダメ」\n\n";
  CompiledScript c = compileScriptText(text);
  ASSERT_TRUE(c.ok);
  DecompiledScript d = decompileScript(c.bytes);
  EXPECT_EQ(d.text, text);
  EXPECT_THAT(d.lossyLines, IsEmpty());

  // Line 2 ends in a lone lead byte, line 3 holds a line feed, line 4 has lost its NUL.
  DecompiledScript bad = decompileScript(bytesOf(std::string_view("ok\0x\x82\0a\nb\0tail", 14)));
  EXPECT_THAT(bad.lossyLines, ElementsAre(2, 3, 4));
  EXPECT_EQ(bad.text.substr(0, 3), "ok\n");
  EXPECT_THAT(decompileScript({}).text, IsEmpty());
}

}  // namespace
}  // namespace zorvel
