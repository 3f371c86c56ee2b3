#include "graphics/scene_arguments.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

TEST(PictureArgument, NameDigitRunsAndSides) {
  struct Case {
    std::string_view text;
    std::string name;
    int transition;
    char side;
  } cases[] = {
      {"A01", "A01", -1, 0},
      {"A01 5", "A01", 5, 0},
      {"A01,12", "A01", 12, 0},
      {"B07 R", "B07", -1, 'R'},
      {"B07 l 3", "B07", 3, 'L'},
      {"B07 L 3 r", "B07", 3, 'R'},  // the last side letter wins
      {"A01 1x22", "A01", 22, 0},    // the last run of digits wins
      {"A01 -4", "A01", 4, 0},       // no sign
      {"A01 7] 9", "A01", 7, 0},     // the tag's bracket ends everything
      {"A01] 9", "A01", -1, 0},
      {std::string_view("A01 2\0 9", 8), "A01", 2, 0},
      {std::string_view("A\xe1\0 9", 5), "A\xe1", -1, 0},  // a NUL is never a second byte
      {"", "", -1, 0},
  };
  for (const Case& c : cases) {
    const PictureArgument a = parsePictureArgument(c.text);
    EXPECT_EQ(a.name, c.name) << c.text;
    EXPECT_EQ(a.transition, c.transition) << c.text;
    EXPECT_EQ(a.side, c.side) << c.text;
  }
  // Names stop at 64 characters; the scan of the rest is limited to 63.
  const std::string longName(70, 'A');
  EXPECT_EQ(parsePictureArgument(longName).name.size(), 64u);
  EXPECT_EQ(parsePictureArgument("A01 " + std::string(62, 'x') + "5").transition, 5);
  EXPECT_EQ(parsePictureArgument("A01 " + std::string(63, 'x') + "5").transition, -1);
  // A two-byte character whose second byte is "]" or "L" stays part of the name or is skipped.
  EXPECT_EQ(parsePictureArgument("A\x81]B 3").name, "A\x81]B");
  EXPECT_EQ(parsePictureArgument("A 3 \x83L").side, 0);
}

TEST(OverlayArgument, FieldsAfterTheName) {
  struct Case {
    std::string_view text;
    std::string name;
    int transition;
    std::optional<int> x, y;
  } cases[] = {
      {"O01", "O01", 6, {}, {}},
      {"OFF,3", "OFF", 3, {}, {}},
      {"O01,0,120,-40", "O01", 0, 120, -40},
      {"O01 2,10", "O01", 2, 10, {}},
      {"O01,,5", "O01", 6, 5, {}},
      {"O01,1,2                  ,9", "O01", 1, 2, {}},  // no comma within 16 characters
  };
  for (const Case& c : cases) {
    const OverlayArgument a = parseOverlayArgument(c.text);
    EXPECT_EQ(a.name, c.name) << c.text;
    EXPECT_EQ(a.transition, c.transition) << c.text;
    EXPECT_EQ(a.x, c.x) << c.text;
    EXPECT_EQ(a.y, c.y) << c.text;
  }
}

TEST(Numbers, LeadingNumbersAndCommaFields) {
  EXPECT_EQ(leadingNumber(" 42x"), 42);
  EXPECT_EQ(leadingNumber("-7"), -7);
  EXPECT_EQ(leadingNumber("x1"), std::nullopt);
  EXPECT_EQ(leadingNumber("99999999999"), 2147483647);
  EXPECT_EQ(commaNumbers("3,,x,-2"), (std::vector<int>{3, 0, 0, -2}));
}

TEST(ColourDigits, SixteenTimesTheDigitGIsFullAnythingElseZero) {
  const std::pair<char, int> cases[] = {{'0', 0},   {'9', 144}, {'a', 160}, {'F', 240}, {'f', 240},
                                        {'g', 255}, {'G', 255}, {'z', 0},   {' ', 0},   {'h', 0}};
  for (auto [c, v] : cases) EXPECT_EQ(colourDigit(c), v) << c;
  EXPECT_EQ(colourFromDigits("f0g"), makeColour(240, 0, 255));
  EXPECT_EQ(colourFromDigits("8"), makeColour(128, 0, 0));  // missing digits count as 0
}

}  // namespace
}  // namespace zorvel
