// The name entry's logic: which names OK takes, what a refused name leaves in the box, and what an
// accepted one reaches (the settings, string variables 0 and 1, the store).
#include "dialogs/name_entry.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

std::string sj(const std::string& utf8) { return sjisFromUtf8Literal(utf8); }

TEST(PlayerName, OnlyOneToFourFullWidthCharactersAreValid) {
  struct Case {
    std::string sjis;
    bool valid;
  };
  const Case cases[] = {
      {sj("湊"), true},
      {sj("春夏秋冬"), true},
      {sj("ミナト"), true},
      {sj("ＡＢ１"), true},  // full-width letters and digits are double-byte too
      {"", false},
      {sj("春夏秋冬雪"), false},  // 10 bytes
      {sj("湊a"), false},
      {"A", false},
      {sj("ｱ"), false},                         // a half-width katakana is one byte
      {std::string("\x88\x9f\x41", 3), false},  // a character cut after its lead byte, then A
      {std::string("\x88", 1), false},
      {std::string("\x41\x88", 2), false},  // two bytes, but the first is no lead byte
  };
  for (const Case& c : cases) EXPECT_EQ(validPlayerName(c.sjis), c.valid) << sjisToUtf8(c.sjis);
}

class NameEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    definition.settingsKeyPath = "Software\\Test";
    definition.settingsSection = "names";
    definition.defaultName = sj("湊");
    definition.defaultName2 = sj("ミナト");
    settings = defaultSettings(definition);
    settings.playerName = sj("春");
    settings.playerName2 = sj("夏");
    vars.setString(VariableBanks::kPlayerName, settings.playerName);
    vars.setString(VariableBanks::kPlayerName2, settings.playerName2);
  }
  NameEntryParts parts() { return NameEntryParts{vars, settings, store, definition}; }
  std::string stored(std::string_view key) const {
    return store.readText(definition.settingsKeyPath, definition.settingsSection, key, "-");
  }

  test::TempDir dir;
  SettingsStore store{dir / "settings.ini"};
  GameDefinition definition;
  Settings settings;
  VariableBanks vars;
};

TEST_F(NameEntryTest, ARefusedNameGoesBackToTheOldOneAndTheDialogStays) {
  NameEntryDialog d(parts());
  EXPECT_EQ(d.box(), sj("春"));
  EXPECT_EQ(d.secondBox(), sj("夏"));
  for (const char* typed : {"Aki", "秋a", "春夏秋冬雪", "", "秋\xf0\x9f\x8d\x81"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(d.answer(std::string("text ") + typed));
    EXPECT_FALSE(d.answer("ok"));
    EXPECT_FALSE(d.closed());
    EXPECT_EQ(d.box(), sj("春"));
  }
  EXPECT_EQ(stored("PlayerName"), "-");
  EXPECT_EQ(vars.string(VariableBanks::kPlayerName), sj("春"));
}

TEST_F(NameEntryTest, AValidNameIsStoredAndReachesTheStringVariables) {
  NameEntryDialog d(parts());
  d.setBox("春夏秋冬");
  EXPECT_TRUE(d.answer("ok"));
  EXPECT_EQ(settings.playerName, sj("春夏秋冬"));
  EXPECT_EQ(vars.string(VariableBanks::kPlayerName), sj("春夏秋冬"));
  EXPECT_EQ(stored("PlayerName"), sj("春夏秋冬"));
  EXPECT_EQ(stored("PlayerName2"), sj("夏"));
}

TEST_F(NameEntryTest, DefaultThenOkStoresTheGamesNames) {
  NameEntryDialog d(parts());
  d.answer("default");
  EXPECT_EQ(d.box(), definition.defaultName);
  EXPECT_EQ(d.secondBox(), definition.defaultName2);
  EXPECT_TRUE(d.answer("ok"));
  EXPECT_EQ(stored("PlayerName"), definition.defaultName);
  EXPECT_EQ(stored("PlayerName2"), definition.defaultName2);
  EXPECT_FALSE(playerNamesChanged(settings.playerName, settings.playerName2, definition));
}

TEST_F(NameEntryTest, AnInvalidSecondNameKeepsTheFirstButStaysOpen) {
  vars.setString(VariableBanks::kPlayerName2, "x2");  // a script put something odd there
  NameEntryDialog d(parts());
  d.setBox("冬");
  EXPECT_FALSE(d.answer("ok"));
  EXPECT_EQ(settings.playerName, sj("冬"));
  EXPECT_EQ(vars.string(VariableBanks::kPlayerName), sj("冬"));
  EXPECT_EQ(d.secondBox(), "x2");
  EXPECT_EQ(stored("PlayerName"), "-");
  d.answer("default");
  EXPECT_TRUE(d.answer("ok"));
}

}  // namespace
}  // namespace zorvel
