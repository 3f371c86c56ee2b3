// zrv lint: the findings a game author gets for a built game, one line each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/files.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "formats/archive_writer.h"
#include "formats/script_text.h"
#include "formats/wav_file.h"
#include "zrv/zrv_run.h"

namespace zorvel::test {
namespace {

std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string png(int w, int h) { return asString(encodePng(Bitmap(w, h))); }

std::string wav() {
  WavSound s;
  for (int i = 0; i < 400; ++i) s.samples.push_back(int16_t(4000 * std::sin(i / 5.0)));
  return asString(writeWav(s));
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A small game: a window of 2 text rows of 20 bytes (the full-screen layout 2 rows too), two
// pictures, a sprite with its mask and one without, an effect, a music track, a movie, a
// script with a label and the effect definition.
class ZrvLint : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path src() const { return dir / "src"; }
  fs::path game() const { return dir / "game"; }
  void SetUp() override {
    spit(src() / "zr_data" / "_config.txt",
         "TITLE:lint\nDEFAULT_NAME:湊\nMOJI_MAX_X:20\nMOJI_MAX_Y:3\nMOJI_MAX2_X:20\nMOJI_MAX2_Y:"
         "2\nEND\n");
    spit(src() / "zr_data" / "sub.txt", ":there\nここ\n");
    spit(src() / "zr_data" / "effect.txt", ":FLASH\nFggg,50,F,50\n");
    for (const char* name : {"A01", "B01", "M01", "B02"})
      spit(src() / "zr_gra" / (std::string(name) + ".png"), png(4, 4));
    spit(src() / "zr_se0" / "SE01.wav", wav());
    spit(src() / "zr_bgm" / "M01.wav", wav());
    spit(src() / "loose" / "op.mpg", "movie");
  }
  void script(const std::string& name, const std::string& text) {
    spit(src() / "zr_data" / (name + ".txt"), text);
  }
  ZrvRun buildAndLint() {
    ZrvRun b = runZrv(dir, {"build", src().string(), game().string()});
    EXPECT_EQ(b.status, 0) << b.err;
    return runZrv(dir, {"lint", game().string()});
  }
};

TEST_F(ZrvLint, FindingsOfBadScripts) {
  struct Case {
    std::string name, text;
    std::vector<std::string> findings;  // "LINE: message"
  };
  const std::string chars9 = repeat("あ", 9);
  const std::vector<Case> cases = {
      {"t01", "@bgx A01\n", {"1: unknown command \"bgx\""}},
      {"t02",
       "@bg\n",
       {"1: unknown command \"bg\" (the command is written with a blank after it)"}},
      {"t03", "@go nowhere\n:here\n@go here\n", {"1: go: no label \"nowhere\" in this script"}},
      {"t04",
       "@call sub:missing\n@call sub:there\n@call sub\n",
       {"1: call: no label \"missing\" in the script \"SUB\""}},
      {"t05", "@chain nosuch\n@chain SUB\n@call $0\n", {"1: chain: no script \"nosuch\""}},
      {"t06",
       "@if (V001=1) gone\n@if (V001=1) @frob\n@if (V001=1) !V002=1\n:here\n@if (F001=0) here\n",
       {"1: if: no label \"gone\" in this script", "2: unknown command \"frob\""}},
      {"t07",
       "@bg A99\n@bg S000\n@gra A01 5\n@gra SF00\n@gra X1\n@ovr O01,6,10,10\n@ovr OFF\n",
       {"1: bg: no picture archive holds \"A99\"",
        "5: gra: \"X1\" is neither a background (A…), a sprite (B…) nor a colour (S…)",
        "6: ovr: no picture archive holds \"O01\""}},
      {"t08",
       "@spr B01,B02,5\n@spr -,B01\n@gra B02 R\n",
       {"1: spr: the sprite \"B02\" has no mask picture \"M02\"",
        "3: gra: the sprite \"B02\" has no mask picture \"M02\""}},
      {"t09",
       "@se SE99\n@cv SE01\n@seloop SE01\n@seloop SE77\n",
       {"1: se: no voice or effect archive holds \"SE99\"",
        "4: seloop: no voice or effect archive holds \"SE77\""}},
      {"t10",
       "@music 2\n@music 1\n@music -20\n@music 0\n",
       {"1: music: no music archive holds the track M02"}},
      {"t11",
       "@effect NONE\n@effect flash\n",
       {"1: effect: the effect definition has no sequence \"NONE\""}},
      {"t12",
       "@movie op.MPG\n@movie ending.mpg\n",
       {"2: movie: no file \"ending.mpg\" in the game folder"}},
      // 9 characters fill a row after the narration indent; a tenth wraps, but "。" may hang.
      {"t13",
       repeat("い", 25) + "\n\\\n" + chars9 + "。\n" + chars9 + "\n\\\n" + chars9 + "\n\n" +
           chars9 + "\n",
       {"1: text runs past the last row of the message window (row 3; rows 1 to 2 hold text)",
        "8: text runs past the last row of the message window (row 3; rows 1 to 2 hold text)"}},
      // The player's name takes the room of the default name; tags and ruby take none.
      {"t14", ">湊\n「" + repeat("う", 8) + "[wait 5]<るび>え\n" + repeat("＄０", 9) + "\n", {}},
      // A line of a voice tag alone takes no row.
      {"t15",
       "[cv SE01\n" + chars9 + "\n[cv VX01\n" + chars9 + "\n\\\n[gra A77]き\n",
       {"3: cv: no voice or effect archive holds \"VX01\"",
        "6: gra: no picture archive holds \"A77\""}},
      {"t16",
       "@select\n{" + repeat("か", 35) + "\n{(V001=0)" + repeat("き", 31) + "\n}\n",
       {"2: the choice text is 70 bytes; a choice holds at most 63, so it is not offered"}},
      {"t17",
       "@mode 1\nく\n>湊\nけ\n@mode 0\nこ\nさ\n",
       {"4: text runs past the last row of the full-screen layout (row 2; rows 0 to 1 are shown)"}},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    script(c.name, c.text);
    for (const std::string& f : c.findings) expected.push_back("zr_data/" + c.name + ".txt:" + f);
  }
  // A line the engine cannot hold does not even compile, so it comes from a hand-made archive.
  Bytes longScript = compileScriptText("はじめ\n").bytes;
  for (int i = 0; i < 2100; ++i) longScript.push_back('x');
  longScript.push_back(0);
  negateInPlace(longScript);
  auto archive = writeArchive(ArchiveLayout::Script, {{"Long", longScript}});
  ZrvRun b = runZrv(dir, {"build", src().string(), game().string()});
  ASSERT_EQ(b.status, 0) << b.err;
  ASSERT_TRUE(writeFileAtomic(game() / "zr_data2.zrv", archive.bytes.value()));
  expected.push_back(
      "zr_data2/Long.txt:2: the line is 2100 bytes; the engine reads at most 2047 of a line");
  ZrvRun r = runZrv(dir, {"lint", game().string()});

  EXPECT_EQ(r.status, 1) << r.err;
  std::vector<std::string> got = lines(r.out);
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

TEST_F(ZrvLint, ACleanGameGivesNothing) {
  script(
      "main",
      ":start\n@bg A01 9\n@spr B01,5\n@gra B01 R 6\n@se SE01\n@seloop SE01\n@seoff\n@music 1\n"
      "@effect FLASH\n@shake 2,10,40\n@movie op.mpg\n>湊\n「こんにちは」\n[cv SE01\n\\\n"
      "@select\n{はい\n@go start\n{いいえ\n@call sub:there\n}\n@if (V001=2) start\n@chain sub\n");
  ZrvRun r = buildAndLint();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(ZrvLint, AFolderWithoutGameDataIsRefused) {
  fs::create_directories(game());
  ZrvRun r = runZrv(dir, {"lint", game().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("zr_data.zrv: no script archive to check"));
}

}  // namespace
}  // namespace zorvel::test
