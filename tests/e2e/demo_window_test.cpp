// The demo in a real window on an X server, used as a person uses it: the title picture appears,
// a mouse click on "はじめから" starts the story and the first page shows in the message window.
// The screen is read back with `import`, and the picture area is found inside the window by
// matching the title as a headless run paints it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

fs::path demoDir() { return binDir() / ".." / "games" / "demo"; }

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Mean absolute difference per channel between `screen` at (ox, oy) and `picture`, over a grid.
double difference(const Bitmap& screen, int ox, int oy, const Bitmap& picture, int y0, int y1,
                  int x0 = 0, int x1 = 800) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; y += 7)
    for (int x = x0; x < x1; x += 7) {
      const Colour a = screen.pixel(ox + x, oy + y), b = picture.pixel(x, y);
      for (int shift : {0, 8, 16})
        sum += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
      n += 3;
    }
  return sum / n;
}

TEST(DemoWindow, TitleThenAClickOpensTheFirstPage) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  for (const char* tool : {"xdotool", "import"})
    ASSERT_TRUE(onPath(tool)) << tool << " is needed beside xvfb-run";
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;

  // The title as the headless platform paints it, to find and check it on the X screen.
  const fs::path titleEvents = dir / "title.events";
  const std::string titleText =
      "2500 shot " + (dir / "headless_title.png").string() +
      "\n2900 move 400 134\n3000 click 400 134\n3100 answer ok\n9000 shot " +
      (dir / "headless_page.png").string() + "\n";
  ASSERT_TRUE(writeFileAtomic(
      titleEvents, ByteView(reinterpret_cast<const uint8_t*>(titleText.data()), titleText.size())));
  ProcessResult headless = runProgram(
      "zorvel", {"--headless", "--events", titleEvents.string(), "--config-dir",
                 (dir / "hc").string(), "--save-dir", (dir / "hs").string(), demoDir().string()});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  std::optional<Bitmap> title = readPng((dir / "headless_title.png").string());
  ASSERT_TRUE(title && title->width() == 800 && title->height() == 600);
  std::optional<Bitmap> firstPage = readPng((dir / "headless_page.png").string());
  ASSERT_TRUE(firstPage && firstPage->width() == 800 && firstPage->height() == 600);

  // On the X server: start the game, wait for its window, take the title, click "はじめから"
  // (the top of five choice rows, centred on y = 134 in the picture, which fills the bottom
  // 600 rows of the window below its tool strip), keep the name the name entry shows (Enter
  // presses its ＯＫ), then take the first page.
  const fs::path d = dir.path();
  std::ostringstream script;
  script << "set -e\n"
         << "export XDG_RUNTIME_DIR='" << d.string() << "' XDG_CONFIG_HOME='"
         << (d / "config").string() << "' SDL_AUDIODRIVER=dummy\n"
         << "'" << (binDir() / "zorvel").string() << "' --save-dir '" << (d / "save").string()
         << "' '" << demoDir().string() << "' >'" << (d / "zorvel.log").string() << "' 2>&1 &\n"
         << "pid=$!\n"
         << "wid=$(timeout 8 xdotool search --sync --onlyvisible --pid $pid | head -n 1)\n"
         << "xdotool getwindowgeometry --shell $wid >'" << (d / "geometry").string() << "'\n"
         << ". '" << (d / "geometry").string() << "'\n"
         << "sleep 3\n"
         << "import -window root '" << (d / "title.png").string() << "'\n"
         << "echo $X $Y $WIDTH $HEIGHT\n"
         << "xdotool mousemove --sync $((X + 400)) $((Y + HEIGHT - 600 + 134))\n"
         << "sleep 0.3\nxdotool click 1\n"
         << "sleep 1.5\nxdotool key Return\n"
         << "sleep 4\n"
         << "import -window root '" << (d / "page.png").string()
         << "'\n"
         // The game is done with when the picture is taken; it is not asked to save anything.
         << "kill $pid; sleep 1; kill -9 $pid 2>/dev/null || true\n";
  const fs::path scriptFile = d / "window.sh";
  {
    std::ofstream out(scriptFile);
    out << script.str();
  }
  const auto runOnX = [&] {
    const std::string command = "timeout 30 xvfb-run -a -s '-screen 0 1024x768x24' sh '" +
                                scriptFile.string() + "' >'" + (d / "window.out").string() +
                                "' 2>&1";
    return std::system(command.c_str());
  };

  ASSERT_EQ(runOnX(), 0) << readText(d / "window.out") << readText(d / "zorvel.log");
  std::istringstream geometry(readText(d / "window.out"));
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(geometry >> wx >> wy >> ww >> wh) << readText(d / "window.out");
  ASSERT_GE(ww, 800);
  ASSERT_GE(wh, 600);

  std::optional<Bitmap> shotTitle = readPng((d / "title.png").string());
  ASSERT_TRUE(shotTitle);
  ASSERT_TRUE(wx >= 0 && wy >= 0 && wx + ww <= shotTitle->width() && wy + wh <= shotTitle->height())
      << "the window is not wholly on the screen";
  // Where inside the window the 800 × 600 picture lies (a tool strip may sit above it).
  int bestDx = 0, bestDy = 0;
  double best = 1e9;
  for (int dy = 0; dy <= wh - 600; ++dy)
    for (int dx = 0; dx <= ww - 800; ++dx) {
      const double diff = difference(*shotTitle, wx + dx, wy + dy, *title, 0, 600);
      if (diff < best) best = diff, bestDx = dx, bestDy = dy;
    }
  EXPECT_LT(best, 6.0) << "the title picture is not on the screen";

  EXPECT_EQ(bestDy, wh - 600) << "the picture is not where the click aimed";
  std::optional<Bitmap> page = readPng((d / "page.png").string());
  ASSERT_TRUE(page);
  const int ox = wx + bestDx, oy = wy + bestDy;
  // The first page is not the title: the picture above the message window has changed.
  EXPECT_GT(difference(*page, ox, oy, *title, 0, 400), 20.0) << "still the title after the click";
  // The message window (730 × 176 at (30, 412), dark blue at alpha 176) lies over the scene as
  // the headless run shows it: its rows below the first line of text, left of the click mark,
  // match; they would not if the window were missing or drawn in another colour.
  EXPECT_LT(difference(*page, ox, oy, *firstPage, 470, 586, 30, 730), 6.0)
      << "the message window is not as the headless run shows it";
  EXPECT_GT(difference(*page, ox, oy, *title, 470, 586, 30, 730), 20.0);
}

}  // namespace
}  // namespace zorvel::test
