// zrv build: a game directory from a source tree with one folder per archive, run as an author
// runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/png_io.h"
#include "formats/archive_index.h"
#include "formats/archive_writer.h"
#include "formats/jpeg_picture.h"
#include "formats/packed_picture.h"
#include "formats/packed_picture_encoder.h"
#include "formats/script_text.h"
#include "formats/wady_encoder.h"
#include "formats/wav_file.h"
#include "zrv/zrv_run.h"

namespace zorvel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Colours depend on position and seed, so a swapped row, column or picture shows up as a mismatch.
// The casts wrap modulo 256: with seed 3 the red at x = 15 is 15 * 40 + 3 = 603, stored as 91.
// Green depends on y alone.
Bitmap pattern(int w, int h, int seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y,
                 makeColour(uint8_t(x * 40 + seed), uint8_t(y * 60), uint8_t((x ^ y) * 20 + seed)));
  return b;
}

std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Samples are interleaved, so `frames` counts sample groups: tone(900, 2, 200) pushes 1800 values.
// The `+ c` shifts the second channel by one radian, which makes the channels differ and exposes a
// mix-up of their order. The amplitude of 9000 stays well inside int16_t.
WavSound tone(int frames, int channels, double hz) {
  WavSound s;
  s.channels = channels;
  s.sampleRate = 22050;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.samples.push_back(int16_t(9000 * std::sin(2 * M_PI * hz * i / 22050.0 + c)));
  return s;
}

// Returned as a string so the same bytes can be written with file() and later compared with the
// stored entry.
std::string jpegOf(const Bitmap& b) {
  Bytes jpeg = encodeJpegPicture(b, 75);
  return std::string(jpeg.begin(), jpeg.end());
}

// The entries of an archive as (upper-cased name, stored bytes), script entries restored.
std::vector<std::pair<std::string, Bytes>> entriesOf(const fs::path& archive,
                                                     ArchiveLayout layout) {
  // An archive that cannot be opened gives an empty list, so callers check the size before
  // indexing or use at(0), which throws and fails the test.
  auto parsed = readArchiveIndex(archive, layout);
  std::vector<std::pair<std::string, Bytes>> out;
  if (!parsed) return out;
  EXPECT_TRUE(parsed->problems.empty()) << archive;
  for (int i = 0; i < parsed->index.size(); ++i) {
    // An entry that cannot be read becomes empty bytes and then fails the caller's comparison.
    Bytes data = readEntry(parsed->index, i).value_or(Bytes{});
    // Negation is its own inverse, so a second pass over the stored bytes gives back the compiled
    // script.
    if (layout == ArchiveLayout::Script) negateInPlace(data);
    out.push_back({parsed->index.name(i), std::move(data)});
  }
  return out;
}

// Goes through entriesOf, so a names check also fails on an archive whose index reports problems.
std::vector<std::string> namesOf(const fs::path& archive, ArchiveLayout layout) {
  std::vector<std::string> names;
  for (auto& [name, data] : entriesOf(archive, layout)) names.push_back(name);
  return names;
}

// GoogleTest makes a new fixture for each test, so each starts with its own directory. A test
// fills src() through file() and wav(), then calls build() and inspects out(). Several builds
// within one test work on the same output, which the tests of unchanged files and of repeated
// errors rely on.
class ZrvBuild : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path src() const { return dir / "src"; }
  fs::path out() const { return dir / "game"; }
  void file(const std::string& relative, std::string_view data) { spit(src() / relative, data); }
  void wav(const std::string& relative, const WavSound& s) {
    file(relative, asString(writeWav(s)));
  }
  // Options must come before the two paths: the last argument is the output directory and those
  // before it are source trees.
  ZrvRun build(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(src().string());
    args.push_back(out().string());
    return runZrv(dir, args);
  }
};

TEST_F(ZrvBuild, EveryFolderKindBecomesItsArchive) {
  const std::string mainText = ":start\n@bg A01\n灯りが見える。\n\\\n";
  file("zr_data/main.txt", mainText);
  file("zr_data/_config.txt", "TITLE:テスト\nFONT_SIZE:22\nEND\n");
  file("zr_data2/extra.txt", "@chain main\n");
  const Bitmap a01 = pattern(9, 5, 1), a02 = pattern(4, 7, 90);
  file("zr_gra/A01.png", asString(encodePng(a01)));
  const std::string jpeg = jpegOf(pattern(16, 16, 3));
  file("zr_gjp/TITLE.jpg", jpeg);
  const WavSound effect = tone(600, 1, 440), wind = tone(900, 2, 200), music = tone(1000, 2, 330);
  wav("zr_se0/SE01.wav", effect);
  wav("zr_se2/WIND.wav", wind);
  wav("zr_bgm/M01.wav", music);
  file("zr_bgm/M01.loop", "250\n");
  wav("zr_wav1/V02.wav", effect);
  // The bytes follow no animation format. They must come back unchanged, which shows that an .anm
  // file is stored without being parsed.
  file("zr_anim/OPENING.anm", "any bytes\x01\x02");
  file("loose/panic.bmp", "BM-not-checked");
  file("loose/icon/MSCUR01.ani", "RIFF");
  // A folder that is neither `loose` nor named like an archive is ignored without a message,
  // unlike the unknown zr_foo in the error test, which stops the build.
  file("tools/make.sh", "not part of the game");
  // The size check on zr_gra below expects two pictures, so a packed hidden file would fail it.
  file("zr_gra/.hidden.png", "editor state");
  // A second source tree (generated assets) merges folder by folder.
  spit(dir / "gen" / "zr_gra" / "A02.png", asString(encodePng(a02)));

  // Calls runZrv directly because build() passes a single source tree. The output directory stays
  // last.
  ZrvRun r = runZrv(dir, {"build", src().string(), (dir / "gen").string(), out().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  auto scripts = entriesOf(out() / "zr_data.zrv", ArchiveLayout::Script);
  ASSERT_EQ(scripts.size(), 2u);
  // _CONFIG comes first because the order follows the names as written in the source: '_' is 0x5F,
  // below 'm' (0x6D) but above 'M' (0x4D). Sorting the upper-cased names would swap the two.
  EXPECT_EQ(scripts[0].first, "_CONFIG");
  EXPECT_EQ(scripts[1].first, "MAIN");
  EXPECT_EQ(scripts[1].second, compileScriptText(mainText).bytes);
  EXPECT_THAT(namesOf(out() / "zr_data2.zrv", ArchiveLayout::Script), ElementsAre("EXTRA"));

  auto pictures = entriesOf(out() / "zr_gra.zrv", ArchiveLayout::Media);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].first, "A01");
  // The first picture is checked against the encoder's exact bytes, the second by decoding it back
  // to pixels. The second comes from the other source tree, so it also proves the merge.
  EXPECT_EQ(pictures[0].second, encodePackedPicture(a01).value());
  EXPECT_EQ(decodePackedPicture(pictures[1].second).value(), a02);

  EXPECT_EQ(asString(entriesOf(out() / "zr_gjp.zrv", ArchiveLayout::Media).at(0).second), jpeg);
  // Sound folders differ in their target format: the zr_se folders get block-coded Wady, zr_bgm
  // gets byte-coded Wady, and zr_wav1 keeps plain WAV. One mono and one stereo effect cover both
  // channel counts.
  EXPECT_EQ(entriesOf(out() / "zr_se0.zrv", ArchiveLayout::Media).at(0).second,
            encodeWadyBlock(effect.samples, 1, 22050).value());
  EXPECT_EQ(entriesOf(out() / "zr_se2.zrv", ArchiveLayout::Media).at(0).second,
            encodeWadyBlock(wind.samples, 2, 22050).value());
  // The loop start of the side file reaches the music's header.
  EXPECT_EQ(entriesOf(out() / "zr_bgm.zrv", ArchiveLayout::Media).at(0).second,
            encodeWadyByte(music.samples, 2, 22050, std::nullopt, 250u).value());
  EXPECT_EQ(entriesOf(out() / "zr_wav1.zrv", ArchiveLayout::Media).at(0).second, writeWav(effect));
  EXPECT_EQ(asString(entriesOf(out() / "zr_anim.zrv", ArchiveLayout::Media).at(0).second),
            "any bytes\x01\x02");

  // Files under `loose` keep their path relative to that folder, so icon/MSCUR01.ani lands in
  // out()/icon with its contents unchanged.
  EXPECT_EQ(slurp(out() / "panic.bmp"), "BM-not-checked");
  EXPECT_EQ(slurp(out() / "icon" / "MSCUR01.ani"), "RIFF");
  EXPECT_FALSE(fs::exists(out() / "make.sh"));
  EXPECT_FALSE(fs::exists(out() / "tools"));
}

TEST_F(ZrvBuild, OggSoundsAreStoredAsTheyAre) {
  // This WAV serves twice: as the input for oggenc and as an ordinary effect in the same build.
  wav("zr_se0/SE01.wav", tone(2000, 1, 440));
  const fs::path ogg = src() / "zr_ogg1" / "V01.ogg";
  fs::create_directories(ogg.parent_path());
  // `command -v` comes first in the && chain, so without oggenc the command returns a non-zero
  // status and the test is skipped.
  const std::string cmd = "command -v oggenc >/dev/null && oggenc -Q -q 2 -o " +
                          shellQuoted(ogg.string()) + " " +
                          shellQuoted((src() / "zr_se0" / "SE01.wav").string());
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "oggenc is not available";
  fs::create_directories(src() / "zr_ogm");
  // The copy has another name, so the M02 expected below can only come from the file name and not
  // from anything inside the sound.
  fs::copy_file(ogg, src() / "zr_ogm" / "M02.ogg");
  ZrvRun r = build();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(asString(entriesOf(out() / "zr_ogg1.zrv", ArchiveLayout::Media).at(0).second),
            slurp(ogg));
  EXPECT_THAT(namesOf(out() / "zr_ogm.zrv", ArchiveLayout::Media), ElementsAre("M02"));
}

TEST_F(ZrvBuild, ErrorsNameTheSourceFileAndLine) {
  struct Case {
    std::string file;
    std::string data;
    // Empty for files that are there to support another case, such as the WAV beside a faulty loop
    // file.
    std::string message;  // expected in the error, after the file's path
  };
  const std::string wavBytes = asString(writeWav(tone(100, 1, 300)));
  // All the mistakes sit in one tree, so a single build has to report each of them instead of
  // stopping at the first. The limits are hit exactly: a_very_long_name has 16 characters where 15
  // fit, and a loop start of 100 is refused for a sound of 100 frames, whose valid starts are 0 to
  // 99.
  const std::vector<Case> cases = {
      {"zr_data/main.txt", "@bg A01\n文字\nここに😀がある\n", "/zr_data/main.txt:3:"},
      {"zr_data/_config.txt", "TITLE:t\n\nFONT_SIZE:2x\nEND\n",
       "/zr_data/_config.txt:3: FONT_SIZE needs an integer, not \"2x\""},
      {"zr_data/a_very_long_name.txt", "x\n", "/zr_data/a_very_long_name.txt: the entry name"},
      {"zr_data/notes.md", "x\n", "/zr_data/notes.md: zr_data takes UTF-8 scripts"},
      {"zr_gra/A01.png", "not a png", "/zr_gra/A01.png: not a PNG picture"},
      {"zr_gjp/B.jpg", "not a jpeg", "/zr_gjp/B.jpg: not a JPEG picture"},
      {"zr_se0/SE01.wav", "RIFF....", "/zr_se0/SE01.wav: "},
      {"zr_bgm/M01.wav", wavBytes, ""},
      {"zr_bgm/M01.loop", "soon\n", "/zr_bgm/M01.loop:1: the loop file holds one number"},
      {"zr_bgm/M02.wav", wavBytes, ""},
      {"zr_bgm/M02.loop", "\n\n100\n",
       "/zr_bgm/M02.loop:1: the loop start 100 is not below the sound's 100 frames"},
      {"zr_bgm/M03.loop", "5\n", "/zr_bgm/M03.loop: no music file M03.wav beside it"},
      {"zr_ogg1/V01.ogg", "OggS but not really", "/zr_ogg1/V01.ogg: not an Ogg Vorbis sound"},
      {"zr_gra/sub/A02.png", "x", "/zr_gra/sub: an archive holds no folders"},
      {"zr_foo/x.txt", "x", "/zr_foo: no archive of the game is called zr_foo.zrv"},
  };
  for (const Case& c : cases) file(c.file, c.data);
  // Both names become TWIN once upper-cased and stripped of their extension. The pair needs a
  // case-sensitive file system to exist as two files.
  file("zr_se1/Twin.wav", wavBytes);
  file("zr_se1/twin.WAV", wavBytes);

  // A folder that is not an archive stops the build before anything is read.
  ZrvRun r = build();
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("zrv: build: " + (src() / "zr_foo").string() + ": no archive"));
  // Without this the second build would stop at the same folder and report none of the file
  // errors.
  fs::remove_all(src() / "zr_foo");

  r = build();
  EXPECT_EQ(r.status, 1);
  for (const Case& c : cases) {
    // Skips the supporting files, and zr_foo, whose message was checked in the first run and whose
    // folder is gone.
    if (c.message.empty() || c.file.starts_with("zr_foo")) continue;
    EXPECT_THAT(r.err, HasSubstr(src().string() + c.message)) << c.file;
  }
  // Checked apart from the table, so the test does not depend on which of the two files is
  // reported.
  EXPECT_THAT(r.err, HasSubstr("gives the same entry name as"));
  // Every line is one error, and no archive with an error was written.
  for (const std::string& line : lines(r.err))
    EXPECT_THAT(line, ::testing::StartsWith("zrv: build: "));
  // zr_bgm is the telling case: M01.wav and M02.wav are valid, yet the faulty loop files beside
  // them must keep the whole archive from being written.
  for (const char* archive :
       {"zr_data.zrv", "zr_gra.zrv", "zr_bgm.zrv", "zr_se0.zrv", "zr_se1.zrv"})
    EXPECT_FALSE(fs::exists(out() / archive)) << archive;
}

TEST_F(ZrvBuild, AnUnchangedSecondBuildLeavesEveryFileUntouched) {
  file("zr_data/main.txt", "こんにちは\n");
  file("zr_gra/A01.png", asString(encodePng(pattern(5, 5, 7))));
  wav("zr_se0/SE01.wav", tone(300, 1, 500));
  file("loose/panic.bmp", "BM");
  ASSERT_EQ(build().status, 0);

  // Times far in the past show whether a file was written again.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  // The script archive must stay first, because the last loop starts at index 1 to cover the
  // outputs that should not change.
  const std::vector<fs::path> outputs = {out() / "zr_data.zrv", out() / "zr_gra.zrv",
                                         out() / "zr_se0.zrv", out() / "panic.bmp"};
  for (const fs::path& p : outputs) fs::last_write_time(p, old);
  ASSERT_EQ(build().status, 0);
  for (const fs::path& p : outputs) EXPECT_EQ(fs::last_write_time(p), old) << p;

  // A changed script rewrites its archive only.
  file("zr_data/main.txt", "こんばんは\n");
  ASSERT_EQ(build().status, 0);
  // Both greetings have five characters, so the old and new scripts have the same length. A build
  // that compared sizes alone would miss this change.
  EXPECT_NE(fs::last_write_time(out() / "zr_data.zrv"), old);
  EXPECT_EQ(entriesOf(out() / "zr_data.zrv", ArchiveLayout::Script).at(0).second,
            compileScriptText("こんばんは\n").bytes);
  for (size_t i = 1; i < outputs.size(); ++i)
    EXPECT_EQ(fs::last_write_time(outputs[i]), old) << outputs[i];
}

TEST_F(ZrvBuild, OneArchiveWithItsDepfileAndStamp) {
  file("zr_data/main.txt", "x\n");
  file("zr_gra/A01.png", asString(encodePng(pattern(3, 3, 1))));
  // The blank in the name is there for the escaping check on the depfile.
  file("zr_gra/A 02.png", asString(encodePng(pattern(3, 3, 2))));
  const fs::path stamp = dir / "stamps" / "zr_gra.stamp", depfile = dir / "stamps" / "zr_gra.d";
  fs::create_directories(stamp.parent_path());
  ZrvRun r =
      build({"--archive", "zr_gra", "--depfile", depfile.string(), "--stamp", stamp.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(out() / "zr_gra.zrv"));
  // The source tree has a valid zr_data folder, so its archive is absent because --archive limits
  // the build to zr_gra.
  EXPECT_FALSE(fs::exists(out() / "zr_data.zrv"));
  EXPECT_TRUE(fs::exists(stamp));
  // The stamp depends on the folder (a file added or removed) and on each of its files; blanks
  // in names are escaped as make and ninja read them.
  const std::string deps = slurp(depfile);
  // The rule's target is the stamp, not the archive. These expectations use the temporary
  // directory's path unescaped, so that path must hold no blanks.
  EXPECT_THAT(deps, ::testing::StartsWith(stamp.string() + ":"));
  EXPECT_THAT(deps, HasSubstr(" " + (src() / "zr_gra").string() + " \\\n"));
  EXPECT_THAT(deps, HasSubstr((src() / "zr_gra" / "A01.png").string()));
  EXPECT_THAT(deps, HasSubstr((src() / "zr_gra").string() + "/A\\ 02.png"));
  EXPECT_THAT(deps, ::testing::Not(HasSubstr("main.txt")));

  // zr_se0 is a valid archive name, so the error comes from the missing source folder and not from
  // the name.
  r = build({"--archive", "zr_se0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("no source tree has a folder zr_se0"));
}

}  // namespace
}  // namespace zorvel::test
