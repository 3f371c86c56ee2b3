// The settings dialog's logic over a real settings file and a recording stand-in for the sound
// device, the music and the glyph cache: what opening writes, what each control's change stores
// and puts in force, the ranges, and the headless replies.
#include "dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/sjis.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

// Stands in for the sound device, music and glyph cache by keeping values and counting calls. It
// holds only plain values, so a test can copy the whole object as a snapshot and subtract its
// counters from the later ones to see what a single change caused.
class FakeEffects : public SettingsEffects {
 public:
  // Starts at a value other than zero, so a dialog that shows -250 must have asked the effects for
  // it.
  int master = -250;
  int volumesApplied = 0, musicRestarts = 0, samples = 0, glyphRefills = 0;
  std::array<int, 3> presets{2, 0, 1};
  int presetWrites = 0;
  std::vector<std::string> families;

  int masterVolume() const override { return master; }
  void setMasterVolume(int v) override { master = v; }
  void applyVolumes() override { ++volumesApplied; }
  void restartMusic() override { ++musicRestarts; }
  void playSampleVoice() override { ++samples; }
  void refillGlyphCache() override { ++glyphRefills; }
  int presetAnswer(int g) const override { return presets[size_t(g)]; }
  // The group index is used unchecked and has to be 0 to 2, so the dialog must refuse other groups
  // before it calls this.
  void setPresetAnswer(int g, int v) override {
    presets[size_t(g)] = v;
    ++presetWrites;
  }
  std::vector<std::string> fontFamilies() override { return families; }
};

// Each test gets its own settings file, and the dialogs it opens share the settings, store,
// effects and text flag below. A dialog opened later in the same test therefore starts from what
// the earlier ones left.
class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    definition.settingsKeyPath = "Software\\Test";
    definition.settingsSection = "dlg";
    definition.fontName = sjisFromUtf8Literal("ＭＳ ゴシック");
    definition.windowRed = 10;
    definition.windowGreen = 20;
    definition.windowBlue = 30;
    definition.windowAlpha = 140;
    settings = defaultSettings(definition);
    // UTF-8 names as the system would list them: a Latin and a Japanese name, an "@" face that the
    // list must drop, and another family.
    effects.families = {"IPAGothic", "IPAゴシック", "@IPAゴシック", "Noto Sans CJK JP"};
  }
  SettingsDialogParts parts() {
    return SettingsDialogParts{settings, store, definition, textChanged, effects};
  }
  // Empty when the key was never written, which lets a test tell that apart from a stored 0.
  std::optional<int> stored(std::string_view key) const {
    return store.readIntIfPresent(definition.settingsKeyPath, definition.settingsSection, key);
  }
  // A missing file reads as empty text, so whole-file comparisons also work before the first
  // write.
  std::string file() const { return std::string(asString(readFile(dir / "settings.ini"))); }
  static std::string asString(const std::optional<Bytes>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string();
  }

  // Declared before the store, whose path is built from it; members are destroyed in reverse, so
  // the folder outlives the store.
  test::TempDir dir;
  SettingsStore store{dir / "settings.ini"};
  GameDefinition definition;
  Settings settings;
  FakeEffects effects;
  // Starts true so that the first opening can be seen to clear it.
  bool textChanged = true;
};

TEST_F(SettingsDialogTest, OpeningShowsTheStoreAndWritesOnlyTheThreeStoreOnlyGroups) {
  writeSetting(store, definition, "RC_MODE", 3);
  writeSetting(store, definition, "GMode", 1);
  settings.wheelAction = 1;  // in force, not stored
  settings.fastText = 1;     // in force, but the text speed group shows 0 without a stored value
  const std::string before = file();

  SettingsDialog d(parts());
  EXPECT_TRUE(d.ready());
  EXPECT_FALSE(textChanged);
  EXPECT_EQ(d.value("RC_MODE"), 3);
  EXPECT_EQ(d.value("WHEEL_MODE"), 1);
  EXPECT_EQ(d.value("GMode"), 1);
  EXPECT_EQ(d.value("Delay"), 0);
  EXPECT_EQ(d.masterVolume(), -250);
  EXPECT_EQ(d.presetAnswer(0), 2);

  // The store-only groups wrote back what they show; nothing else was written.
  EXPECT_EQ(stored("SMode"), 0);
  EXPECT_EQ(stored("GMode"), 1);
  EXPECT_EQ(stored("Delay"), 0);
  // RC_MODE is skipped because the test stored it itself; every other control that is not
  // store-only must still have no stored value.
  for (const SettingControl& c : SettingsDialog::controls())
    if (!c.storeOnly && c.key != "RC_MODE") {
      EXPECT_FALSE(stored(c.key)) << c.key;
    }
  EXPECT_EQ(settings.fastText, 1) << "the text speed is put in force only by the apply step";
  EXPECT_EQ(effects.presets, (std::array<int, 3>{2, 0, 1}));
  EXPECT_EQ(effects.volumesApplied + effects.musicRestarts + effects.glyphRefills, 0);

  // A second opening changes nothing in the file.
  const std::string once = file();
  // Proves that the first opening did write, without which the unchanged file after the second
  // would show little.
  EXPECT_NE(once, before);
  SettingsDialog again(parts());
  EXPECT_EQ(file(), once);
}

// Every control: a change to another value is stored at once and, unless the control is
// store-only, put in force; the effects follow the kind of control.
TEST_F(SettingsDialogTest, EveryControlStoresItsChangeAndPutsItInForce) {
  // CONFIG_MODE refuses 1 when the game has no config pictures, so they are needed for its change
  // to be accepted here.
  definition.configPictures = {"CFG_BASE", "CFG_HI"};
  for (const SettingControl& c : SettingsDialog::controls()) {
    SCOPED_TRACE(std::string(c.key));
    FakeEffects before = effects;
    // A new dialog for each control clears the text flag, so its value after the change belongs to
    // that control alone. The effect counters do run on, hence the snapshot above.
    SettingsDialog d(parts());
    const int old = d.value(c.key);
    int next = 0;
    // Picks a value that differs from the old one and lies inside the control's range, so it is
    // neither ignored nor clamped. A radio group wraps: with 3 choices, old 2 gives (2 + 1) % 3 =
    // 0.
    switch (c.kind) {
      case SettingControlKind::Radio:
        next = (old + 1) % c.choices;
        break;
      case SettingControlKind::Check:
        next = old ? 0 : 1;
        break;
      case SettingControlKind::Volume:
        next = old == -1234 ? -1000 : -1234;
        break;
      case SettingControlKind::FontSize:
        next = old == 21 ? 22 : 21;
        break;
      case SettingControlKind::Colour:
        next = old == 77 ? 78 : 77;
        break;
    }
    // Taken before the change, because a store-only control must leave the value in force as it
    // was.
    const int inForce = c.field(settings);
    ASSERT_TRUE(d.change(c.key, next));
    EXPECT_EQ(d.value(c.key), next);
    EXPECT_EQ(stored(c.key), next);
    EXPECT_EQ(c.field(settings), c.storeOnly ? inForce : next);
    EXPECT_EQ(textChanged, c.textSetting);
    EXPECT_EQ(effects.volumesApplied - before.volumesApplied,
              c.kind == SettingControlKind::Volume ? 1 : 0);
    EXPECT_EQ(effects.musicRestarts - before.musicRestarts, c.key == "BGM_ENA" ? 1 : 0);
    // Text settings refill the glyph cache once, except colours, which only raise the text flag.
    EXPECT_EQ(effects.glyphRefills - before.glyphRefills,
              c.textSetting && c.kind != SettingControlKind::Colour ? 1 : 0);
    // The same value again is no change: nothing more happens.
    FakeEffects after = effects;
    textChanged = false;
    // True means the value was accepted, even though nothing was written or applied.
    EXPECT_TRUE(d.change(c.key, next));
    EXPECT_FALSE(textChanged);
    EXPECT_EQ(effects.volumesApplied + effects.musicRestarts + effects.glyphRefills,
              after.volumesApplied + after.musicRestarts + after.glyphRefills);
  }
}

TEST_F(SettingsDialogTest, ValuesOutsideAControlsRangeAreClampedOrRefused) {
  struct Case {
    std::string_view key;
    int given;
    std::optional<int> shown;  // nothing: refused, the control keeps its value
  };
  // Numeric controls clamp: font size to 18..24, volume to -3000..0, colour to 0..255, and a check
  // turns 7 into 1. Radio groups refuse instead, so RC_MODE takes 4 but not 5.
  const Case cases[] = {
      {"FONTSIZE", 30, 24}, {"FONTSIZE", 10, 18},   {"FONTSIZE", 20, 20},
      {"Vol1", 100, 0},     {"Vol2", -5000, -3000}, {"TXBG_A", 300, 255},
      {"TXBG_R", -4, 0},    {"Seen", 7, 1},         {"RC_MODE", 4, 4},
      {"RC_MODE", 5, {}},   {"WHEEL_MODE", -1, {}}, {"CONFIG_MODE", 1, {}},  // no config screen
      {"CV2", 0, {}},       {"NoSuchKey", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.given));
    SettingsDialog d(parts());
    // Also asked for the unknown key, where it must return the same value before and after the
    // refusal.
    const int before = d.value(c.key);
    const std::optional<int> storedBefore = stored(c.key);
    EXPECT_EQ(d.change(c.key, c.given), c.shown.has_value());
    EXPECT_EQ(d.value(c.key), c.shown.value_or(before));
    // Setting the value already shown writes nothing, so the store is compared only when the
    // clamped result differs from the old value.
    if (c.shown && *c.shown != before) {
      EXPECT_EQ(stored(c.key), *c.shown);
    }
    if (!c.shown) {
      EXPECT_EQ(stored(c.key), storedBefore);
    }
  }
}

TEST_F(SettingsDialogTest, MasterVolumeIsAppliedAtOnceAndNeverStored) {
  SettingsDialog d(parts());
  // Read after opening, since opening itself writes the store-only groups.
  const std::string before = file();
  d.changeMaster(-900);
  EXPECT_EQ(effects.master, -900);
  // Clamped to the same floor of -3000 as the stored volumes.
  d.changeMaster(-9000);
  EXPECT_EQ(effects.master, -3000);
  EXPECT_EQ(d.masterVolume(), -3000);
  EXPECT_EQ(file(), before);
}

TEST_F(SettingsDialogTest, DefaultPutsTheGamesWindowColourBackAndStoresIt) {
  SettingsDialog d(parts());
  // 200 differs from all four of the game's values (10, 20, 30, 140), so the reset has something
  // to undo in each.
  for (std::string_view key : {"TXBG_R", "TXBG_G", "TXBG_B", "TXBG_A"}) d.change(key, 200);
  textChanged = false;
  d.resetTextBackground();
  EXPECT_TRUE(textChanged);
  const std::pair<std::string_view, int> expected[] = {{"TXBG_R", definition.windowRed},
                                                       {"TXBG_G", definition.windowGreen},
                                                       {"TXBG_B", definition.windowBlue},
                                                       {"TXBG_A", definition.windowAlpha}};
  // The reset must reach three places: the control, the store and the settings in force.
  for (const auto& [key, v] : expected) {
    EXPECT_EQ(d.value(key), v) << key;
    EXPECT_EQ(stored(key), v) << key;
    EXPECT_EQ(SettingsDialog::control(key)->field(settings), v) << key;
  }
}

TEST_F(SettingsDialogTest, TheFontListHoldsTheJapaneseFamiliesWithTheFaceInForce) {
  SettingsDialog d(parts());
  const std::vector<std::string>& names = d.fontNames();
  // The face in force (not installed here) stays in the list and selected; "@" faces are left
  // out; names are kept as Shift-JIS.
  EXPECT_EQ(d.fontName(), definition.fontName);
  EXPECT_NE(std::find(names.begin(), names.end(), definition.fontName), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), sjisFromUtf8Literal("IPAゴシック")), names.end());
  for (const std::string& n : names) EXPECT_NE(n.front(), '@') << sjisToUtf8(n);
  // Five faces, counting the one in force, less the "@" face.
  EXPECT_EQ(names.size(), 4u);

  EXPECT_FALSE(d.changeFont("Not Installed"));
  EXPECT_FALSE(textChanged);
  // The result tells whether the dialog closed, not whether the reply worked, so false is right
  // for a font that was accepted. The reply is UTF-8 while the name is kept as Shift-JIS.
  EXPECT_TRUE(d.answer("set FontName IPAゴシック") == false);
  EXPECT_EQ(settings.fontName, sjisFromUtf8Literal("IPAゴシック"));
  EXPECT_EQ(store.readText(definition.settingsKeyPath, definition.settingsSection, "FontName"),
            sjisFromUtf8Literal("IPAゴシック"));
  EXPECT_TRUE(textChanged);
  // One refill for the accepted font and none for the refused one.
  EXPECT_EQ(effects.glyphRefills, 1);
}

TEST_F(SettingsDialogTest, RepliesDriveTheSameHandlers) {
  SettingsDialog d(parts());
  EXPECT_FALSE(d.answer("set fontsize 30"));  // value names ignore letter case
  EXPECT_EQ(stored("FONTSIZE"), 24);
  EXPECT_FALSE(d.answer("master -600"));
  EXPECT_EQ(effects.master, -600);
  EXPECT_FALSE(d.answer("preset 1 2"));
  EXPECT_EQ(effects.presets[1], 2);
  // Group 3 and answer 3 are both out of range, so the presets stay at 2, 2, 1 with only the
  // earlier reply's change.
  EXPECT_FALSE(d.answer("preset 3 1"));  // V200–V202 only
  EXPECT_FALSE(d.answer("preset 0 3"));
  EXPECT_EQ(effects.presets, (std::array<int, 3>{2, 2, 1}));
  EXPECT_FALSE(d.answer("sample"));
  EXPECT_EQ(effects.samples, 1);
  // A value that is not a number is dropped, and as opening does not store Vol1 either, the key
  // stays absent.
  EXPECT_FALSE(d.answer("set Vol1 loud"));
  EXPECT_FALSE(stored("Vol1"));
  EXPECT_FALSE(d.answer("default"));
  // Opening wrote no TXBG_A, so this stored value comes from the reply.
  EXPECT_EQ(stored("TXBG_A"), definition.windowAlpha);
  EXPECT_FALSE(d.closed());
  EXPECT_TRUE(d.answer("close"));
  EXPECT_TRUE(d.closed());
}

}  // namespace
}  // namespace zorvel
