#include "formats/ogg_vorbis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/files.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

// --- the trailing-silence cut ---------------------------------------------------------------

TEST(OggPlayLength, TrailingSilenceCut) {
  struct Case {
    const char* what;
    size_t size;
    size_t zerosFrom;  // bytes from here on are zero (size: none)
    size_t expected;
  };
  const Case cases[] = {
      {"short sounds play whole, silence included", 20000, 100, 20000},
      {"30 000 bytes still whole", 30000, 0, 30000},
      {"longer: the last 4 bytes always go", 40000, 40000, 39996},
      {"odd number of groups (mono)", 30002, 30002, 29998},
      {"silence cut back to the last sound, that group too", 40000, 39000, 38996},
      {"silence not on a group boundary", 40000, 39002, 39000},
      {"never below half the buffer", 40000, 0, 20000},
      {"half of an odd buffer", 30006, 0, 15002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes pcm(c.size, 0);
    for (size_t i = 0; i < c.zerosFrom; ++i) pcm[i] = uint8_t(1 + i % 251);
    EXPECT_EQ(oggPlayLength(pcm), c.expected);
  }
}

// --- decoding entries made by oggenc ----------------------------------------------------------

class OggFiles : public ::testing::Test {
 protected:
  static bool haveTools() {
    return std::system(
               "command -v sox >/dev/null && command -v oggenc >/dev/null && "
               "command -v oggdec >/dev/null") == 0;
  }
  void SetUp() override {
    if (!haveTools()) GTEST_SKIP() << "sox and vorbis-tools are needed to make the test files";
  }
  // Encodes a sound made by sox (`synth` arguments) and returns the Ogg file and what oggdec
  // decodes it to (the library's own decoder: the samples our decoder must give).
  struct Made {
    Bytes ogg, reference;
  };
  Made make(const std::string& name, const std::string& soxArgs) {
    const auto wav = dir_ / (name + ".wav");
    const auto ogg = dir_ / (name + ".ogg");
    const auto raw = dir_ / (name + ".raw");
    const std::string cmd = "sox " + soxArgs.substr(0, soxArgs.find('|')) + " -n -b 16 '" +
                            wav.string() + "' " + soxArgs.substr(soxArgs.find('|') + 1) +
                            " && oggenc -Q -q 2 -o '" + ogg.string() + "' '" + wav.string() +
                            "' && oggdec -Q -R -o '" + raw.string() + "' '" + ogg.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return {readFile(ogg).value_or(Bytes{}), readFile(raw).value_or(Bytes{})};
  }
  test::TempDir dir_;
};

TEST_F(OggFiles, LengthChannelsRateAndTheCut) {
  struct Case {
    const char* what;
    std::string sox;  // output options | effects
    int channels;
    uint32_t rate;
    size_t decodedBytes;
    bool cut;
  };
  const Case cases[] = {
      {"mono voice, tone then silence", "-r 22050 -c 1|synth 1 sine 440 vol 0.5 pad 0 1", 1, 22050,
       88200, true},
      {"stereo music", "-r 44100 -c 2|synth 1.5 sine 330 sine 440 vol 0.4", 2, 44100, 264600, true},
      {"20 000 bytes play whole", "-r 44100 -c 2|synth 5000s sine 440 vol 0.3", 2, 44100, 20000,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Made m = make("sound", c.sox);
    ASSERT_FALSE(m.ogg.empty());
    ASSERT_EQ(m.reference.size(), c.decodedBytes);
    auto s = decodeOggVorbis(m.ogg);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->channels, c.channels);
    EXPECT_EQ(s->sampleRate, c.rate);
    EXPECT_EQ(s->blockAlign(), 2 * c.channels);
    EXPECT_EQ(s->avgBytesPerSecond(), c.rate * 2 * uint32_t(c.channels));
    EXPECT_EQ(s->decodedBytes, c.decodedBytes);
    // The played part is the reference decode up to the cut.
    const size_t play = oggPlayLength(m.reference);
    EXPECT_EQ(play < c.decodedBytes, c.cut);
    ASSERT_EQ(s->pcm.size(), play);
    EXPECT_TRUE(std::equal(s->pcm.begin(), s->pcm.end(), m.reference.begin()));
  }
}

TEST_F(OggFiles, CutAndDamagedEntries) {
  const Made m = make("voice", "-r 22050 -c 1|synth 8 sine 300 sine 700 vol 0.4");
  ASSERT_FALSE(m.ogg.empty());
  const auto whole = decodeOggVorbis(m.ogg);
  ASSERT_TRUE(whole);
  // Cut anywhere: nothing, or a shorter sound that starts like the whole one. Cut at a page
  // boundary past the headers, the rest is a valid shorter stream.
  auto startsLikeWhole = [&](const OggSound& s) {
    EXPECT_LE(s.decodedBytes, whole->decodedBytes);
    const size_t n = std::min(s.pcm.size(), whole->pcm.size());
    return std::equal(s.pcm.begin(), s.pcm.begin() + ptrdiff_t(n), whole->pcm.begin());
  };
  for (size_t keep = 0; keep < m.ogg.size(); keep += m.ogg.size() / 23 + 1) {
    SCOPED_TRACE(keep);
    if (auto s = decodeOggVorbis(ByteView(m.ogg).first(keep))) {
      EXPECT_TRUE(startsLikeWhole(*s));
    }
  }
  const std::string text(m.ogg.begin(), m.ogg.end());
  std::vector<size_t> pages;
  for (size_t at = text.find("OggS", 1); at != std::string::npos; at = text.find("OggS", at + 1))
    pages.push_back(at);
  ASSERT_GE(pages.size(), 4u);
  const size_t lastPage = pages.back();
  auto shorter = decodeOggVorbis(ByteView(m.ogg).first(lastPage));
  ASSERT_TRUE(shorter);
  EXPECT_GT(shorter->decodedBytes, 0u);
  EXPECT_LT(shorter->decodedBytes, whole->decodedBytes);
  EXPECT_TRUE(startsLikeWhole(*shorter));
  // Only a stream that decodes to the length it reports is complete (the sound is then damaged
  // for the warning the engine gives).
  EXPECT_TRUE(whole->complete);
  EXPECT_TRUE(shorter->complete);
  // The header pages alone (the first two): a stream that opens and holds no sound.
  auto headersOnly = decodeOggVorbis(ByteView(m.ogg).first(pages[1]));
  ASSERT_TRUE(headersOnly);
  EXPECT_FALSE(headersOnly->complete) << headersOnly->decodedBytes;
  // Damaged bytes: whatever decodes stays within the length the stream reports.
  Bytes damaged = m.ogg;
  for (size_t i = 0; i < damaged.size(); i += 37) damaged[i] ^= 0x5A;
  if (auto s = decodeOggVorbis(damaged)) {
    EXPECT_LE(s->pcm.size(), s->decodedBytes);
  }
  // Not Ogg Vorbis at all.
  EXPECT_FALSE(decodeOggVorbis(Bytes{}));
  EXPECT_FALSE(decodeOggVorbis(Bytes(5000, 0x4F)));
}

}  // namespace
}  // namespace zorvel
