// The real window's 55 ms timer on SDL's own clock (dummy video driver): how far apart the ticks
// come and how many idle passes run between them, while each pass takes about 5 ms and one pass
// in forty takes 200 ms. These are figures of the machine as much as of the code; the pacing
// rule itself is tested on a virtual clock.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "platform/sdl/sdl_platform.h"

namespace zorvel {
namespace {

class TickRecorder final : public EngineHandlers {
 public:
  explicit TickRecorder(SdlPlatform& p) : platform(p) { p.attach(*this); }
  SdlPlatform& platform;
  std::vector<uint32_t> ticks;
  int passes = 0;

  void onIdle() override { platform.sleep(++passes % 40 == 0 ? 200 : 5); }
  void onTimer() override { ticks.push_back(platform.ticks()); }
  void onPaint() override {}
  void onMouseDown(int, int, MouseButton) override {}
  void onMouseMove(int, int) override {}
  void onMouseUp(int, int, MouseButton) override {}
  void onWheel(int) override {}
  void onKeyDown(Key) override {}
  void onKeyUp(Key) override {}
  void onMenu(MenuItem) override {}
  void onPopupClosed() override {}
  bool onCloseQuery() override { return true; }
  void onDestroy() override {}
  std::string dumpState() override { return "{}"; }
};

void BM_WindowTimerOnTheRealClock(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setLogLevel(LogLevel::Error);
  std::vector<uint32_t> gaps;
  int passes = 0;
  uint32_t ran = 0;
  for (auto _ : state) {
    SdlOptions o;
    o.scale = 1;
    ScriptedEvent quit;
    quit.time = 2000;
    quit.verb = EventVerb::Quit;
    o.events.push_back(quit);
    auto p = SdlPlatform::open(o);
    if (!p) {
      state.SkipWithError("no window on the dummy video driver");
      return;
    }
    TickRecorder r(*p);
    p->run();
    for (size_t i = 1; i < r.ticks.size(); ++i) gaps.push_back(r.ticks[i] - r.ticks[i - 1]);
    passes += r.passes;
    ran += quit.time;
  }
  if (gaps.empty()) return;
  std::sort(gaps.begin(), gaps.end());
  state.counters["gap_min_ms"] = gaps.front();
  state.counters["gap_median_ms"] = gaps[gaps.size() / 2];
  state.counters["gap_max_ms"] = gaps.back();
  // Ticks that came later than a period after the one before (the slow passes make some).
  state.counters["late_gaps"] =
      double(std::count_if(gaps.begin(), gaps.end(), [](uint32_t g) { return g > 60; }));
  state.counters["passes_per_s"] = 1000.0 * passes / ran;
}
BENCHMARK(BM_WindowTimerOnTheRealClock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvel

BENCHMARK_MAIN();
