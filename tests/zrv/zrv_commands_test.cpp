// The archive and script commands of the built zrv tool, run as a user runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "base/png_io.h"
#include "formats/archive_index.h"
#include "formats/archive_writer.h"
#include "formats/packed_picture_encoder.h"
#include "formats/script_text.h"
#include "formats/wady.h"
#include "formats/wady_encoder.h"
#include "formats/wav_file.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A status of -1 means that the command did not end with a normal exit, so it equals neither
// success nor an error code of the tool.
struct ZrvRun {
  int status = -1;
  std::string out, err;
};

// Inside single quotes the shell treats each character literally except the quote itself. That one
// is written by closing the string, adding an escaped quote and opening it again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A file that cannot be opened reads as an empty string. Binary mode keeps NUL bytes and line ends
// as they are.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces an existing file but creates no folders, so tests make subdirectories before writing
// into them.
void spit(const fs::path& p, std::string_view data) {
  std::ofstream out(p, std::ios::binary);
  out.write(data.data(), std::streamsize(data.size()));
}

// Runs the built binary through the shell, with each argument quoted so that blanks and special
// characters arrive intact. The output goes to files in `dir` that the next call overwrites, so
// results are copied into the returned ZrvRun.
ZrvRun zrv(const test::TempDir& dir, const std::vector<std::string>& args) {
  std::string cmd = quoted((test::binDir() / "zrv").string());
  for (const auto& a : args) cmd += " " + quoted(a);
  cmd += " >" + quoted((dir / "stdout").string()) + " 2>" + quoted((dir / "stderr").string());
  ZrvRun r;
  int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(dir / "stdout");
  r.err = slurp(dir / "stderr");
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline yields no extra line after a final newline: "a\n" gives one line and "" gives none.
  // The one-line checks on error output depend on this.
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

ArchiveIndexParse parseFile(const fs::path& p, ArchiveLayout layout) {
  // A file that cannot be opened becomes an empty index with one problem, so a check that
  // `problems` is empty catches it without a separate test for a missing value.
  return readArchiveIndex(p, layout).value_or(ArchiveIndexParse{{}, {"cannot open"}});
}

TEST(ZrvPack, ScriptTextRoundTripsThroughListAndExtract) {
  test::TempDir dir;
  const std::string mainText = ":START\n@bg bg01\n>ナレーター\n「こんにちは、世界」\n\n\\\n";
  spit(dir / "main.txt", mainText);
  spit(dir / "_config", "TITLE:テスト\r\nEND\r\n");  // CRLF is read as LF
  // An empty script must survive as an entry of size 0 and come back as an empty file.
  spit(dir / "empty.txt", "");
  ZrvRun r =
      zrv(dir, {"pack", "--script", (dir / "zr_data.zrv").string(), (dir / "main.txt").string(),
                (dir / "_config").string(), (dir / "empty.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;

  // The stored entries are the compiled text, negated.
  ArchiveIndexParse p = parseFile(dir / "zr_data.zrv", ArchiveLayout::Script);
  ASSERT_TRUE(p.problems.empty());
  ASSERT_EQ(p.index.size(), 3);
  Bytes stored = readEntry(p.index, 0).value();
  negateInPlace(stored);
  EXPECT_EQ(stored, compileScriptText(mainText).bytes);

  // No layout option is given here, so `list` has to recognise the script layout by itself.
  r = zrv(dir, {"list", (dir / "zr_data.zrv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto listed = lines(r.out);
  ASSERT_EQ(listed.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    std::ostringstream want;
    // Each listed line holds number, name, offset and size, separated by tabs. The expected values
    // come from the parsed index, so the listing is checked against the archive itself.
    want << i << '\t' << p.index.name(i) << '\t' << p.index.offset(i) << '\t'
         << p.index.entrySize(i);
    EXPECT_EQ(listed[size_t(i)], want.str());
  }
  // Entries keep the order of the command line, here main, _config, empty, and are not sorted.
  EXPECT_EQ(p.index.name(0), "MAIN");
  EXPECT_EQ(p.index.entrySize(2), 0u);

  r = zrv(dir, {"extract", "--convert", (dir / "zr_data.zrv").string(), (dir / "out").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir / "out" / "MAIN.txt"), mainText);
  // --convert adds .txt to each name, including _config, which had no extension when it was
  // packed.
  EXPECT_EQ(slurp(dir / "out" / "_CONFIG.txt"), "TITLE:テスト\nEND\n");
  EXPECT_EQ(slurp(dir / "out" / "EMPTY.txt"), "");
}

TEST(ZrvPack, RawScriptsAndMediaFilesComeBackByteForByte) {
  test::TempDir dir;
  // Bytes of every value, including NUL and bytes that are not Shift-JIS.
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  // 31 characters is the longest name for a width of 32, as one byte of the width is not available
  // to the name.
  const std::string name31(31, 'n');
  struct Case {
    std::vector<std::string> opts;
    std::vector<std::string> names;
    ArchiveLayout layout;
    uint32_t width;  // the width the archive must declare
  };
  // The second and third rows give no width, so it must follow from the longest name: short names
  // give 16, and the 31-character name gives 32. The last two rows set it explicitly.
  const Case cases[] = {
      {{"--script", "--raw"}, {"main", "s.txt"}, ArchiveLayout::Script, 16},
      {{"--media"}, {"bg01", "se.wdy"}, ArchiveLayout::Media, 16},
      {{"--media"}, {name31, "b"}, ArchiveLayout::Media, 32},
      {{"--media", "--width", "32"}, {name31, "b"}, ArchiveLayout::Media, 32},
      {{"--media", "--raw", "--width", "40"}, {"a", "b"}, ArchiveLayout::Media, 40},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const fs::path in = dir / ("in" + std::to_string(n));
    const fs::path out = dir / ("out" + std::to_string(n));
    // The increment belongs in the last of the three paths, so that all of them carry the same
    // number.
    const fs::path archive = dir / ("a" + std::to_string(n++) + ".zrv");
    fs::create_directories(in);
    std::vector<std::string> args = {"pack"};
    args.insert(args.end(), c.opts.begin(), c.opts.end());
    args.push_back(archive.string());
    for (size_t i = 0; i < c.names.size(); ++i) {
      // Each file drops one more leading byte, 256 bytes and then 255, so two swapped entries
      // cannot pass as equal.
      spit(in / c.names[i], all.substr(i));
      args.push_back((in / c.names[i]).string());
    }
    ZrvRun r = zrv(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    ArchiveIndexParse p = parseFile(archive, c.layout);
    EXPECT_TRUE(p.problems.empty());
    EXPECT_EQ(p.index.nameWidth(), c.width);
    EXPECT_EQ(p.index.size(), int(c.names.size()));

    const std::string layoutOpt = c.layout == ArchiveLayout::Script ? "--script" : "--media";
    r = zrv(dir, {"list", layoutOpt, archive.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).size(), c.names.size());

    r = zrv(dir, {"extract", layoutOpt, archive.string(), out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < c.names.size(); ++i) {
      std::string upper = c.names[i];
      // toupper is undefined for negative values other than EOF, and plain char may be signed,
      // hence the cast.
      for (char& ch : upper) ch = char(std::toupper(uint8_t(ch)));
      // Media and raw script entries keep the extension as part of the name: s.txt comes back as
      // S.TXT, while the compiled main.txt of the test above became MAIN.
      EXPECT_EQ(slurp(out / upper), all.substr(i)) << upper;
    }
  }
}

TEST(ZrvExtract, WritesOnlyTheNamedEntriesAndNeverOutsideTheDirectory) {
  test::TempDir dir;
  // The archive is built with the writer directly because `pack` takes entry names from file names
  // and refuses two that are equal, so it could not produce this content.
  ArchiveWriteResult w =
      writeArchive(ArchiveLayout::Media,
                   {{"keep", {'1'}}, {"../escape", {'2'}}, {"KEEP", {'3'}}, {"other", {'4'}}}, 16);
  ASSERT_TRUE(w.bytes);
  spit(dir / "m.zrv",
       std::string_view(reinterpret_cast<const char*>(w.bytes->data()), w.bytes->size()));

  ZrvRun r = zrv(dir, {"extract", (dir / "m.zrv").string(), (dir / "x" / "y").string()});
  // The escaping name makes the command fail, but the entries around it are still written, as the
  // next checks show.
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(slurp(dir / "x" / "y" / "KEEP"), "1");  // the first of the two equal names
  EXPECT_EQ(slurp(dir / "x" / "y" / "OTHER"), "4");
  // Looks in both places where the entry could land: the parent folder its path points to, and the
  // target folder with the path stripped.
  EXPECT_FALSE(fs::exists(dir / "x" / "ESCAPE"));
  EXPECT_FALSE(fs::exists(dir / "x" / "y" / "ESCAPE"));

  // Names are matched without regard to case. The status is 0 this time because the escaping entry
  // is not among those asked for.
  r = zrv(dir, {"extract", (dir / "m.zrv").string(), (dir / "z").string(), "Other"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir / "z" / "OTHER"), "4");
  EXPECT_FALSE(fs::exists(dir / "z" / "KEEP"));
}

TEST(ZrvExtract, ConvertTurnsPackedPicturesIntoPngAndWadyIntoWav) {
  test::TempDir dir;
  Bitmap picture(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      picture.setPixel(x, y, makeColour(uint8_t(30 * x), uint8_t(40 * y), 99));
  std::optional<Bytes> packed = encodePackedPicture(picture);
  std::vector<int16_t> samples;
  // The values step through the range -1000 to 999, which gives the encoder a signal that keeps
  // changing.
  for (int i = 0; i < 4000; ++i) samples.push_back(int16_t((i * 37) % 2000 - 1000));
  std::optional<Bytes> wady = encodeWadyBlock(samples, 1, 22050);
  ASSERT_TRUE(packed && wady);
  // A failed ASSERT inside the lambda returns from the lambda and not from the test.
  auto put = [&](const char* name, std::vector<ArchiveFileEntry> entries) {
    ArchiveWriteResult w = writeArchive(ArchiveLayout::Media, entries, 16);
    ASSERT_TRUE(w.bytes);
    spit(dir / name,
         std::string_view(reinterpret_cast<const char*>(w.bytes->data()), w.bytes->size()));
  };
  put("zr_gra.zrv", {{"pic", *packed}});
  // `note` is a single byte that is no Wady sound, placed beside a real one to show that one
  // unconvertible entry does not fail the extraction.
  put("zr_se0.zrv", {{"se01", *wady}, {"note", {'x'}}});

  ZrvRun r =
      zrv(dir, {"extract", "--convert", (dir / "zr_gra.zrv").string(), (dir / "out").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto png = readPng(dir / "out" / "PIC.png");
  ASSERT_TRUE(png);
  EXPECT_TRUE(*png == picture);

  r = zrv(dir, {"extract", "--convert", (dir / "zr_se0.zrv").string(), (dir / "out").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto wavBytes = readFile(dir / "out" / "SE01.wav");
  ASSERT_TRUE(wavBytes);
  WavReadResult wav = readWav(*wavBytes);
  ASSERT_TRUE(wav.sound) << wav.error;
  // The expected samples come from decoding the Wady block and not from `samples`, so any loss in
  // the encoding does not count as an extraction error.
  auto expected = decodeWadyBlock(*wady);
  ASSERT_TRUE(expected);
  EXPECT_EQ(wav.sound->samples, pcmToSamples(expected->pcm));
  EXPECT_EQ(wav.sound->sampleRate, 22050u);
  // An entry that is not a sound of that archive is written as stored.
  EXPECT_EQ(slurp(dir / "out" / "NOTE"), "x");
}

TEST(ZrvScript, CompileAndDecompileRoundTrip) {
  test::TempDir dir;
  const std::string text = "*bg 01\n>名前\n「①ダメ」\n\n〓end\n";
  spit(dir / "in.txt", text);
  ZrvRun r = zrv(dir, {"script", "compile", (dir / "in.txt").string(), (dir / "s.bin").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string stored = slurp(dir / "s.bin");
  // Each of the five lines ends in a NUL instead of a newline, and the blank fourth line counts
  // too.
  EXPECT_EQ(std::count(stored.begin(), stored.end(), '\0'), 5);
  // The explicit length of 7 keeps the trailing NUL, which a plain string literal comparison would
  // cut off.
  EXPECT_EQ(stored.substr(0, 7), std::string("*bg 01\0", 7));
  r = zrv(dir, {"script", "decompile", (dir / "s.bin").string(), (dir / "back.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(dir / "back.txt"), text);

  // Bytes that are not Shift-JIS are flagged, not silently changed.
  spit(dir / "bad.bin", std::string("ok\0\x82\0", 5));
  r = zrv(dir, {"script", "decompile", (dir / "bad.bin").string(), (dir / "bad.txt").string()});
  // Such bytes cause a warning, not a failure.
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("line 2"));
}

TEST(Zrv, ErrorsAreOneLineAndANonZeroStatus) {
  test::TempDir dir;
  spit(dir / "long_name_of_a_script", "x\n");
  spit(dir / "a_name_for_sixteen", "x");
  spit(dir / "bad.txt", "fine\nbad 😀 here\n");
  // Grows in lines of 100 bytes until it passes 262144, which happens after 2622 lines at 262200
  // bytes. A newline turns into one NUL, so the compiled size is just as large and the raw and
  // compiled cases hit the same limit.
  std::string huge;
  while (huge.size() <= 262144) huge += std::string(99, 'x') + "\n";
  spit(dir / "huge.txt", huge);
  // `A` and `sub/a` are different files whose names are equal once upper-cased.
  spit(dir / "A", "1");
  fs::create_directories(dir / "sub");
  spit(dir / "sub" / "a", "2");
  const std::string out = (dir / "o.zrv").string();
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The position in bad.txt:2:5 is line and column: "bad " fills columns 1 to 4 of the second
  // line, so the emoji stands in column 5.
  const Case cases[] = {
      {{"pack", "--script", out, (dir / "long_name_of_a_script").string()}, "at most 15"},
      {{"pack", "--media", "--width", "16", out, (dir / "a_name_for_sixteen").string()},
       "at most 15"},
      {{"pack", "--script", out, (dir / "bad.txt").string()}, "bad.txt:2:5:"},
      {{"pack", "--media", out, (dir / "A").string(), (dir / "sub" / "a").string()},
       "same entry name"},
      {{"pack", "--media", out, (dir / "missing").string()}, "cannot read"},
      {{"pack", "--media", "--width", "0", out, (dir / "A").string()}, "--width"},
      {{"pack", "--script", "--media", out, (dir / "A").string()}, "exactly one"},
      {{"pack", "--script", "--width", "20", out, (dir / "A").string()}, "--width"},
      {{"pack", "--media", out}, "at least one FILE"},
      {{"list", (dir / "missing.zrv").string()}, "cannot open"},
      {{"list", "--bogus", out}, "unknown option"},
      {{"list", "--media", (dir / "bad.txt").string()}, "not a readable media archive"},
      {{"extract", (dir / "A").string()}, "expects ARCHIVE DIR"},
      {{"script", "compile", (dir / "bad.txt").string(), out}, "bad.txt:2:5:"},
      {{"script", "compile", (dir / "huge.txt").string(), out}, "at most 262144"},
      {{"pack", "--script", out, (dir / "huge.txt").string()}, "at most 262144"},
      {{"pack", "--script", "--raw", out, (dir / "huge.txt").string()}, "at most 262144"},
      {{"script", "translate", "a", "b"}, "expects compile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.says);
    ZrvRun r = zrv(dir, c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.err, StartsWith("zrv: "));
    EXPECT_THAT(r.err, HasSubstr(c.says));
    // Exactly one line, so neither a usage text nor a second message may follow the error.
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
  }
  // The failing commands share this output path, so one check after the loop shows that none of
  // them left a file behind.
  EXPECT_FALSE(fs::exists(out));
}

TEST(Zrv, EveryArchiveAndScriptCommandHasHelp) {
  test::TempDir dir;
  for (const char* cmd : {"list", "extract", "pack", "script"}) {
    // Help goes to standard output with status 0, unlike the errors above, which go to standard
    // error.
    ZrvRun r = zrv(dir, {cmd, "--help"});
    EXPECT_EQ(r.status, 0) << cmd;
    EXPECT_THAT(r.out, StartsWith(std::string("usage: zrv ") + cmd)) << cmd;
  }
}

}  // namespace
}  // namespace zorvel
