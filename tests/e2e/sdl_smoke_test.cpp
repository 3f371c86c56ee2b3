// The real window on SDL's dummy video driver: a tiny game starts, its picture reads back as the
// headless run shows it, and the program shuts down cleanly.
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

TEST(SdlSmoke, WindowShowsWhatTheHeadlessRunShowsAndClosesCleanly) {
  TempDir dir;
  std::filesystem::path game = dir / "game";
  GameBuilder().script("_config", basicConfig()).script("main", "; nothing more to do\n").write(game);
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path().string(),
                                  "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                  "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  auto events = [&](const std::string& shot) {
    std::string text = "400 shot " + shot + "\n600 quit\n";
    std::filesystem::path path = dir / (shot + ".events");
    EXPECT_TRUE(writeFileAtomic(path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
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

}  // namespace
}  // namespace zorvel::test
