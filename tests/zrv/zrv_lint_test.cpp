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

// Writes the sources of small games, packs them with zrv build, and checks what zrv lint says of
// the packed result. The fixture puts a base game on disk that gives no findings of its own, so
// whatever lint prints comes from what a test adds, replaces or removes. Lint is given the game
// folder and not the sources, so every source change has to come before the build. Apart from the
// refusal test, the whole output is compared, and an unexpected finding fails a test just as a
// missing one does. The helpers up here make file contents as strings, the form in which spit
// writes them.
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
// pictures, a sprite with its mask and one without, the system pictures of text and choices, an
// effect, a music track, a movie, a script with a label and the effect definition.
class ZrvLint : public ::testing::Test {
 protected:
  // The test framework makes a new fixture for each test, so each has its own folder. Sources,
  // built game and the captured output of the tool lie side by side in it.
  TempDir dir;
  fs::path src() const { return dir / "src"; }
  fs::path game() const { return dir / "game"; }
  void SetUp() override { writeBase(src()); }
  // Static and given its target, so that TypicalAuthorMistakes can write one base game per case
  // beside the one SetUp makes.
  static void writeBase(const fs::path& src) {
    // The row tests rest on these numbers. A row of 20 bytes holds ten two-byte characters.
    // MOJI_MAX_Y:3 leaves rows 1 and 2 for window text, while MOJI_MAX2_Y:2 gives the full-screen
    // layout rows 0 and 1. The default name is a single character, which t14 relies on.
    spit(src / "zr_data" / "_config.txt",
         "TITLE:lint\nDEFAULT_NAME:湊\nMOJI_MAX_X:20\nMOJI_MAX_Y:3\nMOJI_MAX2_X:20\nMOJI_MAX2_Y:"
         "2\nEND\n");
    spit(src / "zr_data" / "sub.txt", ":there\nここ\n");
    // This call keeps the label in sub.txt in use. Without it the base game would earn the note
    // about a label never jumped to, and the exact comparisons would fail.
    spit(src / "zr_data" / "menu.txt", "@call sub:there\n");
    // Lint warns when a game has no stitle script, so the base game needs one; one case removes it
    // to get that warning.
    spit(src / "zr_data" / "stitle.txt", "@chain menu\n");
    spit(src / "zr_data" / "effect.txt", ":FLASH\nFggg,50,F,50\n");
    // M01 here is the mask of the sprite B01; the M01 in zr_bgm below is a music track. B02 must
    // stay without an M02, since t08 and the case of the missing mask expect that error.
    for (const char* name : {"A01", "B01", "M01", "B02", "sys_tw1", "sys_clickw", "sys_qbtn",
                             "sys_sw", "sys_sw2", "sys_sw_m1", "sys_sw_m1om"})
      spit(src / "zr_gra" / (std::string(name) + ".png"), png(4, 4));
    spit(src / "zr_se0" / "SE01.wav", wav());
    spit(src / "zr_bgm" / "M01.wav", wav());
    // The content is no real movie: the movie checks in these tests turn on the file name. Files
    // under loose end up in the game folder itself, where lint looks for movies.
    spit(src / "loose" / "op.mpg", "movie");
  }
  // Takes the name without its extension and replaces a script already there, as the clean game
  // does with stitle.
  void script(const std::string& name, const std::string& text) {
    spit(src() / "zr_data" / (name + ".txt"), text);
  }
  // Uses EXPECT because an ASSERT can't be used in a function that returns a value. After a failed
  // build lint still runs, so its result then means little.
  ZrvRun buildAndLint() {
    ZrvRun b = runZrv(dir, {"build", src().string(), game().string()});
    EXPECT_EQ(b.status, 0) << b.err;
    return runZrv(dir, {"lint", game().string()});
  }
};

// All the scripts go into one game, so they affect each other: lint looks for labels and variables
// across the whole game. The last line of t06 sets V001 and F001, for example, which also keeps
// the condition in t16 from earning a note that V001 is never set.
TEST_F(ZrvLint, FindingsOfBadScripts) {
  struct Case {
    // The name becomes the script's file name and so part of each expected finding; it must not
    // clash with a script of the base game.
    std::string name, text;
    std::vector<std::string> findings;  // "LINE: message"
  };
  const std::string chars9 = repeat("あ", 9);
  // Most cases mix good lines with bad ones, to show what lint must let pass. In t14 the second
  // line is nine names of one character, not 18 characters, so it fits. In t16 the first choice is
  // 35 times 2, or 70 bytes; the second is 62 and passes only because its 8-byte condition isn't
  // counted. In t17 く takes row 0, the speaker's name row 1 and け row 2, one too many; back in the
  // window こ and さ fit.
  const std::vector<Case> cases = {
      {"t01", "@bgx A01\n", {"1: error: unknown command \"bgx\"; did you mean \"bg\"?"}},
      {"t02",
       "@bg\n",
       {"1: error: unknown command \"bg\" (the command is written with a blank after it)"}},
      {"t03",
       "@go nowhere\n:here\n@go here\n",
       {"1: error: go: no label \"nowhere\" in this script"}},
      {"t04",
       "@call sub:missing\n@call sub:there\n@call sub\n",
       {"1: error: call: no label \"missing\" in the script \"SUB\""}},
      {"t05", "@chain nosuch\n@chain SUB\n@call $0\n", {"1: error: chain: no script \"nosuch\""}},
      {"t06",
       "@if (V001=1) gone\n@if (V001=1) @frob\n@if (V001=1) !V002=1\n:here\n@if (F001=0) here\n"
       "!V001=1;F001=1\n",
       {"1: error: if: no label \"gone\" in this script", "2: error: unknown command \"frob\""}},
      {"t07",
       "@bg A99\n@bg S000\n@gra A01 5\n@gra SF00\n@gra X1\n@ovr O01,6,10,10\n@ovr OFF\n",
       {"1: error: bg: no picture archive holds \"A99\"",
        "5: error: gra: \"X1\" is neither a background (A…), a sprite (B…) nor a colour (S…)",
        "6: error: ovr: no picture archive holds \"O01\""}},
      {"t08",
       "@spr B01,B02,5\n@spr -,B01\n@gra B02 R\n",
       {"1: error: spr: the sprite \"B02\" has no mask picture \"M02\", so it will not show",
        "3: error: gra: the sprite \"B02\" has no mask picture \"M02\", so it will not show"}},
      {"t09",
       "@se SE99\n@cv SE01\n@seloop SE01\n@seloop SE77\n",
       {"1: error: se: no voice or effect archive holds \"SE99\"",
        "4: error: seloop: no voice or effect archive holds \"SE77\""}},
      {"t10",
       "@music 2\n@music 1\n@music -20\n@music 0\n",
       {"1: error: music: no music archive holds the track M02"}},
      {"t11",
       "@effect NONE\n@effect flash\n",
       {"1: error: effect: the effect definition has no sequence \"NONE\""}},
      {"t12",
       "@movie op.MPG\n@movie ending.mpg\n",
       {"2: error: movie: no file \"ending.mpg\" in the game folder"}},
      // 9 characters fill a row after the narration indent; a tenth wraps, but "。" may hang.
      {"t13",
       repeat("い", 25) + "\n\\\n" + chars9 + "。\n" + chars9 + "\n\\\n" + chars9 + "\n\n" +
           chars9 + "\n",
       {"1: warning: text runs past the last row of the message window (row 3; rows 1 to 2 hold "
        "text)",
        "8: warning: text runs past the last row of the message window (row 3; rows 1 to 2 hold "
        "text)"}},
      // The player's name takes the room of the default name; tags and ruby take none.
      {"t14", ">湊\n「" + repeat("う", 8) + "[wait 5]<るび>え\n" + repeat("＄０", 9) + "\n", {}},
      // A line of a voice tag alone takes no row.
      {"t15",
       "[cv SE01\n" + chars9 + "\n[cv VX01\n" + chars9 + "\n\\\n[gra A77]き\n",
       {"3: error: cv: no voice or effect archive holds \"VX01\"",
        "6: error: gra: no picture archive holds \"A77\""}},
      {"t16",
       "@select\n{" + repeat("か", 35) + "\n{(V001=0)" + repeat("き", 31) + "\n}\n",
       {"2: error: the choice text is 70 bytes; a choice holds at most 63, so it is not offered"}},
      {"t17",
       "@mode 1\nく\n>湊\nけ\n@mode 0\nこ\nさ\n",
       {"4: warning: text runs past the last row of the full-screen layout (row 2; rows 0 to 1 are "
        "shown)"}},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    script(c.name, c.text);
    // Adds the path that lint prints, so "1: error: ..." of t03 becomes "zr_data/t03.txt:1: error:
    // ...".
    for (const std::string& f : c.findings) expected.push_back("zr_data/" + c.name + ".txt:" + f);
  }
  // A line the engine cannot hold does not even compile, so it comes from a hand-made archive.
  Bytes longScript = compileScriptText("はじめ\n").bytes;
  for (int i = 0; i < 2100; ++i) longScript.push_back('x');
  // The zero ends the line. Both have to be in place before the negation, which covers the whole
  // script.
  longScript.push_back(0);
  negateInPlace(longScript);
  auto archive = writeArchive(ArchiveLayout::Script, {{"Long", longScript}});
  ZrvRun b = runZrv(dir, {"build", src().string(), game().string()});
  ASSERT_EQ(b.status, 0) << b.err;
  // Written after the build, which makes the game folder. The second archive also shows that lint
  // reads more than zr_data.zrv and names the archive in its findings.
  ASSERT_TRUE(writeFileAtomic(game() / "zr_data2.zrv", archive.bytes.value()));
  expected.push_back(
      "zr_data2/Long.txt:2: error: the line is 2100 bytes; the engine reads at most 2047 of a "
      "line");
  ZrvRun r = runZrv(dir, {"lint", game().string()});

  // One error is enough for status 1; the warnings of t13 and t17 alone would leave it at 0.
  EXPECT_EQ(r.status, 1) << r.err;
  std::vector<std::string> got = lines(r.out);
  // Sorting both sides leaves the order of the findings open but still counts duplicates.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

// The mistakes an author new to the engine makes, each in a game of its own: the files it adds
// to the small game above (or replaces), the pictures it leaves out, and everything lint says.
TEST_F(ZrvLint, TypicalAuthorMistakes) {
  struct Case {
    // Also the name of the case's folder, so names must differ; the spaces in them are taken care
    // of by the quoting in runZrv.
    std::string name;
    // Written over the base game, so a path the base already has, such as zr_data/effect.txt, is
    // replaced as a whole.
    std::vector<std::pair<std::string, std::string>> files;  // source path, text
    std::vector<std::string> removed;                        // source paths
    // With --werror a warning gives status 1 as well, as in the case without stitle, whose one
    // finding is a warning.
    bool werror = false;
    // The exit status of lint. The build has to succeed in every case, however bad the scripts
    // are.
    int status = 0;
    std::vector<std::string> findings;
  };
  const std::vector<Case> cases = {
      {"misspelt command",
       {{"zr_data/main.txt", "こんにちは\n@musik 1\n"}},
       {},
       false,
       1,
       {"zr_data/main.txt:2: error: unknown command \"musik\"; did you mean \"music\"?"}},
      {"misspelt names",
       {{"zr_data/main.txt", "@bg A1\n@se SE1\n@chain sbu\n@call sub:ther\n@effect FLAHS\n"}},
       {},
       false,
       1,
       {"zr_data/main.txt:1: error: bg: no picture archive holds \"A1\"; did you mean \"A01\"?",
        "zr_data/main.txt:2: error: se: no voice or effect archive holds \"SE1\"; did you mean "
        "\"SE01\"?",
        "zr_data/main.txt:3: error: chain: no script \"sbu\"; did you mean \"sub\"?",
        "zr_data/main.txt:4: error: call: no label \"ther\" in the script \"SUB\"; did you mean "
        "\"there\"?",
        "zr_data/main.txt:5: error: effect: the effect definition has no sequence \"FLAHS\"; did "
        "you mean \"FLASH\"?"}},
      // The menu's return to the title runs a script the game must have.
      {"no script for the return to the title",
       {{"zr_data/main.txt", "はじめ\n"}},
       {"zr_data/stitle.txt"},
       true,
       1,
       {"zr_data/main.txt:1: warning: no script \"STITLE\": タイトルへ戻る in the menu will leave "
        "the player in the story (a script stitle with \"*chain main\" returns to this title)"}},
      // Window choices need the window's button pictures, not the full-screen ones.
      {"missing system pictures",
       {{"zr_data/main.txt", "はじめ\n@select\n{はい\n{いいえ\n}\n"}},
       {"zr_gra/sys_tw1.png", "zr_gra/sys_sw2.png", "zr_gra/sys_sw_m1.png"},
       false,
       0,
       {"zr_data/main.txt:1: warning: no system picture \"sys_tw1\": the message window will be "
        "clear",
        "zr_data/main.txt:2: warning: no system picture \"sys_sw2\": the pointed choice will not "
        "light up"}},
      {"missing system picture with --werror",
       {{"zr_data/main.txt", "@mode 1\n@select\n{はい\n}\n"}},
       {"zr_gra/sys_sw_m1.png", "zr_gra/sys_sw.png"},
       true,
       1,
       {"zr_data/main.txt:2: warning: no system picture \"sys_sw_m1\": the full-screen choices "
        "will be bare text"}},
      // The screens a script opens or turns on need theirs.
      {"missing screen pictures",
       {{"zr_data/main.txt", "@kaisou\n!S004=1\n"}},
       {},
       false,
       0,
       {"zr_data/main.txt:1: warning: no system picture \"ss_kaiso\": the recollection screen will "
        "be drawn on black",
        "zr_data/main.txt:2: warning: no system picture \"sys_meter\": the status meter will stay "
        "blank"}},
      {"missing mask",
       {{"zr_data/main.txt", "@spr B01,B02\n"}},
       {},
       false,
       1,
       {"zr_data/main.txt:1: error: spr: the sprite \"B02\" has no mask picture \"M02\", so it "
        "will not show"}},
      {"bad _config lines",
       {{"zr_data/_config.txt",
         "TITEL:lint\nMOJI_MAX_X:20\nMOJI_MAX_Y\nNAME:70,誰\nCFG_GRA:CFG_BASE,A01\nEND\n"}},
       {},
       false,
       0,
       {"zr_data/_config.txt:1: warning: unknown key \"TITEL\"; did you mean \"TITLE\"?",
        "zr_data/_config.txt:3: warning: the line has no \":\" between a key and its value",
        "zr_data/_config.txt:4: warning: NAME 70 is outside the name table (0 to 59)",
        "zr_data/_config.txt:5: warning: no picture archive holds \"CFG_BASE\": the configuration "
        "screen will be black"}},
      {"bad effect lines",
       {{"zr_data/effect.txt", ":FLASH\nFggg,50,F,50\n:BAD\nFggg,fifty\n:ODD\nFgg,10,F,20\n"}},
       {},
       false,
       1,
       {"zr_data/effect.txt:4: error: effect \"BAD\": \"fifty\" is not a number; the effect will "
        "not play",
        "zr_data/effect.txt:6: warning: effect \"ODD\": flash code \"Fgg\" is left out"}},
      {"bad view lines",
       {{"zr_data/view.txt", ":GALLERY\n{\nTYPE:one\n}\n:CG\n{\nSET:2\n}\n{\n1:A01\n}\n"}},
       {},
       false,
       1,
       {"zr_data/view.txt:3: error: view \"GALLERY\": a field that must be a decimal integer is "
        "not one: \"TYPE:ONE\"",
        "zr_data/view.txt:11: warning: \"CG\" names 2 pages in SET, the script holds 1"}},
      {"bad click-map lines",
       {{"zr_data/map.txt", ":TOWN\n2\n*port,0,0,100,x\n"},
        {"zr_data/main.txt", "@clickmap TOWN\n@clickmap CITY\n"}},
       {},
       false,
       1,
       {"zr_data/main.txt:2: error: clickmap: the click-map definition has no map \"CITY\"",
        "zr_data/map.txt:3: warning: the region \"*port,0,0,100,x\" needs LABEL,X1,Y1,X2,Y2: "
        "field 5 is not a number",
        "zr_data/map.txt:3: warning: the map names 2 regions, the script ends after 1"}},
      {"bad recollection lines",
       {{"zr_data/sys_flashbak.txt",
         ":SETTING\nP1,P2\n:P1\n思い出,sub\n第二の場面\n二人,nosuch\n:END\n"}},
       {},
       false,
       1,
       {"zr_data/sys_flashbak.txt:2: warning: the page \"P2\" names no section line \":P2\"",
        "zr_data/sys_flashbak.txt:5: warning: the line names no scene (TEXT,SCENE): it cannot be "
        "played",
        "zr_data/sys_flashbak.txt:6: error: recollection: no script \"NOSUCH\""}},
      {"bad selection-tree lines",
       {{"zr_data/seltree.txt", "木\n一,1,sub:there\n 二,x,sub\n三,3,nosub\nEND\n"}},
       {},
       false,
       1,
       {"zr_data/seltree.txt:3: warning: the flag \"x\" is not a number (LABEL,FLAG,SCRIPT:LABEL)",
        "zr_data/seltree.txt:4: error: seltree: no script \"nosub\"; did you mean \"sub\"?"}},
      {"bad credits lines",
       {{"zr_data/main.txt", "@roll staff\n"},
        {"zr_data/staff.txt", "*MUSC 1\n*GRA A99\nスタッフ\n*WAIT 100\n"},
        {"zr_data/sroll.txt", "スタッフ\n監督\n"},
        {"zr_data/endroll.txt", "fast\nA01\nA01,1\n*\n名前\n"}},
       {},
       false,
       1,
       {"zr_data/endroll.txt:1: error: the first line is the frame period in milliseconds, not "
        "\"fast\"",
        "zr_data/endroll.txt:2: error: a picture line is written NAME,NUMBER; this one is left out",
        "zr_data/sroll.txt:2: warning: the staff scroll has no closing line \"}\": every line to "
        "the end is scrolled",
        "zr_data/staff.txt:1: error: unknown credits command \"MUSC\"; did you mean \"MUSIC\"?",
        "zr_data/staff.txt:2: error: GRA: no picture archive holds \"A99\""}},
      // Notes never fail, not even with --werror.
      {"a label never reached",
       // A label the viewer replays a scene from is reached.
       {{"zr_data/main.txt", ":top\nはじめ\n:unused\nおわり\n@go top\n"},
        {"zr_data/scene.txt", ":kiss\nこんにちは\n:lost\n"},
        {"zr_data/view.txt", ":CG\n{\nSET:1\n}\n{\n1:scene:kiss\n}\n"}},
       {},
       true,
       0,
       {"zr_data/main.txt:3: note: the label \"unused\" is never jumped to (no go, if, call or "
        "chain names it)",
        "zr_data/scene.txt:3: note: the label \"lost\" is never jumped to (no go, if, call or "
        "chain names it)"}},
      {"a variable read, never written",
       {{"zr_data/main.txt", "@if (V005=1) @se SE01\n!V006=V007+1;F001=1\n{(F001=1&F002=0)はい\n"}},
       {},
       false,
       0,
       {"zr_data/main.txt:1: note: V005 is read but no script sets it, so it is always 0",
        "zr_data/main.txt:2: note: V007 is read but no script sets it, so it is always 0",
        "zr_data/main.txt:3: note: F002 is read but no script sets it, so it is always 0"}},
  };
  for (const Case& c : cases) {
    // Puts the name of the case into each failure message, as all cases share the same checks.
    SCOPED_TRACE(c.name);
    const fs::path root = dir / c.name;
    writeBase(root / "src");
    for (const auto& [path, text] : c.files) spit(root / "src" / path, text);
    // The removal must find its file. A misspelt path would otherwise leave the picture in place
    // and the case would test nothing.
    for (const std::string& path : c.removed) ASSERT_TRUE(fs::remove(root / "src" / path)) << path;
    ZrvRun b = runZrv(dir, {"build", (root / "src").string(), (root / "game").string()});
    // Ends the whole test, so the cases after a failed build don't run; the EXPECT checks below
    // let the loop go on.
    ASSERT_EQ(b.status, 0) << b.err;
    std::vector<std::string> args = {"lint"};
    if (c.werror) args.push_back("--werror");
    args.push_back((root / "game").string());
    ZrvRun r = runZrv(dir, args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // The case is const, so its findings are copied to be sorted.
    std::vector<std::string> got = lines(r.out), expected = c.findings;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}

// Even a note would break the empty output, so the script has to use what it defines: "@go start"
// reaches the label and "!V001=1" sets the variable that the condition reads. Replacing stitle
// makes the return to the title lead to main.
TEST_F(ZrvLint, ACleanGameGivesNothing) {
  script("main",
         ":start\n@bg A01 9\n@spr B01,5\n@gra B01 R 6\n@se SE01\n@seloop SE01\n@seoff\n@music 1\n"
         "@effect FLASH\n@shake 2,10,40\n@movie op.mpg\n>湊\n「こんにちは」\n[cv SE01\n\\\n"
         "@select\n{はい\n@go start\n{いいえ\n@call sub:there\n}\n!V001=1\n@if (V001=2) start\n"
         "@chain sub\n");
  script("stitle", "@chain main\n");
  ZrvRun r = buildAndLint();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(ZrvLint, AFolderWithoutGameDataIsRefused) {
  // The folder exists but is empty, so the refusal is about the missing archive and not about a
  // missing folder. It comes on the error stream, not among the findings.
  fs::create_directories(game());
  ZrvRun r = runZrv(dir, {"lint", game().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("zr_data.zrv: no script archive to check"));
}

}  // namespace
}  // namespace zorvel::test
