// Animations end to end: a movie made by `zrv anim build` from frames, built into a game by
// `zrv build`, played by the engine on the virtual clock; and a background animation that keeps
// the story's text in every frame and shows in the state dump.
#include <gtest/gtest.h>

#include <cmath>

#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"
#include "formats/archive_index.h"

namespace zorvel::test {
namespace {

constexpr int kMovieX = 100, kMovieY = 50, kFrameW = 200, kFrameH = 150;

// Smooth frames far apart from each other, so that a JPEG of one is nearest to its source.
Bitmap sourceFrame(int k) {
  Bitmap b(kFrameW, kFrameH);
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x)
      b.setPixel(x, y, makeColour(uint8_t(x + 50 * k), uint8_t(y + 20 * k), uint8_t(60 * k)));
  return b;
}

// The mean absolute difference per byte between a source frame and the movie's place in a shot.
double difference(const Bitmap& shot, const Bitmap& frame) {
  double sum = 0;
  for (int y = 0; y < kFrameH; ++y) {
    const uint8_t* a = shot.row(kMovieY + y) + 3 * kMovieX;
    const uint8_t* b = frame.row(y);
    for (int i = 0; i < 3 * kFrameW; ++i) sum += std::abs(int(a[i]) - int(b[i]));
  }
  return sum / (3.0 * kFrameW * kFrameH);
}

TEST(Animations, AMovieBuiltFromFramesPlaysThemInTurn) {
  TempDir dir;
  const fs::path frames = dir / "src" / "zr_anim" / "op";
  fs::create_directories(frames);
  constexpr int kFrames = 5;
  for (int k = 0; k < kFrames; ++k)
    ASSERT_TRUE(writePng(frames / ("frame" + std::to_string(k + 1) + ".png"), sourceFrame(k)));
  const std::string ini = "period=40\n";
  ASSERT_TRUE(writeFileAtomic(frames / "anim.ini",
                              ByteView(reinterpret_cast<const uint8_t*>(ini.data()), ini.size())));
  // The same frames through `zrv anim build`, to compare with what `zrv build` stores.
  const ProcessResult single = runProgram(
      "zrv", {"anim", "build", (dir / "op.anm").string(), frames.string(), "--period", "40"});
  ASSERT_EQ(single.exitCode, 0) << single.err;
  const ProcessResult info = runProgram("zrv", {"anim", "info", (dir / "op.anm").string()});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("records 5\nperiod 40 ms\nsize 200x150\nsound none\n"), std::string::npos)
      << info.out;

  const fs::path game = dir / "game";
  const ProcessResult built = runProgram("zrv", {"build", (dir / "src").string(), game.string()});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "@anim op," + std::to_string(kMovieX) + "," + std::to_string(kMovieY) +
                          ",0\n@wait 100\n")
      .write(game);
  // The folder with its anim.ini gives the same container as the command with --period 40.
  const auto index = readArchiveIndex(game / "zr_anim.zrv", archiveLayout(ArchiveId::Anim));
  ASSERT_TRUE(index);
  const int pos = index->index.find("op");
  ASSERT_GE(pos, 0);
  EXPECT_EQ(readEntry(index->index, pos), readFile(dir / "op.anm"));

  std::string events;
  for (int t = 0; t <= 600; t += 10)
    events +=
        std::to_string(t) + " shot " + (dir / ("s" + std::to_string(t) + ".png")).string() + "\n";
  HeadlessRun run = runHeadless(game, {.events = events, .until = 700});
  for (const std::string& w : run.warnings) EXPECT_EQ(w.find("animation"), std::string::npos) << w;

  // Every shot taken during the movie shows one source frame within the JPEG tolerance (a mean
  // difference of 3 levels a byte at quality 90), in order, each for its 40 ms.
  std::vector<Bitmap> sources;
  for (int k = 0; k < kFrames; ++k) sources.push_back(sourceFrame(k));
  std::vector<int> seen;  // frame per shot, −1 before the movie
  for (int t = 0; t <= 600; t += 10) {
    auto shot = readPng(dir / ("s" + std::to_string(t) + ".png"));
    ASSERT_TRUE(shot);
    int best = -1;
    double bestDiff = 1e9;
    for (int k = 0; k < kFrames; ++k)
      if (double d = difference(*shot, sources[size_t(k)]); d < bestDiff) {
        bestDiff = d;
        best = k;
      }
    seen.push_back(bestDiff < 3.0 ? best : -1);
  }
  std::vector<int> order;
  std::vector<int> shotsPerFrame(kFrames, 0);
  for (int k : seen) {
    if (k < 0) {
      EXPECT_TRUE(order.empty()) << "nothing else shows once the movie started";
      continue;
    }
    if (order.empty() || order.back() != k) order.push_back(k);
    ++shotsPerFrame[size_t(k)];
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  // 40 ms a frame seen by shots 10 ms apart: four, or three where a shot and a change coincide.
  for (int k = 0; k + 1 < kFrames; ++k) {
    EXPECT_GE(shotsPerFrame[size_t(k)], 3) << k;
    EXPECT_LE(shotsPerFrame[size_t(k)], 4) << k;
  }
  // The last frame stays in the screen layer.
  EXPECT_LT(difference(run.engine->layers.screen, sources.back()), 3.0);
}

TEST(Animations, TheStoryTextIsDrawnIntoEveryBackgroundFrame) {
  TempDir dir;
  GameBuilder g;
  for (int k = 0; k < 2; ++k) {
    Bitmap b(800, 600);
    b.fill(makeColour(uint8_t(40 + 100 * k), 60, 90));
    g.picture("BG" + std::to_string(k), b);
  }
  g.script("_config", basicConfig())
      .script("main", "@bg_anim 5,BG0,BG1,#01\nあいうえお\n")
      .write(dir / "game");
  HeadlessRun run = runHeadless(dir / "game", {.until = 3000});
  const BackgroundAnimation& bg = run.engine->backgroundAnimation;
  ASSERT_EQ(bg.framesShown(), 2);
  for (int k = 0; k < 2; ++k) {
    // Text pixels are brighter than anything in the flat frame under the window.
    const Bitmap& f = bg.framePicture(k);
    int bright = 0;
    for (int y = 490; y < 520; ++y)
      for (int x = 70; x < 200; ++x) bright += colourGreen(f.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(bright, 20) << "frame " << k;
  }
  const std::string dump = run.engine->dumpState();
  EXPECT_NE(dump.find("\"bgAnim\":{\"frames\":2,\"position\":"), std::string::npos) << dump;
}

TEST(Animations, ReturningToTheTitleEndsTheBackgroundAnimation) {
  TempDir dir;
  GameBuilder g;
  for (int k = 0; k < 2; ++k) {
    Bitmap b(800, 600);
    b.fill(makeColour(uint8_t(40 + 100 * k), 60, 90));
    g.picture("BG" + std::to_string(k), b);
  }
  g.script("_config", basicConfig())
      .script("main", "@bg_anim 5,BG0,BG1\nあいう\n\\\n")
      .script("STITLE", "title\n\\\n")
      .write(dir / "game");
  HeadlessRunOptions o;
  o.saveDir = dir / "save";
  o.until = 500;
  HeadlessRun run = runHeadless(dir / "game", o);
  ASSERT_EQ(run.engine->backgroundAnimation.framesShown(), 2);
  run.engine->notices.returnToTitle();
  EXPECT_EQ(std::string(run.engine->scripts.run().loadedName.view()), "STITLE");
  EXPECT_EQ(run.engine->backgroundAnimation.framesShown(), 0);
  EXPECT_FALSE(run.engine->animations.backgroundLoaded());
  EXPECT_EQ(run.engine->backgroundAnimation.framesAllocated(), 2) << "kept for a later start";
}

}  // namespace
}  // namespace zorvel::test
