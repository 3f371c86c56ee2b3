#include "formats/game_definition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace zorvel {
namespace {

// A restored definition script: every line ended by NUL.
Bytes script(std::initializer_list<std::string_view> lines) {
  Bytes out;
  for (std::string_view l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0);
  }
  return out;
}

GameDefinition readOk(std::initializer_list<std::string_view> lines) {
  GameDefinitionResult r = readGameDefinition(script(lines));
  EXPECT_TRUE(r.ok()) << (r.error ? describeDefinitionError(*r.error) : "");
  return r.definition;
}

TEST(GameDefinition, LinesAreSplitAtTheFirstColonAndOnlyTheKeyIsUpperCased) {
  struct Case {
    std::string_view line;
    std::string title;
  } cases[] = {
      {"TITLE:Game", "Game"},
      {"title:Game", "Game"},
      {"TiTle:Game", "Game"},
      {"TITLE :Game", ""},  // the blank is part of the key, which then matches nothing
      {" TITLE:Game", ""},
      {"TITLE: Game ", " Game "},  // the value is never trimmed
      {"TITLE:a:b", "a:b"},
      {"TITLE:", ""},
      {";TITLE:Game", ""},
      {"*TITLE:Game", ""},
      {"TITLE Game", ""},
      {"TITLE\x82\xA0:Game", ""},
      {"TITLE:\x83\x5C\x82\xA0", "\x83\x5C\x82\xA0"},  // Shift-JIS kept byte for byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readOk({c.line}).TITLE, c.title) << c.line;
  }
}

TEST(GameDefinition, OnlyAnExactEndLineStopsTheReading) {
  EXPECT_EQ(readOk({"TITLE:a", "end", "TITLE:b"}).TITLE, "b");
  EXPECT_EQ(readOk({"TITLE:a", "END ", "TITLE:b"}).TITLE, "b");
  EXPECT_EQ(readOk({"TITLE:a", "END", "TITLE:b", "FONT_SIZE:x"}).TITLE, "a");
  // Lines after END are not even converted, so a broken integer there is harmless.
}

TEST(GameDefinition, EmptyAndUnterminatedScripts) {
  GameDefinitionResult empty = readGameDefinition({});
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.definition.TITLE, "");
  EXPECT_EQ(empty.definition.FONT_SIZE, 0);
  EXPECT_FALSE(empty.definition.nameTable[1].present);

  // The last line is read up to the end of the buffer even without its NUL; empty lines between
  // are skipped.
  const std::string text("TITLE:a\0\0\0FONT_SIZE:20", 22);
  GameDefinitionResult r = readGameDefinition(Bytes(text.begin(), text.end()));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.definition.TITLE, "a");
  EXPECT_EQ(r.definition.FONT_SIZE, 20);
}

TEST(GameDefinition, LaterLinesOverwriteAndUnknownKeysAreIgnored) {
  GameDefinition d = readOk({"FONT_SIZE:18", "UNKNOWN:1", "FONT_SIZE:24", "TITLE:x", "title:y"});
  EXPECT_EQ(d.FONT_SIZE, 24);
  EXPECT_EQ(d.TITLE, "y");
}

// Every key reaches its own field: a key wired to a neighbour's slot shows up here.
TEST(GameDefinition, EveryKeyFillsItsOwnField) {
  using G = GameDefinition;
  const std::pair<std::string_view, int G::*> ints[] = {
      {"FONT_SIZE", &G::FONT_SIZE},
      {"TXW_OFS_X", &G::TXW_OFS_X},
      {"TXW_OFS_Y", &G::TXW_OFS_Y},
      {"TXW_SIZE_X", &G::TXW_SIZE_X},
      {"TXW_SIZE_Y", &G::TXW_SIZE_Y},
      {"TX_OFS_X", &G::TX_OFS_X},
      {"TX_OFS_Y", &G::TX_OFS_Y},
      {"TX_PITCH_X", &G::TX_PITCH_X},
      {"TX_PITCH_Y", &G::TX_PITCH_Y},
      {"MOJI_MAX_X", &G::MOJI_MAX_X},
      {"MOJI_MAX_Y", &G::MOJI_MAX_Y},
      {"TX2_OFS_X", &G::TX2_OFS_X},
      {"TX2_OFS_Y", &G::TX2_OFS_Y},
      {"TX2_PITCH_X", &G::TX2_PITCH_X},
      {"TX2_PITCH_Y", &G::TX2_PITCH_Y},
      {"MOJI_MAX2_X", &G::MOJI_MAX2_X},
      {"MOJI_MAX2_Y", &G::MOJI_MAX2_Y},
      {"NP_SZ_X", &G::NP_SZ_X},
      {"NP_SZ_Y", &G::NP_SZ_Y},
      {"NP_OFS_X", &G::NP_OFS_X},
      {"NP_OFS_Y", &G::NP_OFS_Y},
      {"CLICK_WAIT_OFS_X", &G::CLICK_WAIT_OFS_X},
      {"CLICK_WAIT_OFS_Y", &G::CLICK_WAIT_OFS_Y},
      {"CLICK_WAIT_SIZE_X", &G::CLICK_WAIT_SIZE_X},
      {"CLICK_WAIT_SIZE_Y", &G::CLICK_WAIT_SIZE_Y},
      {"CLICK_WAIT_PAT", &G::CLICK_WAIT_PAT},
      {"CLICK_WAIT_TIMING", &G::CLICK_WAIT_TIMING},
      {"TXW_COLOR_R", &G::TXW_COLOR_R},
      {"TXW_COLOR_G", &G::TXW_COLOR_G},
      {"TXW_COLOR_B", &G::TXW_COLOR_B},
      {"TXW_ALPHA", &G::TXW_ALPHA},
      {"TXW_ALPHA2", &G::TXW_ALPHA2},
      {"ZRD_GRA", &G::ZRD_GRA},
      {"ZRD_GJP", &G::ZRD_GJP},
      {"ZRD_WAV", &G::ZRD_WAV},
      {"ZRD_OGG", &G::ZRD_OGG},
      {"ZRD_SE", &G::ZRD_SE},
      {"ZRD_ANIM", &G::ZRD_ANIM},
      {"VOLUME1", &G::VOLUME1},
      {"VOLUME2", &G::VOLUME2},
      {"VOLUME3", &G::VOLUME3},
      {"VOLUME4", &G::VOLUME4},
      {"TACHI_TYPE", &G::TACHI_TYPE},
      {"ZRD_GDT", &G::ZRD_GDT},
  };
  const std::pair<std::string_view, std::string G::*> texts[] = {
      {"TITLE", &G::TITLE},
      {"MAKER_REG", &G::MAKER_REG},
      {"GAME_ID", &G::GAME_ID},
      {"DEFAULT_NAME", &G::DEFAULT_NAME},
      {"DEFAULT_NAME2", &G::DEFAULT_NAME2},
      {"FONT_NAME", &G::FONT_NAME},
      {"CFG_VOL_KNOB", &G::CFG_VOL_KNOB},
      {"MAKER", &G::MAKER},
      {"DEFAULT_NAME3", &G::DEFAULT_NAME3},
      {"DEFAULT_NAME4", &G::DEFAULT_NAME4},
  };
  const std::pair<std::string_view, DefinitionRect G::*> rects[] = {
      {"CFG_WM_WIN", &G::CFG_WM_WIN},         {"CFG_WM_FULL", &G::CFG_WM_FULL},
      {"CFG_GM_NORMAL", &G::CFG_GM_NORMAL},   {"CFG_GM_FAST", &G::CFG_GM_FAST},
      {"CFG_TM_NORMAL", &G::CFG_TM_NORMAL},   {"CFG_TM_FAST", &G::CFG_TM_FAST},
      {"CFG_MS_STOP", &G::CFG_MS_STOP},       {"CFG_MS_NONE", &G::CFG_MS_NONE},
      {"CFG_CLOSE", &G::CFG_CLOSE},           {"CFG_DETAIL", &G::CFG_DETAIL},
      {"CFG_VOL_CVTEST", &G::CFG_VOL_CVTEST}, {"CFG_VOL_DEFAULT", &G::CFG_VOL_DEFAULT},
  };
  const std::pair<std::string_view, DefinitionPair G::*> pairs[] = {
      {"CFG_VOL_BAR", &G::CFG_VOL_BAR}, {"CFG_VOL1", &G::CFG_VOL1}, {"CFG_VOL2", &G::CFG_VOL2},
      {"CFG_VOL3", &G::CFG_VOL3},       {"CFG_VOL4", &G::CFG_VOL4},
  };

  std::vector<std::string> lines;
  int n = 0;
  for (auto& [key, field] : ints) lines.push_back(std::string(key) + ":" + std::to_string(++n));
  for (auto& [key, field] : texts) lines.push_back(std::string(key) + ":t" + std::to_string(++n));
  for (auto& [key, field] : rects) {
    n += 4;
    lines.push_back(std::string(key) + ":" + std::to_string(n - 3) + "," + std::to_string(n - 2) +
                    "," + std::to_string(n - 1) + "," + std::to_string(n));
  }
  for (auto& [key, field] : pairs) {
    n += 2;
    lines.push_back(std::string(key) + ":" + std::to_string(n - 1) + "," + std::to_string(n));
  }
  Bytes raw;
  for (const std::string& l : lines) {
    raw.insert(raw.end(), l.begin(), l.end());
    raw.push_back(0);
  }
  GameDefinitionResult r = readGameDefinition(raw);
  ASSERT_TRUE(r.ok());
  const GameDefinition& d = r.definition;

  n = 0;
  for (auto& [key, field] : ints) EXPECT_EQ(d.*field, ++n) << key;
  for (auto& [key, field] : texts) EXPECT_EQ(d.*field, "t" + std::to_string(++n)) << key;
  for (auto& [key, field] : rects) {
    n += 4;
    EXPECT_EQ(d.*field, (DefinitionRect{n - 3, n - 2, n - 1, n})) << key;
  }
  for (auto& [key, field] : pairs) {
    n += 2;
    EXPECT_EQ(d.*field, (DefinitionPair{n - 1, n})) << key;
  }
}

TEST(GameDefinition, ListsTakeTheirFieldsInOrder) {
  GameDefinition d = readOk({"CFG_CLOSE:1,-2,+3,4,extra", "CFG_VOL_BAR:300,12",
                             "CFG_GRA:cfg_base,cfg_hi", "CFG_VOL_KNOB:knob"});
  EXPECT_EQ(d.CFG_CLOSE, (DefinitionRect{1, -2, 3, 4}));
  EXPECT_EQ(d.CFG_VOL_BAR, (DefinitionPair{300, 12}));
  EXPECT_EQ(d.CFG_GRA[0], "cfg_base");
  EXPECT_EQ(d.CFG_GRA[1], "cfg_hi");
  EXPECT_EQ(d.CFG_VOL_KNOB, "knob");

  // A missing picture name is simply empty (the configuration screen is then not used).
  GameDefinition one = readOk({"CFG_GRA:cfg_base"});
  EXPECT_EQ(one.CFG_GRA[0], "cfg_base");
  EXPECT_EQ(one.CFG_GRA[1], "");
}

TEST(GameDefinition, NameEntriesFillTheNameTable) {
  GameDefinition d = readOk({
      "NAME:1,\x88\xA4,F80",  // Shift-JIS name
      "NAME:2,Ken,GGG",
      "NAME:3,Mio,",
      "NAME:4,Rin",
      "name:5,Aki,f8a",
      "NAME:6,Old,000",
      "NAME:6,New,00G",
      "NAME:7,Odd,XY",
      "NAME:0,Zero,111",
      "NAME:59,Last,F",
      "NAME:60,Out,FFF",
      "NAME:-1,Out,FFF",
  });
  struct Row {
    size_t n;
    std::string name;
    Colour colour;
  } rows[] = {
      {1, "\x88\xA4", makeColour(240, 128, 0)}, {2, "Ken", makeColour(255, 255, 255)},
      {3, "Mio", makeColour(255, 255, 255)},    {4, "Rin", makeColour(255, 255, 255)},
      {5, "Aki", makeColour(240, 128, 160)},    {6, "New", makeColour(0, 0, 255)},
      {7, "Odd", makeColour(0, 0, 0)},          {0, "Zero", makeColour(16, 16, 16)},
      {59, "Last", makeColour(240, 0, 0)},
  };
  for (const Row& row : rows) {
    const NameEntry& e = d.nameTable[row.n];
    EXPECT_TRUE(e.present) << row.n;
    EXPECT_EQ(e.name, row.name) << row.n;
    EXPECT_EQ(e.colour, row.colour) << row.n;
  }
  for (size_t n = 8; n < 59; ++n) EXPECT_FALSE(d.nameTable[n].present) << n;
}

TEST(GameDefinition, NameColourRule) {
  EXPECT_EQ(nameColour("F80"), 0x000080F0u);
  EXPECT_EQ(nameColour("GGG"), 0x00FFFFFFu);
  EXPECT_EQ(nameColour(""), 0x00FFFFFFu);
  EXPECT_EQ(nameColour("9aB"), makeColour(144, 160, 176));
  EXPECT_EQ(nameColour("F8"), makeColour(240, 128, 0));
  EXPECT_EQ(nameColour("0F0FFF"), makeColour(0, 240, 0));
  EXPECT_EQ(nameColour("\x82\xA0G"), makeColour(0, 0, 255));  // a two-byte character gives 0s
}

TEST(GameDefinition, AnInvalidIntegerStopsTheReadingAndNamesTheLine) {
  struct Case {
    std::string_view line;
    std::string key;
    std::string value;
  } cases[] = {
      {"FONT_SIZE: 20", "FONT_SIZE", " 20"},
      {"font_size:20 ", "FONT_SIZE", "20 "},
      {"FONT_SIZE:", "FONT_SIZE", ""},
      {"FONT_SIZE:0x10", "FONT_SIZE", "0x10"},
      {"TXW_ALPHA:2147483648", "TXW_ALPHA", "2147483648"},
      {"CFG_CLOSE:1,2,3", "CFG_CLOSE", "1,2,3"},
      {"CFG_CLOSE:1,,3,4", "CFG_CLOSE", "1,,3,4"},
      {"CFG_VOL1:5", "CFG_VOL1", "5"},
      {"NAME:x,Taro,F00", "NAME", "x,Taro,F00"},
      {"NAME:,Taro,F00", "NAME", ",Taro,F00"},
  };
  for (const Case& c : cases) {
    GameDefinitionResult r =
        readGameDefinition(script({"TITLE:before", ";comment", "", c.line, "TITLE:after"}));
    ASSERT_FALSE(r.ok()) << c.line;
    EXPECT_EQ(r.error->key, c.key) << c.line;
    EXPECT_EQ(r.error->value, c.value) << c.line;
    EXPECT_EQ(r.error->line, 4) << c.line;
    EXPECT_EQ(r.definition.TITLE, "before") << c.line;
  }
}

TEST(GameDefinition, ErrorDescriptionNamesKeyValueAndLine) {
  std::string text = describeDefinitionError({"FONT_SIZE", "\x82\xA0", 12});
  EXPECT_NE(text.find("FONT_SIZE"), std::string::npos) << text;
  EXPECT_NE(text.find("\xE3\x81\x82"), std::string::npos) << text;  // the value, in UTF-8
  EXPECT_NE(text.find("12"), std::string::npos) << text;
}

TEST(ParseDecimalInt, AcceptsOnlySignAndDigitsWithinThirtyTwoBits) {
  struct Case {
    std::string_view text;
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},
      {"007", 7},
      {"-5", -5},
      {"+5", 5},
      {"-0", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e3", std::nullopt},
      {"$10", std::nullopt},
      {"\xEF\xBC\x91", std::nullopt},  // a full-width digit
  };
  for (const Case& c : cases) EXPECT_EQ(parseDecimalInt(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zorvel
