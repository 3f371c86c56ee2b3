/*
 * Checks the WAV writer and reader against files assembled in memory. Small builders nest into one
 * another: a format body goes into a chunk, and the chunks go into the RIFF wrapper, so a case can
 * bend one field and leave the rest well formed. One test sends samples out and back, one lists
 * unusual layouts that must still decode, and one lists layouts that must be refused with a
 * telling message.
 */
#include "formats/wav_file.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvel {
namespace {

using Samples = std::vector<int16_t>;

// Lays out tag, size and body. `tag` needs at least four characters, hence the trailing space in
// "fmt " and "id3 ". `claimedSize` replaces only the size field, so a header can promise more than
// the body holds.
Bytes chunk(const char* tag, const Bytes& body, std::optional<uint32_t> claimedSize = {}) {
  Bytes out(tag, tag + 4);
  out.resize(8);
  storeU32(out.data() + 4, claimedSize.value_or(uint32_t(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte keeps the next chunk on an even offset and is not counted in the size: a 7-byte
  // body stores 7 but takes 8 + 7 + 1 = 16 bytes.
  if (body.size() & 1) out.push_back(0);
  return out;
}

Bytes formatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes f(16);
  storeU16(f.data(), tag);
  storeU16(f.data() + 2, channels);
  storeU32(f.data() + 4, rate);
  // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
  storeU32(f.data() + 8, rate * channels * bits / 8);
  storeU16(f.data() + 12, uint16_t(channels * bits / 8));
  storeU16(f.data() + 14, bits);
  return f;
}

// The extensible form: the format tag 0xFFFE and the sub-format GUID with `subTag` in front.
Bytes extensibleBody(uint16_t channels, uint32_t rate, uint16_t subTag) {
  Bytes f = formatBody(0xFFFE, channels, rate, 16);
  // The extra size of 22 counts what follows it: 2 bytes of valid bits, 4 of channel mask and the
  // 16 of the GUID. The whole body is 40 bytes.
  const uint8_t tail[] = {22, 0, 16, 0, 3, 0, 0, 0};  // extra size, valid bits, channel mask
  f.insert(f.end(), tail, tail + sizeof tail);
  // Only the first two bytes vary, low byte first; the other fourteen are the fixed tail shared by
  // the standard audio sub-formats.
  const uint8_t guid[16] = {uint8_t(subTag),
                            uint8_t(subTag >> 8),
                            0,
                            0,
                            0,
                            0,
                            0x10,
                            0,
                            0x80,
                            0,
                            0,
                            0xAA,
                            0,
                            0x38,
                            0x9B,
                            0x71};
  f.insert(f.end(), guid, guid + 16);
  return f;
}

Bytes riff(const std::vector<Bytes>& chunks) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return chunk("RIFF", body);
}

// Six samples divide evenly into mono and stereo frames, and they include both ends of the 16-bit
// range. `kPcm` is built from this, so it has to stay below it.
const Samples kStereo = {1, -1, 300, -300, 32767, -32768};
const Bytes kPcm = samplesToPcm(kStereo);

TEST(WavFile, WriteThenReadBack) {
  for (int channels : {1, 2}) {
    WavSound s;
    s.channels = channels;
    s.sampleRate = 32000;
    s.samples = kStereo;
    const Bytes file = writeWav(s);
    // The 44 bytes are 12 for RIFF, size and WAVE, 24 for the format chunk and 8 for the data
    // header; the twelve sample bytes make 56.
    EXPECT_EQ(file.size(), 44 + kStereo.size() * 2);
    auto back = readWav(file);
    ASSERT_TRUE(back.sound) << back.error;
    EXPECT_EQ(back.sound->channels, channels);
    EXPECT_EQ(back.sound->sampleRate, 32000u);
    EXPECT_EQ(back.sound->samples, kStereo);
    EXPECT_EQ(back.sound->frames(), kStereo.size() / size_t(channels));
  }
}

TEST(WavFile, AcceptedForms) {
  struct Case {
    const char* what;
    Bytes file;
    Samples expected;
  };
  const Case cases[] = {
      {"extra chunks before, between and after, odd sizes padded",
       riff({chunk("LIST", Bytes(7, 'x')), chunk("fmt ", formatBody(1, 2, 44100, 16)),
             chunk("fact", Bytes(3, 0)), chunk("data", kPcm), chunk("id3 ", Bytes(5, 1))}),
       kStereo},
      {"format chunk with extra bytes",
       riff({chunk("fmt ",
                   [] {
                     Bytes f = formatBody(1, 2, 44100, 16);
                     f.insert(f.end(), {0, 0});
                     return f;
                   }()),
             chunk("data", kPcm)}),
       kStereo},
      {"extensible form with PCM",
       riff({chunk("fmt ", extensibleBody(2, 44100, 1)), chunk("data", kPcm)}), kStereo},
      {"data size beyond the file: whole frames present",
       [] {
         Bytes f = riff({chunk("fmt ", formatBody(1, 2, 44100, 16)), chunk("data", kPcm)});
         // The data chunk comes last and its 12-byte body needs no padding, so its size field sits
         // just before the payload, four bytes ahead of it.
         storeU32(f.data() + f.size() - kPcm.size() - 4, 0xFFFFFFFF);
         // Ten of the twelve bytes remain, which is five samples; only two whole stereo frames,
         // four samples, may come back.
         f.resize(f.size() - 2);  // the last frame is cut in half
         return f;
       }(),
       {1, -1, 300, -300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = readWav(c.file);
    ASSERT_TRUE(r.sound) << r.error;
    EXPECT_EQ(r.sound->channels, 2);
    EXPECT_EQ(r.sound->sampleRate, 44100u);
    EXPECT_EQ(r.sound->samples, c.expected);
  }
}

TEST(WavFile, RefusedFormsSayWhy) {
  struct Case {
    Bytes file;
    const char* reason;
  };
  const Bytes data = chunk("data", kPcm);
  const Case cases[] = {
      {Bytes{'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
      {[] {
         Bytes f = riff({});
         // Offset 8 is the W of WAVE, after the RIFF tag and its size, so the outer tag is still
         // right here.
         f[8] = 'X';
         return f;
       }(),
       "not a RIFF WAVE file"},
      {riff({chunk("fmt ", formatBody(3, 2, 44100, 32)), data}), "format 3 is not PCM"},
      {riff({chunk("fmt ", extensibleBody(2, 44100, 3)), data}), "format 3 is not PCM"},
      {riff({chunk("fmt ",
                   [] {
                     Bytes f = extensibleBody(2, 44100, 1);
                     // The sub-format tag still says PCM; only the fixed tail of the GUID differs,
                     // which sets this case apart from the tag 3 one above.
                     f.back() ^= 1;
                     return f;
                   }()),
             data}),
       "unknown sub-format"},
      {riff({chunk("fmt ", formatBody(1, 1, 44100, 8)), data}), "8-bit samples"},
      {riff({chunk("fmt ", formatBody(1, 2, 44100, 24)), data}), "24-bit samples"},
      {riff({chunk("fmt ", formatBody(1, 3, 44100, 16)), data}), "3 channels"},
      {riff({chunk("fmt ", formatBody(1, 2, 0, 16)), data}), "sample rate 0"},
      {riff({chunk("fmt ", Bytes(12, 1)), data}), "format chunk is too short"},
      {riff({data, chunk("fmt ", formatBody(1, 2, 44100, 16))}), "data chunk before the format"},
      {riff({chunk("fmt ", formatBody(1, 2, 44100, 16))}), "no data chunk"},
      {riff({chunk("LIST", Bytes(4, 0))}), "no format chunk"},
      {riff({chunk("fmt ", formatBody(1, 2, 44100, 16), 1000), data}), "runs past the end"},
  };
  for (const auto& c : cases) {
    auto r = readWav(c.file);
    EXPECT_FALSE(r.sound) << c.reason;
    // The reason is only a fragment to be found in the message, so the wording around it may
    // change freely.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error << " / " << c.reason;
  }
}

}  // namespace
}  // namespace zorvel
