/*
 * Checks how settings pass between an INI-style text file and the Settings struct, and how the
 * store beneath keeps that file intact. Many tests put text or values into a file in a temporary
 * directory, read it back through readSettings and compare fields. The game definition plays two
 * parts there: its key path and section pick the section to read, and some of its fields serve as
 * defaults. The SettingsStore and SettingsDocument tests go a layer lower, to escaping, failed
 * writes and parsing. Tests that touch the disk make their own directory, so they share no files,
 * but the log hook outlives a test unless that test clears it.
 */
#include "state/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/log_hook.h"
#include "formats/settings_store.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

// A file that cannot be read gives the same empty string as an empty file, so compare the result
// only with text that is not empty.
std::string fileText(const fs::path& p) {
  auto bytes = readFile(p);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// ASSERT_TRUE returns from the function it stands in, here only this helper. A failed write marks
// the test as failed, but the calling test's body runs on.
void putFile(const fs::path& p, std::string_view text) {
  ASSERT_TRUE(
      writeFileAtomic(p, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

// The numbers all differ, so a default wired to the wrong field shows as a wrong value. Key path
// and section join to "Software\Maker\game", the header that several tests write out by hand.
GameDefinition sampleDefinition() {
  GameDefinition d;
  d.settingsKeyPath = "Software\\Maker";
  d.settingsSection = "game";
  // These bytes are not valid UTF-8, since 0x82 cannot start a sequence, so the names also check
  // that text is handled as plain bytes.
  d.fontName = "\x82\x6C\x82\x72 Gothic";
  d.defaultName = "\x91\xBE\x98\x59";
  d.defaultName2 = "Hana";
  d.defaultVoiceVolume = -100;
  d.defaultEffectVolume = -200;
  d.defaultMusicVolume = -300;
  d.defaultExtraChannelVolume = -400;
  d.windowRed = 10;
  d.windowGreen = 20;
  d.windowBlue = 30;
  d.windowAlpha = 128;
  d.fullTextAlpha = 200;
  return d;
}

TEST(Settings, WithNothingStoredEveryValueIsItsDefault) {
  test::TempDir dir;
  // Neither the folder nor the file exists. Reading has to treat that as an empty store, and the
  // last check makes sure that it did not create the file.
  SettingsStore store(dir / "missing" / "settings.ini");
  const GameDefinition def = sampleDefinition();
  Settings s = readSettings(store, def);

  // The default is the four letters NULL as ordinary text, not an empty string or a null pointer.
  EXPECT_EQ(s.secondaryDataDir, "NULL");
  EXPECT_FALSE(s.windowLeft.has_value());
  EXPECT_FALSE(s.windowTop.has_value());
  // The name only labels a failure. The value was already read into its field, so a wrong name
  // here would not fail the test.
  struct Value {
    const char* name;
    int actual, expected;
  } values[] = {
      {"BGM_ENA", s.bgmEnabled, 1},
      {"SE_ENA", s.effectsEnabled, 1},
      {"Delay", s.fastText, 0},
      {"GMode", s.fastGraphics, 0},
      {"SMode", s.displayMode, 0},
      {"Clear", s.clearCount, 0},
      {"Seen", s.stopAtUnread, 1},
      {"BreakonSelect", s.breakOnSelect, 1},
      {"MemorySaveMode", s.releaseAnimationFrames, 1},
      {"DirectSoundGlobal", s.soundInBackground, 0},
      {"AnimQuality", s.animationQuality, 0},
      {"RC_MODE", s.rightClickAction, 0},
      {"WHEEL_MODE", s.wheelAction, 0},
      {"CS_SWAP", s.swapCtrlShift, 0},
      {"EFX_CUT", s.skipCutsEffects, 1},
      {"CONFIG_MODE", s.configOpensDialog, 0},
      {"DatePanel", s.datePanel, 1},
      {"TXWStyle", s.textWindowStyle, 1},
      {"CV_THROUGH", s.clickKeepsVoice, 0},
      {"CV1", s.voicesEnabled, 1},
      {"CV2", s.secondVoiceSwitch, 1},
      {"FONTAA", s.plainFont, 0},
      {"FONTSIZE", s.fontSize, 19},
      {"FONTBold", s.fontBold, 0},
      {"LastSaveSlot", s.lastSaveSlot, 0},
  };
  for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the template list and the braces.
  EXPECT_EQ(s.effectCategories, (std::array<int, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(s.loopEffectLevels, (std::array<int, 5>{}));
  EXPECT_EQ(s.globalValues, (std::array<int, 10>{}));

  // The defaults that the game definition supplies.
  EXPECT_EQ(s.fontName, def.fontName);
  EXPECT_EQ(s.playerName, def.defaultName);
  EXPECT_EQ(s.playerName2, def.defaultName2);
  EXPECT_EQ((std::array{s.voiceVolume, s.effectVolume, s.musicVolume, s.extraChannelVolume}),
            (std::array{-100, -200, -300, -400}));
  EXPECT_EQ((std::array{s.windowRed, s.windowGreen, s.windowBlue, s.windowAlpha, s.fullTextAlpha}),
            (std::array{10, 20, 30, 128, 200}));
  // Names that came from the definition's defaults must not count as changed by the player.
  EXPECT_FALSE(playerNamesChanged(s.playerName, s.playerName2, def));

  // Reading wrote nothing.
  EXPECT_FALSE(fs::exists(store.file()));
}

TEST(Settings, StoredValuesComeFromTheGameSectionWhateverTheirLetterCase) {
  test::TempDir dir;
  SettingsStore store(dir / "settings.ini");
  // The first section is a decoy: a font size of 30 would mean that the key path was ignored. LF
  // and CRLF endings are mixed on purpose, because a CR left on "22" would make it a malformed
  // number and give the default 19.
  putFile(store.file(),
          "[Software\\Other\\game]\n"
          "FONTSIZE=30\n"
          "\n"
          "[software\\maker\\GAME]\r\n"
          "; a comment line\n"
          "fontsize=22\r\n"
          "FONTBOLD=1\n"
          "cddir=/data/cd/\n"
          "Left=-40\n"
          "Top=abc\n"
          "playername=\x83\x5C\x83\x89\n"
          "PlayerName2=\n"
          "se3=0\n"
          "SE_LVL4=2\n"
          "gv05=-7\n"
          "Vol3=-3000\n"
          "TXBG_A2=17\n"
          "SMode=1\n"
          "Clear=4\n");
  const GameDefinition def = sampleDefinition();
  Settings s = readSettings(store, def);
  EXPECT_EQ(s.fontSize, 22);
  EXPECT_EQ(s.fontBold, 1);
  EXPECT_EQ(s.secondaryDataDir, "/data/cd/");
  // The field is an optional, so this comparison also fails when no value was read. A negative
  // position is a valid one.
  EXPECT_EQ(s.windowLeft, -40);
  EXPECT_FALSE(s.windowTop.has_value());  // not a number: centred
  EXPECT_EQ(s.playerName, "\x83\x5C\x83\x89");
  EXPECT_EQ(s.playerName2, "");  // an empty stored text is a value, not a missing one
  // The digit in the name is the array index counted from 0, so se3 changes the fourth element and
  // the others keep their default of 1.
  EXPECT_EQ(s.effectCategories, (std::array<int, 5>{1, 1, 1, 0, 1}));
  EXPECT_EQ(s.loopEffectLevels, (std::array<int, 5>{0, 0, 0, 0, 2}));
  EXPECT_EQ(s.globalValues[5], -7);
  EXPECT_EQ(s.musicVolume, -3000);
  // Defaults apply value by value: Vol1 is absent from a section that exists, so it still comes
  // from the definition, while Vol3 beside it is read.
  EXPECT_EQ(s.voiceVolume, def.defaultVoiceVolume);
  EXPECT_EQ(s.fullTextAlpha, 17);
  EXPECT_EQ(s.displayMode, 1);
  EXPECT_EQ(s.clearCount, 4);
  EXPECT_TRUE(playerNamesChanged(s.playerName, s.playerName2, def));
}

// Each stored name lands in its own field: every integer value gets a different number, so two
// names sharing a field or a name read into its neighbour shows as a wrong number.
TEST(Settings, EveryStoredIntegerReachesItsOwnField) {
  // Position ties this list to `fields` below, so a new setting must go at the same index in both.
  // FONTSIZE is at index 26, is stored as 126 and must come back as the 27th field.
  const char* names[] = {
      "BGM_ENA",     "SE_ENA",    "Delay",         "GMode",          "SMode",
      "Clear",       "Seen",      "BreakonSelect", "MemorySaveMode", "DirectSoundGlobal",
      "AnimQuality", "RC_MODE",   "WHEEL_MODE",    "CS_SWAP",        "EFX_CUT",
      "CONFIG_MODE", "DatePanel", "TXWStyle",      "CV_THROUGH",     "CV1",
      "CV2",         "Vol1",      "Vol2",          "Vol3",           "Vol4",
      "FONTAA",      "FONTSIZE",  "FONTBold",      "LastSaveSlot",   "TXBG_R",
      "TXBG_G",      "TXBG_B",    "TXBG_A",        "TXBG_A2",        "WindowScale"};
  std::string text = "[Software\\Maker\\game]\n";
  // The four groups use 100 to 134, 200 to 204, 300 to 304 and 400 to 409. They never overlap, so
  // a wrong number also tells which group it came from.
  for (size_t i = 0; i < std::size(names); ++i)
    text += std::string(names[i]) + "=" + std::to_string(100 + i) + "\n";
  for (int i = 0; i < 5; ++i)
    text += "SE" + std::to_string(i) + "=" + std::to_string(200 + i) + "\n";
  for (int i = 0; i < 5; ++i)
    text += "SE_LVL" + std::to_string(i) + "=" + std::to_string(300 + i) + "\n";
  for (int i = 0; i < 10; ++i) text += globalValueName(i) + "=" + std::to_string(400 + i) + "\n";
  test::TempDir dir;
  SettingsStore store(dir / "settings.ini");
  putFile(store.file(), text);
  // Integers are expected as stored, with no clamping or conversion to 0 or 1: BGM_ENA=100 must
  // give 100.
  const Settings s = readSettings(store, sampleDefinition());

  const std::vector<int> fields = {
      s.bgmEnabled,         s.effectsEnabled,   s.fastText,
      s.fastGraphics,       s.displayMode,      s.clearCount,
      s.stopAtUnread,       s.breakOnSelect,    s.releaseAnimationFrames,
      s.soundInBackground,  s.animationQuality, s.rightClickAction,
      s.wheelAction,        s.swapCtrlShift,    s.skipCutsEffects,
      s.configOpensDialog,  s.datePanel,        s.textWindowStyle,
      s.clickKeepsVoice,    s.voicesEnabled,    s.secondVoiceSwitch,
      s.voiceVolume,        s.effectVolume,     s.musicVolume,
      s.extraChannelVolume, s.plainFont,        s.fontSize,
      s.fontBold,           s.lastSaveSlot,     s.windowRed,
      s.windowGreen,        s.windowBlue,       s.windowAlpha,
      s.fullTextAlpha,      s.windowScale};
  // This has to stop the test on a mismatch, because the loop below indexes `names` by positions
  // in `fields` and could run past its end.
  ASSERT_EQ(fields.size(), std::size(names));
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i], int(100 + i)) << names[i];
  EXPECT_EQ(s.effectCategories, (std::array<int, 5>{200, 201, 202, 203, 204}));
  EXPECT_EQ(s.loopEffectLevels, (std::array<int, 5>{300, 301, 302, 303, 304}));
  EXPECT_EQ(s.globalValues,
            (std::array<int, 10>{400, 401, 402, 403, 404, 405, 406, 407, 408, 409}));
}

TEST(Settings, MalformedIntegersGiveTheirDefault) {
  test::TempDir dir;
  SettingsStore store(dir / "settings.ini");
  const GameDefinition def = sampleDefinition();
  // The whole text has to be a decimal integer that fits an int. Blanks on either side spoil it,
  // 2147483648 is one more than INT_MAX, and "0x14" must not be read as 0 by stopping at the x.
  for (const char* bad : {"abc", "", " 20", "20 ", "2147483648", "0x14", "+"}) {
    // Both settings have a default other than 0, so a parser that turned bad text into 0 would be
    // caught.
    putFile(store.file(),
            std::string("[Software\\Maker\\game]\nFONTSIZE=") + bad + "\nSeen=" + bad + "\n");
    Settings s = readSettings(store, def);
    EXPECT_EQ(s.fontSize, 19) << bad;
    EXPECT_EQ(s.stopAtUnread, 1) << bad;
    // The caller's own fallback is used here, not the 19 that readSettings gives for the same
    // name.
    EXPECT_EQ(readSettingInt(store, def, "fontsize", -1), -1) << bad;
  }
}

TEST(Settings, WritesGoUnderTheGamesOwnPlaceAndKeepEverythingElse) {
  test::TempDir dir;
  SettingsStore store(dir / "cfg" / "zorvel" / "settings.ini");  // folders made on write
  const GameDefinition def = sampleDefinition();
  // An unrelated section goes in first, so each later write has to carry it along unchanged.
  ASSERT_TRUE(store.writeInt("Software\\Other", "x", "Keep", 5));
  ASSERT_TRUE(writeSetting(store, def, "FONTSIZE", 24));
  ASSERT_TRUE(writeSetting(store, def, "FontName", "\x82\x6C\x82\x72 Mincho"));
  // The name matches the existing entry despite its letter case. The value 24 becomes 20 in place,
  // and the entry keeps its first spelling and its position before FontName.
  ASSERT_TRUE(writeSetting(store, def, "fontsize", 20));  // same value, other letter case

  // Comparing the whole file fixes the order of sections and entries, the blank line between
  // sections and the LF endings. It also shows that the font name's high bytes are written as they
  // are.
  EXPECT_EQ(fileText(store.file()),
            "[Software\\Other\\x]\n"
            "Keep=5\n"
            "\n"
            "[Software\\Maker\\game]\n"
            "FONTSIZE=20\n"
            "FontName=\x82\x6C\x82\x72 Mincho\n");
  Settings s = readSettings(store, def);
  EXPECT_EQ(s.fontSize, 20);
  EXPECT_EQ(s.fontName, "\x82\x6C\x82\x72 Mincho");
  EXPECT_EQ(readSettingInt(store, def, "FONTSIZE", 0), 20);
  EXPECT_EQ(store.readInt("Software\\Other", "x", "keep", 0), 5);
}

// Whatever a stored text holds, it comes back as it was and adds no value and no section.
TEST(SettingsStore, TextsCannotBreakOutOfTheirLine) {
  // The values with line ends would start new entries or sections if written raw. "%41%" and "%0A"
  // look like escapes already and must come back as typed, not decoded. The text with a NUL needs
  // its length of 10 (3 + 1 + 6), since a plain literal would end at "nul".
  const std::string values[] = {
      "a\nFONTSIZE=99\n[Software\\Evil\\x]\nGV00=5",
      "a\r\nFONTSIZE=99",
      "x=y=z",
      "[Software\\Evil\\x]",
      "%41%",
      "%0A",
      "  leading and trailing  ",
      std::string("nul\0inside", 10),
      "\x83\x5C\x83\x5C\\n",  // Shift-JIS characters whose second byte is a backslash
      "\t\x7F\x1B",
      "name\x82",         // ends in half a character
      "\x82%\x81\n\x82",  // lead bytes before bytes that are escaped
  };
  for (const std::string& v : values) {
    // A new directory for each value means that the counts below speak of this value alone.
    test::TempDir dir;
    SettingsStore store(dir / "settings.ini");
    ASSERT_TRUE(store.writeText("Software\\Maker", "game", "PlayerName", v));
    EXPECT_EQ(store.readText("Software\\Maker", "game", "PlayerName"), v);
    // Reading the value back is not enough, so the file is also parsed as a whole. Written raw,
    // the first value would leave a stray FONTSIZE entry and a second section.
    SettingsDocument doc = store.load();
    // The next line takes the first section, so an empty document has to end the test here.
    ASSERT_EQ(doc.sections().size(), 1u) << v;
    EXPECT_EQ(doc.sections()[0].entries.size(), 1u) << v;
    EXPECT_FALSE(doc.find("Software\\Maker\\game", "FONTSIZE")) << v;
  }
}

TEST(SettingsStore, NamesFromGameDataCannotBreakOutEither) {
  test::TempDir dir;
  SettingsStore store(dir / "settings.ini");
  // A key path and section from a game definition, and value names with the form's own marks.
  const std::string path = "Software\\M]\n[Software\\Evil";
  const std::string section = "g]x";
  // Each name holds a mark that means something at the start of a line or inside it. A raw "a=b"
  // would split at its first "=", and a raw ";c" would be taken for a comment.
  const std::string names[] = {"a=b", "[x", ";c", "#d", "%", "e\nf=1"};
  for (const std::string& n : names) ASSERT_TRUE(store.writeText(path, section, n, "v:" + n));
  SettingsDocument doc = store.load();
  ASSERT_EQ(doc.sections().size(), 1u);
  // The parsed name equals the unescaped one, so callers can look a section up without knowing how
  // the file spells it.
  EXPECT_EQ(doc.sections()[0].name, settingsSectionName(path, section));
  ASSERT_EQ(doc.sections()[0].entries.size(), std::size(names));
  for (const std::string& n : names) EXPECT_EQ(store.readText(path, section, n), "v:" + n) << n;
}

TEST(SettingsStore, MissingFileReadsAsEmptyAndFailedWritesAreLoggedAndLost) {
  test::TempDir dir;
  std::vector<std::string> warnings;
  // The hook holds a reference to the local `warnings`, so it has to be removed before the test
  // returns. The test body uses only EXPECT checks, which do not return early and so cannot skip
  // the reset at the end.
  setLogHook([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warn) warnings.push_back(line);
  });

  SettingsStore missing(dir / "none.ini");
  EXPECT_EQ(missing.readInt("a", "b", "c", 7), 7);
  EXPECT_EQ(missing.readText("a", "b", "c", "dflt"), "dflt");
  // A missing file is the normal state before the first write, so it gives defaults without a
  // warning.
  EXPECT_TRUE(warnings.empty());

  // The folder cannot be made: a plain file stands where it should be.
  putFile(dir / "blocker", "not a folder");
  SettingsStore blocked(dir / "blocker" / "settings.ini");
  EXPECT_FALSE(blocked.writeInt("a", "b", "c", 1));
  EXPECT_EQ(blocked.readInt("a", "b", "c", 7), 7);
  // The count covers both calls above: the failed write and the read after it log one warning
  // between them.
  EXPECT_EQ(warnings.size(), 1u);

  // Something that exists but cannot be read as a file is never replaced.
  fs::create_directories(dir / "isdir.ini" / "inner");
  // A folder with something in it stands where the file should be. The write has to fail and leave
  // the inner folder in place.
  SettingsStore unreadable(dir / "isdir.ini");
  EXPECT_EQ(unreadable.readInt("a", "b", "c", 7), 7);
  EXPECT_FALSE(unreadable.writeInt("a", "b", "c", 1));
  EXPECT_TRUE(fs::is_directory(dir / "isdir.ini" / "inner"));
  // The total runs on from the 1 above, so the read and the write here add one warning between
  // them.
  EXPECT_EQ(warnings.size(), 2u);
  setLogHook(nullptr);
}

TEST(SettingsDocument, ParsesByHandEditedFilesAndRewritesThemStably) {
  const std::string text =
      "stray=before any section\n"
      "[A]\n"
      "x=1\n"
      "X=2\n"  // the same name: the later value counts, the first spelling stays
      "garbage line\n"
      "[b]\n"
      "y=3\n"
      "[a]\n"  // the same section again
      "z=4";   // no final LF
  SettingsDocument doc =
      SettingsDocument::parse(ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // find gives a null pointer when nothing matches, and the "-" turns that into a failed
  // comparison instead of a crash.
  EXPECT_EQ(doc.find("a", "x") ? *doc.find("a", "x") : "-", "2");
  // z stands under the second header, [a], but is found under "A", because headers that differ
  // only in letter case are merged.
  EXPECT_EQ(doc.find("A", "Z") ? *doc.find("A", "Z") : "-", "4");
  EXPECT_EQ(doc.find("B", "y") ? *doc.find("B", "y") : "-", "3");
  // An entry before the first header belongs to no section and must not drift into the one that
  // follows.
  EXPECT_EQ(doc.find("A", "stray"), nullptr);
  Bytes once = doc.serialize();
  // The stray entry and the garbage line are gone, z has joined the first [A], and the last line
  // has gained its LF.
  EXPECT_EQ(std::string(once.begin(), once.end()), "[A]\nx=2\nz=4\n\n[b]\ny=3\n");
  // One pass has to settle the form, otherwise the file would keep changing with each write.
  EXPECT_EQ(SettingsDocument::parse(once).serialize(), once);
}

TEST(Settings, ClearCountLivesAtItsFixedPlace) {
  test::TempDir dir;
  SettingsStore store(dir / "settings.ini");
  const GameDefinition elsewhere = sampleDefinition();  // names another place
  // No definition is passed, so the place comes from fixed constants. A missing count is taken as
  // 0, and the call returns the new count, not the old one.
  EXPECT_EQ(incrementClearCount(store), 1);
  EXPECT_EQ(incrementClearCount(store), 2);
  EXPECT_EQ(store.readInt("Software\\Velmoray", "tesk", "Clear", 0), 2);
  EXPECT_EQ(store.readInt("SOFTWARE\\VELMORAY", "TESK", "clear", 0), 2);
  // This definition points to Software\Maker\game, where nothing wrote a Clear value, so it does
  // not see the 2.
  EXPECT_EQ(readSettings(store, elsewhere).clearCount, 0);

  GameDefinition fixed = elsewhere;
  // Only a definition that names the fixed place reads the same count as the one being
  // incremented.
  fixed.settingsKeyPath = "Software\\Velmoray";
  fixed.settingsSection = "tesk";
  EXPECT_EQ(readSettings(store, fixed).clearCount, 2);

  // The count wraps like the 32-bit integer it is.
  ASSERT_TRUE(store.writeInt(kClearKeyPath, kClearSection, kClearValueName, INT_MAX));
  // Signed overflow is undefined in C++, so a plain ++ on an int would not guarantee this result.
  EXPECT_EQ(incrementClearCount(store), INT_MIN);
  EXPECT_EQ(readSettings(store, fixed).clearCount, INT_MIN);
}

TEST(Settings, GlobalValuesRoundTripUnderTheirNumberedNames) {
  test::TempDir dir;
  SettingsStore store(dir / "settings.ini");
  const GameDefinition def = sampleDefinition();
  EXPECT_EQ(globalValueName(0), "GV00");
  EXPECT_EQ(globalValueName(9), "GV09");
  // The two extremes check the full range both ways. The digits of INT_MIN without their sign do
  // not fit an int, so a parser that reads them first and negates afterwards would lose this
  // value.
  std::array<int, 10> values{0, -1, 2, INT_MAX, INT_MIN, 5, 6, 7, 8, 9};
  ASSERT_TRUE(writeGlobalValues(store, def, values));
  EXPECT_EQ(readGlobalValues(store, def), values);
  // The separate reader and the full read of all settings have to agree on the same stored names.
  EXPECT_EQ(readSettings(store, def).globalValues, values);
  EXPECT_EQ(store.readInt(def.settingsKeyPath, def.settingsSection, "gv03", 0), INT_MAX);
}

TEST(Settings, StartUpRules) {
  const GameDefinition def = sampleDefinition();
  // Each name is compared with its own default. Swapping the two defaults therefore counts as a
  // change, although both texts are known.
  struct Names {
    std::string a, b;
    bool changed;
  } names[] = {
      {def.defaultName, def.defaultName2, false},
      {"Other", def.defaultName2, true},
      {def.defaultName, "hana", true},  // letter case counts
      {def.defaultName2, def.defaultName, true},
  };
  for (const Names& n : names) EXPECT_EQ(playerNamesChanged(n.a, n.b, def), n.changed) << n.a;

  // Mode 0 lets the width decide: up to and including 600 it becomes 2, and from 601 it stays 0.
  // Modes 1 and 2 come back unchanged at the widths tried.
  struct Mode {
    int smode, width, effective;
  } modes[] = {{0, 600, 2}, {0, 480, 2}, {0, 601, 0}, {1, 600, 1}, {2, 1920, 2}, {1, 1920, 1}};
  for (const Mode& m : modes) {
    EXPECT_EQ(effectiveDisplayMode(m.smode, m.width), m.effective) << m.smode << " " << m.width;
  }
}

TEST(SettingsStore, FileLocation) {
  // An explicit folder is used directly, without the "zorvel" subfolder that the other two places
  // add.
  EXPECT_EQ(settingsFileFor(fs::path("/cfg"), "/xdg", "/home/u"), fs::path("/cfg/settings.ini"));
  EXPECT_EQ(settingsFileFor(std::nullopt, "/xdg", "/home/u"), fs::path("/xdg/zorvel/settings.ini"));
  // The cast gives the braced list a single element type, which could not be deduced from a bare
  // nullptr beside string literals. A null, empty or relative folder is passed over in favour of
  // the home folder.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    EXPECT_EQ(settingsFileFor(std::nullopt, xdg, "/home/u"),
              fs::path("/home/u/.config/zorvel/settings.ini"));
  }
}

}  // namespace
}  // namespace zorvel
