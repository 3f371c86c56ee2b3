// The picture viewer played through headless: pictures seen in one run unlock their gallery items
// in the next (save0.dat), the gallery page shows its plates and percentage, an item's pictures
// come in order with a tall one panned, the page and viewer buttons switch, a scene replay comes
// back to its viewer and page, and the music player plays, stops and resumes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_game.h"
#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"
#include "formats/wav_file.h"
#include "state/system_variables.h"

namespace zorvel::test {
namespace {

constexpr int kRate = 44100;
constexpr int kThumbW = 160, kThumbH = 120;
constexpr int kDigitW = 24, kDigitH = 40;
constexpr int kPerX = 560, kPerY = 24;
struct Pos {
  int x, y;
};
constexpr Pos kItems[] = {{80, 130}, {320, 130}, {560, 130}};

const Colour kPageTop = makeColour(18, 22, 44), kPageBottom = makeColour(40, 30, 70);
const Colour kPlate = makeColour(70, 70, 78);
const Colour kPlate2 = makeColour(230, 200, 60);
constexpr int kPlate2Mask = 96;
const Colour kDigit = makeColour(250, 240, 200);

// What a masked blend leaves: (background · (255 − m) + picture · m) >> 8 per byte.
Colour blend(Colour bg, Colour pic, int m) {
  auto b = [&](uint8_t a, uint8_t p) { return uint8_t((a * (255 - m) + p * m) >> 8); };
  return makeColour(b(colourRed(bg), colourRed(pic)), b(colourGreen(bg), colourGreen(pic)),
                    b(colourBlue(bg), colourBlue(pic)));
}

Colour cgColour(int n) {
  static const Colour c[] = {makeColour(200, 60, 60),  makeColour(60, 180, 80),
                             makeColour(0, 0, 0),      makeColour(60, 90, 210),
                             makeColour(200, 120, 40), makeColour(150, 60, 180),
                             makeColour(40, 170, 170)};
  return c[n - 1];
}

Colour scale(Colour c, int num, int den) {
  auto s = [&](uint8_t v) { return uint8_t(std::min(255, v * num / den)); };
  return makeColour(s(colourRed(c)), s(colourGreen(c)), s(colourBlue(c)));
}

void frame(Bitmap& b, Rect r, Colour c, int width) {
  b.fillRect(Rect{r.x, r.y, r.w, width}, c);
  b.fillRect(Rect{r.x, r.y + r.h - width, r.w, width}, c);
  b.fillRect(Rect{r.x, r.y, width, r.h}, c);
  b.fillRect(Rect{r.x + r.w - width, r.y, width, r.h}, c);
}

// A button with an arrow (dir −1 left, +1 right) or a cross (0).
void button(Bitmap& b, Rect r, int dir, bool lit) {
  const Colour face = lit ? makeColour(120, 140, 220) : makeColour(60, 70, 120);
  b.fillRect(r, face);
  frame(b, r, lit ? makeColour(240, 240, 255) : makeColour(150, 160, 210), 2);
  const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  const Colour ink = makeColour(240, 240, 250);
  for (int i = -10; i <= 10; ++i) {
    if (dir == 0) {
      b.fillRect(Rect{cx + i - 1, cy + i - 1, 3, 3}, ink);
      b.fillRect(Rect{cx - i - 1, cy + i - 1, 3, 3}, ink);
    } else {
      const int len = 10 - std::abs(i);
      b.fillRect(Rect{dir > 0 ? cx - 6 : cx + 6 - len, cy + i, len, 1}, ink);
    }
  }
}

struct Layout {
  std::vector<std::pair<Pos, Colour>> thumbs;
  bool pageButtons = true;
  bool viewerButtons = true;
};

// The normal and the pointed-at look of a page: thumbnails framed on a gradient, the buttons.
Bitmap pagePicture(const Layout& layout, bool lit) {
  Bitmap b(800, 600);
  for (int y = 0; y < 600; ++y) {
    auto mix = [&](uint8_t a, uint8_t c) { return uint8_t(a + (c - a) * y / 599); };
    b.fillRect(Rect{0, y, 800, 1}, makeColour(mix(colourRed(kPageTop), colourRed(kPageBottom)),
                                              mix(colourGreen(kPageTop), colourGreen(kPageBottom)),
                                              mix(colourBlue(kPageTop), colourBlue(kPageBottom))));
  }
  b.fillRect(Rect{0, 80, 800, 2}, makeColour(120, 110, 170));
  for (const auto& [p, c] : layout.thumbs) {
    b.fillRect(Rect{p.x, p.y, kThumbW, kThumbH}, lit ? scale(c, 4, 3) : c);
    frame(b, Rect{p.x - 4, p.y - 4, kThumbW + 8, kThumbH + 8},
          lit ? makeColour(255, 255, 255) : makeColour(140, 130, 190), 3);
  }
  button(b, Rect{20, 530, 100, 50}, -1, lit);
  button(b, Rect{680, 530, 100, 50}, 1, lit);
  button(b, Rect{680, 16, 100, 50}, 0, lit);
  if (layout.pageButtons)
    for (int n = 0; n < 2; ++n) {
      b.fillRect(Rect{340 + 80 * n, 540, 40, 40},
                 lit ? makeColour(200, 190, 250) : makeColour(90, 80, 140));
      frame(b, Rect{340 + 80 * n, 540, 40, 40}, makeColour(220, 220, 240), 2);
    }
  if (layout.viewerButtons)
    for (int d = 0; d < 3; ++d) {
      const Rect r{200 + 150 * d, 460, 100, 40};
      b.fillRect(r, lit ? makeColour(90, 150, 120) : makeColour(50, 90, 70));
      frame(b, r, makeColour(170, 220, 190), 2);
    }
  return b;
}

// A half-split plate: colour on the left, one mask value on the right, with a lock-like bar.
Bitmap plate(Colour c, int mask) {
  Bitmap b(2 * kThumbW, kThumbH);
  b.fillRect(Rect{0, 0, kThumbW, kThumbH}, c);
  b.fillRect(Rect{kThumbW / 2 - 20, kThumbH / 2 - 6, 40, 12}, scale(c, 2, 3));
  b.fillRect(Rect{kThumbW, 0, kThumbW, kThumbH},
             makeColour(uint8_t(mask), uint8_t(mask), uint8_t(mask)));
  return b;
}

// Seven segments per digit: which are lit, a to g.
constexpr const char* kSegments[] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                     "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
bool segmentPixel(int d, int x, int y) {
  const std::string s = kSegments[d];
  auto on = [&](char seg) { return s.find(seg) != std::string::npos; };
  const bool top = y >= 4 && y < 8, mid = y >= 18 && y < 22, bottom = y >= 32 && y < 36;
  const bool left = x >= 4 && x < 8, right = x >= 16 && x < 20, across = x >= 4 && x < 20;
  const bool upper = y >= 4 && y < 22, lower = y >= 18 && y < 36;
  return (on('a') && top && across) || (on('g') && mid && across) ||
         (on('d') && bottom && across) || (on('f') && left && upper) ||
         (on('b') && right && upper) || (on('e') && left && lower) || (on('c') && right && lower);
}
Bitmap digits() {
  Bitmap b(2 * kDigitW, 10 * kDigitH);
  for (int d = 0; d < 10; ++d)
    for (int y = 0; y < kDigitH; ++y)
      for (int x = 0; x < kDigitW; ++x) {
        const bool lit = segmentPixel(d, x, y);
        b.setPixel(x, d * kDigitH + y, kDigit);
        b.setPixel(kDigitW + x, d * kDigitH + y, lit ? 0xFFFFFFu : 0u);
      }
  return b;
}

// The digit a percentage cell shows (by its lit segments), or −1 for an empty cell.
int digitIn(const Bitmap& shot, int x0, int y0) {
  for (int d = 0; d < 10; ++d) {
    bool all = true;
    for (int y = 0; y < kDigitH && all; ++y)
      for (int x = 0; x < kDigitW && all; ++x)
        all = (shot.pixel(x0 + x, y0 + y) == blend(0, kDigit, 255)) == segmentPixel(d, x, y);
    if (all) return d;
  }
  return -1;
}

// The tall picture: every row says which row it is.
Bitmap tallPicture() {
  Bitmap b(800, 1000);
  for (int y = 0; y < 1000; ++y)
    b.fillRect(Rect{0, y, 800, 1}, makeColour(uint8_t(y & 255), uint8_t(y >> 8), 90));
  return b;
}
int rowOf(Colour c) { return colourRed(c) | (colourGreen(c) << 8); }

std::string viewScript() {
  return ":VIEW_0\n{\nM1:200,460,300,500\nM2:350,460,450,500\nM3:500,460,600,500\n}\n"
         ":VIEW_1\n{\nTYPE:0\nSET:2\nMUSIC:0\nGRA:G1N,G1H\nPLATE:PLATE\nPLATE2:PLATE2\n"
         "THM_SIZE:160,120\nPREV:20,530,120,580\nNEXT:680,530,780,580\nEXIT:680,16,780,66\n"
         "PER_NUM:DIGITS\nPER_POS:560,24\nP0:340,540,380,580\nP1:420,540,460,580,0,99,1\n"
         "1:80,130\n2:320,130\n3:560,130\n}\n"
         "{\n1:CG01,CG02,CG03\n2:CG04\n3:CG05,CG06\n}\n"
         "{\nGRA:G2N,G2H\n1:CG07\n}\n"
         ":VIEW_2\n{\nTYPE:1\nSET:2\nGRA:G3N,G3H\nTHM_SIZE:160,120\nPLATE:PLATE\n"
         "PREV:20,530,120,580\nNEXT:680,530,780,580\nEXIT:680,16,780,66\n"
         "CAPTION:200,300,600,340\n1:80,130\n2:320,130\n}\n"
         "{\n1:5,SC01,はじまりの場面\n2:6,SC02,まだ見ていない\n}\n"
         "{\n1:5,SC01:PART2,つづきの場面\n}\n"
         ":VIEW_3\n{\nTYPE:3\nSET:1\nGRA:G4N,G4H\nTHM_SIZE:160,120\n"
         "PREV:20,530,120,580\nNEXT:680,530,780,580\nEXIT:680,16,780,66\n"
         "1:80,130\n2:320,130\n}\n{\n}\n"
         ":VIEW_5\n{\nTYPE:0\nSET:1\nGRA:G1N,G1H\nPLATE:PLATE\nTHM_SIZE:160,120\n"
         "PER_NUM:DIGITS\nPER_POS:560,24\nEXIT:680,16,780,66\n1:80,130\n2:320,130\n}\n"
         "{\n1:CG01,CG02,CG03\n2:CG04\n}\n"
         ":VIEW_6\n{\nTYPE:2\nSET:1\nMUSIC:2\nGRA:G4N,G4H\nTHM_SIZE:160,120\n"
         "EXIT:680,16,780,66\n1:80,130\n2:320,130\n}\n{\n1:A\n2:B\n}\n";
}

class ViewerGame : public ::testing::Test {
 protected:
  void writeGame(const std::string& mainScript) {
    GameBuilder g;
    g.script("_config", basicConfig())
        .script("main", mainScript)
        .script("view", viewScript())
        .script("SC01",
                "!V002=V002+1\n@vend\n@end\n:PART2\n!V003=V003+1\n回想の場面。\n\\\n@vend\n")
        .script("SC02", "@vend\n");
    for (int n = 1; n <= 7; ++n) {
      Bitmap cg(800, 600);
      cg.fill(cgColour(n));
      cg.fillRect(Rect{100, 100, 600, 400}, scale(cgColour(n), 3, 4));
      char name[8];
      std::snprintf(name, sizeof name, "CG%02d", n);
      g.picture(name, n == 3 ? tallPicture() : cg);
    }
    const Layout gallery0{
        {{kItems[0], cgColour(1)}, {kItems[1], cgColour(4)}, {kItems[2], cgColour(5)}}};
    const Layout gallery1{{{kItems[0], cgColour(7)}}};
    const Layout scenes{
        {{kItems[0], makeColour(170, 90, 60)}, {kItems[1], makeColour(80, 110, 150)}}, false};
    const Layout music{
        {{kItems[0], makeColour(200, 170, 60)}, {kItems[1], makeColour(90, 180, 200)}}, false};
    const std::pair<const char*, const Layout*> pages[] = {
        {"G1", &gallery0}, {"G2", &gallery1}, {"G3", &scenes}, {"G4", &music}};
    for (const auto& [stem, layout] : pages) {
      g.picture(std::string(stem) + "N", pagePicture(*layout, false));
      g.picture(std::string(stem) + "H", pagePicture(*layout, true));
    }
    g.picture("PLATE", plate(kPlate, 255))
        .picture("PLATE2", plate(kPlate2, kPlate2Mask))
        .picture("DIGITS", digits());
    auto m1 = toneSamples(500, 30.0, 2, kRate, 8000), m2 = toneSamples(800, 30.0, 2, kRate, 8000);
    g.media(ArchiveId::Bgm, "M01", byteMusic(m1, 2, kRate, 0));
    g.media(ArchiveId::Bgm, "M02", byteMusic(m2, 2, kRate, 0));
    g.write(dir.path() / "game");
  }

  HeadlessRun play(const std::string& events, uint32_t until) {
    HeadlessRunOptions o;
    o.events = events;
    o.until = until;
    o.settingsFile = dir.path() / "settings.ini";
    return runHeadless(dir.path() / "game", o);
  }

  Bitmap shot(const std::string& name) {
    auto b = readPng(dir.path() / (name + ".png"));
    if (!b) throw std::runtime_error("no shot " + name);
    return *b;
  }
  std::string dump(const std::string& name) {
    auto b = readFile(dir.path() / (name + ".json"));
    return b ? std::string(b->begin(), b->end()) : std::string();
  }
  std::string at(int t, const std::string& what) { return std::to_string(t) + " " + what + "\n"; }
  std::string shotAt(int t, const std::string& name) {
    return at(t, "shot " + (dir.path() / (name + ".png")).string());
  }
  std::string dumpAt(int t, const std::string& name) {
    return at(t, "dump " + (dir.path() / (name + ".json")).string());
  }

  TempDir dir;
};

TEST_F(ViewerGame, UnlocksPersistAndEveryViewerWorks) {
  // First run: the story shows three of the pictures and loads the first scene, then closes.
  writeGame("@bg CG01\n@bg CG03\n@bg CG04\n@call SC01\n@sleep 100000\n");
  {
    HeadlessRun first = play(at(1500, "quit"), 2000);
    const auto& g = first.engine->vars.galleryFlags;
    EXPECT_TRUE(g.test(0) && g.test(2) && g.test(3));
    EXPECT_FALSE(g.test(1) || g.test(4) || g.test(5) || g.test(6));
    EXPECT_TRUE(first.engine->vars.e.test(5));
    EXPECT_FALSE(first.engine->vars.e.test(6));
  }

  // Second run: straight to the viewer; everything it knows came from save0.dat.
  writeGame("@viewer VIEW_1\n!V001=1\n@sleep 100000\n");
  std::string ev;
  ev += shotAt(300, "page");
  ev += at(350, "move 150 180") + shotAt(400, "hover");
  ev += at(450, "move 10 300") + shotAt(530, "fading") + shotAt(900, "faded");
  ev += at(1000, "click 150 180") + shotAt(1050, "pic1") + dumpAt(1050, "viewing");
  ev += at(1100, "click 150 180") + shotAt(1150, "pic2");
  ev += at(1200, "click 150 180") + shotAt(1250, "pic3");
  ev += at(1300, "click 150 180") + shotAt(1450, "panning") + shotAt(2100, "pic4");
  ev += at(2200, "click 150 180 right") + dumpAt(2250, "back");
  ev += at(2300, "click 730 555") + shotAt(2350, "page1") + dumpAt(2350, "page1");
  ev += at(2400, "click 150 180") + dumpAt(2450, "locked");
  ev += at(2460, "click 360 560") + dumpAt(2470, "p0") + at(2480, "click 440 560") +
        dumpAt(2490, "p1");
  ev += at(2500, "click 250 480") + dumpAt(2510, "m1") + at(2520, "click 400 480") +
        dumpAt(2550, "scenes");
  ev += at(2600, "move 150 180") + shotAt(2650, "caption");
  ev += at(2700, "click 150 180") + dumpAt(2900, "replayed");
  ev += at(3000, "click 730 555") + at(3100, "click 150 180") + dumpAt(3500, "replaying");
  ev += shotAt(3500, "replay");
  ev += at(3600, "menu EndRecollection") + dumpAt(3700, "returned");
  ev += at(3800, "click 550 480") + dumpAt(3900, "music");
  ev += at(4000, "click 150 180") + at(5000, "click 70 555") + at(6000, "click 730 555");
  ev += at(7000, "click 400 180") + shotAt(7500, "player") + at(8000, "click 730 40");
  ev += dumpAt(8300, "left") + at(8500, "wav " + (dir.path() / "mix.wav").string());
  HeadlessRun run = play(ev, 8600);

  // The page: item 1 partly seen (partial plate), item 2 complete (its own thumbnail), item 3
  // locked; 3 of 7 pictures seen is 42 %: no hundreds digit, then 4 and 2.
  const Bitmap page = shot("page");
  const Colour thumb1 = cgColour(1);
  EXPECT_EQ(page.pixel(90, 140), blend(thumb1, kPlate2, kPlate2Mask));
  EXPECT_EQ(page.pixel(330, 140), cgColour(4));
  EXPECT_EQ(page.pixel(570, 140), blend(0, kPlate, 255));
  EXPECT_EQ(digitIn(page, kPerX, kPerY), -1);
  EXPECT_EQ(digitIn(page, kPerX + kDigitW, kPerY), 4);
  EXPECT_EQ(digitIn(page, kPerX + 2 * kDigitW, kPerY), 2);

  // Pointing lights the item (its partial plate over the pointed-at look), leaving fades it back.
  const Bitmap hover = shot("hover"), fading = shot("fading"), faded = shot("faded");
  EXPECT_EQ(hover.pixel(90, 140), blend(scale(thumb1, 4, 3), kPlate2, kPlate2Mask));
  const int lit = colourRed(hover.pixel(90, 140)), normal = colourRed(page.pixel(90, 140));
  EXPECT_GT(colourRed(fading.pixel(90, 140)), normal);
  EXPECT_LT(colourRed(fading.pixel(90, 140)), lit);
  EXPECT_EQ(faded, page);

  // The item's seen pictures in order (the unseen second is passed over), wrapping; the tall
  // third first shows its bottom part, and on its next turn pans to the top in steps of 20.
  EXPECT_NE(dump("viewing").find("\"viewer\":{\"name\":\"VIEW_1\",\"page\":0,\"viewing\":true}"),
            std::string::npos);
  EXPECT_EQ(shot("pic1").pixel(400, 300), scale(cgColour(1), 3, 4));
  EXPECT_EQ(rowOf(shot("pic2").pixel(0, 0)), 400);
  EXPECT_EQ(rowOf(shot("pic2").pixel(0, 599)), 999);
  EXPECT_EQ(shot("pic3").pixel(400, 300), scale(cgColour(1), 3, 4));
  const int mid = rowOf(shot("panning").pixel(0, 0));
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 400);
  EXPECT_EQ(mid % 20, 0);
  EXPECT_EQ(rowOf(shot("pic4").pixel(0, 0)), 0);

  // Right click: the page again. NEXT: page 1, whose only item is locked and does not react.
  EXPECT_NE(dump("back").find("\"page\":0,\"viewing\":false"), std::string::npos);
  EXPECT_NE(dump("page1").find("\"page\":1,\"viewing\":false"), std::string::npos);
  EXPECT_EQ(shot("page1").pixel(90, 140), blend(0, kPlate, 255));
  EXPECT_NE(dump("locked").find("\"page\":1,\"viewing\":false"), std::string::npos);
  // Page buttons: P0 to page 0, P1 (target 1) to page 1; the open viewer's own button is inert.
  EXPECT_NE(dump("p0").find("\"page\":0"), std::string::npos);
  EXPECT_NE(dump("p1").find("\"page\":1"), std::string::npos);
  EXPECT_NE(dump("m1").find("\"name\":\"VIEW_1\",\"page\":1"), std::string::npos);
  EXPECT_NE(dump("scenes").find("\"name\":\"VIEW_2\",\"page\":0"), std::string::npos);

  // Scene replays: from the start with "vend", and from a label ended by the popup item; both
  // come back to the viewer and the page they left.
  EXPECT_NE(dump("replayed").find("\"viewer\":{\"name\":\"VIEW_2\",\"page\":0"), std::string::npos);
  EXPECT_NE(dump("replaying").find("\"viewer\":null"), std::string::npos);
  EXPECT_NE(dump("replaying").find("\"screenMode\":0"), std::string::npos);
  EXPECT_NE(dump("returned").find("\"viewer\":{\"name\":\"VIEW_2\",\"page\":1"), std::string::npos);
  EXPECT_NE(dump("music").find("\"name\":\"VIEW_3\""), std::string::npos);
  EXPECT_EQ(run.engine->vars.v(2), 1);
  EXPECT_EQ(run.engine->vars.v(3), 1);

  // Leaving the music player: the script goes on after "viewer", saving and loading still off.
  EXPECT_NE(dump("left").find("\"viewer\":null"), std::string::npos);
  EXPECT_EQ(run.engine->vars.v(1), 1);
  EXPECT_EQ(run.engine->vars.s(Sys::SaveLoadPermission), 2);

  // The music player: track 1, PREV stops, NEXT resumes track 1, track 2, EXIT stops.
  auto bytes = readFile(dir.path() / "mix.wav");
  ASSERT_TRUE(bytes);
  auto wav = readWav(*bytes);
  ASSERT_TRUE(wav.sound);
  const auto& mix = wav.sound->samples;
  auto level = [&](double hz, double from, double to) {
    return toneLevel(mix, size_t(from * kRate), size_t((to - from) * kRate), hz, kRate);
  };
  EXPECT_GT(level(500, 4.3, 4.9), 1000);
  EXPECT_LT(level(500, 5.3, 5.9), 100);
  EXPECT_GT(level(500, 6.3, 6.9), 1000);
  EXPECT_LT(level(500, 7.3, 7.9), 100);
  EXPECT_GT(level(800, 7.3, 7.9), 1000);
  EXPECT_LT(level(800, 8.2, 8.45), 100);
}

TEST_F(ViewerGame, WithoutAPartialPlateOneSeenPictureOpensTheWholeItemForGood) {
  writeGame("@bg CG01\n@viewer VIEW_5\n@viewer VIEW_6\n!V001=1\n@sleep 100000\n");
  std::string ev = shotAt(300, "page") + at(400, "click 730 40") + dumpAt(500, "marked");
  ev += at(1000, "click 150 180") + at(2000, "click 730 40");
  ev += at(2500, "wav " + (dir.path() / "mix.wav").string());
  HeadlessRun run = play(ev, 2600);
  const auto& g = run.engine->vars.galleryFlags;
  EXPECT_TRUE(g.test(0) && g.test(1) && g.test(2));  // the item's other two pictures, set for good
  EXPECT_FALSE(g.test(3));
  const Bitmap page = shot("page");
  EXPECT_EQ(page.pixel(90, 140), cgColour(1));  // complete: no plate at all
  EXPECT_EQ(page.pixel(330, 140), blend(0, kPlate, 255));
  EXPECT_EQ(digitIn(page, kPerX + kDigitW, kPerY), 7);  // 3 of 4
  EXPECT_EQ(digitIn(page, kPerX + 2 * kDigitW, kPerY), 5);
  EXPECT_EQ(run.engine->vars.s(Sys::SaveLoadPermission), 1);  // left in the common form

  // The music viewer: its own track on opening, then the clicked item's track.
  EXPECT_NE(dump("marked").find("\"name\":\"VIEW_6\""), std::string::npos);
  EXPECT_EQ(run.engine->vars.v(1), 1);
  auto bytes = readFile(dir.path() / "mix.wav");
  ASSERT_TRUE(bytes);
  auto wav = readWav(*bytes);
  ASSERT_TRUE(wav.sound);
  const auto& mix = wav.sound->samples;
  auto level = [&](double hz, double from, double to) {
    return toneLevel(mix, size_t(from * kRate), size_t((to - from) * kRate), hz, kRate);
  };
  EXPECT_GT(level(800, 0.6, 0.95), 1000);
  EXPECT_GT(level(500, 1.2, 1.9), 1000);
  EXPECT_LT(level(800, 1.2, 1.9), 100);
  EXPECT_LT(level(500, 2.2, 2.45), 100);
}

}  // namespace
}  // namespace zorvel::test
