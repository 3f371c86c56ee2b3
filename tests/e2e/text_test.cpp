// The message display end to end on the headless platform: pages of speech and narration, the
// name colour carried into the text, wrapping and hanging, ruby, pauses and delays, page waits,
// the automatic mode's countdown and the click-wait indicator, checked through the engine's state
// and the frames shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "e2e/e2e_support.h"
#include "platform/freetype_glyph_source.h"
#include "text/glyph_renderer.h"

namespace zorvel::test {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Window at (20, 430), text origin (50, 464), 12 × 30 pitch, 40 bytes a row; the plate at
// (30, 396); the indicator at (740, 560), 8 frames of 24 × 24 changing every 4 ticks.
std::string textConfig() {
  return "TITLE:テキスト\n"
         "MAKER_REG:Software\\ZorvelTest\n"
         "GAME_ID:text\n"
         "FONT_NAME:ＭＳ ゴシック\n"
         "FONT_SIZE:19\n"
         "TXW_OFS_X:20\nTXW_OFS_Y:430\nTXW_SIZE_X:760\nTXW_SIZE_Y:160\n"
         "TX_OFS_X:30\nTX_OFS_Y:34\nTX_PITCH_X:12\nTX_PITCH_Y:30\nMOJI_MAX_X:40\nMOJI_MAX_Y:4\n"
         "TX2_OFS_X:60\nTX2_OFS_Y:50\nTX2_PITCH_X:12\nTX2_PITCH_Y:32\nMOJI_MAX2_X:56\nMOJI_MAX2_Y:"
         "16\n"
         "NP_SZ_X:200\nNP_SZ_Y:36\nNP_OFS_X:30\nNP_OFS_Y:396\n"
         "CLICK_WAIT_OFS_X:740\nCLICK_WAIT_OFS_Y:560\nCLICK_WAIT_SIZE_X:24\nCLICK_WAIT_SIZE_Y:24\n"
         "CLICK_WAIT_PAT:8\nCLICK_WAIT_TIMING:2\n"
         "TXW_COLOR_R:16\nTXW_COLOR_G:24\nTXW_COLOR_B:48\nTXW_ALPHA:160\nTXW_ALPHA2:200\n"
         "NAME:1,湊,8CG\n"
         "END\n";
}

constexpr Colour kMinatoColour = makeColour(0x80, 0xC0, 0xFF);  // "8CG"

Colour indicatorFrameColour(int frame) {
  return makeColour(uint8_t(20 + 30 * frame), 200, uint8_t(250 - 25 * frame));
}

// Eight solid frames side by side over their full masks.
Bitmap clickWaitFrames() {
  Bitmap b(8 * 24, 48);
  for (int f = 0; f < 8; ++f) {
    b.fillRect(Rect{24 * f, 0, 24, 24}, indicatorFrameColour(f));
    b.fillRect(Rect{24 * f, 24, 24, 24}, makeColour(255, 255, 255));
  }
  return b;
}

// What a fully opaque pixel of colour c becomes on any background: c · 255 >> 8 per byte.
Colour opaque(Colour c) {
  auto k = [](uint8_t v) { return uint8_t((unsigned(v) * 255) >> 8); };
  return makeColour(k(colourRed(c)), k(colourGreen(c)), k(colourBlue(c)));
}

std::string sj(const std::string& utf8) { return sjisFromUtf8Literal(utf8); }

class TextGame {
 public:
  explicit TextGame(const std::string& mainScript) {
    Bitmap frame(760, 160);
    frame.fill(makeColour(255, 255, 255));
    GameBuilder()
        .script("_config", textConfig())
        .script("main", mainScript)
        .picture("sys_tw1", frame)
        .picture("sys_clickw", clickWaitFrames())
        .write(dir_ / "game");
  }
  HeadlessRun run(uint32_t until, const std::string& events = "") const {
    HeadlessRunOptions o;
    o.until = until;
    o.events = events;
    o.fontFile = kFont;
    o.settingsFile = dir_ / "settings.ini";
    return runHeadless(dir_ / "game", o);
  }
  // The first time in [lo, hi] at which `reached` holds (it must stay true once it does).
  uint32_t firstTime(uint32_t lo, uint32_t hi,
                     const std::function<bool(const HeadlessRun&)>& reached,
                     const std::string& events = "") const {
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      if (reached(run(mid, events)))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

 private:
  TempDir dir_;
};

int charCount(const HeadlessRun& r) { return r.engine->text.charactersOnPage(); }
const TextGridBytes& gridText(const HeadlessRun& r) { return r.engine->text.state().grid.text; }
std::string gridRow(const HeadlessRun& r, int row) {
  const auto& bytes = gridText(r)[size_t(row)];
  std::string s(bytes.begin(), bytes.end());
  return s.substr(0, s.find_last_not_of('\0') + 1);
}
// A grid row with its NUL gaps shown as blanks (the indent leaves two).
std::string rowWithGaps(const HeadlessRun& r, int row) {
  std::string s = gridRow(r, row);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

bool fontPresent() { return std::filesystem::exists(kFont); }

// With ZORVEL_TEXT_SHOTS set to a directory, frames are kept there for a person to look at.
void keepShot(const HeadlessRun& r, const std::string& name) {
  if (const char* dir = std::getenv("ZORVEL_TEXT_SHOTS"))
    r.platform->writeShot(std::filesystem::path(dir) / (name + ".png"));
}

TEST(TextDisplayE2E, SpeechPageWrapsHangsAndCarriesTheSpeakersColour) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  // 「 + 19 kana fill columns 0..38, 。 reaches column 40 and hangs, と wraps to row 2.
  const std::string speech = "「あいうえおかきくけこさしすせそたちつて。とな」";
  TextGame game(">湊\n" + speech + "\n\\\n今日は晴れ。\n\\\n");
  HeadlessRun page = game.run(1500);
  Engine& e = *page.engine;
  EXPECT_EQ(e.wait.waitState, WaitState::PageEnd);
  EXPECT_EQ(gridRow(page, 0), sj("湊"));
  EXPECT_EQ(gridRow(page, 1), sj("「あいうえおかきくけこさしすせそたちつて。"));
  EXPECT_EQ(rowWithGaps(page, 2), "  " + sj("とな」"));
  EXPECT_EQ(uint32_t(e.vars.s(37)), kMinatoColour);
  EXPECT_EQ(charCount(page), 24);
  keepShot(page, "speech_page");

  // The frame: the window background with the plate and every glyph at its formula position,
  // drawn by a renderer of our own in the speaker's colour.
  FreeTypeGlyphSource source(kFont);
  GlyphRenderer r(source);
  r.setFont(FontRequest{"", 19, false});
  Bitmap expected = page.platform->shownPicture();
  const Bitmap& window = e.windowGraphics.windowBackground();
  ASSERT_EQ(window.width(), 760);
  expected.copyFrom(window, Rect{0, 0, 760, 160}, 20, 430);
  Bitmap plate = e.windowGraphics.namePlateBackground();
  ASSERT_EQ(plate.width(), 200);
  r.drawTextString(sj("湊"), 4, plate, 0, 2, 12, kMinatoColour);
  expected.copyFrom(plate, Rect{0, 0, 200, 36}, 30, 396);
  r.setTextColourValue(kMinatoColour);
  const std::string row1 = sj("「あいうえおかきくけこさしすせそたちつて。"), row2 = sj("とな」");
  for (size_t i = 0; i < row1.size(); i += 2) {
    ASSERT_TRUE(r.renderCharacter(row1.substr(i, 2)));
    r.drawGlyph(expected, 50 + int(i) * 12, 464 + 30);
  }
  for (size_t i = 0; i < row2.size(); i += 2) {
    ASSERT_TRUE(r.renderCharacter(row2.substr(i, 2)));
    r.drawGlyph(expected, 50 + int(i + 2) * 12, 464 + 60);
  }
  // The text and plate area (the quick buttons and the indicator sit further right).
  Bitmap shownPart(680, 194), expectedPart(680, 194);
  shownPart.copyFrom(page.platform->shownPicture(), Rect{20, 396, 680, 194}, 0, 0);
  expectedPart.copyFrom(expected, Rect{20, 396, 680, 194}, 0, 0);
  EXPECT_TRUE(shownPart == expectedPart);
  // Text pixels at full coverage carry the speaker's colour.
  int inColour = 0;
  for (int y = 494; y < 560; ++y)
    for (int x = 50; x < 600; ++x)
      inColour += page.platform->shownPicture().pixel(x, y) == opaque(kMinatoColour);
  EXPECT_GT(inColour, 100);

  // After the click the window clears; narration starts indented at column 2, in white.
  HeadlessRun next = game.run(2500, "1500 click 400 300\n");
  EXPECT_EQ(next.engine->wait.waitState, WaitState::PageEnd);
  EXPECT_EQ(rowWithGaps(next, 1), "  " + sj("今日は晴れ。"));
  EXPECT_EQ(gridRow(next, 2), "");
  EXPECT_EQ(uint32_t(next.engine->vars.s(37)), makeColour(255, 255, 255));
  keepShot(next, "narration_page");
  int white = 0, speakerColoured = 0;
  for (int y = 494; y < 530; ++y)
    for (int x = 50; x < 600; ++x) {
      const Colour c = next.platform->shownPicture().pixel(x, y);
      white += c == makeColour(254, 254, 254);
      speakerColoured += c == opaque(kMinatoColour);
    }
  EXPECT_GT(white, 30);
  EXPECT_EQ(speakerColoured, 0);
}

TEST(TextDisplayE2E, PausesWaitTheirTicksBetweenCharacters) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  struct Case {
    const char* line;
    int ticks;  // expected wait between the first and the second character
  } cases[] = {{"あい", 0}, {"あ%5い", 5}, {"あ[wait 20]い", 20}, {"あ%い", 10}};
  for (const Case& c : cases) {
    TextGame game(std::string(c.line) + "\n\\\n");
    const uint32_t first =
        game.firstTime(0, 3000, [](const HeadlessRun& r) { return charCount(r) >= 1; });
    const uint32_t second =
        game.firstTime(0, 3000, [](const HeadlessRun& r) { return charCount(r) >= 2; });
    const int gap = int(second - first);
    // One idle pass (20 ms) without a pause; with one, the ticks run on the 55 ms timer.
    EXPECT_GE(gap, c.ticks * 55 - 55 + 20) << c.line << " gap " << gap;
    EXPECT_LE(gap, c.ticks * 55 + 55 + 20) << c.line << " gap " << gap;
    EXPECT_EQ(gridRow(game.run(3000), 1).substr(2), sj("あい")) << c.line;
  }
}

TEST(TextDisplayE2E, DelayZeroShowsWholeLinesAtOnce) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  TextGame fast("[delay 0]あいうえお\nかきくけこ\n\\\n");
  const uint32_t first =
      fast.firstTime(0, 2000, [](const HeadlessRun& r) { return charCount(r) >= 1; });
  EXPECT_EQ(charCount(fast.run(first)), 5);
  EXPECT_EQ(charCount(fast.run(first + 25)), 10);
  EXPECT_EQ(rowWithGaps(fast.run(first + 25), 2), "  " + sj("かきくけこ"));

  TextGame normal("あいうえお\nかきくけこ\n\\\n");
  const uint32_t start =
      normal.firstTime(0, 2000, [](const HeadlessRun& r) { return charCount(r) >= 1; });
  EXPECT_EQ(charCount(normal.run(start)), 1);
}

TEST(TextDisplayE2E, PageWaitMarks) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  // ▼ waits and drops the rest of its line; the click clears the window.
  TextGame page("あい▼うえ\nお\n\\\n");
  HeadlessRun atMark = page.run(1000);
  EXPECT_EQ(atMark.engine->wait.waitState, WaitState::PageEnd);
  EXPECT_EQ(rowWithGaps(atMark, 1), "  " + sj("あい"));
  HeadlessRun after = page.run(2000, "1000 click 400 300\n");
  EXPECT_EQ(rowWithGaps(after, 1), "  " + sj("お"));
  EXPECT_EQ(charCount(after), 1);

  // 〓 waits without clearing; the rest of its line follows on the same page.
  TextGame hold("あい〓うえ\n\\\n");
  HeadlessRun atHold = hold.run(1000);
  EXPECT_EQ(atHold.engine->wait.waitState, WaitState::SamePage);
  EXPECT_EQ(charCount(atHold), 2);
  HeadlessRun released = hold.run(2000, "1000 click 400 300\n");
  EXPECT_EQ(released.engine->wait.waitState, WaitState::PageEnd);
  EXPECT_EQ(rowWithGaps(released, 1), "  " + sj("あいうえ"));
  EXPECT_EQ(charCount(released), 4);
}

TEST(TextDisplayE2E, AutomaticModeWaitsByThePagesLength) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  // Level 8 and 100 characters: 100 / (28 − 8) + 2·8 + 2 = 23 ticks.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += char('a' + i % 26);
  TextGame game("!S026=8\n" + hundred + "\n\\\n" + "next\n\\\n");
  // Where the step is: the page-wait line starts at byte 8 + 101, the line after it at 111.
  auto lineStart = [](const HeadlessRun& r) { return r.engine->scripts.run().lineStart; };
  const uint32_t waiting =
      game.firstTime(0, 20000, [&](const HeadlessRun& r) { return lineStart(r) >= 109; });
  HeadlessRun atWait = game.run(waiting), before = game.run(waiting - 1);
  ASSERT_EQ(atWait.engine->wait.waitState, WaitState::PageEnd);
  ASSERT_EQ(charCount(atWait), 100);
  // The countdown starts at 23; a timer tick may already have come after the pass that began it.
  const int ticksSince = int(atWait.engine->host.timerTicks - before.engine->host.timerTicks);
  EXPECT_LE(ticksSince, 1);
  EXPECT_EQ(atWait.engine->wait.autoWaitTicks + ticksSince, 23);
  const uint32_t released =
      game.firstTime(waiting, 20000, [&](const HeadlessRun& r) { return lineStart(r) >= 111; });
  // Released on the 23rd tick after the wait began; the next line is read at the next pass.
  const int gap = int(released - waiting);
  EXPECT_GE(gap, 22 * 55) << gap;
  EXPECT_LE(gap, 23 * 55 + 4 * 8 + 15) << gap;
  HeadlessRun next = game.run(released);
  EXPECT_EQ(rowWithGaps(next, 1).substr(0, 3), "  n");
}

TEST(TextDisplayE2E, ClickWaitIndicatorAnimates) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  TextGame game("あい\n\\\n");
  const uint32_t waiting = game.firstTime(
      0, 2000, [](const HeadlessRun& r) { return r.engine->wait.waitState == WaitState::PageEnd; });
  std::vector<int> frames;
  for (int k = 1; k <= 20; ++k) {
    HeadlessRun r = game.run(waiting + uint32_t(k * 55));
    const Colour shown = r.platform->shownPicture().pixel(752, 572);
    int frame = -1;
    for (int f = 0; f < 8; ++f)
      if (shown == opaque(indicatorFrameColour(f))) frame = f;
    ASSERT_GE(frame, 0) << "tick " << k;
    frames.push_back(frame);
  }
  // Frames advance one at a time, each held for 4 ticks (CLICK_WAIT_TIMING 2), wrapping after 8.
  int changes = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    const int step = (frames[i] - frames[i - 1] + 8) % 8;
    ASSERT_LE(step, 1) << i;
    if (step == 1) {
      ++changes;
      if (changes > 1) {
        // A full run of four since the previous change.
        size_t runStart = i;
        while (runStart > 0 && frames[runStart - 1] == frames[i - 1]) --runStart;
        EXPECT_EQ(i - runStart, 4u) << i;
      }
    }
  }
  EXPECT_GE(changes, 4);
}

TEST(TextDisplayE2E, RubyIsDrawnAboveTheNextCharacterOnly) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  // A line first, so the window is already shown when the ruby comes (a first character would
  // clear the window over it).
  TextGame withRuby("あ\n<かん>漢字\n\\\n"), plain("あ\n漢字\n\\\n");
  HeadlessRun a = withRuby.run(1500), b = plain.run(1500);
  EXPECT_EQ(gridText(a), gridText(b));
  EXPECT_EQ(charCount(a), 3);
  keepShot(a, "ruby");
  // Ruby at x = 2·12 + 30 + 20 + 3 = 77, y = 2·30 + 34 + 430 − 7 = 517, 9 pixels high.
  int differing = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      if (a.platform->shownPicture().pixel(x, y) == b.platform->shownPicture().pixel(x, y))
        continue;
      ++differing;
      EXPECT_TRUE(x >= 77 && x < 77 + 2 * 9 + 2 && y >= 517 && y < 517 + 12) << x << "," << y;
    }
  EXPECT_GT(differing, 10);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

TEST(TextDisplayE2E, FullScreenLayoutShowsTheSpeakerLineAtOnceOnItsOwnRow) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  TextGame game("@mode 1\n>湊さん\n「こんにちは」\n\\\n@mode 1\n\\\n");
  const uint32_t first =
      game.firstTime(0, 5000, [](const HeadlessRun& r) { return charCount(r) >= 1; });
  HeadlessRun named = game.run(first);
  EXPECT_EQ(named.engine->vars.s(150), 1);
  EXPECT_EQ(charCount(named), 3);  // the whole name in one step
  EXPECT_EQ(gridRow(named, 0), sj("湊さん"));

  HeadlessRun page = game.run(5000);
  EXPECT_EQ(page.engine->wait.waitState, WaitState::PageEnd);
  EXPECT_EQ(gridRow(page, 0), sj("湊さん"));
  EXPECT_EQ(gridRow(page, 1), sj("「こんにちは」"));  // no indent in this layout
  keepShot(page, "full_screen");
  // Ink lies at the layout's origin rows (60, 50) and (60, 82), nowhere in the window's place.
  auto inkIn = [&](Rect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        n += page.platform->shownPicture().pixel(x, y) == makeColour(254, 254, 254);
    return n;
  };
  EXPECT_GT(inkIn(Rect{60, 50, 3 * 24, 35}), 20);
  EXPECT_GT(inkIn(Rect{60, 82, 7 * 24, 35}), 20);
  EXPECT_EQ(inkIn(Rect{0, 400, 800, 200}), 0);

  // "mode 1" again changes nothing but the colour: the page stays.
  HeadlessRun again = game.run(8000, "5000 click 400 300\n");
  EXPECT_EQ(again.engine->vars.s(150), 1);
  EXPECT_EQ(again.engine->wait.waitState, WaitState::PageEnd);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

TEST(TextDisplayE2E, RowsPastTheGridAreCountedButNeverStored) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  // The first line ends on row 2 and seventeen empty lines take the cursor to row 19, the grid's
  // last; the wrapped text goes on to rows 20 and 21, which the grid does not have.
  std::string script = "あ\n" + std::string(17, '\n');
  for (int i = 0; i < 50; ++i) script += "い";
  TextGame game(script + "\n\\\n");
  HeadlessRun r = game.run(4000);
  EXPECT_EQ(r.engine->wait.waitState, WaitState::PageEnd);
  EXPECT_EQ(charCount(r), 51);
  EXPECT_EQ(r.engine->text.textRow(), 22);
  // Row 19 holds the 19 characters that fit (columns 2..38), nothing went anywhere else.
  EXPECT_EQ(rowWithGaps(r, 19), "  " + sj("いいいいいいいいいいいいいいいいいいい"));
  for (int row = 2; row < 19; ++row) EXPECT_EQ(gridRow(r, row), "") << row;
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

TEST(TextDisplayE2E, SpeakerColourComesFromAnExactNameMatch) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  struct Case {
    const char* name;
    Colour colour;
  } cases[] = {
      {"湊", kMinatoColour},
      {"湊 ", makeColour(255, 255, 255)},  // a trailing blank is another name
      {"ミナト", makeColour(255, 255, 255)},
  };
  for (const Case& c : cases) {
    TextGame game(std::string(">") + c.name + "\n[col 3]あい\n\\\n");
    HeadlessRun r = game.run(1500);
    EXPECT_EQ(uint32_t(r.engine->vars.s(37)), c.colour) << c.name;
    int inColour = 0;
    for (int y = 494; y < 530; ++y)
      for (int x = 50; x < 120; ++x)
        inColour += r.platform->shownPicture().pixel(x, y) == opaque(c.colour);
    EXPECT_GT(inColour, 10) << c.name;
    // The colour tag is kept for saving but neither applied nor put in the grid.
    EXPECT_EQ(r.engine->text.state().colourNumber, 3);
    EXPECT_EQ(r.engine->text.state().grid.colours[1][2], 0);
  }
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A repaint draws the page again from the grid: the same picture as the characters drawn one by
// one, the speaker's colour taken again from the plate, wide-spaced characters with their gaps.
TEST(TextDisplayE2E, RedrawGivesThePageAsItWasDrawn) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  TextGame game(">湊\n「あいうえおかきくけこさしすせそたちつて。とな」\n今日は[2]晴れ。\n\\\n");
  HeadlessRun page = game.run(2000);
  Engine& e = *page.engine;
  ASSERT_EQ(e.wait.waitState, WaitState::PageEnd);
  const Bitmap drawn = e.layers.screen;
  e.vars.setS(37, int32_t(makeColour(1, 2, 3)));
  e.text.repaintMessageWindow();
  EXPECT_TRUE(e.layers.screen == drawn);
  // A row limit at the top of the int range walks the whole grid row.
  e.definition.textColumns = INT32_MAX;
  e.text.repaintMessageWindow();
  EXPECT_TRUE(e.layers.screen == drawn);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A size changed in the settings reaches the next glyph the font renders, the cache not yet
// rebuilt: what is cached keeps its old size until then.
TEST(TextDisplayE2E, GlyphsFollowTheSizeSettingAsTheyAreRendered) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  TextGame game("あ\n\\\n");
  HeadlessRun page = game.run(1000);
  Engine& e = *page.engine;
  ASSERT_EQ(e.wait.waitState, WaitState::PageEnd);
  FreeTypeGlyphSource source(kFont);
  GlyphRenderer at19(source), at28(source);
  at19.setFont(FontRequest{"", 19, false});
  at28.setFont(FontRequest{"", 28, false});
  at19.setCacheEnabled(false);
  at28.setCacheEnabled(false);
  e.settings.fontSize = 28;
  for (const char* utf8 : {"唖", "あ"}) {
    const std::string ch = sj(utf8);
    e.text.outputCharacter(ch);
    GlyphRenderer& reference = std::string(utf8) == "唖" ? at28 : at19;  // あ is cached at 19
    ASSERT_TRUE(reference.renderCharacter(ch));
    EXPECT_TRUE(e.text.renderer().currentCell() == reference.currentCell()) << utf8;
  }
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// The colour in force when the story begins is white: a page drawn into a window that was opened
// by a command (not by the text) looks exactly like the same page after a window clear.
TEST(TextDisplayE2E, FirstPageIsWhiteFromItsFirstCharacter) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  const std::string line = "今日は晴れ。\n\\\n";
  TextGame game("@bg S888\n@win_open\n" + line + line);
  const Rect textArea{50, 494, 600, 36};
  auto textPixels = [&](const HeadlessRun& r) {
    Bitmap part(textArea.w, textArea.h);
    part.copyFrom(r.platform->shownPicture(), textArea, 0, 0);
    return part;
  };
  auto whitePixels = [](const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == makeColour(254, 254, 254);
    return n;
  };
  HeadlessRun first = game.run(1500);
  ASSERT_EQ(first.engine->wait.waitState, WaitState::PageEnd);
  ASSERT_EQ(charCount(first), 6);
  keepShot(first, "first_page");
  const Bitmap firstText = textPixels(first);
  EXPECT_GT(whitePixels(firstText), 30);

  HeadlessRun second = game.run(3000, "1500 click 400 300\n");
  ASSERT_EQ(second.engine->wait.waitState, WaitState::PageEnd);
  ASSERT_EQ(charCount(second), 6);
  EXPECT_TRUE(textPixels(second) == firstText);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// Skipping passes every page wait: 〓 and "=" go on on the same page, the others clear it first.
// Ctrl is pressed before the story starts or while the first wait is pending; "break" ends the
// skip so that the page it reaches stays to be looked at.
TEST(TextDisplayE2E, SkipModePassesEveryWait) {
  if (!fontPresent()) GTEST_SKIP() << "pinned font missing";
  struct Case {
    std::string script;
    uint32_t ctrlAt;
    int pendingState;  // the wait pending when Ctrl goes down (0: none yet)
    std::vector<std::string> rows;
  } cases[] = {
      // 〓 at a line's start drops the rest of it, as it does when waiting for a click.
      {"あ〓い\nう〓\n〓え\n@break\nお\n\\\n", 10, 0, {"あい", "う", "お"}},
      {"あ\n=\nい\n@break\nう\n\\\n", 1000, 2, {"あ", "い", "う"}},
      {"あ〓い\n@break\nう\n\\\n", 1000, 2, {"あい", "う"}},
      {"あ\n\\\nい\n@break\nう\n\\\n", 1000, 1, {"い", "う"}},
      {"あ▼\nい\n@break\nう\n\\\n", 1000, 1, {"い", "う"}},
      {"あ\n~\nい\n@break\nう\n\\\n", 1000, 4, {"い", "う"}},
      {"あ\n+\nい\n@break\nう\n\\\n", 1000, 5, {"い", "う"}},
  };
  for (const Case& c : cases) {
    TextGame game(c.script);
    if (c.pendingState != 0) {
      ASSERT_EQ(game.run(c.ctrlAt).engine->wait.waitState, WaitState(c.pendingState)) << c.script;
    }
    HeadlessRun r = game.run(3000, std::to_string(c.ctrlAt) + " keydown Ctrl\n");
    EXPECT_EQ(r.engine->wait.waitState, WaitState::PageEnd) << c.script;
    EXPECT_EQ(r.engine->wait.skipMode, SkipMode::Off) << c.script;  // ended by "break"
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(rowWithGaps(r, int(i) + 1), "  " + sj(c.rows[i])) << c.script << " row " << i + 1;
    EXPECT_EQ(gridRow(r, int(c.rows.size()) + 1), "") << c.script;
  }
}

}  // namespace
}  // namespace zorvel::test
