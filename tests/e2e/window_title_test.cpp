// The window's title on an X server as other programs read it: both the UTF-8 _NET_WM_NAME and
// the legacy WM_NAME (which window lists, task bars and older tools show) hold the game's TITLE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

// A file that cannot be opened reads as an empty string, so a title that was never written fails
// the comparisons below instead of throwing.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Asks the shell itself through its "command -v", whose exit status is 0 only when the name
// resolves.
bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowTitle, BothTitlesReadBackAsTheGamesTitle) {
  // Checked before the skip below, so a missing xdotool or xprop fails the test even where
  // xvfb-run is absent too.
  for (const char* tool : {"xdotool", "xprop"})
    ASSERT_TRUE(onPath(tool)) << tool << " is needed beside xvfb-run";
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  // STRING holds only Latin-1, so the Japanese title needs the other type.
  const struct {
    std::string title;
    const char* legacyType;  // the X11 text type WM_NAME is written in
  } cases[] = {
      {"灯台守の手紙 ～第一章～", "COMPOUND_TEXT"},
      {"Plain Title", "STRING"},
  };
  std::ostringstream script;
  // Exported once for both launches: settings and data stay inside the temporary directory, and
  // the dummy driver needs no sound device.
  script << "export XDG_RUNTIME_DIR='" << dir.path().string() << "' XDG_CONFIG_HOME='"
         << (dir / "config").string() << "' XDG_DATA_HOME='" << (dir / "data").string()
         << "' SDL_AUDIODRIVER=dummy\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const fs::path game = dir / ("game" + std::to_string(i));
    std::string config = basicConfig();
    // Replaces the config's first line, whatever it holds; the newline after it stays.
    config.replace(0, config.find('\n'), "TITLE:" + cases[i].title);
    GameBuilder().script("_config", config).script("main", "@sleep -1\n").write(game);
    const std::string out = (dir / ("title" + std::to_string(i))).string();
    // Each pass overwrites the output file, so the last reading is the one compared. The closing
    // "|| true" keeps the script's status 0 when the game has already gone.
    script << "'" << (binDir() / "zorvel").string() << "' '" << game.string() << "' >'" << out
           << ".log' 2>&1 &\n"
           << "pid=$!\n"
           << "wid=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | head -n 1)\n"
           // The window opens titled "Zorvel"; the game's title follows once it has started.
           << "for i in $(seq 100); do\n"
           << "  LC_ALL=C.UTF-8 xprop -id $wid WM_NAME _NET_WM_NAME >'" << out << "'\n"
           << "  grep -q '\"Zorvel\"' '" << out << "' || break; sleep 0.1\n"
           << "done\n"
           << "kill $pid; sleep 0.5; kill -9 $pid 2>/dev/null || true\n";
  }
  const fs::path scriptFile = dir / "titles.sh";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before sh reads it.
  std::ofstream(scriptFile) << script.str();
  const std::string command = "timeout 60 xvfb-run -a -s '-screen 0 1024x768x24' sh '" +
                              scriptFile.string() + "' >'" + (dir / "x.out").string() + "' 2>&1";
  // Catches a failed or timed-out run; a wrong title shows only in the comparisons below.
  ASSERT_EQ(std::system(command.c_str()), 0) << readText(dir / "x.out");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].title);
    const std::string got = readText(dir / ("title" + std::to_string(i)));
    // The type is part of the match because the _NET_WM_NAME line also contains "WM_NAME("; the
    // closing quote and newline rule out trailing text.
    EXPECT_NE(got.find("WM_NAME(" + std::string(cases[i].legacyType) + ") = \"" + cases[i].title +
                       "\"\n"),
              std::string::npos)
        << got << readText(dir / ("title" + std::to_string(i) + ".log"));
    EXPECT_NE(got.find("_NET_WM_NAME(UTF8_STRING) = \"" + cases[i].title + "\"\n"),
              std::string::npos)
        << got;
  }
}

}  // namespace
}  // namespace zorvel::test
