// The `zrv wady` command as authors use it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/audio_fixtures.h"
#include "base/files.h"
#include "formats/wady.h"
#include "formats/wady_encoder.h"
#include "formats/wav_file.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

// Runs the command through the shell, so callers must put quotes around the paths in `args`. Each
// run overwrites out.txt and err.txt in `dir`, which is why errors() has to be read before the
// next call. A status that is not a normal exit becomes -1, which also fails the tests that expect
// 0.
int zrv(const std::string& args, const test::TempDir& dir) {
  const std::string cmd = "'" + (test::binDir() / "zrv").string() + "' " + args + " >'" +
                          (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An unreadable err.txt gives an empty string, so a failed assertion can still print its message.
std::string errors(const test::TempDir& dir) {
  auto b = readFile(dir / "err.txt");
  return b ? std::string(b->begin(), b->end()) : std::string();
}

TEST(ZrvWady, DecodeTakesTheCodingFromTheHeader) {
  test::TempDir dir;
  for (const char* name : {"byte_mono", "byte_stereo", "block_mono", "block_stereo"}) {
    SCOPED_TRACE(name);
    const auto vector = test::vectorsDir() / "wady" / name;
    const std::string in = vector.string() + ".wdy";
    const std::string out = (dir / (std::string(name) + ".wav")).string();
    ASSERT_EQ(zrv("wady decode '" + in + "' '" + out + "'", dir), 0) << errors(dir);
    // The reference WAV sits beside the input, and the whole file must match, header bytes
    // included.
    EXPECT_EQ(readFile(out), readFile(vector.string() + ".wav"));
  }
}

TEST(ZrvWady, EncodeThenDecode) {
  test::TempDir dir;
  const WavSound music = test::musicExcerpt(22050, 1.0, 2);
  ASSERT_TRUE(writeFileAtomic(dir / "in.wav", writeWav(music)));
  struct Case {
    const char* options;
    uint8_t scale;
    uint32_t loopStart;
  };
  // The option counts frames while the header field counts samples over both channels, so 100
  // stereo frames are expected back as 200. The block case expects both fields to be 0.
  const Case cases[] = {{"--block", 0, 0}, {"--byte --scale 9 --loop-start 100", 9, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(zrv(std::string("wady encode ") + c.options + " '" + (dir / "in.wav").string() +
                      "' '" + (dir / "x.wdy").string() + "'",
                  dir),
              0)
        << errors(dir);
    auto wdy = readFile(dir / "x.wdy");
    ASSERT_TRUE(wdy);
    auto h = parseWadyHeader(*wdy);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->scale, c.scale);
    EXPECT_EQ(h->loopStart, c.loopStart);
    ASSERT_EQ(
        zrv("wady decode '" + (dir / "x.wdy").string() + "' '" + (dir / "back.wav").string() + "'",
            dir),
        0)
        << errors(dir);
    auto back = readWav(*readFile(dir / "back.wav"));
    ASSERT_TRUE(back.sound);
    EXPECT_EQ(back.sound->channels, 2);
    EXPECT_EQ(back.sound->sampleRate, 22050u);
    ASSERT_EQ(back.sound->samples.size(), music.samples.size());
    // The decoded samples need only come close to the input, so the check is a ratio above 30 dB
    // rather than equality.
    EXPECT_GT(signalToNoiseDb(music.samples, back.sound->samples), 30);
  }
}

TEST(ZrvWady, MistakesGiveOneLineAndFailure) {
  test::TempDir dir;
  WavSound mono;
  // A hundred frames of silence, so --loop-start 100 below is the first position past the end and
  // must be refused.
  mono.samples.assign(100, 0);
  ASSERT_TRUE(writeFileAtomic(dir / "in.wav", writeWav(mono)));
  ASSERT_TRUE(writeFileAtomic(dir / "bad.wav", Bytes(60, 'x')));
  // The trailing space lets `out` be appended directly to form the argument list.
  const std::string in = "'" + (dir / "in.wav").string() + "' ";
  const std::string out = "'" + (dir / "o").string() + "'";
  const std::pair<std::string, const char*> cases[] = {
      {"wady encode " + in + out, "--block or --byte"},
      {"wady encode --block --scale 4 " + in + out, "belong to the byte coding"},
      {"wady encode --byte --scale 0 " + in + out, "--scale must be 1 to 255"},
      {"wady encode --byte --loop-start 100 " + in + out, "not below the sound's 100 frames"},
      {"wady encode --byte '" + (dir / "bad.wav").string() + "' " + out, "not a RIFF WAVE file"},
      {"wady decode " + in + out, "is not a WADY file"},
      {"wady decode --byte --block " + in + out, "not both"},
      {"wady encode --byte " + in, "needs IN.wav and OUT"},
      {"wady play", "unknown subcommand"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    EXPECT_NE(zrv(args, dir), 0);
    const std::string e = errors(dir);
    EXPECT_NE(e.find(message), std::string::npos) << e;
    // Exactly one newline means one complete line: an added usage text or a second message would
    // fail here.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
  }
  EXPECT_EQ(zrv("wady --help", dir), 0);
}

}  // namespace
}  // namespace zorvel
