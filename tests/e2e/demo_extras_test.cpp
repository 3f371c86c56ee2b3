// The built demo's extras played headless from its title, in three starts that share their
// settings and saves. On a fresh install the viewer shows every item locked, the recollection list
// is empty and the extras menu has no chapter tree, while the configuration screen opens and
// closes over the title. A play-through (the first answers) then unlocks everything: at the next
// start the gallery shows and pans the pictures, the scene page replays a scene and comes back, the
// music page plays a track, the recollection previews and replays a scene and comes back, and the
// chapter tree opens its second column, leads back to the title, and starts the chapter chosen;
// the staff scroll runs until a click stops it.
// Every screen's frames are kept in test-output/demo-extras of the build tree for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "base/png_io.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

fs::path demoDir() { return binDir() / ".." / "games" / "demo"; }
fs::path demoPicture(const std::string& name) {
  return binDir() / ".." / "games" / "demo-assets" / "zr_gra" / (name + ".png");
}
fs::path framesDir() { return binDir() / ".." / "test-output" / "demo-extras"; }

// The centre of row `row` of `count` choice rows (50 px high, the first one's top at
// 234 − 25·count).
int rowY(int count, int row) { return 234 - 25 * count + 50 * row + 25; }
constexpr int kTitleRows = 5;  // はじめから, つづきから, おまけ, 設定, おわる
constexpr int kStart = 0, kExtras = 2, kSettings = 3;
// The extras menu: 絵・シーン・音楽, 回想, (スタッフ and 章をえらぶ once cleared,) もどる.
constexpr int kViewerRow = 0, kRecollectionRow = 1, kUnclearedBackRow = 2, kStaffRow = 2,
              kTreeRow = 3;
// Long enough for a screen to open, or for the title's fade to end after one closes (a click
// during the fade only cuts it short).
constexpr int kSettle = 2500;

// Events at rising times, with frames kept under a name and dumps read back by name.
struct Timeline {
  fs::path dumps;
  std::string text{};
  int t = 1500;
  Timeline& at(int dt, const std::string& line) {
    t += dt;
    text += std::to_string(t) + " " + line + "\n";
    return *this;
  }
  Timeline& wait(int dt) {
    t += dt;
    return *this;
  }
  Timeline& click(int dt, int x, int y) {
    at(dt, "move " + std::to_string(x) + " " + std::to_string(y));
    return at(50, "click " + std::to_string(x) + " " + std::to_string(y));
  }
  Timeline& shot(const std::string& name) {
    return at(0, "shot " + (framesDir() / (name + ".png")).string());
  }
  Timeline& dump(const std::string& name) {
    return at(0, "dump " + (dumps / (name + ".json")).string());
  }
  // Clicks every 400 ms for `ms`, turning the pages of a replayed scene to its end; with a
  // name, keeps a frame of every fourth page.
  Timeline& read(int ms, const std::string& frames = {}) {
    for (int k = 0; k < ms / 400; ++k) {
      click(350, 400, 300);
      if (!frames.empty() && k % 4 == 3)
        at(300, "shot " + (framesDir() / (frames + "-" + std::to_string(k / 4) + ".png")).string());
    }
    return *this;
  }
};

std::string dumpOf(const fs::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

Bitmap frame(const std::string& name) {
  std::optional<Bitmap> b = readPng(framesDir() / (name + ".png"));
  if (!b) ADD_FAILURE() << "no frame " << name;
  return b ? *b : Bitmap(800, 600);
}
Bitmap picture(const std::string& name) {
  std::optional<Bitmap> b = readPng(demoPicture(name));
  if (!b) ADD_FAILURE() << "no picture " << name;
  return b ? *b : Bitmap(800, 600);
}

// How many pixels of `r` are the same in both pictures.
int samePixels(const Bitmap& a, const Bitmap& b, Rect r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += a.pixel(x, y) == b.pixel(x, y);
  return n;
}
// How many pixels of `r` are near white (text drawn by the engine).
int whitePixels(const Bitmap& b, Rect r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Colour c = b.pixel(x, y);
      n += colourRed(c) > 230 && colourGreen(c) > 230 && colourBlue(c) > 230;
    }
  return n;
}

class DemoExtras : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
    fs::create_directories(framesDir());
  }
  HeadlessRun play(const Timeline& tl) {
    HeadlessRun run =
        runHeadless(demoDir(), {.events = tl.text + std::to_string(tl.t + 500) + " quit\n",
                                .settingsFile = dir / "settings.ini",
                                .saveDir = dir / "save",
                                .fontFile = {}});
    for (const std::string& w : run.warnings) ADD_FAILURE() << "warning: " << w;
    return run;
  }
  bool has(const std::string& dump, const std::string& fragment) {
    const std::string d = dumpOf(dir / (dump + ".json"));
    if (d.find(fragment) != std::string::npos) return true;
    const size_t at = d.find("\"script\"");
    ADD_FAILURE() << dump << " lacks " << fragment << " ("
                  << (at == std::string::npos ? d : d.substr(at, 80)) << ")";
    return false;
  }
  TempDir dir;
};

// Item 1 of the gallery (70, 110, 200 × 150) and of the scene page (70, 110, 300 × 150).
constexpr Rect kGalleryItem{70, 110, 200, 150};
constexpr Rect kSceneItem{70, 110, 300, 150};
constexpr Rect kCaption{72, 488, 656, 32};
constexpr Rect kTrack2{120, 240, 560, 64};
// Where the recollection screen lists its scenes, and its first scene's cell (第一章's row is
// its heading, 再会 the first cell of the next row).
constexpr Rect kSceneList{25, 155, 497, 420};
constexpr int kReunionX = 60, kReunionY = 176;

TEST_F(DemoExtras, LockedBeforeThePlayThroughOpenAfterIt) {
  // ---- First start: nothing seen yet. ----
  {
    Timeline tl{dir.path()};
    tl.shot("title")
        .click(0, 400, rowY(kTitleRows, kExtras))
        .wait(kSettle)
        .shot("extras-menu")
        .click(0, 400, rowY(3, kViewerRow))
        .wait(kSettle)
        .shot("gallery-locked")
        .dump("gallery-locked")
        .click(0, 690, 556)  // もどる
        .click(kSettle, 400, rowY(kTitleRows, kExtras))
        .click(kSettle, 400, rowY(3, kRecollectionRow))
        .wait(kSettle)
        .shot("recollection-empty")
        .dump("recollection-empty")
        .click(0, 758, 16)  // もどる
        // Uncleared, the third row of the extras is もどる: back to the title.
        .click(kSettle, 400, rowY(kTitleRows, kExtras))
        .click(kSettle, 400, rowY(3, kUnclearedBackRow))
        .wait(kSettle)
        .dump("no-tree")
        .click(0, 400, rowY(kTitleRows, kSettings))
        .wait(kSettle)
        .shot("settings")
        .click(0, 655, 560)  // 閉じる
        .wait(kSettle)
        .shot("settings-closed")
        .dump("settings-closed");
    play(tl);
    EXPECT_TRUE(has("gallery-locked", "\"viewer\":{\"name\":\"VIEW_1\""));
    EXPECT_TRUE(has("recollection-empty", "\"recollection\":{\"open\":true"));
    EXPECT_TRUE(has("no-tree", "\"seltree\":{\"open\":false"));
    EXPECT_TRUE(has("no-tree", "\"script\":{\"name\":\"main\""));
    EXPECT_TRUE(has("settings-closed", "\"script\":{\"name\":\"main\""));
    // Every thumbnail lies under the lock plate; no scene is listed.
    EXPECT_LT(samePixels(frame("gallery-locked"), picture("OMK1A"), kGalleryItem),
              kGalleryItem.w * kGalleryItem.h / 10);
    EXPECT_EQ(whitePixels(frame("recollection-empty"), kSceneList), 0);
    // The configuration screen stood over the title and gave it back when it closed.
    const Bitmap title = frame("title"), settings = frame("settings");
    EXPECT_LT(samePixels(title, settings, {0, 0, 800, 600}), 800 * 600 / 4);
    EXPECT_EQ(samePixels(title, frame("settings-closed"), {0, 0, 800, 600}), 800 * 600);
  }

  // ---- Second start: one play-through, answering the first rows. ----
  {
    Timeline tl{dir.path()};
    tl.click(0, 400, rowY(kTitleRows, kStart)).at(100, "answer ok");
    for (int k = 0; k < 1760; ++k) tl.click(200, 400, rowY(2, 0));
    tl.wait(1000).dump("cleared");
    play(tl);
    EXPECT_TRUE(has("cleared", "\"script\":{\"name\":\"main\""));
  }

  // ---- Third start: everything the play-through saw is open. ----
  Timeline tl{dir.path()};
  tl.click(0, 400, rowY(kTitleRows, kExtras))
      .wait(kSettle)
      .shot("extras-menu-cleared")
      .click(0, 400, rowY(5, kViewerRow))
      .wait(kSettle)
      .shot("gallery")
      // A picture full-screen, then the tall one, shown from its foot and panned to its top.
      .click(0, 170, 185)
      .wait(kSettle)
      .shot("gallery-picture")
      .at(0, "click 170 185 right")  // back to the page
      .click(500, 630, 405)
      .wait(kSettle)
      .shot("gallery-tall-foot")
      .click(0, 630, 405)
      .wait(2500)
      .shot("gallery-tall-top")
      .at(0, "click 630 405 right")
      // The scenes: the caption of the pointed one, a replay and the way back to the page.
      .click(500, 535, 42)
      .at(300, "move 220 185")
      .wait(300)
      .shot("scenes")
      .click(0, 220, 185)
      .wait(1500)
      .shot("scene-replay")
      .dump("scene-replay")
      .read(24000, "scene-replay")
      .wait(1000)
      .dump("scene-replayed")
      .shot("scenes-again")
      // The music: the second track chosen plays (S003 is the track asked for), lit while pointed
      // at.
      .click(0, 675, 42)
      .click(500, 400, 272)
      .wait(300)
      .shot("music")
      .dump("music")
      .click(0, 690, 556)
      .wait(kSettle)
      .dump("viewer-left")
      // The recollection: a preview, a double click to replay, the screen again at its end.
      .click(0, 400, rowY(kTitleRows, kExtras))
      .click(kSettle, 400, rowY(5, kRecollectionRow))
      .at(700, "move " + std::to_string(kReunionX) + " " + std::to_string(kReunionY))
      .wait(100)
      .shot("recollection")
      .at(0, "click " + std::to_string(kReunionX) + " " + std::to_string(kReunionY) + " right")
      .wait(300)  // the first of the slideshow's steps (one every nine ticks); the last clears it
      .shot("recollection-preview")
      .at(2500, "click " + std::to_string(kReunionX) + " " + std::to_string(kReunionY))
      .at(100, "click " + std::to_string(kReunionX) + " " + std::to_string(kReunionY))
      .wait(1500)
      .dump("recollection-replay")
      .shot("recollection-replay")
      .read(24000)
      .wait(1000)
      .dump("recollection-again")
      .click(0, 758, 16)
      // The staff scroll, stopped by a click (the game has been cleared), then the title.
      .click(kSettle, 400, rowY(kTitleRows, kExtras))
      .click(kSettle, 400, rowY(5, kStaffRow))
      .wait(4000)
      .shot("staff")
      .dump("staff")
      .click(0, 400, 300)
      .wait(kSettle)
      .dump("staff-stopped")
      // The chapter tree: its second column, the way back, then a chapter started.
      .click(kSettle, 400, rowY(kTitleRows, kExtras))
      .click(kSettle, 400, rowY(5, kTreeRow))
      .wait(kSettle)
      .shot("tree")
      .at(0, "move 300 255")  // 第四章・終章 opens its column
      .at(200, "move 600 296")
      .wait(200)
      .shot("tree-column")
      .dump("tree-column")
      .click(0, 300, 296)  // タイトルへもどる
      .wait(kSettle)
      .dump("tree-back")
      .click(0, 400, rowY(kTitleRows, kExtras))
      .click(kSettle, 400, rowY(5, kTreeRow))
      .click(kSettle, 300, 214)  // 第三章
      .wait(kSettle)
      .dump("chapter")
      .shot("chapter");
  HeadlessRun run = play(tl);

  // The extras menu has its fourth row; the gallery shows every picture (100 %).
  const Bitmap gallery = frame("gallery");
  EXPECT_GT(samePixels(gallery, picture("OMK1A"), {70, 330, 660, 150}), 660 * 150 * 9 / 10);
  EXPECT_EQ(samePixels(frame("gallery-picture"), picture("A01"), {0, 0, 800, 600}), 800 * 600);
  const Bitmap tall = picture("A06");
  const Bitmap foot = frame("gallery-tall-foot"), top = frame("gallery-tall-top");
  int footSame = 0, topSame = 0;
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) {
      footSame += foot.pixel(x, y) == tall.pixel(x, y + 400);
      topSame += top.pixel(x, y) == tall.pixel(x, y);
    }
  EXPECT_EQ(footSame, 115 * 86);
  EXPECT_EQ(topSame, 115 * 86);
  // The pointed-at scene is lit and its caption written in its band.
  const Bitmap scenes = frame("scenes");
  EXPECT_EQ(samePixels(scenes, picture("OMK2B"), kSceneItem), kSceneItem.w * kSceneItem.h);
  EXPECT_GT(whitePixels(scenes, kCaption), 100);
  EXPECT_TRUE(has("scene-replay", "\"screenMode\":0"));
  EXPECT_TRUE(has("scene-replay", "\"name\":\"SC_REUNION\""));
  EXPECT_TRUE(has("scene-replayed", "\"screenMode\":6"));
  EXPECT_TRUE(has("scene-replayed", "\"viewer\":{\"name\":\"VIEW_2\""));
  EXPECT_EQ(samePixels(frame("music"), picture("OMK3B"), kTrack2), kTrack2.w * kTrack2.h);
  EXPECT_TRUE(std::regex_search(dumpOf(dir / "music.json"),
                                std::regex("\"S\":\\[-?\\d+,-?\\d+,-?\\d+,2,")));
  EXPECT_TRUE(has("viewer-left", "\"screenMode\":0"));
  EXPECT_TRUE(has("viewer-left", "\"script\":{\"name\":\"main\""));
  // The recollection lists the scenes the play-through read and replays one.
  EXPECT_GT(whitePixels(frame("recollection"), kSceneList), 200);
  EXPECT_LT(samePixels(frame("recollection"), frame("recollection-preview"), {211, 21, 160, 120}),
            160 * 120 / 2);
  EXPECT_TRUE(has("recollection-replay", "\"replay\":\"SC_REUNION\""));
  EXPECT_TRUE(has("recollection-replay", "\"screenMode\":0"));
  EXPECT_TRUE(has("recollection-again", "\"screenMode\":8"));
  EXPECT_TRUE(has("recollection-again", "\"replay\":null"));
  // The chapter tree.
  EXPECT_TRUE(has("tree-column",
                  "\"seltree\":{\"open\":true,\"first\":\"第四章・終章\","
                  "\"second\":\"終章　春の手紙\"}"));
  EXPECT_TRUE(has("tree-back", "\"seltree\":{\"open\":false"));
  EXPECT_TRUE(has("tree-back", "\"script\":{\"name\":\"main\""));
  EXPECT_TRUE(has("tree-back", "\"depth\":0"));
  // The third chapter runs, called from the tree; it has started its first scene.
  EXPECT_TRUE(has("chapter", "\"script\":{\"name\":\"sc_lighting\""));
  EXPECT_TRUE(has("chapter", "\"depth\":2"));
  // The staff scroll held the script and a click ended it well before its end.
  EXPECT_TRUE(has("staff", "\"screenMode\":5"));
  EXPECT_TRUE(has("staff-stopped", "\"screenMode\":0"));
  EXPECT_TRUE(has("staff-stopped", "\"script\":{\"name\":\"main\""));
  EXPECT_GT(whitePixels(frame("staff"), {270, 20, 420, 560}), 200);
}

// タイトルへ戻る in the menu, chosen while a page waits for its click and answered yes, leaves the
// story, a scene the viewer replays and a scene the recollection replays alike: the title menu is
// built again from its first line, with nothing left on the call stack and no replay running;
// from the title it came back to, the story starts and plays through again.
TEST_F(DemoExtras, TheMenusReturnToTitleLeavesAPageWaitingForItsClick) {
  const auto returnToTitle = [](Timeline& tl, const std::string& name) {
    tl.at(500, "menu ReturnToTitle")
        .wait(200)
        .shot(name + "-asked")
        .click(0, 330, 209)  // はい
        .wait(kSettle)
        .dump(name);
  };
  const auto expectTitle = [&](const std::string& name) {
    EXPECT_TRUE(has(name, "\"script\":{\"name\":\"main\""));
    EXPECT_TRUE(has(name, "\"depth\":0"));
    EXPECT_TRUE(has(name, "\"screenMode\":0"));
    EXPECT_TRUE(has(name, "\"replay\":null"));
    EXPECT_TRUE(has(name, "\"viewer\":null"));
  };
  // ---- The story, then a whole play-through from the title it came back to. ----
  {
    Timeline tl{dir.path()};
    tl.click(0, 400, rowY(kTitleRows, kStart)).at(100, "answer ok");
    for (int k = 0; k < 3; ++k) tl.click(1500, 400, 300);
    tl.wait(1500).dump("story");
    returnToTitle(tl, "story-left");
    tl.click(0, 400, rowY(kTitleRows, kStart)).at(100, "answer ok");
    for (int k = 0; k < 1760; ++k) tl.click(200, 400, rowY(2, 0));
    tl.wait(1000).dump("cleared");
    play(tl);
    EXPECT_TRUE(has("story", "\"script\":{\"name\":\"story1\""));
    expectTitle("story-left");
    EXPECT_TRUE(has("cleared", "\"script\":{\"name\":\"main\""));
  }
  // ---- A scene replayed by the viewer, then one replayed by the recollection. ----
  Timeline tl{dir.path()};
  tl.click(0, 400, rowY(kTitleRows, kExtras))
      .click(kSettle, 400, rowY(5, kViewerRow))
      .click(kSettle, 535, 42)  // the scene page
      .click(500, 220, 185)
      .wait(1500)
      .read(1600)
      .dump("viewer-scene");
  returnToTitle(tl, "viewer-scene-left");
  tl.click(0, 400, rowY(kTitleRows, kExtras))
      .click(kSettle, 400, rowY(5, kRecollectionRow))
      .at(700, "move " + std::to_string(kReunionX) + " " + std::to_string(kReunionY))
      .at(100, "click " + std::to_string(kReunionX) + " " + std::to_string(kReunionY))
      .at(100, "click " + std::to_string(kReunionX) + " " + std::to_string(kReunionY))
      .wait(1500)
      .read(1600)
      .dump("recollection-scene");
  returnToTitle(tl, "recollection-scene-left");
  play(tl);
  EXPECT_TRUE(has("viewer-scene", "\"name\":\"SC_REUNION\""));
  EXPECT_TRUE(has("viewer-scene", "\"screenMode\":0"));
  expectTitle("viewer-scene-left");
  EXPECT_TRUE(has("recollection-scene", "\"replay\":\"SC_REUNION\""));
  expectTitle("recollection-scene-left");
}

// The keeper's chart: in his room the turned-up lamp and the note are stamped over the picture as
// objects; then the chart fills the screen without the message window, each place shows its own
// animated cursor while pointed at (the arrow elsewhere), and clicking a place chooses it.
TEST_F(DemoExtras, TheKeepersChartIsChosenOnByItsPlacesUnderTheirCursors) {
  // Clicks left of the choice rows' middle turn every page and take the first answer; on the
  // chart that point is open sea, so the chart waits there for the clicks that follow.
  Timeline tl{dir.path()};
  tl.click(0, 400, rowY(kTitleRows, kStart)).at(100, "answer ok");
  constexpr int kFrames = 24;  // a frame and a dump every 500 ms, over the keeper's room
  for (int k = 0; tl.t < 60000; ++k) {
    tl.click(200, 200, 209);
    const int n = (tl.t - 31000) / 500;
    if (tl.t > 31000 && k % 2 == 0 && n < kFrames)
      tl.shot("room-" + std::to_string(n)).dump("room-" + std::to_string(n));
  }
  // The places in the map's order (灯台, 港町, 雪原の道) and a point of open sea.
  const struct {
    int x, y, cursor;
  } points[] = {{430, 175, 30}, {420, 330, 31}, {150, 330, 32}, {700, 250, 0}};
  tl.wait(500).dump("chart").shot("chart");
  for (const auto& p : points)
    tl.at(300, "move " + std::to_string(p.x) + " " + std::to_string(p.y))
        .wait(100)
        .dump("over-" + std::to_string(p.x));
  tl.click(300, 150, 330).wait(3000).shot("chart-chosen").dump("chart-chosen");
  for (int k = 0; k < 40; ++k) tl.click(200, 200, 300);
  tl.wait(1000).dump("after-chart");
  play(tl);

  // Among the room's frames, one shows the note stamped where it stands, its card exactly the
  // object's colour, and the lamp's glow brightening the wall around the lamp.
  const Bitmap room = picture("A02");
  std::optional<Bitmap> noteObject = readPng(demoPicture("OBJ_NOTE"));
  std::optional<Bitmap> glowObject = readPng(demoPicture("OBJ_GLOW"));
  ASSERT_TRUE(noteObject && glowObject);
  const int noteW = noteObject->width(), noteH = noteObject->height() / 2;
  const int glowW = glowObject->width(), glowH = glowObject->height() / 2;
  int bestNote = 0, opaque = 0, bestGlow = 0, glowing = 0;
  for (int y = 0; y < noteH; ++y)
    for (int x = 0; x < noteW; ++x) opaque += colourRed(noteObject->pixel(x, y + noteH)) == 255;
  const auto brightness = [](Colour c) { return colourRed(c) + colourGreen(c) + colourBlue(c); };
  // Where the glow is strong, away from the note and from what is already white hot (the flame).
  const auto lit = [&](int x, int y) {
    const bool underNote = 48 + x >= 204 && 48 + x < 204 + noteW && 198 + y >= 262;
    return colourRed(glowObject->pixel(x, y + glowH)) > 80 && !underNote &&
           brightness(room.pixel(48 + x, 198 + y)) < 600;
  };
  // The stamp blends through the mask in 256ths: a fully covered pixel may be a step off.
  const auto near = [](Colour a, Colour b) {
    return std::abs(colourRed(a) - colourRed(b)) <= 2 &&
           std::abs(colourGreen(a) - colourGreen(b)) <= 2 &&
           std::abs(colourBlue(a) - colourBlue(b)) <= 2;
  };
  for (int y = 0; y < glowH && 198 + y < 372; ++y)
    for (int x = 0; x < glowW; ++x) glowing += lit(x, y);
  for (int n = 0; n < kFrames; ++n) {
    const std::string name = "room-" + std::to_string(n);
    if (dumpOf(dir / (name + ".json")).find("\"script\":{\"name\":\"sc_chart\"") ==
        std::string::npos)
      continue;
    const Bitmap f = frame(name);
    int note = 0, glow = 0;
    for (int y = 0; y < noteH; ++y)
      for (int x = 0; x < noteW; ++x)
        note += colourRed(noteObject->pixel(x, y + noteH)) == 255 &&
                near(f.pixel(204 + x, 262 + y), noteObject->pixel(x, y));
    for (int y = 0; y < glowH && 198 + y < 372; ++y)
      for (int x = 0; x < glowW; ++x)
        glow += lit(x, y) &&
                brightness(f.pixel(48 + x, 198 + y)) > brightness(room.pixel(48 + x, 198 + y));
    bestNote = std::max(bestNote, note);
    bestGlow = std::max(bestGlow, glow);
  }
  EXPECT_GT(opaque, 1000);
  EXPECT_GT(bestNote, opaque * 9 / 10);
  EXPECT_GT(bestGlow, glowing * 9 / 10);

  // The chart is the whole screen, with no window over it (the status meter keeps its corner).
  EXPECT_TRUE(has("chart", "\"choiceKind\":4"));
  const Bitmap chart = frame("chart"), drawn = picture("A07");
  EXPECT_EQ(samePixels(chart, drawn, {0, 110, 800, 490}), 800 * 490);
  for (const auto& p : points)
    EXPECT_TRUE(has("over-" + std::to_string(p.x), "\"cursor\":" + std::to_string(p.cursor)));
  // The snow field was chosen: V003 is 3, and the story goes on from the room to the third
  // chapter.
  EXPECT_TRUE(std::regex_search(dumpOf(dir / "chart-chosen.json"),
                                std::regex("\"V\":\\[-?\\d+,-?\\d+,-?\\d+,3,")));
  EXPECT_TRUE(has("chart-chosen", "\"cursor\":0"));
  EXPECT_LT(samePixels(frame("chart-chosen"), drawn, {0, 110, 800, 490}), 800 * 490 / 10);
  EXPECT_TRUE(std::regex_search(dumpOf(dir / "after-chart.json"),
                                std::regex("\"script\":\\{\"name\":\"(sc_lighting|story3)\"")));
}

}  // namespace
}  // namespace zorvel::test
