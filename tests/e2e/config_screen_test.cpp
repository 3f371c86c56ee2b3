// The configuration screen of a small game with plain pictures (base dark grey, highlight light
// grey, a red knob), run headless: what each button does, where the knobs go, the ways out and
// what is stored; and the display switch between window and full screen through SMode.
#include "screens/config_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_game.h"
#include "e2e/e2e_support.h"
#include "formats/settings_store.h"

namespace zorvel::test {
namespace {

constexpr Colour kBase = makeColour(40, 40, 40);
constexpr Colour kLit = makeColour(200, 200, 200);
constexpr Colour kKnob = makeColour(255, 0, 0);

// Bars 300 × 20 at x 400, a knob 20 wide.
constexpr int kBarX = 400, kBarW = 300, kKnobW = 20;
constexpr int kBarY[4] = {300, 340, 380, 420};

struct Button {
  const char* key;
  Rect r;
};
const std::vector<Button> kButtons = {
    {"CFG_WM_WIN", {100, 100, 100, 40}},     {"CFG_WM_FULL", {220, 100, 100, 40}},
    {"CFG_GM_NORMAL", {100, 160, 100, 40}},  {"CFG_GM_FAST", {220, 160, 100, 40}},
    {"CFG_TM_NORMAL", {100, 220, 100, 40}},  {"CFG_TM_FAST", {220, 220, 100, 40}},
    {"CFG_MS_STOP", {100, 280, 100, 40}},    {"CFG_MS_NONE", {220, 280, 100, 40}},
    {"CFG_CLOSE", {600, 520, 100, 40}},      {"CFG_DETAIL", {480, 520, 100, 40}},
    {"CFG_VOL_CVTEST", {600, 100, 100, 40}}, {"CFG_VOL_DEFAULT", {600, 160, 100, 40}},
};
Rect button(const std::string& key) {
  for (const Button& b : kButtons)
    if (key == b.key) return b.r;
  return {};
}
std::string clickOn(int ms, const std::string& key) {
  const Rect r = button(key);
  return std::to_string(ms) + " click " + std::to_string(r.x + r.w / 2) + " " +
         std::to_string(r.y + r.h / 2) + "\n";
}

std::string config(bool withPictures = true) {
  std::string cfg;
  if (withPictures) {
    cfg += "CFG_GRA:CFGBASE,CFGLIT\nCFG_VOL_KNOB:CFGKNOB\n";
    cfg += "CFG_VOL_BAR:" + std::to_string(kBarW) + ",20\n";
    for (int i = 0; i < 4; ++i)
      cfg += "CFG_VOL" + std::to_string(i + 1) + ":" + std::to_string(kBarX) + "," +
             std::to_string(kBarY[i]) + "\n";
    for (const Button& b : kButtons)
      cfg += std::string(b.key) + ":" + std::to_string(b.r.x) + "," + std::to_string(b.r.y) + "," +
             std::to_string(b.r.x + b.r.w) + "," + std::to_string(b.r.y + b.r.h) + "\n";
  }
  std::string c = basicConfig();
  c.insert(c.rfind("END\n"), cfg);
  return c;
}

class ConfigScreenGame : public ::testing::Test {
 protected:
  void makeGame(bool withPictures = true) {
    Bitmap base(800, 600), lit(800, 600), knob(2 * kKnobW, 20);
    base.fill(kBase);
    lit.fill(kLit);
    knob.fillRect({0, 0, kKnobW, 20}, kKnob);
    knob.fillRect({kKnobW, 0, kKnobW, 20}, makeColour(255, 255, 255));  // the mask: opaque
    GameBuilder()
        .script("_config", config(withPictures))
        .script("main", ":l\n!V001=V001+1\n\\\n@go l\n")
        .picture("CFGBASE", base)
        .picture("CFGLIT", lit)
        .picture("CFGKNOB", knob)
        .media(ArchiveId::Se0, "SAMPLECV", toneEffect(600, 3.0))
        .write(dir / "game");
  }
  HeadlessRun run(const std::string& events, HeadlessRunOptions o = {}) {
    o.events = events;
    return runHeadless(dir / "game", o);
  }
  int stored(const std::string& key) {
    return SettingsStore(dir / "settings.ini").readInt("Software\\ZorvelTest", "e2e", key, -9999);
  }
  static bool lit(const Bitmap& shown, Rect r) {
    return shown.pixel(r.x + r.w / 2, r.y + r.h / 2) == kLit;
  }
  TempDir dir;
};

TEST_F(ConfigScreenGame, EachButtonChoosesItsOptionAndTheOptionInForceIsLit) {
  makeGame();
  struct Row {
    const char* other;    // the button of the option not in force at first
    const char* initial;  // the one in force
    const char* key;      // what the screen stores when it closes
    int chosen;           // stored value after choosing `other`
  };
  for (const Row& row : std::vector<Row>{{"CFG_WM_FULL", "CFG_WM_WIN", "SMode", 1},
                                         {"CFG_GM_FAST", "CFG_GM_NORMAL", "GMode", 1},
                                         {"CFG_TM_FAST", "CFG_TM_NORMAL", "Delay", 1},
                                         {"CFG_MS_NONE", "CFG_MS_STOP", "Seen", 0}}) {
    SCOPED_TRACE(row.other);
    HeadlessRun opened = run("200 menu StripConfig\n", {.until = 400});
    ASSERT_TRUE(opened.engine->configScreen.isOpen());
    EXPECT_TRUE(lit(opened.platform->shownPicture(), button(row.initial)));
    EXPECT_FALSE(lit(opened.platform->shownPicture(), button(row.other)));

    HeadlessRun chosen = run("200 menu StripConfig\n" + clickOn(300, row.other), {.until = 400});
    const Bitmap& shown = chosen.platform->shownPicture();
    EXPECT_TRUE(lit(shown, button(row.other)));
    EXPECT_FALSE(lit(shown, button(row.initial)));
    EXPECT_FALSE(chosen.engine->scripts.run().scriptRunning);  // the script waits meanwhile

    HeadlessRun closed =
        run("200 menu StripConfig\n" + clickOn(300, row.other) + clickOn(400, "CFG_DETAIL"),
            {.until = 600});
    EXPECT_FALSE(closed.engine->configScreen.isOpen());
    EXPECT_TRUE(closed.engine->scripts.run().scriptRunning);
    EXPECT_EQ(closed.platform->shownPicture().pixel(5, 5), 0u);  // the game's picture is back
    EXPECT_EQ(stored(row.key), row.chosen);
    std::filesystem::remove(dir / "settings.ini");
  }
}

TEST_F(ConfigScreenGame, InstantTransitionsAndPageTextTakeEffectAtOnceFullScreenOnlyOnClosing) {
  makeGame();
  HeadlessRun r = run("200 menu StripConfig\n" + clickOn(300, "CFG_GM_FAST") +
                          clickOn(310, "CFG_TM_FAST") + clickOn(320, "CFG_WM_FULL"),
                      {.until = 400});
  EXPECT_EQ(r.engine->settings.fastGraphics, 1);
  EXPECT_EQ(r.engine->settings.fastText, 1);
  EXPECT_TRUE(r.platform->displayChanges().empty());

  r = run("200 menu StripConfig\n" + clickOn(300, "CFG_WM_FULL") + clickOn(400, "CFG_DETAIL"),
          {.until = 800});
  ASSERT_FALSE(r.platform->displayChanges().empty());
  EXPECT_EQ(r.platform->displayChanges()[0].kind, DisplayKind::FullScreen);
  EXPECT_GE(r.platform->displayChanges()[0].time, 400u);
  EXPECT_EQ(stored("SMode"), 1);
}

TEST_F(ConfigScreenGame, DraggingAKnobFollowsTheVolumeFormulaAtBothEndsAndTheMiddle) {
  makeGame();
  // Pointer offsets from the bar's start: within half a knob of either end is that end.
  struct Row {
    int dx;
    int volume;
  };
  const std::vector<Row> rows = {{10, -3000}, {150, (150 - 10) * 3000 / 280 - 3000}, {290, 0}};
  for (int bar : {1, 2, 4}) {
    for (const Row& row : rows) {
      SCOPED_TRACE("bar " + std::to_string(bar) + " dx " + std::to_string(row.dx));
      const std::string y = std::to_string(kBarY[bar - 1] + 10);
      // Pressed near the middle, dragged to the place: the level follows the pointer.
      HeadlessRun r = run("200 menu StripConfig\n300 down 550 " + y + " left\n310 move " +
                              std::to_string(kBarX + row.dx) + " " + y + "\n320 up " +
                              std::to_string(kBarX + row.dx) + " " + y + " left\n",
                          {.until = 400});
      const Settings& s = r.engine->settings;
      const int volume = bar == 1   ? r.engine->audio.masterVolume()
                         : bar == 2 ? s.voiceVolume
                                    : s.musicVolume;
      EXPECT_EQ(volume, row.volume);
      const int knobX = kBarX + (kBarW - kKnobW) * (row.volume + 3000) / 3000;
      // The knob is drawn where the formula puts it, and nowhere beside.
      const Bitmap& shown = r.platform->shownPicture();
      const int ky = kBarY[bar - 1] + 10;
      auto knobAt = [&](int x) {
        const Colour c = shown.pixel(x, ky);
        return colourRed(c) > 240 && colourGreen(c) < 16;
      };
      EXPECT_TRUE(knobAt(knobX) && knobAt(knobX + kKnobW - 1));
      EXPECT_FALSE(knobAt(knobX - 1) || knobAt(knobX + kKnobW));
      EXPECT_EQ(r.engine->configScreen.draggedBar(), 0);
    }
  }
  // Just inside the ends the quotient truncates toward zero.
  EXPECT_EQ(ConfigScreen::volumeAt(11, kBarW, kKnobW), 1 * 3000 / 280 - 3000);
  EXPECT_EQ(ConfigScreen::volumeAt(289, kBarW, kKnobW), 279 * 3000 / 280 - 3000);
  EXPECT_EQ(ConfigScreen::volumeAt(-50, kBarW, kKnobW), -3000);
  EXPECT_EQ(ConfigScreen::volumeAt(900, kBarW, kKnobW), 0);
}

TEST_F(ConfigScreenGame, TheDefaultButtonResetsEffectsMusicAndTheFourthLevelOnly) {
  makeGame();
  const std::string y2 = std::to_string(kBarY[1] + 10), y3 = std::to_string(kBarY[2] + 10);
  const std::string y4 = std::to_string(kBarY[3] + 10);
  HeadlessRun r = run("200 menu StripConfig\n300 click 410 " + y2 + "\n310 click 410 " + y3 +
                          "\n320 click 410 " + y4 + "\n" + clickOn(400, "CFG_VOL_DEFAULT") +
                          clickOn(500, "CFG_DETAIL"),
                      {.until = 700});
  const Settings& s = r.engine->settings;
  EXPECT_EQ(s.voiceVolume, -3000);  // kept
  EXPECT_EQ(s.effectVolume, -300);  // VOLUME2
  EXPECT_EQ(s.musicVolume, -600);   // VOLUME3
  EXPECT_EQ(s.extraChannelVolume, -300);
  EXPECT_EQ(stored("Vol1"), -3000);
  EXPECT_EQ(stored("Vol3"), -600);
}

TEST_F(ConfigScreenGame, CloseLeadsOnToTheSettingsDialogAndDetailDoesNot) {
  makeGame();
  // The dialog in front a moment after the screen was left, as the dump tells it.
  const std::string dumpFile = (dir / "dialog.json").string();
  auto dialogShown = [&](const std::string& events) {
    std::filesystem::remove(dumpFile);
    HeadlessRun r = run(events + "450 dump " + dumpFile + "\n", {.until = 500});
    EXPECT_FALSE(r.engine->configScreen.isOpen());
    auto dumped = readFile(dumpFile);
    const std::string json = dumped ? std::string(dumped->begin(), dumped->end()) : "";
    return std::pair{json.find("\"dialog\":\"settings\"") != std::string::npos, std::move(r)};
  };
  auto [viaClose, closeRun] = dialogShown("200 menu StripConfig\n" + clickOn(300, "CFG_CLOSE"));
  EXPECT_TRUE(viaClose);

  auto [viaDetail, detailRun] = dialogShown("200 menu StripConfig\n" + clickOn(300, "CFG_DETAIL"));
  EXPECT_FALSE(viaDetail);
  EXPECT_TRUE(detailRun.engine->scripts.run().scriptRunning);

  // A game without the screen's pictures always gets the dialog.
  makeGame(false);
  auto [noPictures, noPicturesRun] = dialogShown("200 menu StripConfig\n");
  EXPECT_TRUE(noPictures);
  EXPECT_EQ(noPicturesRun.engine->settings.configOpensDialog, 1);
  EXPECT_EQ(stored("CONFIG_MODE"), -9999);  // only in memory
}

TEST_F(ConfigScreenGame, TheSampleVoiceButtonPlaysSampleCvAndLightsUnderThePointer) {
  makeGame();
  const Rect cv = button("CFG_VOL_CVTEST");
  HeadlessRun hover = run("200 menu StripConfig\n300 move " + std::to_string(cv.x + 5) + " " +
                              std::to_string(cv.y + 5) + "\n",
                          {.until = 400});
  EXPECT_TRUE(lit(hover.platform->shownPicture(), cv));
  EXPECT_FALSE(hover.engine->audio.channelPlaying(kEffectChannel));

  HeadlessRun r = run("200 menu StripConfig\n" + clickOn(300, "CFG_VOL_CVTEST"), {.until = 800});
  EXPECT_TRUE(r.engine->audio.channelPlaying(kEffectChannel));
  EXPECT_TRUE(lit(r.platform->shownPicture(), cv));  // lit again once the button is released
}

TEST_F(ConfigScreenGame, NoKeyOrMenuCommandStartsAnythingUnderTheScreen) {
  makeGame();
  // Each would otherwise open a prompt, the backlog or hide the window, which the screen's
  // clicks could never reach.
  for (const char* input : {"menu QuickLoad", "menu ReturnToTitle", "key W", "key Backspace"}) {
    SCOPED_TRACE(input);
    HeadlessRun r = run("200 menu StripConfig\n300 " + std::string(input) + "\n", {.until = 500});
    EXPECT_TRUE(r.engine->configScreen.isOpen());
    EXPECT_EQ(r.engine->host.promptKind, PromptKind::None);
    EXPECT_FALSE(r.engine->host.backlogActive);
    EXPECT_EQ(r.engine->host.screenMode, ScreenMode::Game);
  }
}

// The display: SMode decides at the start, Alt+Enter and the screen switch it, a display that
// refuses full screen keeps the window, and the window's place comes back in the next run. A run
// ends by leaving full screen, so what was shown meanwhile is read from the platform's record.
DisplayKind kindAt(const HeadlessPlatform& p, uint32_t t) {
  DisplayKind k = DisplayKind::Window;
  for (const auto& c : p.displayChanges())
    if (c.time <= t) k = c.kind;
  return k;
}
bool stripAt(const HeadlessPlatform& p, uint32_t t) {
  bool v = true;
  for (const auto& c : p.stripChanges())
    if (c.time <= t) v = c.visible;
  return v;
}

TEST_F(ConfigScreenGame, FullScreenFollowsSModeAndAltEnterStoresIt) {
  makeGame();
  const std::string dumpFile = (dir / "b.json").string();
  HeadlessRun r = run("300 fullscreen\n400 dump " + dumpFile + "\n", {.until = 500});
  EXPECT_EQ(kindAt(*r.platform, 299), DisplayKind::Window);
  EXPECT_EQ(kindAt(*r.platform, 400), DisplayKind::FullScreen);
  EXPECT_EQ(r.platform->displayChanges()[0].area.w, 1920);  // the whole desktop
  EXPECT_EQ(stored("SMode"), 1);
  auto dumped = readFile(dumpFile);
  ASSERT_TRUE(dumped);
  EXPECT_NE(std::string(dumped->begin(), dumped->end()).find("\"fullScreen\":1"),
            std::string::npos);

  // The next run starts full screen from the stored SMode, at its first pass; the tool strip
  // shows only while the pointer is in the top-left band.
  r = run("300 move 100 10\n400 move 100 200\n500 move 450 10\n600 move 399 29\n", {.until = 700});
  EXPECT_EQ(kindAt(*r.platform, 50), DisplayKind::FullScreen);
  EXPECT_FALSE(stripAt(*r.platform, 299));
  EXPECT_TRUE(stripAt(*r.platform, 300));
  EXPECT_FALSE(stripAt(*r.platform, 400));
  EXPECT_FALSE(stripAt(*r.platform, 500));
  EXPECT_TRUE(stripAt(*r.platform, 600));

  // Alt+Enter back: a window again, with its strip, stored.
  r = run("300 fullscreen\n", {.until = 500});
  EXPECT_EQ(kindAt(*r.platform, 299), DisplayKind::FullScreen);
  EXPECT_EQ(kindAt(*r.platform, 450), DisplayKind::Window);
  EXPECT_TRUE(stripAt(*r.platform, 450));
  EXPECT_EQ(stored("SMode"), 0);

  // --fullscreen is stored as the dialog would store it; --window likewise.
  r = run("", {.until = 300, .displayChoice = 1});
  EXPECT_EQ(kindAt(*r.platform, 100), DisplayKind::FullScreen);
  EXPECT_EQ(stored("SMode"), 1);
  r = run("", {.until = 300, .displayChoice = 0});
  EXPECT_TRUE(r.platform->displayChanges().empty());
  EXPECT_EQ(stored("SMode"), 0);
}

TEST_F(ConfigScreenGame, ADisplayThatRefusesFullScreenKeepsTheWindow) {
  makeGame();
  HeadlessRun r = run("300 fullscreen\n", {.until = 500, .refuseFullScreen = true});
  EXPECT_TRUE(r.platform->displayChanges().empty());
  EXPECT_EQ(r.engine->display.kindInForce(), 0);
  bool logged = false;
  for (const std::string& w : r.warnings)
    logged |= w.find("refused full screen") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ConfigScreenGame, TheWindowsPlaceAndSizeComeBackInTheNextRunAndAfterFullScreen) {
  makeGame();
  SettingsStore store(dir / "settings.ini");
  for (auto [key, value] :
       {std::pair<const char*, int>{"Left", 40}, {"Top", 60}, {"Width", 1000}, {"Height", 780}})
    ASSERT_TRUE(store.writeInt("Software\\ZorvelTest", "e2e", key, value));
  HeadlessRun r = run("300 fullscreen\n600 fullscreen\n", {.until = 900});
  EXPECT_FALSE(r.engine->display.fullScreen());
  const Rect back = r.platform->windowArea();
  EXPECT_EQ(back.x, 40);
  EXPECT_EQ(back.y, 60);
  EXPECT_EQ(back.w, 1000);
  EXPECT_EQ(back.h, 780);

  // Ending full screen: the window's place is stored, not the desktop's.
  r.platform->setWindowPlacement({70, 80, 900, 700});
  r = run("300 fullscreen\n", {.until = 500});
  r.platform->setWindowPlacement({70, 80, 900, 700});  // moved while full screen
  r.engine->onDestroy();
  EXPECT_EQ(stored("Left"), 70);
  EXPECT_EQ(stored("Width"), 900);
  EXPECT_EQ(stored("Height"), 700);
  EXPECT_FALSE(r.engine->display.fullScreen());
}

}  // namespace
}  // namespace zorvel::test
