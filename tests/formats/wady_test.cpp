#include "formats/wady.h"

#include <gtest/gtest.h>

#include "audio/audio_fixtures.h"
#include "base/files.h"
#include "formats/wady_encoder.h"
#include "formats/wady_stream.h"
#include "formats/wav_file.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

using Samples = std::vector<int16_t>;

// Measured round-trip signal-to-noise ratios (dB) less a margin; see the encoder tests.
// Measured: music 61.4 (byte) and 53.1 (block), voice 44.9 and 34.9.
constexpr double kMusicByteSnr = 58, kMusicBlockSnr = 50, kVoiceByteSnr = 42, kVoiceBlockSnr = 32;

Samples decodeByte(const Bytes& file) {
  auto d = decodeWadyByte(file);
  return d ? pcmToSamples(d->pcm) : Samples{};
}
Samples decodeBlock(const Bytes& file) {
  auto d = decodeWadyBlock(file);
  return d ? pcmToSamples(d->pcm) : Samples{};
}

// --- the independently made vectors ---------------------------------------------------------

TEST(WadyVectors, EveryVectorDecodesToItsWav) {
  for (const char* name : {"byte_mono", "byte_stereo", "block_mono", "block_stereo"}) {
    SCOPED_TRACE(name);
    const auto dir = test::vectorsDir() / "wady";
    auto wdy = readFile(dir / (std::string(name) + ".wdy"));
    auto wav = readFile(dir / (std::string(name) + ".wav"));
    ASSERT_TRUE(wdy && wav);
    auto expected = readWav(*wav);
    ASSERT_TRUE(expected.sound) << expected.error;
    const bool byteCoding = std::string(name).starts_with("byte");
    auto decoded = byteCoding ? decodeWadyByte(*wdy) : decodeWadyBlock(*wdy);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->complete);
    EXPECT_EQ(pcmToSamples(decoded->pcm), expected.sound->samples);
    auto header = parseWadyHeader(*wdy);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format.channels, expected.sound->channels);
    EXPECT_EQ(header->format.samplesPerSecond, expected.sound->sampleRate);
  }
}

// --- header ---------------------------------------------------------------------------------

TEST(WadyHeader, FieldsAtTheirOffsetsAndRefusals) {
  WadyHeader h;
  h.byte4 = 0x11;
  h.scale = 0x22;
  h.channels = 0x3344;
  h.sampleRate = 0x55667788;
  h.dataSize = 0x01020304;
  h.frames = 0x05060708;
  h.decodedSize = 0x090A0B0C;
  h.loopStart = 0x0D0E0F10;
  h.loopPredictors = {-2, 0x1234};
  h.format = {0x4142, 0x4344, 0x45464748, 0x494A4B4C, 0x4D4E, 0x4F50};
  const Bytes bytes = writeWadyHeader(h);
  ASSERT_EQ(bytes.size(), kWadyHeaderSize);
  const Bytes expected = {'W',  'A',  'D',  'Y',  0x11, 0x22, 0x44, 0x33, 0x88, 0x77, 0x66, 0x55,
                          0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x0C, 0x0B, 0x0A, 0x09,
                          0x10, 0x0F, 0x0E, 0x0D, 0xFE, 0xFF, 0x34, 0x12, 0x42, 0x41, 0x44, 0x43,
                          0x48, 0x47, 0x46, 0x45, 0x4C, 0x4B, 0x4A, 0x49, 0x4E, 0x4D, 0x50, 0x4F};
  EXPECT_EQ(bytes, expected);
  auto back = parseWadyHeader(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(writeWadyHeader(*back), bytes);

  EXPECT_FALSE(parseWadyHeader(ByteView(bytes).first(47)));
  Bytes wrong = bytes;
  wrong[3] = 'X';
  EXPECT_FALSE(parseWadyHeader(wrong));
  EXPECT_FALSE(decodeWadyByte(wrong));
  EXPECT_FALSE(decodeWadyBlock(wrong));
}

// --- byte coding ----------------------------------------------------------------------------

TEST(WadyByteCoding, Codes) {
  struct Case {
    const char* what;
    int channels, scale;
    std::vector<uint8_t> codes;
    Samples expected;
  };
  const Case cases[] = {
      {"absolute codes", 1, 1, {0x81, 0x80, 0xC0, 0xFF, 0xBF}, {512, 0, -32768, -512, 32256}},
      {"0x00 and 0x40 keep the predictor", 1, 5, {0x85, 0x00, 0x40}, {2560, 2560, 2560}},
      {"differences times the scale", 1, 3, {0x01, 0x3F, 0x41, 0x7F}, {6, 3006, 3000, 0}},
      {"wrap to 16 bits", 1, 2, {0xBF, 0x3F, 0x3F}, {32256, -31280, -29280}},
      {"stereo bytes alternate", 2, 1, {0x81, 0x90, 0x07, 0x45}, {512, 8192, 527, 8182}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t frames = uint32_t(c.codes.size()) / uint32_t(c.channels);
    EXPECT_EQ(decodeByte(test::byteCodedFile(c.channels, c.scale, c.codes, frames,
                                             frames * 2 * c.channels)),
              c.expected);
  }
}

TEST(WadyByteCoding, FrameCountAndDecodedSizeAndTruncation) {
  const std::vector<uint8_t> codes = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86};
  struct Case {
    const char* what;
    uint32_t frames, decodedSize;
    size_t bytesKept;  // of the codes
    Samples expected;
    bool complete;
  };
  const Case cases[] = {
      {"frames below the data", 4, 12, 6, {512, 1024, 1536, 2048, 0, 0}, true},
      {"decoded size cuts", 6, 6, 6, {512, 1024, 1536}, true},
      {"odd decoded size keeps whole samples", 6, 7, 6, {512, 1024, 1536}, true},
      {"truncated data cuts the sound", 6, 12, 4, {512, 1024, 1536, 2048}, false},
      {"lying counts in a short file", 0xFFFFFFFF, 0xFFFFFFFF, 2, {512, 1024}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = test::byteCodedFile(1, 1, codes, c.frames, c.decodedSize);
    file.resize(kWadyHeaderSize + c.bytesKept);
    auto d = decodeWadyByte(file);
    ASSERT_TRUE(d);
    EXPECT_EQ(pcmToSamples(d->pcm), c.expected);
    EXPECT_EQ(d->complete, c.complete);
  }
  // Channel counts other than 1 and 2 are refused.
  for (int channels : {0, 3}) {
    Bytes file = test::byteCodedFile(1, 1, codes, 6, 12);
    storeU16(file.data() + 6, uint16_t(channels));
    EXPECT_FALSE(decodeWadyByte(file)) << channels;
  }
}

// --- block coding ---------------------------------------------------------------------------

TEST(WadyBlockCoding, InterpolationIsSinglePrecision) {
  // Expected values worked out in single precision; in double precision several of them differ
  // by one (for example −15 instead of −16 in the first case).
  struct Case {
    int16_t from, to;
    Samples expected;
  };
  const Case cases[] = {
      {-2000, -16, {-1338, -677, -16}},
      {-2000, 16, {-1596, -1193, -790, -387, 15}},
      {-2000, 4096, {-780, 438, 1657, 2876, 4095}},
      {-1993, -32768, {-7122, -12251, -17380, -22509, -27638, -32767}},
      {123, -4000, {-5,    -134,  -263,  -392,  -521,  -650,  -778,  -907,  -1036, -1165, -1294,
                    -1423, -1551, -1680, -1809, -1938, -2067, -2196, -2325, -2453, -2582, -2711,
                    -2840, -2969, -3098, -3226, -3355, -3484, -3613, -3742, -3871, -4000}},
  };
  for (const auto& c : cases) {
    Samples got(c.expected.size());
    wadyInterpolate(c.from, c.to, int(got.size()), got.data());
    EXPECT_EQ(got, c.expected) << c.from << " → " << c.to;
  }
}

TEST(WadyBlockCoding, Codes) {
  // Two-byte code bytes for target t and run index k.
  auto run = [](int t, int k) {
    return std::vector<uint8_t>{uint8_t((uint16_t(t) & 0xF0) | (k << 1)),
                                uint8_t(uint16_t(t) >> 8)};
  };
  struct Case {
    const char* what;
    int16_t first;
    std::vector<uint8_t> codes;
    uint32_t n;
    Samples expected;
  };
  std::vector<Case> cases = {
      {"one-byte codes",
       100,
       {0x81, 0x03, 0x03, 0x41, 0xC1, 0xBF, 0x7F},
       7,
       {100, 0, 4, 8, 8, -32768, 31744, 23744}},
      {"difference wraps", 32000, {0x3F}, 1, {32000, -25536}},
      {"run k=0: three samples, then from the target",
       -2000,
       {},
       2,
       {-2000, -1338, -677, -16, -12}},
  };
  {
    auto r = run(-16, 0);
    cases[2].codes = {r[0], r[1], 0x03};
  }
  {
    Case c{"run k=7: 256 samples", 0, run(0x7FF0, 7), 1, {0}};
    Samples ramp(256);
    wadyInterpolate(0, 0x7FF0, 256, ramp.data());
    c.expected.insert(c.expected.end(), ramp.begin(), ramp.end());
    cases.push_back(c);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t size = uint32_t(c.expected.size() * 2);
    EXPECT_EQ(decodeBlock(test::blockCodedFile({test::block(c.n, c.first, c.codes)}, size)),
              c.expected);
  }
}

TEST(WadyBlockCoding, RestartAtThreeHundredFromTheEnd) {
  // 301 codes "add 4": the code at index 1 starts from 0 again.
  const std::vector<uint8_t> codes(301, 0x03);
  Samples expected = {1000, 1004, 4};
  for (int i = 0; i < 299; ++i) expected.push_back(int16_t(expected.back() + 4));
  EXPECT_EQ(decodeBlock(test::blockCodedFile({test::block(301, 1000, codes)}, 302 * 2)), expected);
  // With fewer than 300 codes nothing restarts.
  const std::vector<uint8_t> few(299, 0x03);
  Samples plain = {1000};
  for (int i = 0; i < 299; ++i) plain.push_back(int16_t(plain.back() + 4));
  EXPECT_EQ(decodeBlock(test::blockCodedFile({test::block(299, 1000, few)}, 300 * 2)), plain);
}

TEST(WadyBlockCoding, StereoSizesAndDamage) {
  const Bytes left = test::block(2, 10, {0x03, 0x03});
  const Bytes right = test::block(3, -10, {0x43, 0x43, 0x43});
  struct Case {
    const char* what;
    uint32_t decodedSize;
    size_t keep;  // bytes of the file kept (0: all)
    Samples expected;
    bool complete;
  };
  const size_t full = test::blockCodedFile({left, right}, 0).size();
  Samples beyond = {10, -10, 14, -14, 18, -18, 0, -22};
  beyond.resize(2000);
  const Case cases[] = {
      {"alternating samples", 16, 0, {10, -10, 14, -14, 18, -18, 0, -22}, true},
      {"decoded size cuts both channels", 8, 0, {10, -10, 14, -14}, true},
      {"a decoded size beyond the codes is silence", 4000, 0, beyond, true},
      {"second block cut short", 16, full - 2, {10, -10, 14, -14, 18, 0, 0, 0}, false},
      {"second block missing", 16, full - right.size(), {10, 0, 14, 0, 18, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = test::blockCodedFile({left, right}, c.decodedSize);
    if (c.keep) file.resize(c.keep);
    auto d = decodeWadyBlock(file);
    ASSERT_TRUE(d);
    EXPECT_EQ(pcmToSamples(d->pcm), c.expected);
    EXPECT_EQ(d->complete, c.complete);
  }
  // A decoded size far beyond the data is not allocated: at most 256 samples per code byte.
  auto tiny = decodeWadyBlock(test::blockCodedFile({test::block(1, 0, {0x03})}, 0xFFFFFFFF));
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->pcm.size(), 2u * (1 + 256));
  EXPECT_FALSE(tiny->complete);
  // A size word pointing past the end leaves the second channel silent.
  Bytes file = test::blockCodedFile({left, right}, 16);
  storeU32(file.data() + kWadyHeaderSize, 0xFFFFFFF0u);
  EXPECT_EQ(decodeBlock(file), (Samples{10, 0, 14, 0, 18, 0, 0, 0}));
  // Channel counts other than 1 and 2 are refused.
  storeU16(file.data() + 34, 3);
  EXPECT_FALSE(decodeWadyBlock(file));
}

TEST(WadyDamage, TruncatedAndFlippedVectorsStayInBounds) {
  // Every cut and many single-byte changes of the vectors decode without reading or writing
  // outside (the sanitizer build checks that) and never grow past the decoded size. A cut file
  // gives what its bytes hold: a prefix (byte coding) or the same samples with silence where
  // codes are missing (block coding), flagged incomplete unless nothing was lost.
  for (const char* name : {"byte_mono", "byte_stereo", "block_mono", "block_stereo"}) {
    SCOPED_TRACE(name);
    auto wdy = readFile(test::vectorsDir() / "wady" / (std::string(name) + ".wdy"));
    ASSERT_TRUE(wdy);
    const bool byteCoding = std::string(name).starts_with("byte");
    auto decode = [&](ByteView f) { return byteCoding ? decodeWadyByte(f) : decodeWadyBlock(f); };
    const auto whole = decode(*wdy);
    ASSERT_TRUE(whole);
    const Samples wholeSamples = pcmToSamples(whole->pcm);
    for (size_t keep = 0; keep < wdy->size(); keep += 7) {
      SCOPED_TRACE(keep);
      auto d = decode(ByteView(*wdy).first(keep));
      if (keep < kWadyHeaderSize) {
        EXPECT_FALSE(d);
        continue;
      }
      ASSERT_TRUE(d);
      const Samples got = pcmToSamples(d->pcm);
      ASSERT_LE(got.size(), wholeSamples.size());
      if (d->complete) {
        EXPECT_EQ(got, wholeSamples);
      }
      for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != wholeSamples[i] && (byteCoding || got[i] != 0))
          FAIL() << "sample " << i << " is " << got[i] << ", not " << wholeSamples[i];
    }
    Bytes damaged = *wdy;
    for (size_t i = 4; i < damaged.size(); i += 3) {
      const uint8_t keepByte = damaged[i];
      damaged[i] ^= 0xA5;
      if (auto d = decode(damaged)) {
        EXPECT_LE(d->pcm.size(), size_t(loadU32(damaged.data() + 20)));
      }
      damaged[i] = keepByte;
    }
  }
}

// --- encoders -------------------------------------------------------------------------------

struct RoundTrip {
  double snrByte, snrBlock;
  size_t bytesByte, bytesBlock;
};

RoundTrip roundTrip(const WavSound& s) {
  auto byteFile = encodeWadyByte(s.samples, s.channels, s.sampleRate);
  auto blockFile = encodeWadyBlock(s.samples, s.channels, s.sampleRate);
  EXPECT_TRUE(byteFile && blockFile);
  if (!byteFile || !blockFile) return {};
  const Samples byteOut = decodeByte(*byteFile);
  const Samples blockOut = decodeBlock(*blockFile);
  EXPECT_EQ(byteOut.size(), s.samples.size());
  EXPECT_EQ(blockOut.size(), s.samples.size());
  return {signalToNoiseDb(s.samples, byteOut), signalToNoiseDb(s.samples, blockOut),
          byteFile->size(), blockFile->size()};
}

// The bounds sit a little below what the encoders reach on these sounds (printed), so a change
// that makes the codes worse fails here.
TEST(WadyEncoder, MusicRoundTrip) {
  const WavSound music = test::musicExcerpt(44100, 3.0, 2);
  const RoundTrip r = roundTrip(music);
  std::printf("music 44100 Hz stereo 3 s: byte %.2f dB (%zu bytes), block %.2f dB (%zu bytes)\n",
              r.snrByte, r.bytesByte, r.snrBlock, r.bytesBlock);
  EXPECT_GT(r.snrByte, kMusicByteSnr);
  EXPECT_GT(r.snrBlock, kMusicBlockSnr);
}

TEST(WadyEncoder, VoiceRoundTrip) {
  test::TempDir dir;
  auto voice = test::spokenVoice(dir);
  if (!voice) GTEST_SKIP() << "espeak-ng is not available";
  const RoundTrip r = roundTrip(*voice);
  std::printf("voice %u Hz mono %.2f s: byte %.2f dB (%zu bytes), block %.2f dB (%zu bytes)\n",
              voice->sampleRate, double(voice->frames()) / voice->sampleRate, r.snrByte,
              r.bytesByte, r.snrBlock, r.bytesBlock);
  EXPECT_GT(r.snrByte, kVoiceByteSnr);
  EXPECT_GT(r.snrBlock, kVoiceBlockSnr);
}

// --- the music stream -----------------------------------------------------------------------

// The engine's quarter filling written out step by step, over a file whose data holds at least
// four seconds and whose loop at least one (the Q/2 code bytes of one quarter): the start decodes
// 2·Q code bytes, each later quarter Q/2 bytes, and the quarter that meets the data end decodes the
// A bytes left, takes the loop predictors and decodes the other Q/2 − A bytes from the loop start.
class QuarterModel {
 public:
  explicit QuarterModel(const Bytes& file) : file_(file) {
    const WadyHeader h = *parseWadyHeader(file);
    ch_ = h.channels;
    scale_ = h.scale;
    rate_ = h.sampleRate;
    q_ = size_t(rate_) * 2 * ch_;
    dataEnd_ = kWadyHeaderSize + h.dataSize;
    loopStart_ = kWadyHeaderSize + h.loopStart;
    loopPred_ = h.loopPredictors;
  }
  Samples start() {
    Samples out;
    decode(kWadyHeaderSize, size_t(rate_) * 4, out);
    next_ = kWadyHeaderSize + 2 * q_;
    return out;
  }
  Samples quarter() {
    Samples out;
    if (dataEnd_ - next_ >= q_ / 2) {
      decode(next_, rate_, out);
      next_ += q_ / 2;
    } else {
      const size_t a = dataEnd_ - next_;
      decode(next_, a / ch_, out);
      p_ = loopPred_;
      const size_t b = q_ / 2 - a;
      decode(loopStart_, b / ch_, out);
      next_ = loopStart_ + b;
      ++wraps_;
    }
    return out;
  }
  int wraps() const { return wraps_; }

 private:
  void decode(size_t from, size_t frames, Samples& out) {
    for (size_t i = 0; i < frames * ch_; ++i) {
      int16_t& p = p_[i % ch_];
      p = wadyByteStep(p, file_.at(from + i), scale_);
      out.push_back(p);
    }
  }
  const Bytes& file_;
  size_t ch_, q_, dataEnd_, loopStart_, next_ = 0;
  int scale_;
  uint32_t rate_;
  std::array<int16_t, 2> p_{}, loopPred_{};
  int wraps_ = 0;
};

Samples streamDecode(WadyStream& stream, size_t frames) {
  Bytes pcm(frames * 2 * size_t(stream.channels()));
  stream.decode(pcm);
  return pcmToSamples(pcm);
}

// The first pass of the file, then its loop section again and again, `frames` frames in all.
Samples splice(const Samples& once, size_t channels, size_t loopFrame, size_t frames) {
  Samples out;
  size_t f = 0;
  while (out.size() < frames * channels) {
    out.push_back(once[f * channels + out.size() % channels]);
    if (out.size() % channels == 0 && ++f == once.size() / channels) f = loopFrame;
  }
  return out;
}

TEST(WadyStream, QuartersWrapToTheLoopLikeTheEngineAndLikeASplice) {
  // A low rate keeps the sounds small; the quarter logic does not depend on it.
  constexpr uint32_t kRate = 1000;
  struct Case {
    const char* what;
    int channels;
    double seconds, loopSeconds;
  };
  const Case cases[] = {
      {"mono, loop inside", 1, 6.3, 1.7},
      {"stereo, loop inside", 2, 5.55, 4.35},
      {"data end on a half-quarter boundary", 2, 6.0, 2.0},
      {"loop at the start", 1, 4.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WavSound music = test::musicExcerpt(kRate, c.seconds, c.channels);
    const uint32_t loopFrame = uint32_t(c.loopSeconds * kRate);
    auto file = encodeWadyByte(music.samples, c.channels, kRate, 5, loopFrame);
    ASSERT_TRUE(file);
    auto stream = WadyStream::open(*file);
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->quarterBytes(), size_t(kRate) * 2 * size_t(c.channels));

    QuarterModel model(*file);
    Samples fromModel = model.start();
    Samples fromStream = streamDecode(*stream, 4 * kRate);
    for (int i = 0; i < 12; ++i) {
      const Samples q = model.quarter();
      fromModel.insert(fromModel.end(), q.begin(), q.end());
      const Samples s = streamDecode(*stream, kRate);
      fromStream.insert(fromStream.end(), s.begin(), s.end());
    }
    EXPECT_GE(model.wraps(), 2);
    EXPECT_EQ(stream->wraps(), uint64_t(model.wraps()));
    EXPECT_EQ(fromStream, fromModel);
    // The encoder stored the predictors of the first pass, so every wrap is seamless.
    const Samples once = decodeByte(*file);
    EXPECT_EQ(fromStream, splice(once, size_t(c.channels), loopFrame, 16 * kRate));
  }
}

TEST(WadyStream, ShortMusicAndShortLoopsRepeat) {
  // Less than the four seconds of the first fill, or a loop shorter than the second of codes a
  // quarter reads: the stream repeats the loop section as often as needed.
  constexpr uint32_t kRate = 1000;
  struct Case {
    const char* what;
    int channels;
    double seconds, loopSeconds;
  };
  const Case cases[] = {
      {"1.5 s of music", 2, 1.5, 0.5},
      {"a 0.1 s loop", 1, 5.0, 4.9},
      {"a loop of one frame", 2, 4.5, 4.5 - 0.001},
      {"0.2 s of music, loop at 0", 1, 0.2, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WavSound music = test::musicExcerpt(kRate, c.seconds, c.channels);
    const uint32_t loopFrame = uint32_t(std::lround(c.loopSeconds * kRate));
    auto file = encodeWadyByte(music.samples, c.channels, kRate, 5, loopFrame);
    ASSERT_TRUE(file);
    auto stream = WadyStream::open(*file);
    ASSERT_TRUE(stream);
    Samples got = streamDecode(*stream, 4 * kRate);
    for (int i = 0; i < 3; ++i) {
      const Samples s = streamDecode(*stream, kRate);
      got.insert(got.end(), s.begin(), s.end());
    }
    EXPECT_EQ(got, splice(decodeByte(*file), size_t(c.channels), loopFrame, 7 * kRate));
  }
}

TEST(WadyStream, EmptyLoopsBadHeadersAndLyingSizes) {
  const std::vector<uint8_t> codes = {0x81, 0x82, 0x83, 0x84};
  // Loop start at the data end: silence after the data.
  {
    const Bytes file = test::byteCodedFile(1, 1, codes, 4, 8, 8000, 4);
    auto stream = WadyStream::open(file);
    ASSERT_TRUE(stream);
    EXPECT_EQ(streamDecode(*stream, 6), (Samples{512, 1024, 1536, 2048, 0, 0}));
    EXPECT_EQ(streamDecode(*stream, 2), (Samples{0, 0}));
  }
  // A stereo loop shorter than one frame is empty too; a stray byte at the end is passed over.
  {
    const std::vector<uint8_t> odd = {0x81, 0x82, 0x83};
    const Bytes file = test::byteCodedFile(2, 1, odd, 1, 4, 8000, 2);
    auto stream = WadyStream::open(file);
    ASSERT_TRUE(stream);
    EXPECT_EQ(streamDecode(*stream, 2), (Samples{512, 1024, 0, 0}));
  }
  // A data size beyond the bytes present ends the data at the bytes present.
  {
    Bytes file = test::byteCodedFile(1, 1, codes, 4, 8, 8000, 1, {512, 0});
    storeU32(file.data() + 12, 1000000);
    auto stream = WadyStream::open(file);
    ASSERT_TRUE(stream);
    EXPECT_EQ(streamDecode(*stream, 7), (Samples{512, 1024, 1536, 2048, 1024, 1536, 2048}));
  }
  // Refused: no WADY file, channel counts other than 1 and 2, rate 0, rate · channels above
  // what four seconds of the stream buffers hold.
  struct Case {
    Bytes file;
    bool opens;
  };
  const Case cases[] = {
      {[&] {
         Bytes f = test::byteCodedFile(1, 1, codes, 4, 8);
         f.resize(40);
         return f;
       }(),
       false},
      {test::byteCodedFile(3, 1, codes, 1, 8), false},
      {test::byteCodedFile(1, 1, codes, 4, 8, 0), false},
      {test::byteCodedFile(2, 1, codes, 2, 8, 44101), false},
      {test::byteCodedFile(2, 1, codes, 2, 8, 44100), true},
      {test::byteCodedFile(1, 1, codes, 4, 8, 88200), true},
  };
  for (const auto& c : cases) EXPECT_EQ(WadyStream::open(c.file).has_value(), c.opens);
}

TEST(WadyEncoder, LoopPredictorsAndArguments) {
  const WavSound music = test::musicExcerpt(8000, 0.5, 2);
  auto file = encodeWadyByte(music.samples, 2, 8000, 7, 1234);
  ASSERT_TRUE(file);
  auto h = parseWadyHeader(*file);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->scale, 7);
  EXPECT_EQ(h->loopStart, 1234u * 2);
  EXPECT_EQ(h->frames, 4000u);
  EXPECT_EQ(h->dataSize, 8000u);
  EXPECT_EQ(h->decodedSize, 16000u);
  EXPECT_TRUE(h->format.usable());
  EXPECT_EQ(h->format.avgBytesPerSecond, 32000u);
  // The loop predictors are the decoded values just before the loop frame.
  const Samples once = decodeByte(*file);
  EXPECT_EQ(h->loopPredictors[0], once[1233 * 2]);
  EXPECT_EQ(h->loopPredictors[1], once[1233 * 2 + 1]);

  EXPECT_FALSE(encodeWadyByte(music.samples, 3, 8000));
  EXPECT_FALSE(encodeWadyByte(music.samples, 2, 0));
  EXPECT_FALSE(encodeWadyByte(std::span(music.samples).first(3), 2, 8000));
  EXPECT_FALSE(encodeWadyByte(music.samples, 2, 8000, 0));
  EXPECT_FALSE(encodeWadyByte(music.samples, 2, 8000, 256));
  EXPECT_FALSE(encodeWadyByte(music.samples, 2, 8000, 1, 4000));
  EXPECT_FALSE(encodeWadyBlock(music.samples, 3, 8000));
}

TEST(WadyEncoder, BlockLengthsAroundTheRestart) {
  // Around 300 samples the encoder switches to coding the last 300 from 0; every length must
  // still decode to the input's length, close to it. Steps and silence are included.
  for (size_t n : {0, 1, 2, 299, 300, 301, 302, 1000}) {
    SCOPED_TRACE(n);
    Samples x(n);
    for (size_t i = 0; i < n; ++i)
      x[i] = int16_t(i < n / 2 ? 8000 * std::sin(double(i) / 9) : (i % 64 < 32 ? 12000 : -12000));
    auto file = encodeWadyBlock(x, 1, 22050);
    ASSERT_TRUE(file);
    auto d = decodeWadyBlock(*file);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->complete);
    const Samples y = pcmToSamples(d->pcm);
    ASSERT_EQ(y.size(), n);
    if (n > 2) {
      EXPECT_GT(signalToNoiseDb(x, y), 20);
    }
    if (n > 0) {
      EXPECT_EQ(y[0], x[0]);  // the first sample is stored exactly
    }
  }
}

}  // namespace
}  // namespace zorvel
