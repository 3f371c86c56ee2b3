// One full scene redraw (background, two masked sprites and a half-split overlay composed, the
// message window blended over the scene, the screen built and cut to the picture area) and single
// transition frames, each against copying one 800 × 600 layer. Prints the ratios at the end (of
// the fastest repetition of each when run with --benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "base/log.h"
#include "bench_report.h"
#include "graphics/layers.h"
#include "graphics/scene_control.h"
#include "graphics/transition_frames.h"
#include "graphics/window_graphics.h"
#include "host/engine.h"
#include "platform/headless/headless_platform.h"

namespace zorvel {
namespace {

constexpr int kW = kScreenWidth, kH = kScreenHeight;

Bitmap noise(int w, int h, uint32_t seed) {
  Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (uint8_t& v : b.bytes()) v = uint8_t(rng());
  return b;
}

Bitmap ellipse(int w, int h) {
  Bitmap m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      const double d = dx * dx + dy * dy;
      const int v = d < 0.8 ? 255 : d < 1.0 ? int((1.0 - d) * 1275) : 0;
      m.setPixel(x, y, makeColour(uint8_t(v), uint8_t(v), uint8_t(v)));
    }
  return m;
}

// An engine with no game: the scene's pictures are put straight into its layers.
struct Stage {
  HeadlessPlatform platform{HeadlessOptions{}};
  Engine engine{platform, EngineOptions{}};

  Stage() {
    setLogLevel(LogLevel::Error);
    Engine& e = engine;
    GameDefinition& d = e.definition;
    d.windowX = 20, d.windowY = 430, d.windowWidth = 760, d.windowHeight = 160;
    d.namePlateX = 30, d.namePlateY = 396, d.namePlateWidth = 200, d.namePlateHeight = 36;
    e.windowGraphics.prepare();
    e.windowGraphics.setWindowPicture(makeWindowPicture(ellipse(760, 160), 0x302010, 160));
    e.windowGraphics.setWindowShown(true);
    writeDefaultSpritePositions(e.vars);
    e.layers.background = noise(kW, kH, 1);
    e.scene.spriteCommand("B01,B02");  // names the cache entries; the pixels come next
    for (int i = 0; i < 2; ++i) {
      SpriteCacheEntry& entry = e.layers.spriteCache[size_t(e.scene.position(i).entry)];
      entry.image = noise(300, 560, 2 + i);
      entry.mask = ellipse(300, 560);
    }
    Bitmap overlay(2 * 240, 180);
    overlay.copyFrom(noise(240, 180, 9), {0, 0, 240, 180}, 0, 0);
    overlay.copyFrom(ellipse(240, 180), {0, 0, 240, 180}, 240, 0);
    e.layers.overlay = overlay;
    e.vars.setS(35, 1);  // overlay shown
    e.vars.setS(20, 1);  // above the sprites
    e.vars.setS(21, 280);
    e.vars.setS(22, 120);
    e.vars.setS(23, 0);
    e.layers.previous = noise(kW, kH, 4);
    e.layers.screen = noise(kW, kH, 5);
  }
};

Stage& stage() {
  static Stage s;
  return s;
}

void BM_LayerCopy(benchmark::State& st) {
  Layers& l = stage().engine.layers;
  for (auto _ : st) {
    l.effect.copyFrom(l.screen, kScreenRect, 0, 0);
    benchmark::DoNotOptimize(l.effect.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayerCopy);

void BM_RedrawScene(benchmark::State& st) {
  Engine& e = stage().engine;
  for (auto _ : st) {
    e.scene.redrawScene(0);
    benchmark::DoNotOptimize(e.layers.screen.data());
  }
}
BENCHMARK(BM_RedrawScene);

// Single frames: the pixel work of one step of a transition, without its pacing or flush.
void BM_FrameCrossfade(benchmark::State& st) {
  Layers& l = stage().engine.layers;
  for (auto _ : st) {
    l.pixels.blendScreens(l.screen, l.previous, 100, l.effect, l.weights);
    benchmark::DoNotOptimize(l.effect.data());
  }
}
BENCHMARK(BM_FrameCrossfade);

void BM_FrameZoomFade(benchmark::State& st) {
  Layers& l = stage().engine.layers;
  for (auto _ : st) {
    zoomFadeFrame(l.pixels, l.previous, l.screen, 128, l.effect);
    benchmark::DoNotOptimize(l.effect.data());
  }
}
BENCHMARK(BM_FrameZoomFade);

void BM_FrameSlideFade(benchmark::State& st) {
  Layers& l = stage().engine.layers;
  for (auto _ : st) {
    slideFadeFrame(l.pixels, l.previous, l.screen, 128, true, l.effect);
    benchmark::DoNotOptimize(l.effect.data());
  }
}
BENCHMARK(BM_FrameSlideFade);

void BM_FrameStar(benchmark::State& st) {
  Layers& l = stage().engine.layers;
  Bitmap mask(kW, kH);
  for (auto _ : st) {
    drawStarMask(mask, 300, 120);
    l.pixels.blendByRule(l.previous, l.screen, mask, l.effect);
    benchmark::DoNotOptimize(l.effect.data());
  }
}
BENCHMARK(BM_FrameStar);

void BM_FrameMosaic(benchmark::State& st) {
  Layers& l = stage().engine.layers;
  for (auto _ : st) {
    drawMosaic(l.previous, 4, l.effect);
    benchmark::DoNotOptimize(l.effect.data());
  }
}
BENCHMARK(BM_FrameMosaic);

void BM_FrameCheckered(benchmark::State& st) {
  Layers& l = stage().engine.layers;
  for (auto _ : st) {
    checkerFadePhase(l.previous, l.screen, 5, 16, 1, l.effect);
    benchmark::DoNotOptimize(l.effect.data());
  }
}
BENCHMARK(BM_FrameCheckered);

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zorvel::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const std::string& name : reporter.names())
    if (name != "BM_LayerCopy")
      zorvel::printRatioLine(name + " / one 800 x 600 layer copy",
                             reporter.ratio(name, "BM_LayerCopy"), "-");
  benchmark::Shutdown();
  return 0;
}
