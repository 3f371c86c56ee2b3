// One movie record decoded and drawn at 800 × 600 against its 33 ms period, and one idle step of
// the background animation against the 20 ms idle pass it runs in at its fastest period. Prints
// the ratios at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "base/log.h"
#include "formats/jpeg_picture.h"
#include "graphics/background_animation.h"
#include "graphics/layers.h"
#include "host/engine.h"
#include "platform/headless/headless_platform.h"

namespace zorvel {
namespace {

constexpr int kW = kScreenWidth, kH = kScreenHeight;

// A picture a movie might hold: smooth shapes with some grain, which JPEG codes at a typical size.
Bitmap moviePicture() {
  Bitmap b(kW, kH);
  std::mt19937 rng(3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int grain = int(rng() % 9);
      const double wave = 60 * std::sin(x / 37.0) * std::cos(y / 23.0);
      b.setPixel(x, y,
                 makeColour(uint8_t(std::clamp(int(x * 255 / kW + wave) + grain, 0, 255)),
                            uint8_t(std::clamp(int(y * 255 / kH - wave) + grain, 0, 255)),
                            uint8_t(std::clamp(120 + int(wave) + grain, 0, 255))));
    }
  return b;
}

struct Stage {
  HeadlessPlatform platform{HeadlessOptions{}};
  Engine engine{platform, EngineOptions{}};
  Stage() { engine.layers.create(); }
};

double recordSeconds = 0, stepSeconds = 0;

void BM_MovieRecordDecodeAndDraw(benchmark::State& state) {
  Stage stage;
  const Bytes jpeg = encodeJpegPicture(moviePicture(), 90);
  Layers& l = stage.engine.layers;
  for (auto _ : state) {
    // What the player does for a key frame: decode, copy to the picture area, show it.
    auto picture = decodeJpegPicture(jpeg);
    l.paintBox.copyFrom(*picture, kScreenRect, 0, 0);
    flushPaintBox(stage.platform, l);
    benchmark::DoNotOptimize(l.paintBox.data());
  }
  state.counters["jpeg_bytes"] = double(jpeg.size());
}
BENCHMARK(BM_MovieRecordDecodeAndDraw)->Unit(benchmark::kMillisecond);

void BM_BackgroundIdleStep(benchmark::State& state) {
  Stage stage;
  stage.engine.layers.screen = moviePicture();
  BackgroundAnimation& bg = stage.engine.backgroundAnimation;
  bg.command("OFS,1,0,4,0,0,-4,0,#01");
  uint32_t pass = 0;
  for (auto _ : state) {
    bg.step(++pass);  // period 1: every pass shows the next frame
    benchmark::DoNotOptimize(stage.engine.layers.paintBox.data());
  }
}
BENCHMARK(BM_BackgroundIdleStep)->Unit(benchmark::kMicrosecond);

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const double s = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.benchmark_name().find("MovieRecord") != std::string::npos) recordSeconds = s;
      if (r.benchmark_name().find("BackgroundIdle") != std::string::npos) stepSeconds = s;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  zorvel::setLogLevel(zorvel::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  zorvel::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("movie record decode + draw: %.2f ms, %.1f %% of its 33 ms period\n",
              zorvel::recordSeconds * 1e3, zorvel::recordSeconds / 0.033 * 100);
  std::printf("background idle step: %.1f us, %.2f %% of one core at one step per 20 ms pass\n",
              zorvel::stepSeconds * 1e6, zorvel::stepSeconds / 0.020 * 100);
  return 0;
}
