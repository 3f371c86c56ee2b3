// Sound decoding speed: WADY byte and block coding decoded whole, the music stream's quarters,
// and an Ogg Vorbis entry of the same music, each with its real-time factor (seconds of sound
// decoded per second, the "realtime" counter). The encoders that zrv uses are timed as well.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/ogg_vorbis.h"
#include "audio/wady.h"
#include "audio/wady_encoder.h"
#include "audio/wady_stream.h"
#include "audio/wav_file.h"
#include "base/files.h"

namespace zorvel {
namespace {

constexpr uint32_t kRate = 44100;
constexpr double kSeconds = 5.0;

// Five seconds of chords with harmonics and a bass, stereo.
const WavSound& music() {
  static const WavSound s = [] {
    WavSound w;
    w.channels = 2;
    w.sampleRate = kRate;
    const size_t frames = size_t(kSeconds * kRate);
    w.samples.resize(frames * 2);
    const double notes[3] = {261.63, 329.63, 392.0};
    for (size_t f = 0; f < frames; ++f) {
      const double t = double(f) / kRate;
      const double env = std::exp(-3.0 * (t * 2 - std::floor(t * 2)));
      for (int c = 0; c < 2; ++c) {
        double v = 0.3 * std::sin(2 * M_PI * 65.4 * t);
        for (double n : notes) v += env * 0.25 * std::sin(2 * M_PI * n * (c ? 1.002 : 1.0) * t);
        w.samples[f * 2 + size_t(c)] = int16_t(std::lround(v * 28000 / 1.1));
      }
    }
    return w;
  }();
  return s;
}

const Bytes& byteFile() {
  static const Bytes b = *encodeWadyByte(music().samples, 2, kRate, std::nullopt, 0);
  return b;
}
const Bytes& blockFile() {
  static const Bytes b = *encodeWadyBlock(music().samples, 2, kRate);
  return b;
}
// The same music through oggenc (quality 4); empty when vorbis-tools are missing.
const Bytes& oggFile() {
  static const Bytes b = [] {
    const auto dir =
        std::filesystem::temp_directory_path() / ("zorvel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Bytes out;
    if (writeFileAtomic(dir / "m.wav", writeWav(music()))) {
      const std::string cmd = "oggenc -Q -q 4 -o '" + (dir / "m.ogg").string() + "' '" +
                              (dir / "m.wav").string() + "' 2>/dev/null";
      if (std::system(cmd.c_str()) == 0) out = readFile(dir / "m.ogg").value_or(Bytes{});
    }
    std::filesystem::remove_all(dir);
    return out;
  }();
  return b;
}

void realtime(benchmark::State& state, double secondsPerIteration) {
  state.counters["realtime"] = benchmark::Counter(secondsPerIteration * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_WadyByteDecode(benchmark::State& state) {
  const Bytes& f = byteFile();
  for (auto _ : state) benchmark::DoNotOptimize(decodeWadyByte(f));
  realtime(state, kSeconds);
}
BENCHMARK(BM_WadyByteDecode)->Unit(benchmark::kMillisecond);

void BM_WadyBlockDecode(benchmark::State& state) {
  const Bytes& f = blockFile();
  for (auto _ : state) benchmark::DoNotOptimize(decodeWadyBlock(f));
  realtime(state, kSeconds);
}
BENCHMARK(BM_WadyBlockDecode)->Unit(benchmark::kMillisecond);

// One quarter (a second of sound) as the timer tick fills it, wrapping at the loop.
void BM_WadyStreamQuarter(benchmark::State& state) {
  auto stream = WadyStream::open(byteFile());
  Bytes quarter(stream->quarterBytes());
  for (auto _ : state) {
    stream->decode(quarter);
    benchmark::DoNotOptimize(quarter.data());
  }
  realtime(state, 1.0);
}
BENCHMARK(BM_WadyStreamQuarter)->Unit(benchmark::kMillisecond);

void BM_OggDecode(benchmark::State& state) {
  const Bytes& f = oggFile();
  if (f.empty()) {
    state.SkipWithError("oggenc is not available");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(decodeOggVorbis(f));
  realtime(state, kSeconds);
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);

void BM_WadyByteEncodeWithScaleSearch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(encodeWadyByte(music().samples, 2, kRate));
  realtime(state, kSeconds);
}
BENCHMARK(BM_WadyByteEncodeWithScaleSearch)->Unit(benchmark::kMillisecond);

void BM_WadyBlockEncode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(encodeWadyBlock(music().samples, 2, kRate));
  realtime(state, kSeconds);
}
BENCHMARK(BM_WadyBlockEncode)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's time per iteration so the side-by-side ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (!r.error_occurred && r.iterations > 0)
        perIteration_[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatio(const std::string& slow, const std::string& fast) const {
    auto a = perIteration_.find(slow), b = perIteration_.find(fast);
    if (a == perIteration_.end() || b == perIteration_.end() || b->second <= 0) return;
    std::printf("%s takes %.2f× the time of %s\n", slow.c_str(), a->second / b->second,
                fast.c_str());
  }

 private:
  std::map<std::string, double> perIteration_;
};

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zorvel::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_OggDecode", "BM_WadyByteDecode");
  reporter.printRatio("BM_OggDecode", "BM_WadyBlockDecode");
  reporter.printRatio("BM_WadyBlockDecode", "BM_WadyByteDecode");
  benchmark::Shutdown();
  return 0;
}
