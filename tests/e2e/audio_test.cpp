// A game that plays music, effects, a looping effect, voices and a movie, run headless; the
// recorded mix shows what was heard and when.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "audio/audio_game.h"
#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"
#include "formats/wady_stream.h"
#include "formats/wav_file.h"

namespace zorvel::test {
namespace {

constexpr int kRate = 44100;
// Goertzel windows of 20 ms: every tone below is a multiple of 50 Hz, so they do not leak into
// each other's measure.
constexpr size_t kWindow = kRate / 50;
constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Tones: music 500 Hz (left; 250 Hz right), E1 1000 Hz, E2 1500 Hz, LOOP 2000 Hz, V1 300 Hz
// (0.5 s), V2 700 Hz (1.5 s), the movie's sound 1250 Hz.
std::string config(int musicLevel) {
  std::string c = basicConfig();
  // Voices at −6 dB (half), effects at −3 dB, music at full level so it can be matched exactly.
  auto swap = [&](const std::string& from, const std::string& to) {
    size_t at = c.find(from);
    if (at != std::string::npos) c.replace(at, from.size(), to);
  };
  swap("VOLUME1:0\n", "VOLUME1:-600\n");
  swap("VOLUME3:-600\n", "VOLUME3:" + std::to_string(musicLevel) + "\n");
  return c;
}

class AudioGameRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TempDir work;
    auto v1 = toneOgg(work.path(), "v1", 300, 0.5);
    auto v2 = toneOgg(work.path(), "v2", 700, 1.5);
    if (!v1 || !v2) return;
    auto music = toneSamples(500, 6.0, 2, kRate, 9000);
    auto right = toneSamples(250, 6.0, 1, kRate, 6000);
    for (size_t f = 0; f < right.size(); ++f) music[2 * f + 1] = right[f];
    // A little noise, so that no stretch of the music repeats and it can be aligned only one way.
    uint32_t noise = 1;
    for (int16_t& v : music) {
      noise = noise * 1664525u + 1013904223u;
      v = int16_t(v + int(noise >> 26) - 32);
    }
    media_ = new std::vector<std::pair<ArchiveId, std::pair<std::string, Bytes>>>{
        {ArchiveId::Ogg1, {"V1", *v1}},
        {ArchiveId::Ogg1, {"V2", *v2}},
        {ArchiveId::Se0, {"E1", toneEffect(1000, 1.0)}},
        {ArchiveId::Se0, {"E2", toneEffect(1500, 1.0)}},
        {ArchiveId::Se2, {"LOOP", toneEffect(2000, 0.2)}},  // 400 whole periods
        {ArchiveId::Bgm, {"M01", byteMusic(music, 2, kRate, 2 * kRate)}},
    };
  }
  static void TearDownTestSuite() {
    delete media_;
    media_ = nullptr;
  }
  void SetUp() override {
    if (!media_) GTEST_SKIP() << "oggenc is not available";
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "the IPA Gothic font is not installed";
  }

  void writeGame(const std::string& mainScript, int musicLevel = 0) {
    GameBuilder game;
    game.script("_config", config(musicLevel), ArchiveId::ZrData).script("main", mainScript);
    for (const auto& [id, entry] : *media_) game.media(id, entry.first, entry.second);
    game.write(dir / "game");
  }
  // Runs until `until` ms and returns the recorded mix, written by the events file's wav.
  std::vector<int16_t> play(uint32_t until, const std::string& events = "") {
    HeadlessRunOptions o;
    o.until = until + 10;
    o.events = events + std::to_string(until) + " wav " + (dir / "mix.wav").string() + "\n";
    o.fontFile = kFont;
    o.settingsFile = dir / "settings.ini";
    run = runHeadless(dir / "game", o);
    auto bytes = readFile(dir / "mix.wav");
    if (!bytes) return {};
    auto wav = readWav(*bytes);
    if (!wav.sound || wav.sound->channels != 2 || wav.sound->sampleRate != uint32_t(kRate))
      return {};
    return wav.sound->samples;
  }

  static double level(const std::vector<int16_t>& mix, double hz, double fromSec, double toSec) {
    size_t a = size_t(fromSec * kRate), b = size_t(toSec * kRate);
    return toneLevel(mix, a, b - a, hz, kRate);
  }
  // The start of the first 20 ms window from `fromSec` on where the tone is above `threshold`
  // (or below it, with `present` false), in seconds; −1 when there is none.
  static double firstWindow(const std::vector<int16_t>& mix, double hz, double fromSec,
                            double threshold, bool present = true) {
    for (size_t f = size_t(fromSec * kRate); (f + kWindow) * 2 <= mix.size(); f += kWindow / 4) {
      double l = toneLevel(mix, f, kWindow, hz, kRate);
      if ((l > threshold) == present) return double(f) / kRate;
    }
    return -1;
  }

  static inline std::vector<std::pair<ArchiveId, std::pair<std::string, Bytes>>>* media_ = nullptr;
  TempDir dir;
  HeadlessRun run;
};

TEST_F(AudioGameRun, SoundsComeAtTheirTimesAndLevels) {
  writeGame(
      "@music 1\n"
      "@se E1\n"
      "@seloop LOOP\n"
      "@sleep 300\n"
      "@se E2\n"
      "@sleep 1800\n"
      "@seoff\n"
      "@cv V2\n"
      "@wait_v_end\n"
      "@se E1\n"
      "!S026=8\n"
      "@cv V2\n"
      "あ\n"
      "\\\n"
      "@se E2\n"
      "!S026=0\n"
      "@sleep 7500\n");
  auto mix = play(10500);
  ASSERT_GE(mix.size(), size_t(10) * kRate * 2);

  // The first effect and the loop start with the music; the second effect cuts the first.
  const double start = firstWindow(mix, 1000, 0, 3000);
  ASSERT_GE(start, 0);
  EXPECT_LT(start, 0.2);
  const double e2 = firstWindow(mix, 1500, start, 3000);
  EXPECT_NEAR(e2 - start, 0.2, 0.05);  // "sleep 300": ten idle passes of 20 ms
  EXPECT_NEAR(level(mix, 1000, start + 0.03, e2 - 0.03), 12000 * 0.708, 600);  // −3 dB
  EXPECT_LT(level(mix, 1000, e2 + 0.03, e2 + 0.9), 300);
  EXPECT_NEAR(level(mix, 1500, e2 + 0.03, e2 + 0.9), 12000 * 0.708, 600);
  EXPECT_NEAR(level(mix, 2000, start + 0.03, e2 + 1.0), 12000 * 0.708, 600);
  EXPECT_NEAR(level(mix, 500, start + 0.05, start + 1.0), 9000, 150);

  // "seoff" ends the loop where the first voice starts; "wait_v_end" holds until it ends.
  const double v2 = firstWindow(mix, 700, e2, 2000);
  ASSERT_GT(v2, 0);
  EXPECT_NEAR(v2 - e2, 1.2, 0.1);  // "sleep 1800": sixty passes
  EXPECT_LT(level(mix, 2000, v2 + 0.05, v2 + 1.0), 300);
  EXPECT_NEAR(level(mix, 700, v2 + 0.05, v2 + 1.4), 12000 * 0.501, 800);  // −6 dB
  const double v2End = firstWindow(mix, 700, v2 + 0.5, 1000, false);
  EXPECT_NEAR(v2End - v2, 1.5, 0.03);
  const double e1Again = firstWindow(mix, 1000, v2 + 0.1, 3000);
  EXPECT_GE(e1Again, v2End - 0.02);
  EXPECT_LT(e1Again, v2End + 0.055 + 0.02 + 0.03);  // the next tick, then the next pass

  // Auto mode: the page wait (18 ticks for one character at level 8) lasts as long as the voice.
  const double v2b = firstWindow(mix, 700, e1Again + 0.1, 2000);
  ASSERT_GT(v2b, 0);
  EXPECT_LT(v2b - e1Again, 0.2);
  const double v2bEnd = firstWindow(mix, 700, v2b + 0.5, 1000, false);
  const double e2Again = firstWindow(mix, 1500, v2b, 3000);
  EXPECT_GT(e2Again - v2b, 18 * 0.055 + 0.2);  // later than the countdown alone
  EXPECT_GE(e2Again, v2bEnd - 0.02);
  EXPECT_LT(e2Again, v2bEnd + 2 * 0.055 + 0.05);

  // The music alone for the rest: exactly its own decoding, through the wrap at 6 s.
  auto hit = run.engine->archives.findMusic("M01");
  ASSERT_TRUE(hit);
  auto bytes = run.engine->archives.read(*hit);
  ASSERT_TRUE(bytes);
  auto stream = WadyStream::open(*bytes);
  ASSERT_TRUE(stream);
  Bytes reference(size_t(11) * kRate * 4);
  stream->decode(reference);
  const size_t from = size_t((e2Again + 1.1) * kRate), to = size_t(10.2 * kRate);
  ASSERT_LT(e2Again + 1.1, 6.0 + start);  // the window covers the loop point
  // The music started on the first step: find its exact first frame near the effects' start.
  long onset = -1;
  for (long k = long(start * kRate) - 900; k < long(start * kRate) + 900 && onset < 0; ++k) {
    if (k < 0) continue;
    bool same = true;
    for (size_t f = from; f < from + 2000 && same; ++f)
      same = mix[2 * f] == int16_t(loadU16(reference.data() + 4 * (f - size_t(k))));
    if (same) onset = k;
  }
  ASSERT_GE(onset, 0) << "the music does not match its decoding";
  EXPECT_NEAR(double(onset) / kRate, start, 0.025);  // it started with the first effect
  size_t mismatches = 0;
  for (size_t f = from; f < to; ++f)
    for (size_t c = 0; c < 2; ++c)
      mismatches +=
          mix[2 * f + c] != int16_t(loadU16(reference.data() + 4 * (f - size_t(onset)) + 2 * c));
  EXPECT_EQ(mismatches, 0u);
}

TEST_F(AudioGameRun, SoundMixedOnlyUpToTheLastWavPlaysTheSameGame) {
  // Once the last wav is written the clock only moves the buffers on: the voice still ends when
  // it would have been heard to end, so the wait on it lets the script go on at the same tick,
  // and the span that was recorded is the same bytes as the whole mix.
  writeGame(
      "@music 1\n@sleep 300\n@cv V2\n@wait_v_end\n@se E1\n!S026=8\n@cv V1\nあ\n\\\n@sleep 3000\n");
  std::string dumps;
  for (uint32_t t = 1400; t <= 3400; t += 40)
    dumps += std::to_string(t) + " dump " + (dir / ("d" + std::to_string(t))).string() + "\n";
  auto readDumps = [&] {
    std::vector<std::string> all;
    for (uint32_t t = 1400; t <= 3400; t += 40) {
      auto bytes = readFile(dir / ("d" + std::to_string(t)));
      all.emplace_back(bytes ? std::string(bytes->begin(), bytes->end()) : "");
    }
    return all;
  };
  const auto whole = play(4000, dumps);
  const auto heard = readDumps();
  ASSERT_FALSE(whole.empty());
  ASSERT_NE(heard.front(), heard.back()) << "the dumps do not cover the voices' ends";

  // The same run with its only wav at 200 ms.
  HeadlessRunOptions o;
  o.until = 4010;
  o.events = "200 wav " + (dir / "early.wav").string() + "\n" + dumps;
  o.fontFile = kFont;
  o.settingsFile = dir / "settings.ini";
  run = runHeadless(dir / "game", o);
  auto bytes = readFile(dir / "early.wav");
  ASSERT_TRUE(bytes);
  auto wav = readWav(*bytes);
  ASSERT_TRUE(wav.sound);
  const auto& early = wav.sound->samples;
  EXPECT_EQ(readDumps(), heard);
  ASSERT_FALSE(early.empty());
  ASSERT_LE(early.size(), whole.size());
  EXPECT_TRUE(std::equal(early.begin(), early.end(), whole.begin()));
}

TEST_F(AudioGameRun, FadeEndsOnThePredictedTick) {
  // Music at −5 dB fading by 1 dB a tick: fade level −501, then −601 on the first tick … and
  // below −3000 on the 25th, which stops it.
  writeGame("@music 1\n@sleep 1500\n@music -100\n@sleep 6000\n", -500);
  auto mix = play(5000);
  ASSERT_FALSE(mix.empty());
  const double full = 9000 * 0.5623;  // −5 dB
  EXPECT_NEAR(level(mix, 500, 0.3, 0.9), full, 150);
  const double firstStep = firstWindow(mix, 500, 0.3, full * 0.94, false);
  ASSERT_GT(firstStep, 0);
  EXPECT_NEAR(level(mix, 500, firstStep + 0.025, firstStep + 0.05), 9000 * 0.5006,
              150);  // −6.01 dB
  const double stopped = firstWindow(mix, 500, firstStep, 100, false);
  ASSERT_GT(stopped, 0);
  EXPECT_NEAR(stopped - firstStep, 24 * 0.055, 0.03);
  EXPECT_LT(level(mix, 500, stopped + 0.03, stopped + 1.0), 2);
  EXPECT_EQ(run.engine->vars.s(5), 0);
  EXPECT_EQ(run.engine->vars.s(3), 0);
  EXPECT_FALSE(run.engine->audio.musicStreaming());
}

TEST_F(AudioGameRun, MovieShowsItsPicturesAndSoundWhileTheScriptWaits) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  const auto movie = dir / "game" / "Intro.avi";
  std::filesystem::create_directories(dir / "game");
  const std::string cmd =
      "ffmpeg -v error -y -f lavfi -i color=c=red:s=160x120:d=2:r=10 -f lavfi -i "
      "sine=frequency=1250:duration=2:sample_rate=22050 -c:v mjpeg -q:v 3 -c:a pcm_s16le -ac 1 '" +
      movie.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  writeGame(
      "@movie intro.avi\n@se E2\n@movie missing.avi\n@movie Damaged.avi\n@movie ../outside.avi\n"
      "@cv V1\n@sleep 3000\n");
  // A name from the script never reaches a file outside the game directory.
  std::filesystem::copy_file(movie, dir / "outside.avi");
  const char raw[] = "RIFF\x10\0\0\0AVI not really a movie";
  const std::string junk(raw, sizeof raw - 1);
  ASSERT_TRUE(
      writeFileAtomic(dir / "game" / "damaged.avi",
                      ByteView(reinterpret_cast<const uint8_t*>(junk.data()), junk.size())));
  // A click before the grace ticks are over does nothing.
  auto mix = play(4000, "300 click 400 300\n1000 shot " + (dir / "during.png").string() + "\n");
  ASSERT_FALSE(mix.empty());
  auto shot = readPng(dir / "during.png");
  ASSERT_TRUE(shot);
  Colour c = shot->pixel(400, 300);
  EXPECT_GT(c & 0xFF, 200u);  // red, scaled to the whole area
  EXPECT_LT((c >> 8) & 0xFF, 40u);
  EXPECT_GT(shot->pixel(5, 595) & 0xFF, 200u);
  // ffmpeg's tone (1/8 of full scale) spread over both channels at −3 dB.
  const double sound = firstWindow(mix, 1250, 0, 1500);
  ASSERT_GE(sound, 0);
  EXPECT_LT(sound, 0.2);
  EXPECT_NEAR(level(mix, 1250, sound + 0.05, sound + 1.9), 4096 * 0.7071, 100);
  const double soundEnd = firstWindow(mix, 1250, sound + 0.5, 500, false);
  EXPECT_NEAR(soundEnd - sound, 2.0, 0.05);
  // The script goes on once the movie has played out; the missing, the damaged and the outside
  // one do nothing but say so.
  int movieWarnings = 0;
  for (const auto& w : run.warnings) movieWarnings += w.find("movie") != std::string::npos;
  EXPECT_EQ(movieWarnings, 3);
  const double after = firstWindow(mix, 1500, 0, 3000);
  EXPECT_GE(after, soundEnd);
  EXPECT_LT(after, soundEnd + 0.2);
  EXPECT_NEAR(firstWindow(mix, 300, 0, 3000), after, 0.03);

  // After the grace ticks a click ends the movie at once.
  auto cut = play(4000, "1500 click 400 300\n");
  const double cutAfter = firstWindow(cut, 1500, 0, 3000);
  EXPECT_GT(cutAfter, 1.5);
  EXPECT_LT(cutAfter, 1.7);
  EXPECT_LT(level(cut, 1250, cutAfter + 0.05, cutAfter + 0.4), 300);
}

// The real window without a sound card: SDL's dummy audio driver stands in, the game plays
// its sounds into it, and the log says so once. Whatever driver failed first (one SDL does not
// know, or ALSA finding no card), its own complaints never reach the terminal.
TEST(AudioWindow, RunsWithoutASoundCardAndSaysSoOnce) {
  TempDir dir;
  const auto game = dir / "game";
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "@se E1\n@music 1\n@wait_v_end\n@se E1\n")
      .media(ArchiveId::Se0, "E1", toneEffect(1000, 0.3))
      .write(game);
  const std::string events = "1500 quit\n";
  ASSERT_TRUE(writeFileAtomic(
      dir / "events", ByteView(reinterpret_cast<const uint8_t*>(events.data()), events.size())));
  for (const char* driver : {"no-such-card", "alsa"}) {
    SCOPED_TRACE(driver);
    // With a card ALSA would simply play; only a machine without one shows the fault.
    if (std::string(driver) == "alsa" && std::filesystem::exists("/dev/snd")) continue;
    ProcessResult r = runProgram(
        "zorvel", {"--log", "info", "--events", (dir / "events").string(), game.string()},
        {"XDG_RUNTIME_DIR=" + dir.path().string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
         "SDL_VIDEODRIVER=dummy", std::string("SDL_AUDIODRIVER=") + driver});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int soundLines = 0;
    size_t at = 0;
    while ((at = r.err.find("info: sound", at)) != std::string::npos) {
      ++soundLines;
      ++at;
    }
    EXPECT_EQ(soundLines, 1) << r.err;
    EXPECT_NE(r.err.find("info: sound on the dummy audio driver"), std::string::npos) << r.err;
    // Every line is the program's own.
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("zorvel: ", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace zorvel::test
