// The settings dialog and the name entry end to end on the headless platform: the replies change
// the game as the controls would (text speed after closing, the master volume and the music at
// once in the recorded mix), the settings file keeps every value across a restart and is left
// alone by an opening without changes, and the name entry takes only valid names into the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "audio/audio_game.h"
#include "base/files.h"
#include "base/sjis.h"
#include "dialogs/settings_dialog.h"
#include "e2e/e2e_support.h"
#include "formats/wav_file.h"
#include "state/system_variables.h"

namespace zorvel::test {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kRate = 44100;

std::string sj(const std::string& utf8) { return sjisFromUtf8Literal(utf8); }

std::string readText(const std::filesystem::path& file) {
  auto bytes = readFile(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The "dialog" member of a dump file.
std::string dialogOf(const std::filesystem::path& dump) {
  std::smatch m;
  const std::string json = readText(dump);
  if (!std::regex_search(json, m, std::regex("\"dialog\":(null|\"[a-z]*\")"))) return "?";
  return m[1];
}

class DialogGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "the IPA Gothic font is not installed";
  }
  void writeGame(const std::string& mainScript, const std::string& config = basicConfig()) {
    GameBuilder game;
    game.script("_config", config).script("main", mainScript);
    for (auto& [id, entry] : media) game.media(id, entry.first, entry.second);
    game.write(dir / "game");
  }
  HeadlessRun play(const std::string& events, uint32_t until) {
    HeadlessRunOptions o;
    o.events = events;
    o.until = until;
    o.fontFile = kFont;
    o.settingsFile = dir / "settings.ini";
    return runHeadless(dir / "game", o);
  }
  std::string settingsFile() const { return readText(dir / "settings.ini"); }

  TempDir dir;
  std::vector<std::pair<ArchiveId, std::pair<std::string, Bytes>>> media;
};

TEST_F(DialogGame, TheTextSpeedChosenIsInForceAsSoonAsTheDialogCloses) {
  const std::string line = "あいうえおかきくけこさしすせそたちつてと";
  // Twenty idle passes of sleep, ten of them before the dialog opens: the line starts about
  // 200 ms after it closes (a click would show the rest of a line at once, so none is given).
  writeGame("@sleep 600\n" + line + "\n\\\n@sleep -1\n");
  for (int delay : {0, 1}) {
    SCOPED_TRACE(delay);
    HeadlessRun run = play(
        "200 menu Config\n"
        "250 dump " +
            (dir / "open.json").string() +
            "\n"
            "300 answer set Delay " +
            std::to_string(delay) +
            "\n"
            "400 answer close\n"
            "450 dump " +
            (dir / "closed.json").string() + "\n",
        700);
    EXPECT_EQ(dialogOf(dir / "open.json"), "\"settings\"");
    EXPECT_EQ(dialogOf(dir / "closed.json"), "null");
    EXPECT_EQ(run.engine->settings.fastText, delay);
    // About 100 ms into the line: a few characters one by one, or the whole line at once.
    const int shown = run.engine->text.charactersOnPage();
    if (delay == 1)
      EXPECT_EQ(shown, 20);
    else
      EXPECT_LT(shown, 10);
  }
}

TEST_F(DialogGame, MasterVolumeAndTheMusicSwitchChangeTheMixAtOnce) {
  media.push_back(
      {ArchiveId::Bgm, {"M01", byteMusic(toneSamples(500, 8.0, 2, kRate, 9000), 2, kRate, 0)}});
  std::string config = basicConfig();
  config.replace(config.find("VOLUME3:-600"), 12, "VOLUME3:0");
  writeGame("@music 1\n@sleep -1\n", config);
  HeadlessRun run = play(
      "1000 menu Config\n"
      "2000 answer master -600\n"
      "3000 answer set BGM_ENA 0\n"
      "4000 answer set BGM_ENA 1\n"
      "5000 answer close\n"
      "5500 wav " +
          (dir / "mix.wav").string() + "\n",
      5600);
  auto bytes = readFile(dir / "mix.wav");
  ASSERT_TRUE(bytes);
  auto wav = readWav(*bytes);
  ASSERT_TRUE(wav.sound);
  const std::vector<int16_t>& mix = wav.sound->samples;
  auto level = [&](double from, double to) {
    return toneLevel(mix, size_t(from * kRate), size_t((to - from) * kRate), 500, kRate);
  };
  EXPECT_NEAR(level(1.1, 1.9), 9000, 300);
  EXPECT_NEAR(level(2.1, 2.9), 9000 * 0.501, 300);  // −6 dB on the whole device
  EXPECT_LT(level(3.1, 3.9), 100);                  // stopped at once
  EXPECT_NEAR(level(4.2, 4.9), 9000 * 0.501, 300);  // the requested track again
  EXPECT_EQ(run.engine->vars.s(Sys::RequestedMusic), 1);

  // The master volume was never stored: the next run starts at full level.
  EXPECT_EQ(settingsFile().find("-600"), std::string::npos) << settingsFile();
  HeadlessRun next = play("", 50);
  EXPECT_EQ(next.engine->audio.masterVolume(), 0);
}

TEST_F(DialogGame, OpeningAndClosingWithoutAChangeLeavesTheSettingsFileAlone) {
  writeGame("@sleep -1\n");
  const std::string head = "[Software\\ZorvelTest\\e2e]\n";
  // The global values are written with the system data at the end of every run.
  const std::string body =
      "RC_MODE=2\nFONTSIZE=21\nTXBG_R=99\nVol1=-1200\nFontName=" + sj("IPAゴシック") +
      "\nGV00=0\nGV01=0\nGV02=0\nGV03=0\nGV04=0\nGV05=0\nGV06=0\nGV07=0\nGV08=0"
      "\nGV09=0\n";
  // With the three store-only groups stored the file stays byte for byte; without them, they
  // are the only lines added, with the values they showed.
  const std::string storeOnly = "SMode=0\nGMode=1\nDelay=0\n";
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    const std::string before = head + (stored ? storeOnly : "") + body;
    ASSERT_TRUE(writeFileAtomic(dir / "settings.ini", Bytes(before.begin(), before.end())));
    play("200 menu Config\n300 answer close\n", 400);
    // The window's place and size are stored at every close of the game, dialog or not.
    const std::string after =
        std::regex_replace(settingsFile(), std::regex("(Left|Top|Width|Height)=[0-9-]+\n"), "");
    if (stored) {
      EXPECT_EQ(after, before);
    } else {
      SettingsStore store(dir / "settings.ini");
      for (const char* key : {"SMode", "GMode", "Delay"})
        EXPECT_EQ(store.readIntIfPresent("Software\\ZorvelTest", "e2e", key), 0) << key;
      std::string rest = after;
      for (const char* line : {"SMode=0\n", "GMode=0\n", "Delay=0\n"}) {
        const size_t at = rest.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        rest.erase(at, std::string(line).size());
      }
      EXPECT_EQ(rest, head + body);
    }
  }
}

// Every control set to another value through its reply, then a new run: each value is read back
// from the file and is the one in force.
TEST_F(DialogGame, EveryControlsValueIsStoredAndInForceAfterARestart) {
  std::string config = basicConfig();
  config.insert(config.find("END\n"), "CFG_GRA:CFG_BASE,CFG_HI\n");  // shows CONFIG_MODE
  writeGame("@sleep -1\n", config);
  // With a configuration screen the settings command opens the dialog only when asked to.
  const std::string asked = "[Software\\ZorvelTest\\e2e]\nCONFIG_MODE=1\n";
  ASSERT_TRUE(writeFileAtomic(dir / "settings.ini", Bytes(asked.begin(), asked.end())));
  const Settings defaults = play("", 50).engine->settings;
  std::string events = "200 menu Config\n";
  std::vector<std::pair<const SettingControl*, int>> expected;
  int t = 300;
  for (const SettingControl& c : SettingsDialog::controls()) {
    Settings copy = defaults;
    const int old = c.field(copy);
    int next = 0;
    switch (c.kind) {
      case SettingControlKind::Radio:
        next = (old + 1) % c.choices;
        break;
      case SettingControlKind::Check:
        next = old ? 0 : 1;
        break;
      case SettingControlKind::Volume:
        next = old == -1700 ? -1600 : -1700;
        break;
      case SettingControlKind::FontSize:
        next = old == 23 ? 22 : 23;
        break;
      case SettingControlKind::Colour:
        next = (old + 101) % 256;
        break;
    }
    expected.push_back({&c, next});
    events += std::to_string(t++) + " answer set " + std::string(c.key) + " " +
              std::to_string(next) + "\n";
  }
  events += std::to_string(t++) + " answer set FontName IPAGothic\n";
  events += std::to_string(t++) + " answer close\n";
  HeadlessRun first = play(events, uint32_t(t + 100));
  for (const auto& [c, v] : expected) EXPECT_EQ(c->field(first.engine->settings), v) << c->key;

  HeadlessRun second = play("", 50);
  Settings& s = second.engine->settings;
  for (const auto& [c, v] : expected) EXPECT_EQ(c->field(s), v) << c->key;
  EXPECT_EQ(s.fontName, "IPAGothic");
  EXPECT_EQ(second.engine->displayMode, 1);
}

TEST_F(DialogGame, DefaultPutsTheWindowColourBackAndTheSizeBoxClamps) {
  writeGame("@sleep -1\n");
  HeadlessRun run = play(
      "200 menu Config\n"
      "300 answer set TXBG_R 200\n"
      "310 answer set TXBG_A 10\n"
      "320 answer set FONTSIZE 30\n"
      "330 answer default\n"
      "400 answer close\n",
      500);
  SettingsStore store(dir / "settings.ini");
  auto stored = [&](const char* key) {
    return store.readIntIfPresent("Software\\ZorvelTest", "e2e", key);
  };
  const GameDefinition& d = run.engine->definition;
  EXPECT_EQ(stored("TXBG_R"), d.windowRed);
  EXPECT_EQ(stored("TXBG_G"), d.windowGreen);
  EXPECT_EQ(stored("TXBG_B"), d.windowBlue);
  EXPECT_EQ(stored("TXBG_A"), d.windowAlpha);
  EXPECT_EQ(run.engine->settings.windowAlpha, d.windowAlpha);
  EXPECT_EQ(stored("FONTSIZE"), 24);
  EXPECT_EQ(run.engine->settings.fontSize, 24);
}

TEST_F(DialogGame, TheNameEntryTakesOnlyValidNamesAndTheTextShowsThem) {
  writeGame("@setname\n＄０です。\n\\\n@sleep -1\n");
  std::string events;
  int t = 200;
  // Refused: a half-width letter, five full-width characters, nothing.
  for (const char* name : {"湊a", "春夏秋冬雪", ""}) {
    events += std::to_string(t) + " answer text " + name + "\n";
    events += std::to_string(t + 10) + " answer ok\n";
    t += 100;
  }
  events += std::to_string(t) + " dump " + (dir / "refused.json").string() + "\n";
  events += std::to_string(t + 50) + " answer text 春夏秋冬\n";
  events += std::to_string(t + 60) + " answer ok\n";
  events += std::to_string(t + 80) + " dump " + (dir / "accepted.json").string() + "\n";
  HeadlessRun run = play(events, uint32_t(t + 1000));
  EXPECT_EQ(dialogOf(dir / "refused.json"), "\"name\"");
  EXPECT_EQ(dialogOf(dir / "accepted.json"), "null");
  Engine& e = *run.engine;
  EXPECT_EQ(e.vars.string(0), sj("春夏秋冬"));
  EXPECT_EQ(e.settings.playerName, sj("春夏秋冬"));
  EXPECT_EQ(e.vars.s(Sys::NamesChanged), 1);
  EXPECT_NE(settingsFile().find("PlayerName=" + sj("春夏秋冬")), std::string::npos);
  // The text's "＄０" became the name.
  const TextGrid& grid = e.text.state().grid;
  std::string text;
  for (const auto& row : grid.text)
    for (uint8_t b : row)
      if (b) text += char(b);
  EXPECT_NE(text.find(sj("春夏秋冬です")), std::string::npos) << sjisToUtf8(text);

  // "デフォルト" then "ＯＫ" in the next run: the game's names again, stored, and S006 back to 0.
  HeadlessRun again = play("200 answer default\n210 answer ok\n", 400);
  EXPECT_EQ(again.engine->vars.s(Sys::NamesChanged), 0);
  EXPECT_EQ(again.engine->vars.string(0), again.engine->definition.defaultName);
  EXPECT_NE(settingsFile().find("PlayerName=" + again.engine->definition.defaultName),
            std::string::npos);
}

}  // namespace
}  // namespace zorvel::test
