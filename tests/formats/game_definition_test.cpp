/*
 * Checks how readGameDefinition turns a script of NUL-ended KEY:value lines into a GameDefinition,
 * and tests describeDefinitionError, nameColour and parseDecimalInt directly. Many tests build
 * their input with script() and pass it through readOk(), which also demands that the reading
 * succeeded; tests that expect an error or need another buffer layout call the reader themselves.
 * The result carries a definition beside an optional error, and the definition keeps what was read
 * before that error. The tests share no state, so they can run in any order.
 */
#include "formats/game_definition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace zorvel {
namespace {

// A restored definition script: every line ended by NUL.
Bytes script(std::initializer_list<std::string_view> lines) {
  // The last line gets its NUL too, and an empty string becomes a lone NUL: {"a", ""} gives the
  // bytes 'a', 0, 0. That is how a test puts an empty line into a script.
  Bytes out;
  for (std::string_view l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0);
  }
  return out;
}

// Reports a failure with EXPECT_TRUE, because GoogleTest's ASSERT macros return without a value
// and so cannot be used in a function that returns one. After a failure the definition is still
// handed back and the caller's own checks run on it.
GameDefinition readOk(std::initializer_list<std::string_view> lines) {
  GameDefinitionResult r = readGameDefinition(script(lines));
  EXPECT_TRUE(r.ok()) << (r.error ? describeDefinitionError(*r.error) : "");
  return r.definition;
}

TEST(GameDefinition, LinesAreSplitAtTheFirstColonAndOnlyTheKeyIsUpperCased) {
  struct Case {
    std::string_view line;
    // An empty string means that the line did not reach the field, since those lines carry the
    // value "Game"; the exception is "TITLE:", whose own value is empty.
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
    // Each line is read as a script of its own, so no title can be left over from the case before.
    EXPECT_EQ(readOk({c.line}).title, c.title) << c.line;
  }
}

TEST(GameDefinition, OnlyAnExactEndLineStopsTheReading) {
  // Upper-casing applies to keys in front of a colon and not to this line, so "end" does not stop
  // the reading; neither does "END " with its blank. Both are passed over and the second TITLE
  // wins.
  EXPECT_EQ(readOk({"TITLE:a", "end", "TITLE:b"}).title, "b");
  EXPECT_EQ(readOk({"TITLE:a", "END ", "TITLE:b"}).title, "b");
  EXPECT_EQ(readOk({"TITLE:a", "END", "TITLE:b", "FONT_SIZE:x"}).title, "a");
  // Lines after END are not even converted, so a broken integer there is harmless.
}

TEST(GameDefinition, EmptyAndUnterminatedScripts) {
  // No bytes at all count as a valid script: there is no error and the fields keep their defaults.
  GameDefinitionResult empty = readGameDefinition({});
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.definition.title, "");
  EXPECT_EQ(empty.definition.fontSize, 0);
  EXPECT_FALSE(empty.definition.nameTable[1].present);

  // The last line is read up to the end of the buffer even without its NUL; empty lines between
  // are skipped.
  const std::string text("TITLE:a\0\0\0FONT_SIZE:20", 22);
  // The length 22 is 7 bytes of "TITLE:a", 3 NULs and 12 bytes of "FONT_SIZE:20". It has to be
  // given, because a std::string made from the bare literal would end at the first NUL. Change it
  // together with the text.
  GameDefinitionResult r = readGameDefinition(Bytes(text.begin(), text.end()));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.definition.title, "a");
  EXPECT_EQ(r.definition.fontSize, 20);
}

TEST(GameDefinition, LaterLinesOverwriteAndUnknownKeysAreIgnored) {
  // "title" and "TITLE" are one key after upper-casing, so the last line overwrites "x" with "y".
  // The unknown key between the two sizes neither fails nor stops the reading.
  GameDefinition d = readOk({"FONT_SIZE:18", "UNKNOWN:1", "FONT_SIZE:24", "TITLE:x", "title:y"});
  EXPECT_EQ(d.fontSize, 24);
  EXPECT_EQ(d.title, "y");
}

// Every key reaches its own field: a key wired to a neighbour's slot shows up here.
TEST(GameDefinition, EveryKeyFillsItsOwnField) {
  using G = GameDefinition;
  // The tables pair a key with a pointer to the member it must fill. One row serves twice: it
  // produces the script line, and later it picks the field to check through d.*field. A new key
  // needs one row in the table of its type; the numbers follow by themselves.
  const std::pair<std::string_view, int G::*> ints[] = {
      {"FONT_SIZE", &G::fontSize},
      {"TXW_OFS_X", &G::windowX},
      {"TXW_OFS_Y", &G::windowY},
      {"TXW_SIZE_X", &G::windowWidth},
      {"TXW_SIZE_Y", &G::windowHeight},
      {"TX_OFS_X", &G::textX},
      {"TX_OFS_Y", &G::textY},
      {"TX_PITCH_X", &G::textPitchX},
      {"TX_PITCH_Y", &G::textPitchY},
      {"MOJI_MAX_X", &G::textColumns},
      {"MOJI_MAX_Y", &G::textRows},
      {"TX2_OFS_X", &G::fullTextX},
      {"TX2_OFS_Y", &G::fullTextY},
      {"TX2_PITCH_X", &G::fullTextPitchX},
      {"TX2_PITCH_Y", &G::fullTextPitchY},
      {"MOJI_MAX2_X", &G::fullTextColumns},
      {"MOJI_MAX2_Y", &G::fullTextRows},
      {"NP_SZ_X", &G::namePlateWidth},
      {"NP_SZ_Y", &G::namePlateHeight},
      {"NP_OFS_X", &G::namePlateX},
      {"NP_OFS_Y", &G::namePlateY},
      {"CLICK_WAIT_OFS_X", &G::clickWaitX},
      {"CLICK_WAIT_OFS_Y", &G::clickWaitY},
      {"CLICK_WAIT_SIZE_X", &G::clickWaitWidth},
      {"CLICK_WAIT_SIZE_Y", &G::clickWaitHeight},
      {"CLICK_WAIT_PAT", &G::clickWaitFrames},
      {"CLICK_WAIT_TIMING", &G::clickWaitTicks},
      {"TXW_COLOR_R", &G::windowRed},
      {"TXW_COLOR_G", &G::windowGreen},
      {"TXW_COLOR_B", &G::windowBlue},
      {"TXW_ALPHA", &G::windowAlpha},
      {"TXW_ALPHA2", &G::fullTextAlpha},
      {"ZRD_GRA", &G::secondaryGra},
      {"ZRD_GJP", &G::secondaryGjp},
      {"ZRD_WAV", &G::secondaryWav},
      {"ZRD_OGG", &G::secondaryOgg},
      {"ZRD_SE", &G::secondarySe},
      {"ZRD_ANIM", &G::secondaryAnim},
      {"VOLUME1", &G::defaultVoiceVolume},
      {"VOLUME2", &G::defaultEffectVolume},
      {"VOLUME3", &G::defaultMusicVolume},
      {"VOLUME4", &G::defaultExtraChannelVolume},
      {"TACHI_TYPE", &G::spriteLayout},
      {"ZRD_GDT", &G::secondaryGdt},
  };
  const std::pair<std::string_view, std::string G::*> texts[] = {
      {"TITLE", &G::title},
      {"MAKER_REG", &G::settingsKeyPath},
      {"GAME_ID", &G::settingsSection},
      {"DEFAULT_NAME", &G::defaultName},
      {"DEFAULT_NAME2", &G::defaultName2},
      {"FONT_NAME", &G::fontName},
      {"CFG_VOL_KNOB", &G::configVolumeKnob},
      {"MAKER", &G::maker},
      {"DEFAULT_NAME3", &G::defaultName3},
      {"DEFAULT_NAME4", &G::defaultName4},
  };
  const std::pair<std::string_view, DefinitionRect G::*> rects[] = {
      {"CFG_WM_WIN", &G::configWindowButton},
      {"CFG_WM_FULL", &G::configFullScreenButton},
      {"CFG_GM_NORMAL", &G::configNormalGraphicsButton},
      {"CFG_GM_FAST", &G::configFastGraphicsButton},
      {"CFG_TM_NORMAL", &G::configNormalTextButton},
      {"CFG_TM_FAST", &G::configFastTextButton},
      {"CFG_MS_STOP", &G::configSkipStopsButton},
      {"CFG_MS_NONE", &G::configSkipGoesOnButton},
      {"CFG_CLOSE", &G::configCloseButton},
      {"CFG_DETAIL", &G::configDetailButton},
      {"CFG_VOL_CVTEST", &G::configVoiceTestButton},
      {"CFG_VOL_DEFAULT", &G::configDefaultVolumesButton},
  };
  const std::pair<std::string_view, DefinitionPair G::*> pairs[] = {
      {"CFG_VOL_BAR", &G::configVolumeBarSize}, {"CFG_VOL1", &G::configVolumeBar1},
      {"CFG_VOL2", &G::configVolumeBar2},       {"CFG_VOL3", &G::configVolumeBar3},
      {"CFG_VOL4", &G::configVolumeBar4},
  };

  // The counter runs on through all four tables, so no number is used twice: FONT_SIZE gets 1,
  // ZRD_GDT 44, TITLE "t45", CFG_WM_WIN 55,56,57,58 and CFG_VOL4 111,112. Starting at 1 keeps 0,
  // the default of a field such as fontSize, from passing as a value that was read.
  std::vector<std::string> lines;
  int n = 0;
  for (auto& [key, field] : ints) lines.push_back(std::string(key) + ":" + std::to_string(++n));
  for (auto& [key, field] : texts) lines.push_back(std::string(key) + ":t" + std::to_string(++n));
  for (auto& [key, field] : rects) {
    // The counter is moved past the whole rectangle first, so its four numbers are n - 3 to n. The
    // checking loop below counts the same way.
    n += 4;
    lines.push_back(std::string(key) + ":" + std::to_string(n - 3) + "," + std::to_string(n - 2) +
                    "," + std::to_string(n - 1) + "," + std::to_string(n));
  }
  for (auto& [key, field] : pairs) {
    n += 2;
    lines.push_back(std::string(key) + ":" + std::to_string(n - 1) + "," + std::to_string(n));
  }
  // script() takes an initializer list, whose length is fixed in the source, so lines collected at
  // run time are joined here by the same rule.
  Bytes raw;
  for (const std::string& l : lines) {
    raw.insert(raw.end(), l.begin(), l.end());
    raw.push_back(0);
  }
  GameDefinitionResult r = readGameDefinition(raw);
  // An error ends the reading and would leave the later fields unset, so going on would only add a
  // failure for each of them.
  ASSERT_TRUE(r.ok());
  const GameDefinition& d = r.definition;

  // The expected values are counted again rather than stored. This works only while the four loops
  // visit the tables in the order used for writing and advance n by the same steps.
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
  // Signs are accepted within a list, so "+3" is read as 3, and a field beyond the four that a
  // rectangle needs is ignored instead of being an error.
  GameDefinition d = readOk({"CFG_CLOSE:1,-2,+3,4,extra", "CFG_VOL_BAR:300,12",
                             "CFG_GRA:cfg_base,cfg_hi", "CFG_VOL_KNOB:knob"});
  EXPECT_EQ(d.configCloseButton, (DefinitionRect{1, -2, 3, 4}));
  EXPECT_EQ(d.configVolumeBarSize, (DefinitionPair{300, 12}));
  EXPECT_EQ(d.configPictures[0], "cfg_base");
  EXPECT_EQ(d.configPictures[1], "cfg_hi");
  EXPECT_EQ(d.configVolumeKnob, "knob");

  // A missing picture name is simply empty (the configuration screen is then not used).
  GameDefinition one = readOk({"CFG_GRA:cfg_base"});
  EXPECT_EQ(one.configPictures[0], "cfg_base");
  EXPECT_EQ(one.configPictures[1], "");
}

TEST(GameDefinition, NameEntriesFillTheNameTable) {
  // An entry is an index, a name and a colour. The indices 60 and -1 lie outside the accepted
  // range of 0 to 59; their lines are dropped without an error, which readOk confirms. Index 6 is
  // given twice to show that the later entry replaces both name and colour.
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
  // A hex digit stands for sixteen times its value: "f8a" gives 15 × 16 = 240, 8 × 16 = 128 and 10
  // × 16 = 160. A missing or empty colour gives white, while a short one such as "F" gets 0 for
  // the channels it lacks.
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
  // With the rows above this covers the indices 0 to 59, so an entry stored in a wrong slot shows
  // up here.
  for (size_t n = 8; n < 59; ++n) EXPECT_FALSE(d.nameTable[n].present) << n;
}

TEST(GameDefinition, NameColourRule) {
  // Written as a number to pin the layout: red is in the lowest byte, so F, 8, 0 becomes 0xF0 for
  // red, 0x80 for green and 0 for blue.
  EXPECT_EQ(nameColour("F80"), 0x000080F0u);
  EXPECT_EQ(nameColour("GGG"), 0x00FFFFFFu);
  // Empty text is a case of its own and gives white; "F8" below, which is merely too short, gets 0
  // for blue.
  EXPECT_EQ(nameColour(""), 0x00FFFFFFu);
  EXPECT_EQ(nameColour("9aB"), makeColour(144, 160, 176));
  EXPECT_EQ(nameColour("F8"), makeColour(240, 128, 0));
  // Only the first three characters count, so the trailing "FFF" has no effect.
  EXPECT_EQ(nameColour("0F0FFF"), makeColour(0, 240, 0));
  EXPECT_EQ(nameColour("\x82\xA0G"), makeColour(0, 0, 255));  // a two-byte character gives 0s
}

TEST(GameDefinition, AnInvalidIntegerStopsTheReadingAndNamesTheLine) {
  struct Case {
    std::string_view line;
    // The key is reported in upper case, however the script spells it.
    std::string key;
    // The value is reported whole and untrimmed, blanks included; for a list it is the full text
    // and not the one field that failed.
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
    // Must be an ASSERT: the lines below dereference r.error, which is empty when the reading
    // succeeds.
    ASSERT_FALSE(r.ok()) << c.line;
    EXPECT_EQ(r.error->key, c.key) << c.line;
    EXPECT_EQ(r.error->value, c.value) << c.line;
    EXPECT_EQ(r.error->line, 4) << c.line;
    // "before" shows two things: what was read ahead of the error is kept, and the TITLE line
    // after it is not reached.
    EXPECT_EQ(r.definition.title, "before") << c.line;
  }
}

TEST(GameDefinition, ErrorDescriptionNamesKeyValueAndLine) {
  // The value goes in as raw Shift-JIS bytes, as the reader stores it; 82 A0 is the hiragana
  // character whose UTF-8 form is looked for below.
  std::string text = describeDefinitionError({"FONT_SIZE", "\x82\xA0", 12});
  EXPECT_NE(text.find("FONT_SIZE"), std::string::npos) << text;
  EXPECT_NE(text.find("\xE3\x81\x82"), std::string::npos) << text;  // the value, in UTF-8
  EXPECT_NE(text.find("12"), std::string::npos) << text;
}

TEST(ParseDecimalInt, AcceptsOnlySignAndDigitsWithinThirtyTwoBits) {
  struct Case {
    std::string_view text;
    // std::nullopt marks text that must be refused. The limits are tested on both sides, and the
    // 23-digit number would overflow even a 64-bit accumulator.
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
  // Comparing the optionals checks presence and value together, so a refused "0" is not mistaken
  // for the number 0.
  for (const Case& c : cases) EXPECT_EQ(parseDecimalInt(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zorvel
