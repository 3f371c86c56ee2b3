// Looking back and one-click actions, played headless: the backlog list over the darkened scene,
// the page review, the hidden window, the panic picture, the quick-button bar with its function
// keys and the auto gauge. Each page of the game below has its own solid background and voice, so
// what a view shows can be told from the pixels and the recorded mix.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_game.h"
#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"
#include "formats/bmp_picture.h"
#include "formats/wav_file.h"

namespace zorvel::test {
namespace {

constexpr int kRate = 44100;
constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr double kV1Hz = 300, kV2Hz = 700, kLoopHz = 2000;
// basicConfig's window lies at (20, 430): the bar at (700, 445), its buttons 25 pixels apart.
constexpr int kBarX = 710, kBarTop = 445;
constexpr int kBacklogY = kBarTop + 5, kQuickSaveY = kBarTop + 30, kQuickLoadY = kBarTop + 55,
              kSkipY = kBarTop + 80, kAutoY = kBarTop + 105, kHideY = kBarTop + 130;
// Every page takes 400 ms to show and is then clicked away.
constexpr int kPagePitch = 400, kFirstClick = 500;

char hexDigit(int v) { return "0123456789abcdef"[v & 15]; }

// Page i (1-based) shows the solid colour (16·(i mod 16), 16·(i div 16), 128).
Colour pageColour(int i) { return makeColour(uint8_t(16 * (i % 16)), uint8_t(16 * (i / 16)), 128); }

// With `lastPicture` the last page shows that picture instead of its colour.
std::string pagesScript(int pages, const std::string& before = "",
                        const std::string& lastPicture = "") {
  std::string s = "!S028=1\n" + before;
  for (int i = 1; i <= pages; ++i) {
    if (i == pages && !lastPicture.empty())
      s += "@bg " + lastPicture + " 0\n";
    else
      s += std::string("@bg S") + hexDigit(i % 16) + hexDigit(i / 16) + "8 0\n";
    s += std::string("@cv ") + (i % 2 ? "V1" : "V2") + "\n";
    s += "page " + std::to_string(i) + " text\n\\\n";
  }
  return s;
}

// Clicks that read `pages` − 1 pages, leaving the last one waiting; returns the time after them.
int readPages(std::string& events, int pages) {
  int t = kFirstClick;
  for (int i = 1; i < pages; ++i, t += kPagePitch) events += std::to_string(t) + " click 300 300\n";
  return t;
}

Bitmap filled(int w, int h, Colour c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}

// The backlog's bar: the three looks in their own colours, a mask that lets them through whole.
Bitmap backlogBar() {
  Bitmap bar(128, 574);
  bar.fillRect({0, 0, 32, 574}, makeColour(200, 100, 50));
  bar.fillRect({32, 0, 32, 574}, makeColour(50, 200, 100));
  bar.fillRect({64, 0, 32, 574}, makeColour(100, 50, 200));
  bar.fillRect({96, 0, 32, 574}, makeColour(255, 255, 255));
  return bar;
}

// The quick buttons: normal, pointed and on looks each in one colour, masks fully opaque.
const Colour kLooks[3] = {makeColour(10, 90, 170), makeColour(250, 250, 10),
                          makeColour(250, 10, 250)};
Bitmap quickButtonPicture() {
  Bitmap b(80, 435);
  for (int look = 0; look < 3; ++look) {
    b.fillRect({0, 145 * look, 40, 145}, kLooks[look]);
    b.fillRect({40, 145 * look, 40, 145}, makeColour(255, 255, 255));
  }
  return b;
}

// The gauge frame: a half-split picture whose mask is clear, so only the segments show.
constexpr Colour kSegment = makeColour(255, 0, 0);

class BacklogViewsGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TempDir work;
    auto v1 = toneOgg(work.path(), "v1", kV1Hz, 0.5);
    auto v2 = toneOgg(work.path(), "v2", kV2Hz, 0.5);
    if (!v1 || !v2) return;
    voices_ = new std::vector<Bytes>{*v1, *v2};
  }
  static void TearDownTestSuite() {
    delete voices_;
    voices_ = nullptr;
  }
  void SetUp() override {
    if (!voices_) GTEST_SKIP() << "oggenc is not available";
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "the IPA Gothic font is not installed";
  }

  void makeGame(const std::string& main, const std::vector<std::pair<std::string, int>>& settings,
                bool withButtons = false) {
    GameBuilder game;
    game.script("_config", basicConfig()).script("main", main);
    game.media(ArchiveId::Ogg1, "V1", (*voices_)[0]).media(ArchiveId::Ogg1, "V2", (*voices_)[1]);
    game.media(ArchiveId::Se2, "LOOP", toneEffect(kLoopHz, 0.2));
    // A background that takes every byte value, so that the darkening is seen exactly.
    Bitmap gradient(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        gradient.setPixel(x, y, makeColour(uint8_t(x), uint8_t(y + x / 256), uint8_t(x ^ y)));
    game.picture("A99", gradient);
    game.picture("sys_bl_bar", backlogBar())
        .picture("sys_bl_cur", filled(22, 22, makeColour(255, 0, 255)))
        .picture("sys_blVR", filled(62, 18, makeColour(0, 255, 0)))
        .picture("sys_blVR2", filled(62, 18, makeColour(0, 0, 255)));
    if (withButtons) {
      game.picture("sys_qbtn", quickButtonPicture())
          .picture("sys_autobar", filled(48, 150, makeColour(0, 0, 0)))
          .picture("sys_auto", filled(16, 6, kSegment));
    }
    game.write(dir / "game");
    SettingsStore store(dir / "settings.ini");
    for (const auto& [name, value] : settings)
      ASSERT_TRUE(store.writeInt("Software\\ZorvelTest", "e2e", name, value));
  }
  HeadlessRun play(const std::string& events, uint32_t until) {
    HeadlessRunOptions o;
    o.events = events;
    o.until = until;
    o.fontFile = kFont;
    o.settingsFile = dir / "settings.ini";
    o.saveDir = dir / "saves";
    return runHeadless(dir / "game", o);
  }
  std::string at(int ms, const std::string& verb, const std::string& name) {
    return std::to_string(ms) + " " + verb + " " + (dir / name).string() + "\n";
  }
  std::string dump(const std::string& name) {
    auto bytes = readFile(dir / (name + ".json"));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // A number in a dump after `key` (e.g. "\"top\":").
  int number(const std::string& name, const std::string& key) {
    const std::string json = dump(name);
    const size_t p = json.find(key);
    return p == std::string::npos ? -9999 : std::stoi(json.substr(p + key.size()));
  }
  bool flag(const std::string& name, const std::string& key) {
    const std::string json = dump(name);
    const size_t p = json.find(key);
    return p != std::string::npos && json.compare(p + key.size(), 4, "true") == 0;
  }
  int s(const std::string& name, int i) {
    const std::string json = dump(name);
    size_t p = json.find("\"S\":[") + 5;
    for (int k = 0; k < i; ++k) p = json.find(',', p) + 1;
    return std::stoi(json.substr(p));
  }
  Bitmap shot(const std::string& name) {
    auto b = readPng(dir / (name + ".png"));
    return b ? *b : Bitmap();
  }
  std::vector<int16_t> mix(const std::string& name) {
    auto bytes = readFile(dir / (name + ".wav"));
    if (!bytes) return {};
    auto wav = readWav(*bytes);
    return wav.sound ? wav.sound->samples : std::vector<int16_t>();
  }
  static double level(const std::vector<int16_t>& m, double hz, int fromMs, int toMs) {
    const size_t a = size_t(fromMs) * kRate / 1000, b = size_t(toMs) * kRate / 1000;
    return toneLevel(m, a, b - a, hz, kRate);
  }

  static inline std::vector<Bytes>* voices_ = nullptr;
  TempDir dir;
};

TEST_F(BacklogViewsGame, TheWheelOpensTheBacklogOverTheDarkenedSceneAndItScrollsAndCloses) {
  makeGame(pagesScript(30, "", "A99"), {{"WHEEL_MODE", 1}});
  std::string ev;
  const int t = readPages(ev, 30) + 2000;  // the last page's voice has ended
  ev += at(t, "shot", "before.png") + std::to_string(t + 100) + " wheel 120\n" +
        at(t + 200, "shot", "open.png") + at(t + 200, "dump", "open.json");
  // Scrolling: the wheel (4 lines), the up arrow (2), the down arrow (2 back), the thumb dragged
  // to the top of the track and let go.
  ev += std::to_string(t + 300) + " wheel 120\n" + at(t + 400, "dump", "wheel.json");
  ev += std::to_string(t + 500) + " click 695 15\n" + at(t + 600, "dump", "up.json");
  ev += std::to_string(t + 700) + " click 695 570\n" + at(t + 800, "dump", "down.json");
  ev += std::to_string(t + 900) + " down 695 300 left\n" + at(t + 950, "dump", "press.json");
  ev += std::to_string(t + 1000) + " move 695 30\n" + std::to_string(t + 1100) +
        " up 695 30 left\n" + at(t + 1200, "dump", "drag.json");
  ev += std::to_string(t + 1300) + " click 300 300 right\n" + at(t + 1400, "shot", "closed.png") +
        at(t + 1400, "dump", "closed.json");
  HeadlessRun r = play(ev, uint32_t(t + 1500));
  const BacklogStore& store = r.engine->backlog.store();
  ASSERT_EQ(r.engine->backlog.pages().counter(), 30) << "the clicks did not read the 30 pages";
  const int count = store.count(), limit = count - 29;
  ASSERT_GT(limit, 10);

  EXPECT_TRUE(flag("open", "\"open\":"));
  EXPECT_EQ(number("open", "\"top\":"), limit);
  EXPECT_EQ(number("wheel", "\"top\":"), limit - 4);
  EXPECT_EQ(number("up", "\"top\":"), limit - 6);
  EXPECT_EQ(number("down", "\"top\":"), limit - 4);
  // Pressing the track at y sets p = (514 − (y − 30)) · limit / 514; dragging uses y − 40.
  EXPECT_EQ(number("press", "\"top\":"), limit - (514 - 270) * limit / 514);
  EXPECT_EQ(number("drag", "\"top\":"), 0);
  EXPECT_FALSE(flag("closed", "\"open\":"));

  // Away from the text and the bar every byte is the scene's × 40 >> 8; the newest lines are
  // there in white, the bar in its normal look.
  const Bitmap open = shot("open"), &scene = r.engine->layers.scene;
  ASSERT_EQ(open.width(), 800);
  int mismatches = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; x += x == 79 ? 371 : x == 679 ? 33 : 1) {
      const uint8_t* o = open.row(y) + 3 * x;
      const uint8_t* sc = scene.row(y) + 3 * x;
      for (int k = 0; k < 3; ++k) mismatches += o[k] != uint8_t((sc[k] * 40) >> 8);
    }
  EXPECT_EQ(mismatches, 0);
  int newest = count - 1;
  while (newest > 0 && store.line(newest) != "page 30 text") --newest;
  const int row = newest - limit;
  ASSERT_GE(row, 20);
  int white = 0;
  for (int y = 10 + 19 * row; y < 10 + 19 * (row + 1); ++y)
    for (int x = 80; x < 300; ++x) white += open.pixel(x, y) == makeColour(255, 255, 255);
  EXPECT_GT(white, 20) << "the newest line is not in its row";
  EXPECT_EQ(open.pixel(690, 300), makeColour(199, 99, 49));  // 255/256 of the normal look
  // The cursor stands at the bottom of the track while the newest lines are shown.
  EXPECT_EQ(open.pixel(690, 550), makeColour(255, 0, 255));

  // Closing gives back the very frame that was shown before.
  EXPECT_TRUE(shot("closed") == shot("before"));
}

TEST_F(BacklogViewsGame, ClickingAVoiceMarkerReplaysThatVoice) {
  makeGame(pagesScript(30), {{"WHEEL_MODE", 1}});
  std::string ev;
  const int t = readPages(ev, 30) + 2000;
  ev += std::to_string(t) + " wheel 120\n";
  // Where the newest "@V2" marker stands (not in the top row), from a first run.
  HeadlessRun first = play(ev, uint32_t(t + 100));
  const BacklogStore& store = first.engine->backlog.store();
  const int top = store.count() - 29;
  int row = -1;
  for (int i = 28; i >= 1 && row < 0; --i)
    if (store.line(top + i) == "@V2") row = i;
  ASSERT_GE(row, 1);
  const int y = 10 + 19 * row + 9;

  ev += std::to_string(t + 500) + " move 100 " + std::to_string(y) + "\n" +
        at(t + 600, "shot", "hover.png") + std::to_string(t + 1000) + " click 100 " +
        std::to_string(y) + "\n" + at(t + 2000, "wav", "mix.wav");
  HeadlessRun r = play(ev, uint32_t(t + 2100));
  const auto m = mix("mix");
  ASSERT_GT(m.size(), size_t(t + 2000) * kRate / 1000 * 2 - 10);
  EXPECT_LT(level(m, kV2Hz, t, t + 1000), 300) << "a voice played before the click";
  EXPECT_GT(level(m, kV2Hz, t + 1050, t + 1400), 1500) << "the marker's voice did not play";
  EXPECT_LT(level(m, kV1Hz, t + 1050, t + 1400), 300);
  // The marker under the pointer shows its highlighted picture.
  EXPECT_EQ(shot("hover").pixel(90, y), makeColour(0, 0, 255));
}

TEST_F(BacklogViewsGame, ThePageReviewShowsOlderPagesAsTheyWereAndClosesAtThePresent) {
  makeGame(pagesScript(30), {{"WHEEL_MODE", 0}});
  std::string ev;
  const int t = readPages(ev, 30) + 1000;
  ev += at(t, "shot", "now.png");
  for (int n = 0; n < 3; ++n)
    ev += std::to_string(t + 200 * n + 100) + " wheel 120\n" +
          at(t + 200 * n + 150, "shot", "older" + std::to_string(n) + ".png") +
          at(t + 200 * n + 150, "dump", "older" + std::to_string(n) + ".json");
  for (int n = 0; n < 3; ++n)
    ev += std::to_string(t + 1000 + 200 * n) + " wheel -120\n" +
          at(t + 1050 + 200 * n, "dump", "newer" + std::to_string(n) + ".json");
  ev += at(t + 1700, "shot", "back.png");
  HeadlessRun r = play(ev, uint32_t(t + 1800));
  ASSERT_EQ(r.engine->backlog.pages().counter(), 30);

  auto yellowText = [](const Bitmap& b) {
    int n = 0;
    for (int y = 460; y < 560; ++y)
      for (int x = 40; x < 400; ++x) {
        const Colour c = b.pixel(x, y);
        n += colourRed(c) > 200 && colourGreen(c) > 200 && colourBlue(c) < 80;
      }
    return n;
  };
  EXPECT_EQ(shot("now").pixel(400, 100), pageColour(30));
  EXPECT_EQ(yellowText(shot("now")), 0);
  for (int n = 0; n < 3; ++n) {
    const std::string name = "older" + std::to_string(n);
    EXPECT_EQ(number(name, "\"review\":"), 2 + n);
    EXPECT_EQ(number(name, "\"screenMode\":"), 9);
    // Depth d shows page 30 − d + 1 with its own background and its text in yellow.
    EXPECT_EQ(shot(name).pixel(400, 100), pageColour(29 - n)) << name;
    EXPECT_GT(yellowText(shot(name)), 30) << name;
  }
  EXPECT_EQ(number("newer0", "\"review\":"), 3);
  EXPECT_EQ(number("newer1", "\"review\":"), 2);
  EXPECT_EQ(number("newer2", "\"review\":"), 0);
  EXPECT_EQ(number("newer2", "\"screenMode\":"), 0);
  const Bitmap back = shot("back");
  EXPECT_EQ(back.pixel(400, 100), pageColour(30));
  EXPECT_EQ(yellowText(back), 0);
  EXPECT_EQ(r.engine->vars.s(Sys::FullScreenText), 0);
}

TEST_F(BacklogViewsGame, TheReviewGoesNoDeeperThanTwentyPagesOrThePagesRecorded) {
  for (const auto& [pages, deepest] : {std::pair{30, 20}, std::pair{5, 5}}) {
    makeGame(pagesScript(pages), {{"WHEEL_MODE", 0}});
    std::string ev;
    const int t = readPages(ev, pages) + 500;
    for (int n = 0; n < 25; ++n) ev += std::to_string(t + 100 * n) + " wheel 120\n";
    ev += at(t + 2600, "dump", "deep.json") + at(t + 2600, "shot", "deep.png");
    HeadlessRun r = play(ev, uint32_t(t + 2700));
    ASSERT_EQ(r.engine->backlog.pages().counter(), pages);
    EXPECT_EQ(number("deep", "\"review\":"), deepest) << pages << " pages";
    EXPECT_EQ(shot("deep").pixel(400, 100), pageColour(pages - deepest + 1)) << pages << " pages";
  }
  // With a single page there is no page before it to show.
  makeGame(pagesScript(1), {{"WHEEL_MODE", 0}});
  HeadlessRun r = play("600 wheel 120\n" + at(700, "dump", "one.json"), 800);
  EXPECT_EQ(number("one", "\"review\":"), 0);
  EXPECT_EQ(number("one", "\"screenMode\":"), 0);
}

TEST_F(BacklogViewsGame, WithoutAGameInProgressNoViewOpens) {
  makeGame(pagesScript(5).replace(0, 8, "!S028=0\n"), {{"WHEEL_MODE", 1}});
  std::string ev;
  const int t = readPages(ev, 5) + 300;
  ev += std::to_string(t) + " wheel 120\n" + std::to_string(t + 100) + " key Backspace\n" +
        std::to_string(t + 200) + " key W\n" + at(t + 300, "dump", "d.json");
  HeadlessRun r = play(ev, uint32_t(t + 400));
  EXPECT_FALSE(flag("d", "\"open\":"));
  EXPECT_FALSE(flag("d", "\"hidden\":"));
  EXPECT_EQ(number("d", "\"screenMode\":"), 0);
}

TEST_F(BacklogViewsGame, HidingTheWindowShowsTheSceneUntilTheNextClick) {
  makeGame(pagesScript(3), {});
  std::string ev;
  const int t = readPages(ev, 3) + 300;
  ev += at(t, "shot", "before.png") + std::to_string(t + 100) + " key W\n" +
        at(t + 200, "shot", "hidden.png") + at(t + 200, "dump", "hidden.json") +
        std::to_string(t + 300) + " click 300 300\n" + at(t + 400, "shot", "after.png") +
        at(t + 400, "dump", "after.json");
  HeadlessRun r = play(ev, uint32_t(t + 500));
  EXPECT_TRUE(flag("hidden", "\"hidden\":"));
  EXPECT_EQ(number("hidden", "\"screenMode\":"), 1);
  EXPECT_TRUE(shot("hidden") == r.engine->layers.scene);
  EXPECT_FALSE(shot("before") == shot("hidden"));
  EXPECT_FALSE(flag("after", "\"hidden\":"));
  EXPECT_TRUE(shot("after") == shot("before"));
  // The click restored the window; it did not also read the page away.
  EXPECT_EQ(r.engine->backlog.pages().counter(), 3);
}

TEST_F(BacklogViewsGame, ThePanicPictureCoversTheGameAndSilencesItUntilTheNextClick) {
  makeGame(pagesScript(2, "@seloop LOOP\n"), {{"RC_MODE", 4}});
  Bitmap panic(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      panic.setPixel(x, y, makeColour(uint8_t(x / 3), uint8_t(y / 2), 77));
  ASSERT_TRUE(writeFileAtomic(dir / "game" / "PANIC.BMP", encodeBmpPicture(panic)));
  std::string ev;
  const int t = readPages(ev, 2) + 1000;
  ev += at(t, "shot", "before.png") + std::to_string(t + 100) + " click 300 300 right\n" +
        at(t + 200, "shot", "panic.png") + at(t + 200, "dump", "panic.json") +
        std::to_string(t + 1200) + " click 300 300\n" + at(t + 1300, "shot", "after.png") +
        at(t + 1300, "dump", "after.json") + at(t + 2300, "wav", "mix.wav");
  HeadlessRun r = play(ev, uint32_t(t + 2400));
  EXPECT_TRUE(flag("panic", "\"panic\":"));
  const Bitmap shown = shot("panic");
  Bitmap expected(800, 600);
  expected.copyFrom(panic, {0, 0, 640, 480}, 0, 0);
  EXPECT_TRUE(shown == expected) << "the picture is not panic.bmp at its top-left on black";
  EXPECT_FALSE(flag("after", "\"panic\":"));
  EXPECT_TRUE(shot("after") == shot("before"));
  const auto m = mix("mix");
  ASSERT_FALSE(m.empty());
  EXPECT_GT(level(m, kLoopHz, t - 600, t), 1000) << "the loop did not play before";
  EXPECT_LT(level(m, kLoopHz, t + 150, t + 1150), 20) << "the sound was not paused";
  EXPECT_GT(level(m, kLoopHz, t + 1300, t + 2200), 1000) << "the sound did not come back";
  EXPECT_FALSE(r.engine->host.busy);
}

TEST_F(BacklogViewsGame, AMissingOrDamagedPanicPictureShowsBlackAndSaysSoOnce) {
  for (const bool damaged : {false, true}) {
    makeGame(pagesScript(2), {{"RC_MODE", 4}});
    if (damaged) {
      Bytes bmp = encodeBmpPicture(filled(100, 100, makeColour(9, 9, 9)));
      bmp.resize(bmp.size() / 2);
      ASSERT_TRUE(writeFileAtomic(dir / "game" / "panic.bmp", bmp));
    } else {
      std::filesystem::remove(dir / "game" / "panic.bmp");
    }
    std::string ev;
    const int t = readPages(ev, 2) + 300;
    ev += std::to_string(t) + " click 300 300 right\n" + at(t + 100, "shot", "panic.png");
    HeadlessRun r = play(ev, uint32_t(t + 200));
    EXPECT_TRUE(shot("panic") == filled(800, 600, 0)) << (damaged ? "damaged" : "missing");
    int lines = 0;
    for (const std::string& w : r.warnings) lines += w.find("panic.bmp") != std::string::npos;
    EXPECT_EQ(lines, 1) << (damaged ? "damaged" : "missing");
    EXPECT_TRUE(r.engine->backlogViews.panicShown());
  }
}

// The colour of a bar button's look as the screen shows it (the mask lets 255/256 through).
Colour shownLook(int look) {
  const Colour c = kLooks[look];
  return makeColour(uint8_t(colourRed(c) * 255 >> 8), uint8_t(colourGreen(c) * 255 >> 8),
                    uint8_t(colourBlue(c) * 255 >> 8));
}

// A page that waits for ever: the bar is shown and every click is offered to it first.
const char* kWaitingPage = "!S028=1\n@cv V1\nbar page\n\\\n!V001=1\n\\\n";

TEST_F(BacklogViewsGame, EachBarButtonLightsUnderThePointerAndDoesItsAction) {
  makeGame("!S028=1\nbar page\n:l\n!V001=V001+1\n\\\n@go l\n", {}, true);
  const std::string x = std::to_string(kBarX);
  auto yOf = [](int y) { return std::to_string(y); };
  std::string ev = at(500, "shot", "rest.png") + "600 move " + x + " " + yOf(kSkipY) + "\n" +
                   at(700, "shot", "hover.png") + at(700, "dump", "hover.json");
  // Skip on (its button keeps the on look), then a click stops it again.
  ev += "800 click " + x + " " + yOf(kSkipY) + "\n" + at(850, "dump", "skip.json") +
        "900 move 300 300\n" + at(1000, "shot", "skipping.png") + "1100 click 300 300\n";
  // Auto on at the default level 4, and off by its button again.
  ev += "1300 click " + x + " " + yOf(kAutoY) + "\n" + at(1400, "dump", "auto.json") +
        at(1400, "shot", "auto.png") + "1500 click " + x + " " + yOf(kAutoY) + "\n" +
        at(1600, "dump", "autooff.json");
  // Quick save writes slot 99 (its notice takes a while); quick load asks first.
  ev += "1700 click " + x + " " + yOf(kQuickSaveY) + "\n" + "4200 click " + x + " " +
        yOf(kQuickLoadY) + "\n" + at(4300, "dump", "ask.json") + "4400 click 10 300 right\n";
  // Hide, and a click brings the window back; the backlog, and a right click closes it.
  ev += "4600 click " + x + " " + yOf(kHideY) + "\n" + at(4700, "dump", "hide.json") +
        "4800 click 300 300\n" + "4900 click " + x + " " + yOf(kBacklogY) + "\n" +
        at(5000, "dump", "backlog.json") + "5100 click 300 300 right\n" +
        at(5200, "dump", "end.json");
  HeadlessRun r = play(ev, 5300);

  // The hover look, in the pixels and in S060.
  const int skipPixelY = kSkipY + 2;
  EXPECT_EQ(shot("rest").pixel(kBarX, skipPixelY), shownLook(0));
  EXPECT_EQ(shot("hover").pixel(kBarX, skipPixelY), shownLook(1));
  EXPECT_EQ(s("hover", 60), 1);
  EXPECT_EQ(s("skip", 60), 2);
  EXPECT_EQ(shot("skipping").pixel(kBarX, skipPixelY), shownLook(2));
  EXPECT_EQ(r.engine->wait.skipMode, SkipMode::Off);

  const int last = s("hover", 27);  // the level auto mode comes back at
  ASSERT_GE(last, 1);
  EXPECT_EQ(s("auto", 26), last);
  EXPECT_EQ(s("auto", 61), 2);
  EXPECT_EQ(shot("auto").pixel(kBarX, kAutoY + 2), shownLook(2));
  EXPECT_EQ(s("autooff", 26), 0);
  EXPECT_EQ(s("autooff", 27), last);

  EXPECT_TRUE(std::filesystem::exists(dir / "saves" / "save" / "save99.dat"));
  EXPECT_EQ(r.engine->host.promptKind, PromptKind::None);  // answered いいえ
  EXPECT_TRUE(flag("hide", "\"hidden\":"));
  EXPECT_TRUE(flag("backlog", "\"open\":"));
  EXPECT_FALSE(flag("end", "\"open\":"));
  EXPECT_FALSE(flag("end", "\"hidden\":"));
  // The clicks on the bar after auto mode went off did not read a page away.
  EXPECT_EQ(r.engine->vars.v(1), number("autooff", "\"V\":[0,"));
}

TEST_F(BacklogViewsGame, QuickLoadFromTheBarAsksAndLoadsSlot99OnlyOnYes) {
  // Saved on the first page; on the second page quick load asks, and only はい loads it back.
  for (const bool yes : {true, false}) {
    makeGame(kWaitingPage, {}, true);
    const std::string x = std::to_string(kBarX);
    const std::string answer = yes ? "3500 click 330 205\n" : "3500 click 330 205 right\n";
    const std::string ev = "500 click " + x + " " + std::to_string(kQuickSaveY) + "\n" +
                           "3000 click 300 300\n" + at(3100, "dump", "second.json") +
                           "3200 click " + x + " " + std::to_string(kQuickLoadY) + "\n" +
                           "3400 move 330 205\n" + answer + at(6000, "dump", "after.json");
    HeadlessRun r = play(ev, 6100);
    EXPECT_EQ(number("second", "\"V\":[0,"), 1);
    EXPECT_EQ(number("after", "\"V\":[0,"), yes ? 0 : 1) << (yes ? "yes" : "no");
    EXPECT_EQ(r.engine->host.promptKind, PromptKind::None);
  }
}

TEST_F(BacklogViewsGame, FunctionKeysRunTheirActionsWithTheirRefusals) {
  struct Case {
    const char* key;
    int permission;  // S000
    const char* check;
  };
  const Case cases[] = {
      {"F2", 1, "dialog"},  {"F3", 0, "dialog"},  {"F3", 1, "no dialog"}, {"F4", 0, "backlog"},
      {"F5", 0, "skip"},    {"F7", 0, "auto"},    {"F9", 0, "ask"},       {"F9", 2, "no ask"},
      {"F10", 0, "hidden"}, {"F11", 0, "review"}, {"F12", 0, "slot 99"},  {"F12", 1, "no slot 99"},
  };
  for (const Case& c : cases) {
    std::string main = "!S000=" + std::to_string(c.permission) + "\n" + pagesScript(3);
    makeGame(main, {}, true);
    std::filesystem::remove_all(dir / "saves");
    std::string ev;
    const int t = readPages(ev, 3) + 300;
    ev += std::to_string(t) + " key " + c.key + "\n" + std::to_string(t + 50) + " answer close\n" +
          at(t + 100, "dump", "k.json");
    HeadlessRun r = play(ev, uint32_t(t + 200));
    const std::string what = std::string(c.key) + " with S000=" + std::to_string(c.permission);
    const std::string check = c.check;
    if (check == "dialog" || check == "no dialog")
      EXPECT_EQ(r.platform->pendingAnswers(), check == "dialog" ? 0u : 1u) << what;
    else if (check == "backlog")
      EXPECT_TRUE(flag("k", "\"open\":")) << what;
    else if (check == "skip")
      EXPECT_EQ(s("k", 60), 2) << what;
    else if (check == "auto")
      EXPECT_TRUE(s("k", 26) > 0 && s("k", 26) == s("k", 27)) << what;
    else if (check == "ask" || check == "no ask")
      EXPECT_EQ(r.engine->host.promptKind == PromptKind::QuickLoad, check == "ask") << what;
    else if (check == "hidden")
      EXPECT_TRUE(flag("k", "\"hidden\":")) << what;
    else if (check == "review")
      EXPECT_EQ(number("k", "\"review\":"), 2) << what;
    else
      EXPECT_EQ(std::filesystem::exists(dir / "saves" / "save" / "save99.dat"), check == "slot 99")
          << what;
  }
}

TEST_F(BacklogViewsGame, TheAutoGaugeSetsTheLevelByClickAndBySlowerAndFasterKeys) {
  makeGame(kWaitingPage, {}, true);
  struct Step {
    std::string event;
    int level;
  };
  // From level 4: the gauge's segment rows, its ends, and the F8 (slower) and F6 (faster) keys,
  // which act only while the level is 1–10.
  const Step steps[] = {
      {"click 780 " + std::to_string(420 + 8 * 9 + 3), 10},
      {"key F8", 11},
      {"key F8", 11},
      {"click 780 405", 10},
      {"key F6", 9},
      {"click 780 420", 1},
      {"key F6", 1},
      {"click 780 405", 1},
      {"click 780 547", 16},
      {"click 780 560", 16},
  };
  std::string ev = "400 key Space\n";  // auto mode at level 4
  int t = 600;
  for (size_t i = 0; i < std::size(steps); ++i, t += 200)
    ev += std::to_string(t) + " " + steps[i].event + "\n" +
          at(t + 100, "dump", "g" + std::to_string(i) + ".json") +
          at(t + 100, "shot", "g" + std::to_string(i) + ".png");
  HeadlessRun r = play(ev, uint32_t(t));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const std::string name = "g" + std::to_string(i);
    EXPECT_EQ(s(name, 26), steps[i].level) << steps[i].event;
    // The gauge shows 17 − level segments of 6 rows each.
    const Bitmap g = shot(name);
    int rows = 0;
    for (int y = 400; y < 550; ++y) rows += g.pixel(780, y) == kSegment;
    EXPECT_EQ(rows, 6 * (17 - steps[i].level)) << steps[i].event;
  }
  // Auto mode off: the gauge gives the scene back.
  EXPECT_EQ(r.engine->vars.s(Sys::LastAutoLevel), 16);
}

}  // namespace
}  // namespace zorvel::test
