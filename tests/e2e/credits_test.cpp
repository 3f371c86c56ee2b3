// The closing credits on the headless platform and its virtual clock: the credits roll's fades
// against the blend formula, its text layout and timing, the staff scroll's pace and how a click or
// a close ends it, and the side roll's column, edge fades and left part.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "base/png_io.h"
#include "base/sjis.h"
#include "e2e/e2e_support.h"
#include "graphics/layers.h"
#include "platform/event_script.h"
#include "platform/freetype_glyph_source.h"
#include "script/commands/commands.h"
#include "state/system_variables.h"

namespace zorvel::test {
namespace {

constexpr int kW = 800, kH = 600;

Bitmap gradientPicture(int variant) {
  Bitmap b(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      b.setPixel(x, y,
                 makeColour(uint8_t((x * 255 / (kW - 1) + variant * 90) & 255),
                            uint8_t((y * 255 / (kH - 1) + variant * 40) & 255),
                            uint8_t(((x / 40 + y / 40) % 2 == 0 ? 160 : 60) ^ (variant * 70))));
  return b;
}

Bitmap crop(const Bitmap& b, Rect r) {
  Bitmap out(r.w, r.h);
  out.copyFrom(b, r, 0, 0);
  return out;
}

// What the picture area showed, present by present.
struct Shown {
  uint32_t time;
  Rect area;
  std::optional<Bitmap> picture;  // the whole picture area, when the test asked for it
};

class ProbePlatform final : public Platform {
 public:
  explicit ProbePlatform(HeadlessOptions o) : inner_(std::move(o)) {}
  HeadlessPlatform& inner() { return inner_; }

  std::vector<Shown> presents;
  // Which presents keep a copy of the picture (by index); none when empty.
  std::function<bool(size_t index, Rect area)> capture;
  // Called after each present (by index), e.g. to scribble on the engine's picture area.
  std::function<void(size_t index)> afterPresent;
  std::vector<bool> frozen;  // every tool strip freeze, in order

  uint32_t ticks() override { return inner_.ticks(); }
  void sleep(uint32_t ms) override { inner_.sleep(ms); }
  void attach(EngineHandlers& h) override { inner_.attach(h); }
  int run() override { return inner_.run(); }
  void processMessages() override { inner_.processMessages(); }
  void requestClose() override { inner_.requestClose(); }
  void present(const Bitmap& paintBox, Rect area) override {
    inner_.present(paintBox, area);
    Shown s{inner_.ticks(), area, std::nullopt};
    const size_t index = presents.size();
    if (capture && capture(index, area)) s.picture = inner_.shownPicture();
    presents.push_back(std::move(s));
    if (afterPresent) afterPresent(index);
  }
  void setCaption(std::string_view s) override { inner_.setCaption(s); }
  void setWindowOffset(int dx, int dy) override { inner_.setWindowOffset(dx, dy); }
  void setDisplayKind(DisplayKind k) override { inner_.setDisplayKind(k); }
  DisplayKind displayKind() const override { return inner_.displayKind(); }
  int desktopWidth() const override { return inner_.desktopWidth(); }
  void setPointerPosition(int x, int y) override { inner_.setPointerPosition(x, y); }
  void pointerPosition(int& x, int& y) const override { inner_.pointerPosition(x, y); }
  void setMenuItem(MenuItem i, MenuItemState s) override { inner_.setMenuItem(i, s); }
  void openPopupMenu(int x, int y) override { inner_.openPopupMenu(x, y); }
  void closePopupMenu() override { inner_.closePopupMenu(); }
  void setToolStripVisible(bool v) override { inner_.setToolStripVisible(v); }
  void setToolStripFrozen(bool f) override {
    frozen.push_back(f);
    inner_.setToolStripFrozen(f);
  }
  MessageResult messageBox(std::string_view t, std::string_view c, MessageButtons b,
                           MessageIcon i) override {
    return inner_.messageBox(t, c, b, i);
  }
  void runModal(ModalDialog& d) override { inner_.runModal(d); }
  SoundDevice& sound() override { return inner_.sound(); }
  GlyphSource& glyphs() override { return inner_.glyphs(); }

 private:
  HeadlessPlatform inner_;
};

// A staff list of `n` numbered lines.
std::string staffLines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "スタッフ　" + std::to_string(i + 1) + "\n";
  return s;
}

// A game of two pictures and the given definition scripts.
fs::path makeGame(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& s) {
  GameBuilder g;
  g.script("_config", basicConfig());
  g.script("main", "テキスト\n");
  g.picture("A01", gradientPicture(0));
  g.picture("A02", gradientPicture(1));
  for (const auto& [name, text] : s) g.script(name, text);
  g.write(dir / "game");
  return dir / "game";
}

// The credits scripts most tests share, built once.
const fs::path& rollGame() {
  static TempDir dir;
  static const fs::path path = makeGame(
      dir.path(),
      {{"FADES",
        "*GRA A01,0\n*WIN 100,150,500,450\n*CENTER XY\n灯台守の手紙\nおわり\n*PUT 1\n*ERA 1\n"},
       {"TOPLEFT", "*GRA A01,0\n*WIN 100,150,500,450\n*CENTER\nStaff\n*PUT 0\n"},
       {"TWOBLOCKS", "*GRA A01,0\nFirst block\nmore of it\n*PUT 0\n*ERA 0\nSecond\n*PUT 0\n"},
       {"ONEBLOCK", "*GRA A01,0\nSecond\n*PUT 0\n"},
       {"WAITLONG", "*RESET\n*WAIT 300\nText\n*PUT 0\n"},
       {"endroll", "20\nA01,0\nA02,10\n*\n" + staffLines(3) + "*\n"}});
  return path;
}

constexpr Rect kDefaultPanel{200, 200, 400, 400};
constexpr Rect kStaffArea{270, 20, 420, 560};

bool sameRect(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

class CreditsGame : public ::testing::Test {
 protected:
  // The faces are left to the glyph source's mapping, as in the window.
  void start(const fs::path& game, const std::string& events = "") {
    HeadlessOptions o;
    if (!events.empty()) {
      EventScriptResult r = parseEventScript(events);
      ASSERT_TRUE(r.error.empty()) << r.error;
      o.events = std::move(r.events);
    }
    platform = std::make_unique<ProbePlatform>(std::move(o));
    EngineOptions eo;
    eo.gameDir = game;
    eo.saveDir = dir.path();
    eo.settingsFile = dir / "settings.ini";
    engine = std::make_unique<Engine>(*platform, eo);
    ASSERT_TRUE(engine->startUp());
  }
  CommandContext& c() { return engine->commandContext(); }
  uint32_t now() { return platform->ticks(); }
  const Bitmap& shown() { return platform->inner().shownPicture(); }
  // The presents from index `from` on that showed `area`.
  std::vector<const Shown*> presentsOf(Rect area, size_t from = 0) {
    std::vector<const Shown*> out;
    for (size_t i = from; i < platform->presents.size(); ++i)
      if (sameRect(platform->presents[i].area, area)) out.push_back(&platform->presents[i]);
    return out;
  }
  std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempDir dir;
  std::unique_ptr<ProbePlatform> platform;
  std::unique_ptr<Engine> engine;
};

// ---- The credits roll ----

// Checks the frames of one fade against (top · a + under · (256 − a)) >> 8 at its first, middle
// and last frame, a growing by 8 per 30 ms frame.
void expectFade(const std::vector<const Shown*>& frames, const Bitmap& top, const Bitmap& under,
                Rect area) {
  ASSERT_EQ(frames.size(), 32u);  // a = 0, 8, …, 248
  for (size_t k = 1; k < frames.size(); ++k) EXPECT_EQ(frames[k]->time - frames[k - 1]->time, 30u);
  for (size_t k : {size_t(0), size_t(16), size_t(31)}) {
    ASSERT_TRUE(frames[k]->picture);
    const Bitmap got = crop(*frames[k]->picture, area);
    const int a = 8 * int(k);
    size_t wrong = 0;
    for (size_t i = 0; i < got.bytes().size(); ++i)
      if (got.bytes()[i] != uint8_t((top.bytes()[i] * a + under.bytes()[i] * (256 - a)) >> 8))
        ++wrong;
    EXPECT_EQ(wrong, 0u) << "frame " << k;
  }
}

TEST_F(CreditsGame, PutThenEraseFadesTheTextInAndOutAndLeavesTheScene) {
  start(rollGame(), "300 dump " + (dir / "during.json").string() + "\n");
  const Rect panel{100, 150, 400, 300};
  platform->capture = [&](size_t, Rect area) { return sameRect(area, panel); };
  const size_t first = platform->presents.size();
  EXPECT_EQ(rollCommand(c(), "FADES"), CommandResult::EndStep);

  const Bitmap scene = crop(gradientPicture(0), panel);
  const std::vector<const Shown*> frames = presentsOf(panel, first);
  // The fade in, the panel put on the layer, the fade out.
  ASSERT_EQ(frames.size(), 32u + 1 + 32u);
  ASSERT_TRUE(frames[32]->picture);
  const Bitmap withText = crop(*frames[32]->picture, panel);
  expectFade({frames.begin(), frames.begin() + 32}, withText, scene, panel);
  expectFade({frames.begin() + 33, frames.end()}, scene, withText, panel);

  // The text: white letters over their black copy, centred both ways in the panel.
  int minX = panel.w, maxX = -1, minY = panel.h, maxY = -1, white = 0, black = 0;
  for (int y = 0; y < panel.h; ++y)
    for (int x = 0; x < panel.w; ++x) {
      if (withText.pixel(x, y) == scene.pixel(x, y)) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      white += withText.pixel(x, y) == makeColour(255, 255, 255) ? 1 : 0;
      black += withText.pixel(x, y) == 0 ? 1 : 0;
    }
  EXPECT_GT(white, 200);
  EXPECT_GT(black, 50);
  EXPECT_NEAR((minX + maxX) / 2.0, panel.w / 2.0 + 1, 6);
  EXPECT_NEAR((minY + maxY) / 2.0, panel.h / 2.0 + 1, 8);

  // While it ran the dump named the credits mode; afterwards the screen is the scene again and
  // play goes on in game mode.
  EXPECT_NE(readFile(dir / "during.json").find("\"screenMode\":3"), std::string::npos);
  EXPECT_EQ(shown(), gradientPicture(0));
  EXPECT_EQ(engine->layers.screen, gradientPicture(0));
  EXPECT_EQ(engine->host.screenMode, ScreenMode::Game);
  writePng(dir / "fade_middle.png", *frames[16]->picture);
}

TEST_F(CreditsGame, CenterWithoutLettersStartsAtThePanelsTopLeft) {
  start(rollGame());
  rollCommand(c(), "TOPLEFT");
  const Rect panel{100, 150, 400, 300};
  const Bitmap inPanel = crop(shown(), panel);
  const Bitmap scene = crop(gradientPicture(0), panel);
  int minX = panel.w, minY = panel.h, maxY = -1;
  for (int y = 0; y < panel.h; ++y)
    for (int x = 0; x < panel.w; ++x)
      if (inPanel.pixel(x, y) != scene.pixel(x, y))
        minX = std::min(minX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  EXPECT_LE(minX, 4);
  EXPECT_LE(minY, 10);
  EXPECT_LT(maxY, 32 + 2);  // one line, its black copy two pixels lower
  // Nothing outside the panel changed.
  Bitmap outside = shown();
  outside.copyFrom(gradientPicture(0), panel, panel.x, panel.y);
  EXPECT_EQ(outside, gradientPicture(0));
}

TEST_F(CreditsGame, ASecondTextBlockReplacesTheFirst) {
  start(rollGame());
  rollCommand(c(), "ONEBLOCK");
  const Bitmap alone = shown();
  ASSERT_NE(alone, gradientPicture(0));
  const size_t first = platform->presents.size();
  platform->capture = [&](size_t, Rect area) { return sameRect(area, kDefaultPanel); };
  rollCommand(c(), "TWOBLOCKS");
  const std::vector<const Shown*> puts = presentsOf(kDefaultPanel, first);
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_NE(*puts[0]->picture, alone);  // the first block showed
  EXPECT_EQ(shown(), alone);            // and the second alone replaced it
}

TEST_F(CreditsGame, WaitCountsFromTheResetWhateverCameBetween) {
  struct Case {
    std::string between;
    uint32_t ms;  // from the start to the PUT after the WAIT
    bool exact;   // the WAIT decides the time (else the commands between took longer)
  } cases[] = {
      {"*RESET\n*GRA A02,2\n*WAIT 30\n", 3000, true},  // the fade takes about a second
      {"*RESET\n*GRA A02,2\n*GRA A01,2\n*GRA A02,2\n*GRA A01,2\n*WAIT 30\n", 3000, false},
      {"*WAIT 30\n", 0, true},                    // before any RESET there is nothing to wait from
      {"*HOOK\n*WAIT 5\n*WAIT 5\n", 1000, true},  // a WAIT is the next one's reference
  };
  for (const Case& k : cases) {
    TempDir game;
    start(makeGame(game.path(), {{"TIMED", k.between + "*PUT 0\n"}}));
    const uint32_t t0 = now();
    const size_t first = platform->presents.size();
    rollCommand(c(), "TIMED");
    const std::vector<const Shown*> put = presentsOf(kDefaultPanel, first);
    ASSERT_EQ(put.size(), 1u) << k.between;
    if (k.exact) {
      EXPECT_EQ(put[0]->time - t0, k.ms) << k.between;
    } else {
      EXPECT_GT(put[0]->time - t0, k.ms) << k.between;
    }
  }
}

TEST_F(CreditsGame, AConfirmedCloseEndsTheRollAndARefusedOneLetsItGoOn) {
  for (const char* answer : {"ok", "cancel"}) {
    start(rollGame(), std::string("500 answer ") + answer + "\n500 close\n");
    const uint32_t t0 = now();
    const size_t first = platform->presents.size();
    rollCommand(c(), "WAITLONG");  // waits 30 s before its PUT
    const bool confirmed = std::string(answer) == "ok";
    EXPECT_EQ(platform->inner().messageBoxes(), 1) << answer;
    if (confirmed) {
      EXPECT_LE(now() - t0, 600u);
      EXPECT_TRUE(presentsOf(kDefaultPanel, first).empty());
    } else {
      EXPECT_EQ(now() - t0, 30000u);
      EXPECT_EQ(presentsOf(kDefaultPanel, first).size(), 1u);
    }
  }
}

TEST_F(CreditsGame, MissingCreditsScriptDoesNothing) {
  start(rollGame());
  const size_t first = platform->presents.size();
  EXPECT_EQ(rollCommand(c(), "NOSUCH"), CommandResult::EndStep);
  EXPECT_EQ(platform->presents.size(), first);
  EXPECT_EQ(engine->host.screenMode, ScreenMode::Game);
}

// ---- The staff scroll ----

TEST_F(CreditsGame, TenStaffLinesShowTheirFinalPictureAtOnce) {
  TempDir game;
  start(makeGame(game.path(), {{"sroll", staffLines(10) + "}\nnot shown\n"}}));
  engine->vars.setS(Sys::RequestedMusic, 7);
  const size_t freezes = platform->frozen.size();
  const uint32_t t0 = now();
  const size_t first = platform->presents.size();
  EXPECT_EQ(srollCommand(c(), ""), CommandResult::EndStep);
  EXPECT_EQ(now(), t0);
  EXPECT_EQ(presentsOf(kStaffArea, first).size(), 1u);

  // White text in the top 240 rows of the area; black everywhere else.
  int lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Colour p = shown().pixel(x, y);
      const bool inText = x >= 270 && x < 690 && y >= 20 && y < 260;
      if (!inText) {
        ASSERT_EQ(p, 0u) << x << "," << y;
      } else {
        lit += p != 0 ? 1 : 0;
        ASSERT_EQ(colourRed(p), colourBlue(p));  // grey levels of white on black
      }
    }
  EXPECT_GT(lit, 10 * 100);
  // The music stopped, the menus came back, play goes on.
  EXPECT_EQ(engine->vars.s(Sys::RequestedMusic), 0);
  ASSERT_GT(platform->frozen.size(), freezes + 1);
  EXPECT_EQ(platform->frozen[freezes], true);
  EXPECT_EQ(platform->frozen.back(), false);
  EXPECT_EQ(engine->host.screenMode, ScreenMode::Game);
  writePng(dir / "staff10.png", shown());
}

TEST_F(CreditsGame, ALongStaffScrollMovesAPixelPerFrameUntilItEndsOrIsStopped) {
  struct Case {
    const char* name;
    bool e999;
    std::string events;  // at 3 s
    bool stops;
  } cases[] = {
      {"a click without E999", false, "3000 click 400 300\n", false},
      {"a click with E999", true, "3000 click 400 300\n", true},
      {"a refused close", false, "3000 answer cancel\n3000 close\n", true},
  };
  TempDir game;
  const fs::path path = makeGame(game.path(), {{"sroll", staffLines(40) + "}\n"}});
  std::optional<Bitmap> finalPicture;
  for (const Case& k : cases) {
    start(path, "1500 dump " + (dir / "scroll.json").string() + "\n" + k.events);
    engine->vars.e.set(999, k.e999);
    const uint32_t t0 = now();
    const size_t first = platform->presents.size();
    size_t staffFrames = 0;
    platform->capture = [&](size_t, Rect area) {
      if (!sameRect(area, kStaffArea)) return false;
      ++staffFrames;
      return staffFrames == 11 || staffFrames == 12;
    };
    srollCommand(c(), "");
    const std::vector<const Shown*> frames = presentsOf(kStaffArea, first);
    // 40 lines are 960 rows: 720 frames scroll them up to the last 240, then the final picture.
    const uint32_t last = 24 * 40 - 240;
    if (k.stops) {
      EXPECT_LT(frames.size(), 3000u / 30 + 3) << k.name;
      EXPECT_LE(now() - t0, 3000u + 30) << k.name;
    } else {
      EXPECT_EQ(frames.size(), last + 1) << k.name;
      EXPECT_EQ(now() - t0, last * 30) << k.name;
    }
    for (size_t i = 1; i + 1 < frames.size(); ++i)
      ASSERT_EQ(frames[i]->time - frames[i - 1]->time, 30u) << k.name << " frame " << i;
    // Frame 11 is frame 10 moved up by one row.
    const Bitmap a = crop(*frames[10]->picture, kStaffArea);
    const Bitmap b = crop(*frames[11]->picture, kStaffArea);
    EXPECT_NE(a, b);
    EXPECT_EQ(crop(b, {0, 0, 420, 559}), crop(a, {0, 1, 420, 559})) << k.name;
    // However it ended, the last picture is the same.
    if (!finalPicture) finalPicture = shown();
    EXPECT_EQ(shown(), *finalPicture) << k.name;
    EXPECT_NE(readFile(dir / "scroll.json").find("\"screenMode\":5"), std::string::npos);
    EXPECT_EQ(engine->host.screenMode, ScreenMode::Game);
  }
}

// ---- The side roll ----

TEST_F(CreditsGame, SideRollColumnFadesAndLeftPartFollowTheirRules) {
  start(rollGame());
  bgCommand(c(), "A01");
  // The screen holds more than the background (as a message window or a sprite would).
  engine->layers.screen.fillRect({20, 430, 760, 160}, makeColour(16, 24, 48));
  presentScreen(*platform, engine->layers);
  const Rect left{0, 0, 544, 600};
  const Bitmap bareLeft = crop(engine->layers.background, left);
  ASSERT_NE(crop(shown(), left), bareLeft);
  const Colour scribble = makeColour(12, 34, 56);
  const std::set<size_t> wanted = {0,   20,  64,  65,  80,  100, 101, 130, 160,
                                   161, 200, 250, 290, 291, 300, 301, 320, 347};
  const size_t first = platform->presents.size();
  platform->capture = [&](size_t i, Rect) { return i >= first && wanted.count(i - first) != 0; };
  // Paint over the left part after some frames: only the frames that copy the background put it
  // back (the first 65, and 130 after the frame where y is 32 × 10).
  platform->afterPresent = [&](size_t i) {
    if (i >= first && (i - first == 100 || i - first == 150 || i - first == 300))
      engine->layers.paintBox.fillRect(left, scribble);
  };
  EXPECT_EQ(specialCommand(c(), "5"), CommandResult::EndStep);
  platform->afterPresent = nullptr;

  const std::vector<const Shown*> frames = presentsOf(kScreenRect, first);
  const int lines = 3, end = 32 * lines + 600;
  ASSERT_EQ(frames.size(), size_t(end / 2));
  for (size_t k = 1; k < frames.size(); ++k) ASSERT_EQ(frames[k]->time - frames[k - 1]->time, 20u);

  auto leftOf = [&](size_t k) { return crop(*frames[k]->picture, left); };
  Bitmap scribbled(544, 600);
  scribbled.fill(scribble);
  EXPECT_EQ(leftOf(0), bareLeft);
  EXPECT_EQ(leftOf(101), scribbled);
  EXPECT_EQ(leftOf(130), scribbled);
  EXPECT_EQ(leftOf(160), scribbled);
  EXPECT_EQ(leftOf(161), bareLeft);
  EXPECT_EQ(leftOf(291), bareLeft);
  EXPECT_EQ(leftOf(301), scribbled);

  // The column: frame k shows the text picture's rows 2k … 2k + 599 from its x = 64. Rows
  // 128–351 and 480–599 show it as it is, in two colours; the rows above 128 and from 352 to 479
  // turn each lit pixel into the grey of their distance from the edge.
  std::map<int, std::vector<uint8_t>> text;  // text picture row → its 256 blue bytes
  auto column = [&](size_t k, int r) { return frames[k]->picture->row(r) + 3 * 544; };
  for (size_t k : wanted)
    for (int r = 0; r < 600; ++r) {
      if (r < 128 || (r >= 352 && r < 480)) continue;
      const uint8_t* row = column(k, r);
      std::vector<uint8_t> blue(256);
      for (int x = 0; x < 256; ++x) {
        ASSERT_TRUE(row[3 * x] == 0 || row[3 * x] == 255) << k << " " << r;
        ASSERT_TRUE(row[3 * x] == row[3 * x + 1] && row[3 * x] == row[3 * x + 2]);
        blue[size_t(x)] = row[3 * x];
      }
      const int t = 2 * int(k) + r;
      auto [it, added] = text.emplace(t, blue);
      if (!added) {
        ASSERT_EQ(it->second, blue) << "text row " << t;
      }
    }
  int lit = 0, fadedChecked = 0;
  for (const auto& [t, blue] : text) {
    for (uint8_t b : blue) lit += b != 0 ? 1 : 0;
    if (t < 600 || t >= end) {
      EXPECT_EQ(*std::max_element(blue.begin(), blue.end()), 0) << t;
    }
  }
  EXPECT_GT(lit, 500);
  for (size_t k : wanted)
    for (int r = 0; r < 480; ++r) {
      int level;
      if (r < 128)
        level = 2 * r;
      else if (r >= 352)
        level = 2 * (479 - r);
      else
        continue;
      auto it = text.find(2 * int(k) + r);
      if (it == text.end()) continue;
      const uint8_t* row = column(k, r);
      for (int x = 0; x < 256; ++x) {
        const int want = it->second[size_t(x)] != 0 ? level : 0;
        ASSERT_EQ(row[3 * x], want) << "frame " << k << " row " << r << " x " << x;
        fadedChecked += want != 0 ? 1 : 0;
      }
    }
  EXPECT_GT(fadedChecked, 200);
  writePng(dir / "side_roll.png", *frames[200]->picture);
}

TEST_F(CreditsGame, QuitStopsTheSideRoll) {
  start(rollGame(), "1000 quit\n");
  const size_t first = platform->presents.size();
  const uint32_t t0 = now();
  specialCommand(c(), "5");
  EXPECT_LE(now() - t0, 1000u + 20);
  EXPECT_LE(presentsOf(kScreenRect, first).size(), 1000u / 20 + 1);
}

TEST(CreditsFaces, GoThroughTheMessageTextsFaceMapping) {
  EXPECT_EQ(ipaFamilyFor(sjisToUtf8(kCreditsFace)), "IPAMincho");
  EXPECT_EQ(ipaFamilyFor(sjisToUtf8(kStaffScrollFace)), "IPAGothic");
}

}  // namespace
}  // namespace zorvel::test
