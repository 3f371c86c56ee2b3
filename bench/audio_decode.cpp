// Sound decoding speed: WADY byte and block coding decoded whole, the music stream's quarters,
// and an Ogg Vorbis entry of the same music, each with its real-time factor (seconds of sound
// decoded per second, the "realtime" counter), for five seconds and for one minute. The encoders
// that zrv uses are timed as well, and the sound mixer with all eight channels playing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "bench_report.h"
#include "formats/ogg_vorbis.h"
#include "formats/wady.h"
#include "formats/wady_encoder.h"
#include "formats/wady_stream.h"
#include "formats/wav_file.h"
#include "platform/sound_mixer.h"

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
// A sound through oggenc (quality 4); empty when vorbis-tools are missing.
Bytes oggOf(const WavSound& sound) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zorvel-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Bytes out;
  if (writeFileAtomic(dir / "m.wav", writeWav(sound))) {
    const std::string cmd = "oggenc -Q -q 4 -o '" + (dir / "m.ogg").string() + "' '" +
                            (dir / "m.wav").string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) out = readFile(dir / "m.ogg").value_or(Bytes{});
  }
  std::filesystem::remove_all(dir);
  return out;
}
const Bytes& oggFile() {
  static const Bytes b = oggOf(music());
  return b;
}

// One minute: the five seconds twelve times, a little louder each time so no stretch repeats.
constexpr double kMinute = 60.0;
const WavSound& minute() {
  static const WavSound s = [] {
    WavSound w = music();
    w.samples.clear();
    for (int i = 0; i < 12; ++i)
      for (int16_t v : music().samples) w.samples.push_back(int16_t(v * (0.85 + 0.01 * i)));
    return w;
  }();
  return s;
}
const Bytes& minuteByteFile() {
  static const Bytes b =
      *encodeWadyByte(minute().samples, 2, kRate, chooseWadyScale(music().samples, 2), 0);
  return b;
}
const Bytes& minuteBlockFile() {
  static const Bytes b = *encodeWadyBlock(minute().samples, 2, kRate);
  return b;
}
const Bytes& minuteOggFile() {
  static const Bytes b = oggOf(minute());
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

void BM_WadyByteDecodeMinute(benchmark::State& state) {
  const Bytes& f = minuteByteFile();
  for (auto _ : state) benchmark::DoNotOptimize(decodeWadyByte(f));
  realtime(state, kMinute);
}
BENCHMARK(BM_WadyByteDecodeMinute)->Unit(benchmark::kMillisecond);

void BM_WadyBlockDecodeMinute(benchmark::State& state) {
  const Bytes& f = minuteBlockFile();
  for (auto _ : state) benchmark::DoNotOptimize(decodeWadyBlock(f));
  realtime(state, kMinute);
}
BENCHMARK(BM_WadyBlockDecodeMinute)->Unit(benchmark::kMillisecond);

void BM_OggDecodeMinute(benchmark::State& state) {
  const Bytes& f = minuteOggFile();
  if (f.empty()) {
    state.SkipWithError("oggenc is not available");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(decodeOggVorbis(f));
  realtime(state, kMinute);
}
BENCHMARK(BM_OggDecodeMinute)->Unit(benchmark::kMillisecond);

// The mixer with a buffer on each of the eight channels at the rates games use (voices and
// effects at 22 050 Hz, music at 44 100 Hz, one odd rate), some looping, one second of output per
// iteration in callback-sized slices.
constexpr size_t kCallbackFrames = 1024;

void BM_Mixer8Channels(benchmark::State& state) {
  SoundMixer mixer{int(kRate)};
  struct Channel {
    int channels, rate;
    bool loop;
    int level;
  } layout[8] = {{1, 22050, false, 0},   {1, 22050, false, -300}, {2, 22050, true, -300},
                 {2, 44100, true, -600}, {2, 44100, true, -600},  {2, 44100, true, -600},
                 {2, 48000, true, -300}, {1, 32000, true, -300}};
  for (const Channel& c : layout) {
    const size_t frames = size_t(c.rate) * 30;  // long enough that none ends during the run
    Bytes pcm(frames * size_t(c.channels) * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i)
      storeU16(pcm.data() + 2 * i, uint16_t(music().samples[i % music().samples.size()]));
    SoundBufferId id = mixer.createBuffer(PcmFormat{c.channels, c.rate, 16}, pcm.size());
    mixer.write(id, 0, pcm);
    mixer.setVolume(id, c.level);
    mixer.play(id, true);
  }
  mixer.setMasterVolume(-100);
  std::vector<int16_t> out(kCallbackFrames * 2);
  for (auto _ : state) {
    for (size_t done = 0; done < kRate; done += kCallbackFrames)
      mixer.mix(out.data(), kCallbackFrames);
    benchmark::DoNotOptimize(out.data());
  }
  realtime(state, double(kRate / kCallbackFrames * kCallbackFrames) / kRate);
}
BENCHMARK(BM_Mixer8Channels)->Unit(benchmark::kMillisecond);

// What the same second costs as eight plain 44 100 Hz stereo streams summed and clipped, with
// no rates, levels or positions: the floor any mixer stands on.
void BM_PlainSum8Streams(benchmark::State& state) {
  std::vector<std::vector<int16_t>> streams(8, std::vector<int16_t>(size_t(kRate) * 2));
  for (auto& s : streams)
    for (size_t i = 0; i < s.size(); ++i) s[i] = music().samples[i % music().samples.size()];
  std::vector<int16_t> out(kCallbackFrames * 2);
  for (auto _ : state) {
    for (size_t done = 0; done + kCallbackFrames <= kRate; done += kCallbackFrames) {
      for (size_t i = 0; i < kCallbackFrames * 2; ++i) {
        int32_t sum = 0;
        for (const auto& s : streams) sum += s[done * 2 + i];
        out[i] = int16_t(std::clamp(sum, -32768, 32767));
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  realtime(state, double(kRate / kCallbackFrames * kCallbackFrames) / kRate);
}
BENCHMARK(BM_PlainSum8Streams)->Unit(benchmark::kMillisecond);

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

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zorvel::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* const pairs[][2] = {
      {"BM_OggDecode", "BM_WadyByteDecode"},
      {"BM_OggDecode", "BM_WadyBlockDecode"},
      {"BM_WadyBlockDecode", "BM_WadyByteDecode"},
      {"BM_OggDecodeMinute", "BM_WadyByteDecodeMinute"},
      {"BM_OggDecodeMinute", "BM_WadyBlockDecodeMinute"},
      {"BM_Mixer8Channels", "BM_PlainSum8Streams"},
  };
  std::printf("\n");
  for (const auto& [slow, fast] : pairs)
    zorvel::printRatioLine(std::string(slow) + " / " + fast, reporter.ratio(slow, fast), "-");
  benchmark::Shutdown();
  return 0;
}
