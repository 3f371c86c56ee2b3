// The built demo game: its title menu starts the story, nothing it uses is missing, and its
// scripts pass the author's checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

fs::path demoDir() { return binDir() / ".." / "games" / "demo"; }

TEST(Demo, TheTitleMenuStartsTheStoryWithoutAWarning) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  TempDir dir;
  // The title's first button ("はじめから") is the top row of five, centred on y = 134; the name
  // entry keeps the name it shows; then clicks on the message window read a few pages.
  std::string events = "1900 move 400 134\n2000 click 400 134\n2100 answer ok\n";
  for (int t = 3000; t <= 9000; t += 750) events += std::to_string(t) + " click 300 500\n";
  HeadlessRun run = runHeadless(demoDir(), {.events = events,
                                            .until = 10000,
                                            .settingsFile = dir / "settings.ini",
                                            .saveDir = dir / "save",
                                            .fontFile = {}});
  Engine& e = *run.engine;
  EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  // "main" ran: it opened saving for the game and chained into the first chapter.
  EXPECT_EQ(e.scripts.run().loadedName.view(), "story1");
  EXPECT_EQ(e.vars.s(0), 0);
  EXPECT_EQ(e.vars.s(28), 1);
  EXPECT_EQ(e.vars.s(84), 400);
  // The story's first background is on the screen, not the black of a game that did not start.
  const Bitmap& shown = run.platform->shownPicture();
  ASSERT_EQ(shown.width(), 800);
  EXPECT_NE(shown.pixel(400, 100), makeColour(0, 0, 0));
}

TEST(Demo, LintFindsNothing) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  ProcessResult r = runProgram("zrv", {"lint", demoDir().string()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(Demo, WithoutAGameDirectoryTheInstalledDemoPlays) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  // A working folder with no archives in it, and no game directory on the command line.
  TempDir dir;
  const fs::path cwd = dir / "empty";
  fs::create_directories(cwd);
  const fs::path events = dir / "events", dump = dir / "state.json";
  std::ofstream(events) << "2900 dump " << dump.string() << "\n";
  const std::string command = "cd '" + cwd.string() + "' && XDG_RUNTIME_DIR='" +
                              dir.path().string() + "' '" + (binDir() / "zorvel").string() +
                              "' --headless --until 3000 --log info --events '" + events.string() +
                              "' --config-dir '" + (dir / "config").string() + "' --save-dir '" +
                              (dir / "save").string() + "' >'" + (dir / "out").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dump);
  ASSERT_TRUE(in) << "the run wrote no state";
  std::stringstream text;
  text << in.rdbuf();
  // The demo's "main" is running its title menu: S000 = 1, a choice waiting.
  EXPECT_NE(text.str().find("\"script\":{\"name\":\"main\""), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\"S\":[1,"), std::string::npos);
  EXPECT_EQ(text.str().find("\"choiceKind\":0"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(cwd));
}

}  // namespace
}  // namespace zorvel::test
