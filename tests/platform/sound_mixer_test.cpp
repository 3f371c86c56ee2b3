#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "formats/wav_file.h"

namespace zorvel {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> sine(size_t frames, int channels, double hz, uint32_t rate, double amp) {
  std::vector<int16_t> s(frames * size_t(channels));
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      s[f * size_t(channels) + size_t(c)] =
          int16_t(std::lround(amp * std::sin(2 * kPi * hz * double(f) / rate + c * 0.5)));
  return s;
}

SoundBufferId load(SoundMixer& m, const std::vector<int16_t>& samples, int channels, int rate) {
  Bytes pcm = samplesToPcm(samples);
  SoundBufferId id = m.createBuffer(PcmFormat{channels, rate, 16}, pcm.size());
  EXPECT_NE(id, kNoSoundBuffer);
  EXPECT_TRUE(m.write(id, 0, pcm));
  return id;
}

std::vector<int16_t> mixFrames(SoundMixer& m, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  m.mix(out.data(), frames);
  return out;
}

TEST(SoundMixer, SameRateAtFullLevelCopiesSamplesExactly) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    SoundMixer m(22050);
    auto s = sine(500, channels, 440, 22050, 20000);
    SoundBufferId id = load(m, s, channels, 22050);
    m.play(id, false);
    auto out = mixFrames(m, 600);
    for (size_t f = 0; f < 500; ++f) {
      ASSERT_EQ(out[2 * f], s[f * size_t(channels)]) << f;
      ASSERT_EQ(out[2 * f + 1], s[f * size_t(channels) + size_t(channels - 1)]) << f;
    }
    for (size_t i = 1000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "after the end, " << i;
    EXPECT_FALSE(m.isPlaying(id));
    EXPECT_EQ(m.playPosition(id), 0u);
  }
}

TEST(SoundMixer, BufferAndMasterLevelsAttenuateAsDecibelsAndAdd) {
  struct Case {
    int buffer, master;
    double factor;
  } cases[] = {
      {0, 0, 1.0},     {-600, 0, 0.501187}, {0, -600, 0.501187}, {-300, -300, 0.501187},
      {-2000, 0, 0.1}, {-1000, -1000, 0.1}, {-10000, 0, 0.0},    {0, -10000, 0.0},
      {500, 0, 1.0},  // above full level is full level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buffer << " / " << c.master);
    SoundMixer m(44100);
    auto s = sine(2000, 1, 300, 44100, 30000);
    SoundBufferId id = load(m, s, 1, 44100);
    m.setVolume(id, c.buffer);
    m.setMasterVolume(c.master);
    m.play(id, false);
    auto out = mixFrames(m, 2000);
    for (size_t f = 0; f < 2000; ++f) ASSERT_NEAR(out[2 * f], s[f] * c.factor, 1.5) << f;
  }
  EXPECT_EQ(soundGainQ16(0), 65536u);
  EXPECT_EQ(soundGainQ16(-10000), 0u);
  EXPECT_EQ(soundGainQ16(-9999), 1u);  // the pause level is all but silent
}

TEST(SoundMixer, ResamplesLinearlyAndKeepsDuration) {
  // Doubling the rate: every second output frame lies halfway between two input frames.
  {
    SoundMixer m(44100);
    std::vector<int16_t> s = {0, 1000, -1000, 3001, 3001, -32768};
    SoundBufferId id = load(m, s, 1, 22050);
    m.play(id, false);
    auto out = mixFrames(m, 14);
    std::vector<int16_t> left;
    for (size_t f = 0; f < 14; ++f) left.push_back(out[2 * f]);
    EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 0, -1000, 1000, 3001, 3001, 3001, -14884,
                                          -32768, -16384, 0, 0}));
  }
  // A tone keeps its pitch and its length at other rates.
  for (int rate : {11025, 22050, 32000, 48000}) {
    SCOPED_TRACE(rate);
    SoundMixer m(44100);
    const size_t frames = size_t(rate) / 2;  // half a second
    SoundBufferId id = load(m, sine(frames, 2, 441, uint32_t(rate), 16000), 2, rate);
    m.play(id, false);
    auto out = mixFrames(m, 44100);
    size_t last = 0;
    int crossings = 0;
    for (size_t f = 1; f < 44100; ++f) {
      if (out[2 * f] != 0) last = f;
      if ((out[2 * f - 2] < 0) != (out[2 * f] < 0) && f < 22000) ++crossings;
    }
    EXPECT_NEAR(double(last), double(frames) * 44100 / rate, 2.0);
    EXPECT_NEAR(crossings, 440, 2);  // 441 Hz for 22 000 frames: 220 periods, two crossings each
    EXPECT_FALSE(m.isPlaying(id));
  }
}

TEST(SoundMixer, ADeviceRateSetLaterResamplesTheBuffersAlreadyMade) {
  // A device that opens after the game started its sounds, at a rate of its own: what was made
  // and started before mixes exactly as if it had been made at that rate.
  const std::vector<int16_t> s = sine(2205, 2, 441, 22050, 12000);
  for (int deviceRate : {48000, 44100, 22050}) {
    SCOPED_TRACE(deviceRate);
    SoundMixer early(44100);
    SoundBufferId a = load(early, s, 2, 22050);
    early.play(a, true);
    early.setDeviceRate(deviceRate);
    SoundMixer late(deviceRate);
    SoundBufferId b = load(late, s, 2, 22050);
    late.play(b, true);
    EXPECT_EQ(early.deviceRate(), deviceRate);
    EXPECT_EQ(mixFrames(early, 6000), mixFrames(late, 6000));
  }
}

TEST(SoundMixer, LoopingBufferWrapsWithoutAClick) {
  // 50 periods of a 441 Hz tone at 32 kHz loop seamlessly when the loop joins the last frame
  // to the first; the resampled output must follow the ideal tone through every wrap.
  const int rate = 32000;
  const size_t frames = 3628;  // 50.0 periods at 441 Hz: 3628.1 frames, rounded down
  const double hz = 50.0 * rate / double(frames);
  auto s = sine(frames, 1, hz, rate, 12000);
  SoundMixer m(44100);
  SoundBufferId id = load(m, s, 1, rate);
  m.play(id, true);
  auto out = mixFrames(m, 44100 * 2);  // about 17 wraps
  double worst = 0;
  int maxStep = 0;
  for (size_t f = 0; f < 44100 * 2; ++f) {
    double ideal = 12000 * std::sin(2 * kPi * hz * double(f) / 44100.0);
    worst = std::max(worst, std::abs(out[2 * f] - ideal));
    if (f) maxStep = std::max(maxStep, std::abs(out[2 * f] - out[2 * f - 2]));
  }
  EXPECT_LT(worst, 60.0);   // linear interpolation error of this tone, no jump at the wraps
  EXPECT_LT(maxStep, 800);  // the tone's own steepest step is about 750
  EXPECT_TRUE(m.isPlaying(id));
}

TEST(SoundMixer, PlayPositionInBytesFollowsTheMix) {
  SoundMixer m(22050);
  SoundBufferId loop = load(m, std::vector<int16_t>(2000, 100), 2, 22050);  // 1000 frames
  SoundBufferId once = load(m, std::vector<int16_t>(600, 100), 1, 22050);   // 600 frames
  m.play(loop, true);
  m.play(once, false);
  mixFrames(m, 250);
  EXPECT_EQ(m.playPosition(loop), 1000u);
  EXPECT_EQ(m.playPosition(once), 500u);
  mixFrames(m, 900);  // 1150 frames in all
  EXPECT_EQ(m.playPosition(loop), 600u);
  EXPECT_TRUE(m.isPlaying(loop));
  EXPECT_FALSE(m.isPlaying(once));
  // Stop keeps the position; setting it moves the next mix there.
  m.stop(loop);
  mixFrames(m, 100);
  EXPECT_EQ(m.playPosition(loop), 600u);
  m.setPlayPosition(loop, 3999);
  EXPECT_EQ(m.playPosition(loop), 3996u);
  m.play(loop, false);
  auto out = mixFrames(m, 3);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[2], 0);
  EXPECT_FALSE(m.isPlaying(loop));
}

TEST(SoundMixer, AdvancingWithoutMixingLeavesEveryBufferWhereMixingWould) {
  // Each buffer alone and all of them together, moved on in uneven slices by one mixer that
  // mixes and one that only advances; what both mix afterwards must be the same bytes, which
  // holds only when the fractional positions and the ended one-shots agree.
  struct Case {
    int channels, rate;
    size_t frames;
    bool loop;
  } cases[] = {
      {1, 22050, 3000, false},   // ends inside the span
      {2, 48000, 1777, true},    // a step that is no whole fraction of a frame
      {1, 11025, 1, false},      // one frame: ends on the first device frame
      {1, 384000, 3, true},      // a step longer than the whole buffer
      {2, 44100, 8192, false},   // ends exactly where a slice ends
      {1, 32000, 900000, true},  // longer than the span: never wraps
  };
  const size_t slices[] = {1, 4095, 4096, 10000, 7, 3};
  auto setUp = [&](SoundMixer& m, const std::vector<size_t>& which) {
    std::vector<SoundBufferId> ids;
    for (size_t k : which) {
      const Case& c = cases[k];
      SoundBufferId id =
          load(m, sine(c.frames, c.channels, 377, uint32_t(c.rate), 9000), c.channels, c.rate);
      m.setVolume(id, -300 * int(k));
      m.play(id, c.loop);
      ids.push_back(id);
    }
    return ids;
  };
  std::vector<std::vector<size_t>> groups;
  for (size_t k = 0; k < std::size(cases); ++k) groups.push_back({k});
  groups.push_back({0, 1, 2, 3, 4, 5});
  for (const auto& group : groups) {
    SCOPED_TRACE(testing::Message() << "first case " << group.front() << " of " << group.size());
    SoundMixer mixed(44100), advanced(44100);
    auto a = setUp(mixed, group);
    auto b = setUp(advanced, group);
    for (size_t n : slices) {
      mixFrames(mixed, n);
      advanced.advance(n);
      for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(mixed.isPlaying(a[i]), advanced.isPlaying(b[i])) << "after a slice of " << n;
        ASSERT_EQ(mixed.playPosition(a[i]), advanced.playPosition(b[i])) << "slice " << n;
      }
    }
    // Ended one-shots play again from where they stand, so every buffer shows its position.
    for (size_t i = 0; i < a.size(); ++i) {
      mixed.play(a[i], cases[group[i]].loop);
      advanced.play(b[i], cases[group[i]].loop);
    }
    EXPECT_EQ(mixFrames(mixed, 5000), mixFrames(advanced, 5000));
  }
}

TEST(SoundMixer, SumsPlayingBuffersAndClips) {
  SoundMixer m(22050);
  SoundBufferId a = load(m, std::vector<int16_t>(10, 30000), 1, 22050);
  SoundBufferId b = load(m, std::vector<int16_t>(10, 5000), 1, 22050);
  SoundBufferId c = load(m, std::vector<int16_t>(10, -30000), 1, 22050);
  m.play(a, false);
  m.play(b, false);
  EXPECT_EQ(mixFrames(m, 1)[0], 32767);
  m.stop(a);
  m.play(c, false);
  EXPECT_EQ(mixFrames(m, 1)[1], -25000);
  m.destroyBuffer(b);
  EXPECT_EQ(mixFrames(m, 1)[0], -30000);
  EXPECT_EQ(m.bufferCount(), 2u);
}

TEST(SoundMixer, RefusesWhatItCannotPlayAndClipsWrites) {
  SoundMixer m;
  EXPECT_EQ(m.createBuffer(PcmFormat{2, 44100, 8}, 100), kNoSoundBuffer);
  EXPECT_EQ(m.createBuffer(PcmFormat{3, 44100, 16}, 100), kNoSoundBuffer);
  EXPECT_EQ(m.createBuffer(PcmFormat{1, 0, 16}, 100), kNoSoundBuffer);
  EXPECT_EQ(m.createBuffer(PcmFormat{1, 22050, 16}, SoundMixer::kMaxBufferBytes + 1),
            kNoSoundBuffer);
  SoundBufferId id = m.createBuffer(PcmFormat{1, 44100, 16}, 4);
  ASSERT_NE(id, kNoSoundBuffer);
  Bytes data = {1, 0, 2, 0, 3, 0};
  EXPECT_TRUE(m.write(id, 2, data));  // only the first two bytes fit
  EXPECT_FALSE(m.write(id + 100, 0, data));
  m.play(id, false);
  auto out = mixFrames(m, 3);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[4], 0);
  // Operations on buffers that are gone do nothing.
  m.destroyBuffer(id);
  m.play(id, true);
  EXPECT_FALSE(m.isPlaying(id));
  EXPECT_EQ(m.playPosition(id), 0u);
}

}  // namespace
}  // namespace zorvel
