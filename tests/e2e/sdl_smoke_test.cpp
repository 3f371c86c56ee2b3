// The real window on SDL's dummy video driver: a tiny game starts, its picture reads back as the
// headless run shows it, and the program shuts down cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"

extern char** environ;

namespace zorvel::test {
namespace {

TEST(SdlSmoke, WindowShowsWhatTheHeadlessRunShowsAndClosesCleanly) {
  TempDir dir;
  std::filesystem::path game = dir / "game";
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "; nothing more to do\n")
      .write(game);
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path().string(),
                                  "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                  "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  auto events = [&](const std::string& shot) {
    std::string text = "400 shot " + shot + "\n600 quit\n";
    std::filesystem::path path = dir / (shot + ".events");
    EXPECT_TRUE(writeFileAtomic(
        path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    return path.string();
  };
  std::string windowShot = (dir / "window.png").string();
  std::string headlessShot = (dir / "headless.png").string();
  ProcessResult window = runProgram("zorvel", {"--events", events(windowShot), game.string()}, env);
  ASSERT_EQ(window.exitCode, 0) << window.err;
  ProcessResult headless =
      runProgram("zorvel", {"--headless", "--events", events(headlessShot), game.string()}, env);
  ASSERT_EQ(headless.exitCode, 0) << headless.err;

  auto a = readPng(windowShot);
  auto b = readPng(headlessShot);
  ASSERT_TRUE(a) << window.err;
  ASSERT_TRUE(b) << headless.err;
  EXPECT_EQ(a->width(), 800);
  EXPECT_EQ(a->height(), 600);
  EXPECT_TRUE(*a == *b) << "the window's picture differs from the headless one";
}

// On an X server without a GPU (Xvfb) the window draws with SDL's software renderer and never
// maps Mesa's OpenGL; an OpenGL renderer asked for by name shows the very same picture, and at
// scale 2 the screen shows every picture pixel as a 2 × 2 block.
TEST(SdlSmoke, XServerShowsTheSamePictureWithEitherRendererAndNoOpenGLWithoutAGpu) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  for (const char* tool : {"xdotool", "import"})
    ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()), 0)
        << tool << " is needed beside xvfb-run";
  TempDir dir;
  std::filesystem::path game = dir / "game";
  // A background where neighbouring pixels differ, so any resampling shows.
  Bitmap background(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      background.setPixel(x, y, makeColour(uint8_t(x * 7 + y), uint8_t(x ^ y), uint8_t(y * 5)));
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "@bg A99 0\n")
      .picture("A99", background)
      .write(game);
  auto readText = [](const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  auto writeText = [](const std::filesystem::path& path, const std::string& text) {
    ASSERT_TRUE(writeFileAtomic(
        path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  };
  const std::filesystem::path headlessShot = dir / "headless.png";
  writeText(dir / "headless.events", "400 shot " + headlessShot.string() + "\n600 quit\n");
  ProcessResult headless = runProgram(
      "zorvel", {"--headless", "--events", (dir / "headless.events").string(), game.string()},
      {"XDG_CONFIG_HOME=" + (dir / "config").string()});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  auto expected = readPng(headlessShot.string());
  ASSERT_TRUE(expected);
  ASSERT_TRUE(*expected == background) << "the game does not show its background";

  struct Case {
    const char* name;
    const char* renderDriver;  // SDL_RENDER_DRIVER, or empty for the window's own choice
    const char* renderer;      // as the log names it
    int scale;
  };
  const Case cases[] = {{"software", "", "software renderer", 1},
                        {"opengl", "opengl", "opengl renderer", 1},
                        {"software at scale 2", "", "software renderer", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path d = dir / c.name;
    std::filesystem::create_directories(d);
    const std::filesystem::path shot = d / "window.png";
    writeText(d / "window.events", "400 shot " + shot.string() + "\n1500 quit\n");
    // The libraries mapped once the picture is up, read while the game still runs.
    std::ostringstream script;
    script << "export XDG_RUNTIME_DIR='" << d.string() << "' XDG_CONFIG_HOME='"
           << (d / "config").string()
           << "' SDL_AUDIODRIVER=dummy\n"
           // Mesa's GL driver is unloaded at exit, so under the sanitizers its own leaks show
           // with no library a suppression could name.
           << (*c.renderDriver ? "export SDL_RENDER_DRIVER=" + std::string(c.renderDriver) +
                                     "\nexport ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                     "detect_leaks=0\"\n"
                               : std::string("unset SDL_RENDER_DRIVER\n"))
           << "'" << (binDir() / "zorvel").string() << "' --log info --window --scale " << c.scale
           << " --events '" << (d / "window.events").string() << "' '" << game.string() << "' 2>'"
           << (d / "log").string() << "' &\npid=$!\n"
           << "for i in $(seq 100); do [ -s '" << shot.string() << "' ] && break; sleep 0.1; done\n"
           << "cat /proc/$pid/maps >'" << (d / "maps").string() << "'\n"
           << "import -window \"$(xdotool search --onlyvisible --pid $pid | head -n 1)\" '"
           << (d / "screen.png").string() << "'\nwait $pid\n";
    writeText(d / "run.sh", script.str());
    const std::string command = "timeout 60 xvfb-run -a -s '-screen 0 1700x1300x24' sh '" +
                                (d / "run.sh").string() + "' >'" + (d / "out").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(d / "out") << readText(d / "log");
    const std::string logText = readText(d / "log");
    EXPECT_NE(logText.find(c.renderer), std::string::npos) << logText;
    Bitmap scaled(800 * c.scale, 600 * c.scale);
    for (int y = 0; y < scaled.height(); ++y)
      for (int x = 0; x < scaled.width(); ++x)
        scaled.setPixel(x, y, expected->pixel(x / c.scale, y / c.scale));
    auto got = readPng(shot.string());
    ASSERT_TRUE(got) << logText;
    EXPECT_TRUE(*got == scaled) << "the window's picture differs from the headless one";
    // What the X server holds: the picture fills the window below the strip.
    auto screen = readPng((d / "screen.png").string());
    ASSERT_TRUE(screen) << readText(d / "out");
    ASSERT_EQ(screen->width(), scaled.width());
    ASSERT_EQ(screen->height(), scaled.height() + 24 * c.scale);
    Bitmap picture(scaled.width(), scaled.height());
    picture.copyFrom(*screen, {0, 24 * c.scale, scaled.width(), scaled.height()}, 0, 0);
    EXPECT_TRUE(picture == scaled) << "the screen differs from the headless picture";
    if (!*c.renderDriver) {
      const std::string mapsText = readText(d / "maps");
      ASSERT_NE(mapsText.find("zorvel"), std::string::npos) << "no maps read";
      for (const char* library :
           {"libLLVM", "swrast", "llvmpipe", "libGL.so", "libGLX_mesa", "libgallium"})
        EXPECT_EQ(mapsText.find(library), std::string::npos) << library << " is loaded";
    }
  }
}

TEST(SdlSmoke, TerminationSignalClosesWithoutAskingAndKeepsTheSystemData) {
  TempDir dir;
  std::filesystem::path game = dir / "game";
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "; nothing more to do\n")
      .write(game);
  std::vector<std::string> envStore = {"XDG_RUNTIME_DIR=" + dir.path().string(),
                                       "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                       "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  // The rest of the environment is inherited (the sanitizer settings of the test run among it).
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    std::string name = kv.substr(0, kv.find('='));
    if (name != "XDG_RUNTIME_DIR" && name != "XDG_CONFIG_HOME" && name != "SDL_VIDEODRIVER" &&
        name != "SDL_AUDIODRIVER")
      envStore.push_back(kv);
  }
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = (binDir() / "zorvel").string(), gameArg = game.string();
  std::string saveArg = "--save-dir", saveDir = (dir / "saves").string();
  std::vector<char*> argv = {program.data(), saveArg.data(), saveDir.data(), gameArg.data(),
                             nullptr};
  std::filesystem::create_directories(dir / "saves");
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  // The start-up writes the system data once the window is up (and the signal handlers are in
  // place); waiting for it rather than for a fixed time keeps a loaded machine from signalling
  // too early. Taken away, it shows whether the close writes it again.
  const std::filesystem::path systemData = dir / "saves" / "save0.dat";
  for (int i = 0; i < 200 && !std::filesystem::exists(systemData); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(systemData)) << "zorvel did not start within 10 s";
  std::filesystem::remove(systemData);
  kill(pid, SIGTERM);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 100 && done == 0; ++i) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "zorvel was still running 10 s after SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(systemData));
}

}  // namespace
}  // namespace zorvel::test
