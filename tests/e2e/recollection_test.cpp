// Recollection mode and the selection tree played headless end to end: scenes unlocked in one run
// are there in the next, single replays and play lists run in order and come back to the screen,
// play-list names survive restarts, and tree entries appear with their flags and call their
// targets.
#include <gtest/gtest.h>

#include <fstream>

#include "base/png_io.h"
#include "base/sjis.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

// The screen in its normal look and in its highlighted look: tabs down the left, the list in the
// middle, the play-list buttons, name and panel on the right, the play, clear and exit buttons.
Bitmap kaisoPicture(bool lit) {
  Bitmap b(800, 600);
  b.fill(makeColour(18, 22, 40));
  const Colour frame = lit ? makeColour(120, 150, 230) : makeColour(52, 62, 104);
  const Colour face = lit ? makeColour(70, 96, 170) : makeColour(32, 40, 72);
  auto box = [&](Rect r) {
    b.fillRect(r, frame);
    b.fillRect({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, face);
  };
  for (int k = 0; k < 6; ++k) box({20, 20 + 30 * k, 178, 28});
  b.fillRect({211, 21, 160, 120}, makeColour(8, 10, 20));
  b.fillRect({20, 150, 506, 430}, makeColour(24, 30, 54));
  for (int k = 0; k < 10; ++k) box({420 + 36 * (k % 5), 20 + 40 * (k / 5), 34, 38});
  box({609, 38, 125, 46});
  box({718, 0, 82, 32});
  box({705, 517, 80, 80});
  box({558, 545, 128, 45});
  b.fillRect({570, 160, 206, 352}, makeColour(10, 14, 30));
  return b;
}

Bitmap pageStrip() {
  Bitmap b(40, 46 * 8);
  for (int i = 0; i < 8; ++i) {
    b.fillRect({0, 46 * i, 20, 46}, makeColour(40, 48, 90));
    b.fillRect({2, 46 * i + 2, 16, 42}, makeColour(60, 70, 120));
    b.fillRect({20, 46 * i, 20, 46}, makeColour(200, 170, 60));
  }
  return b;
}

const char* kFlashback =
    ":SETTING\n"
    "PAGE1,PAGE2\n"
    "EXTRA\n"
    ":PAGE1\n"
    "*Chapter one\n"  // line 1
    "First,s01\n"     // line 2, cell 3
    "Second,s02\n"    // line 3, cell 4
    "Third,s03\n"     // line 4, cell 5
    "Fourth,s04\n"    // line 5, cell 6 (never reached)
    ":PAGE2\n"
    "Night,s05\n"
    ":EXTRA\n"
    ":END\n";

// Each replayed scene waits for a click, then leaves its digit in V020 and ends with `sceneEnd`.
GameBuilder recollectionGame(const std::string& main, const std::string& sceneEnd = "@vend\n") {
  GameBuilder g;
  g.script("_config", basicConfig())
      .script("main", main)
      .script("sys_flashbak", kFlashback)
      .picture("ss_kaiso", kaisoPicture(false))
      .picture("ss_kaiso2", kaisoPicture(true))
      .picture("ss_kaiso_p", pageStrip());
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    g.script("s0" + n, "!V00" + n + "=1\n@end\n");
    g.script("k_s0" + n, "Scene " + n + ".\n\\\n!V020=V020*10+" + n + "\n" + sceneEnd);
  }
  return g;
}

struct Timeline {
  std::string text;
  int t = 500;
  Timeline& at(int dt, const std::string& line) {
    t += dt;
    text += std::to_string(t) + " " + line + "\n";
    return *this;
  }
};

std::string dumpOf(const std::filesystem::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(Recollection, UnlockReplayPlayListsAndNamesAcrossRuns) {
  TempDir dir;
  const auto game = dir / "game";
  // Run 1: the story reaches three of the four scenes.
  recollectionGame("@call s01\n@call s02\n@call s03\n!V009=1\n").write(game);
  {
    HeadlessRun run = runHeadless(game, {.events = "400 quit\n"});
    const auto& flags = run.engine->vars.recollectionFlags;
    EXPECT_EQ(run.engine->vars.v(9), 1);
    for (int line : {1, 2, 3, 4}) EXPECT_TRUE(flags.test(line)) << line;
    EXPECT_FALSE(flags.test(5));
  }
  ASSERT_TRUE(std::filesystem::exists(game / "save0.dat"));

  // Run 2: the title opens the screen; the unlocks came back from save0.dat.
  recollectionGame("@kaisou\n!V021=7\n").write(game);
  const std::string twenty = "あいうえおかきくけこさしすせそたちつてと";
  Timeline tl;
  tl.at(0, "shot " + (dir / "screen.png").string())
      .at(0, "dump " + (dir / "screen.json").string())
      // Single replay: a double click on "First".
      .at(100, "click 40 175")
      .at(100, "click 40 175")
      .at(200, "dump " + (dir / "single.json").string())
      .at(0, "shot " + (dir / "single.png").string())
      .at(100, "click 400 300")
      .at(300, "dump " + (dir / "back.json").string());
  // Three scenes dragged into play list 1, each drag well after the last (not a double click).
  for (int c = 0; c < 3; ++c) {
    const int x = 40 + 166 * c;
    tl.at(400, "down " + std::to_string(x) + " 175 left")
        .at(50, "move 620 300")
        .at(50, "up 620 300 left");  // far below the last entry: appended
  }
  tl.at(300, "move 200 100")
      .at(0, "move 620 168")
      .at(50, "shot " + (dir / "panel.png").string())
      // Played: scene 1 runs, scene 2 is skipped from the menu, scene 3 is the last one.
      .at(100, "click 745 557")
      .at(200, "dump " + (dir / "list1.json").string())
      .at(0, "click 400 300")
      .at(300, "dump " + (dir / "list2.json").string())
      .at(0, "menu SceneSkip")
      .at(300, "menu SceneSkip")  // hidden with the last scene: nothing happens
      .at(0, "dump " + (dir / "list3.json").string())
      .at(0, "click 400 300")
      .at(300, "dump " + (dir / "listdone.json").string())
      // Played again and left from the menu inside the first scene.
      .at(300, "click 745 557")
      .at(300, "menu EndRecollection")
      .at(300, "dump " + (dir / "ended.json").string())
      // The play list gets a name of 20 characters: 15 are kept.
      .at(300, "answer text " + twenty)
      .at(0, "answer ok")
      .at(100, "click 650 60")
      .at(200, "shot " + (dir / "named.png").string())
      // The second page of the first tab, then the exit button: the script goes on.
      .at(300, "click 528 460")
      .at(200, "shot " + (dir / "page2.png").string())
      .at(100, "dump " + (dir / "page2.json").string())
      .at(200, "click 760 16")
      .at(300, "dump " + (dir / "exit.json").string())
      .at(100, "quit");
  {
    HeadlessRun run = runHeadless(game, {.events = tl.text});
    Engine& e = *run.engine;
    EXPECT_EQ(e.vars.v(20), 113);  // 1 alone, then 1 and 3 of the list
    EXPECT_EQ(e.vars.v(21), 7);
    EXPECT_EQ(sjisToUtf8(e.saves.playLists().names[0].text()), "あいうえおかきくけこさしすせそ");
  }
  struct Expect {
    const char* dump;
    std::string fragment;
  } expects[] = {
      {"screen.json", "\"screenMode\":8"},
      {"screen.json", "\"recollection\":{\"open\":true,\"tab\":0,\"page\":0,\"replay\":null}"},
      {"single.json", "\"replay\":\"S01\""},
      {"single.json", "\"screenMode\":0"},
      {"back.json", "\"screenMode\":8"},
      {"back.json", "\"replay\":null"},
      {"list1.json", "\"replay\":\"S01\""},
      {"list2.json", "\"replay\":\"S02\""},
      {"list3.json", "\"replay\":\"S03\""},
      {"listdone.json", "\"screenMode\":8"},
      {"ended.json", "\"screenMode\":8"},
      {"ended.json", "\"replay\":null"},
      {"page2.json", "\"page\":1"},
      {"exit.json", "\"recollection\":{\"open\":false"},
  };
  for (const Expect& x : expects)
    EXPECT_NE(dumpOf(dir / x.dump).find(x.fragment), std::string::npos)
        << x.dump << " lacks " << x.fragment;

  // The pictures: the first tab lit, "First" in white on its cell, the panel listing the scenes.
  auto screen = readPng(dir / "screen.png");
  auto panel = readPng(dir / "panel.png");
  ASSERT_TRUE(screen && panel);
  EXPECT_EQ(screen->pixel(30, 30), kaisoPicture(true).pixel(30, 30));
  EXPECT_EQ(screen->pixel(30, 60), kaisoPicture(false).pixel(30, 60));
  auto countColour = [](const Bitmap& b, Rect r, Colour c) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += b.pixel(x, y) == c;
    return n;
  };
  const Colour white = makeColour(255, 255, 255);
  EXPECT_GT(countColour(*screen, {25, 170, 160, 15}, white), 5);       // "First"
  EXPECT_EQ(countColour(*screen, {25, 185, 160, 15}, white), 0);       // "Fourth" is locked
  EXPECT_GT(countColour(*panel, {576, 160 + 28, 190, 14}, white), 5);  // third row
  // The pointed-at first row is blue.
  EXPECT_GT(countColour(*panel, {576, 160, 190, 14}, makeColour(0, 0, 255)), 5);

  // Run 3: the play list and its name came back from kaiso.dat.
  {
    HeadlessRun run = runHeadless(game, {.events = "300 quit\n"});
    const PlayListFile& lists = run.engine->saves.playLists();
    EXPECT_EQ(sjisToUtf8(lists.names[0].text()), "あいうえおかきくけこさしすせそ");
    EXPECT_EQ(lists.lists[0][0], 2);
    EXPECT_EQ(lists.lists[0][1], 3);
    EXPECT_EQ(lists.lists[0][2], 4);
    EXPECT_EQ(lists.lists[0][3], 0);
  }
}

TEST(Recollection, ASceneThatRunsOffTheEndOfItsScriptEndsItsReplay) {
  TempDir dir;
  const auto game = dir / "game";
  recollectionGame("@call s01\n@kaisou\n", /*sceneEnd=*/"").write(game);
  // A double click on "First", a click through its page, then the scene's script has no more lines.
  HeadlessRun run =
      runHeadless(game, {.events = "500 click 40 175\n600 click 40 175\n900 dump " +
                                   (dir / "in.json").string() + "\n1000 click 400 300\n1300 dump " +
                                   (dir / "out.json").string() + "\n"});
  EXPECT_NE(dumpOf(dir / "in.json").find("\"replay\":\"S01\""), std::string::npos);
  const std::string out = dumpOf(dir / "out.json");
  EXPECT_NE(out.find("\"screenMode\":8"), std::string::npos);
  EXPECT_NE(out.find("\"replay\":null"), std::string::npos);
  EXPECT_EQ(run.engine->vars.v(20), 1);
}

TEST(Recollection, MissingReplayScriptReturnsToTheScreenAndDamagedPlayListsStartEmpty) {
  TempDir dir;
  const auto game = dir / "game";
  GameBuilder g = recollectionGame("@call s04\n@kaisou\n");
  g.script("k_s04", "");  // replaced below: the archive must lack it
  GameBuilder lacking;
  lacking.script("_config", basicConfig())
      .script("main", "@call s04\n@kaisou\n")
      .script("sys_flashbak", kFlashback)
      .script("s04", "@end\n")
      .picture("ss_kaiso", kaisoPicture(false));
  lacking.write(game);
  {
    std::ofstream damaged(game / "kaiso.dat", std::ios::binary);
    damaged << "short";
  }
  // "Fourth" is cell 6; its replay script is missing.
  HeadlessRun run = runHeadless(game, {.events = "500 click 40 190\n600 click 40 190\n900 dump " +
                                                 (dir / "d.json").string() + "\n"});
  const std::string d = dumpOf(dir / "d.json");
  EXPECT_NE(d.find("\"screenMode\":8"), std::string::npos);
  EXPECT_NE(d.find("\"replay\":null"), std::string::npos);
  EXPECT_EQ(run.engine->saves.playLists().lists, PlayListFile{}.lists);
  bool warned = false;
  for (const auto& w : run.warnings) warned |= w.find("kaiso.dat") != std::string::npos;
  EXPECT_TRUE(warned);
}

// How a row picture of colour (r, g, b) shows through its full mask.
Colour throughFullMask(int r, int g, int b) {
  return makeColour(uint8_t(r * 255 >> 8), uint8_t(g * 255 >> 8), uint8_t(b * 255 >> 8));
}

// Tree pictures are top-bottom pictures: the colour above, its mask below.
Bitmap topBottom(int w, int h, Colour c, uint8_t mask) {
  Bitmap b(w, 2 * h);
  b.fillRect({0, 0, w, h}, c);
  b.fillRect({0, h, w, h}, makeColour(mask, mask, mask));
  return b;
}

TEST(SelectionTree, EntriesFollowTheirFlagsAndCallTheirTargets) {
  TempDir dir;
  const auto game = dir / "game";
  GameBuilder()
      .script("_config", basicConfig())
      .script("main",
              "!T0001=1\n!T0002=1\n!T0003=1\n@seltree 0\n!V040=V040+1\n!T0005=1\n@seltree 0\n"
              "!V044=1\n")
      .script("seltree",
              "Chapters,0,\nPrologue,1,prologue\nRoutes,2,\n Alice,3,alice:start\n Bob,4,bob\n"
              "Epilogue,5,epilogue\nEND\nALLEND\n")
      .script("alice", "!V042=1\n:start\n!V041=V041+1\n@end\n")
      .script("epilogue", "!V043=1\n@end\n")
      .picture("treelv0", topBottom(720, 570, makeColour(30, 20, 50), 160))
      .picture("tree1a", topBottom(276, 38, makeColour(70, 60, 120), 255))
      .picture("tree1b", topBottom(276, 38, makeColour(150, 120, 220), 255))
      .picture("tree2a", topBottom(276, 38, makeColour(40, 50, 90), 255))
      .picture("tree2b", topBottom(276, 38, makeColour(90, 120, 200), 255))
      .write(game);
  Timeline tl;
  tl.at(0, "dump " + (dir / "first.json").string())
      .at(0, "move 300 170")  // "Routes" opens its column
      .at(100, "shot " + (dir / "routes.png").string())
      .at(0, "move 600 170")  // "Alice"
      .at(100, "dump " + (dir / "alice.json").string())
      .at(0, "shot " + (dir / "alice.png").string())
      .at(0, "click 600 170")
      .at(400, "dump " + (dir / "second.json").string())
      .at(0, "click 300 50")     // nothing selected: the tree stays
      .at(200, "click 300 210")  // "Epilogue", now shown
      .at(400, "dump " + (dir / "done.json").string());
  HeadlessRun run = runHeadless(game, {.events = tl.text});
  const Engine& e = *run.engine;
  EXPECT_EQ(e.vars.v(41), 1);
  EXPECT_EQ(e.vars.v(42), 0);  // the label was jumped to
  EXPECT_EQ(e.vars.v(40), 1);  // the script went on after the first tree
  EXPECT_EQ(e.vars.v(43), 1);
  EXPECT_EQ(e.vars.v(44), 1);
  EXPECT_EQ(e.scripts.callStack().depth, 0);
  const std::string first = dumpOf(dir / "first.json");
  EXPECT_NE(first.find("\"choiceKind\":6"), std::string::npos);
  EXPECT_NE(first.find("\"seltree\":{\"open\":true,\"first\":null,\"second\":null}"),
            std::string::npos);
  const std::string alice = dumpOf(dir / "alice.json");
  EXPECT_NE(alice.find("\"first\":\"Routes\",\"second\":\"Alice\""), std::string::npos);
  // Back at the second tree: Epilogue (T0005) is now a row; Bob (T0004) never showed.
  const std::string second = dumpOf(dir / "second.json");
  EXPECT_NE(second.find("\"choiceKind\":6"), std::string::npos);
  const std::string done = dumpOf(dir / "done.json");
  EXPECT_NE(done.find("\"seltree\":{\"open\":false"), std::string::npos);

  auto routes = readPng(dir / "routes.png");
  auto pointed = readPng(dir / "alice.png");
  ASSERT_TRUE(routes && pointed);
  // Row 2 lit in the first column, the second column opened beside it with Alice lit only when
  // pointed at; Bob's row (the second of the column) is absent.
  EXPECT_EQ(routes->pixel(185, 72 + 82 + 2), throughFullMask(90, 120, 200));
  EXPECT_EQ(routes->pixel(450, 72 + 82 + 2), throughFullMask(70, 60, 120));
  EXPECT_EQ(pointed->pixel(450, 72 + 82 + 2), throughFullMask(150, 120, 220));
  EXPECT_NE(routes->pixel(450, 72 + 123 + 2), throughFullMask(40, 50, 90));
}

}  // namespace
}  // namespace zorvel::test
