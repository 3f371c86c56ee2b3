// The readers of the closing credits' definition scripts: command lines and their arguments,
// the staff scroll's text up to "}", and "endroll" with its period, picture and staff lines.
#include "formats/credits_scripts.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvel {
namespace {

// Lines as a definition script holds them: each followed by its NUL.
std::string script(std::initializer_list<std::string> lines) {
  std::string s;
  // The NUL is added as a character and counts in the length, so the script can hold several of
  // them.
  for (const std::string& l : lines) s += l + '\0';
  return s;
}

// The view only points into the string, so callers keep the script in a named variable; one made
// from a temporary would dangle after the statement.
ByteView bytesOf(const std::string& s) {
  return ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

struct LineCase {
  std::string line;
  bool command;
  std::string keyword;
  std::string argument;
};

TEST(CreditsLine, SplitsCommandsFromText) {
  // Only a marker in the first column makes a command; a blank before it makes the line text. The
  // keyword is upper-cased and cut to 10 characters, but the argument starts after the whole word:
  // ABCDEFGHIJKLMN becomes ABCDEFGHIJ and the argument is still "1". A carriage return at the end
  // is dropped.
  const LineCase cases[] = {
      {"*MUSIC 3", true, "MUSIC", "3"},
      {"@gra A01,2", true, "GRA", "A01,2"},
      {"*wait\t30", true, "WAIT", "30"},
      {"*RESET", true, "RESET", ""},
      {"*RESET\r", true, "RESET", ""},
      {"*CENTER  XY", true, "CENTER", " XY"},  // one blank goes, the rest is the argument
      {"*ABCDEFGHIJKLMN 1", true, "ABCDEFGHIJ", "1"},
      {"*", true, "", ""},
      {"staff  name", false, "", ""},
      {"", false, "", ""},
      {" *MUSIC 3", false, "", ""},
  };
  for (const LineCase& c : cases) {
    const CreditsLine l = readCreditsLine(c.line);
    EXPECT_EQ(l.command, c.command) << c.line;
    EXPECT_EQ(l.keyword, c.keyword) << c.line;
    EXPECT_EQ(std::string(l.argument), c.argument) << c.line;
    if (!c.command) {
      EXPECT_EQ(std::string(l.text), c.line);
    }
  }
}

TEST(CreditsLine, ReadsPicturePanelAndLayoutArguments) {
  struct PictureCase {
    std::string argument, name;
    int mode;
  };
  // The mode is 1 unless a comma directly follows the name, and 0 has to be given. In "A01 ,2" the
  // blank ends the name, so the comma is not reached and the mode stays 1.
  for (const PictureCase& c : {PictureCase{"a01", "A01", 1}, PictureCase{"A01,2", "A01", 2},
                               PictureCase{"A01,0", "A01", 0}, PictureCase{"A01 ,2", "A01", 1},
                               PictureCase{"A01\r", "A01", 1}, PictureCase{"", "", 1}}) {
    const CreditsPicture p = readCreditsPicture(c.argument);
    EXPECT_EQ(p.name, c.name) << c.argument;
    EXPECT_EQ(p.mode, c.mode) << c.argument;
  }

  EXPECT_EQ(readCreditsPanel("100,50,700,550"), (CreditsPanel{100, 50, 700, 550}));
  // Numbers missing at the end become 0.
  EXPECT_EQ(readCreditsPanel("10,20"), (CreditsPanel{10, 20, 0, 0}));

  struct LayoutCase {
    std::string letters;
    CreditsLayout layout;
  };
  // Y sets the flag and X or R the alignment, independently of each other and in either letter
  // case. In "XR" the R prevails.
  for (const LayoutCase& c :
       {LayoutCase{"", {false, CreditsAlign::Left}}, LayoutCase{"X", {false, CreditsAlign::Centre}},
        LayoutCase{"yx", {true, CreditsAlign::Centre}},
        LayoutCase{"r", {false, CreditsAlign::Right}},
        LayoutCase{"XR", {false, CreditsAlign::Right}},
        LayoutCase{"Y", {true, CreditsAlign::Left}}})
    EXPECT_EQ(readCreditsLayout(c.letters), c.layout) << c.letters;
}

TEST(StaffScroll, TakesTheLinesUpToTheClosingBrace) {
  // An empty line counts as a line of the scroll. The brace is not part of the text, and "after"
  // is left unread.
  const std::string text = script({"one", "", "three", "}", "after"});
  const StaffScrollText t = readStaffScroll(bytesOf(text));
  ASSERT_EQ(t.lines.size(), 3u);
  EXPECT_EQ(t.lines[0], "one");
  EXPECT_EQ(t.lines[1], "");
  EXPECT_EQ(t.lines[2], "three");
  EXPECT_TRUE(t.closed);
}

TEST(StaffScroll, WithoutABraceEndsWhereTheScriptEnds) {
  // The bytes after the script's end hold a brace and more text, which must stay unread.
  const std::string buffer = script({"one", "two", "}", "ghost"});
  // "one" and "two" take 3 + 1 bytes each, so 8 bytes end right before the brace. closed tells a
  // script that ran out from one that was ended.
  const StaffScrollText t = readStaffScroll(bytesOf(buffer).first(8));
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[1], "two");
  EXPECT_FALSE(t.closed);
}

TEST(StaffScroll, LeavesOutLinesPastTheLimit) {
  std::string text;
  for (size_t i = 0; i < kMaxCreditsTextLines + 5; ++i) text += script({"x"});
  const StaffScrollText t = readStaffScroll(bytesOf(text));
  EXPECT_EQ(t.lines.size(), kMaxCreditsTextLines);
  EXPECT_TRUE(t.cut);
}

TEST(EndRoll, ReadsPeriodPicturesAndStaff) {
  const std::string long150(150, 'a');
  // The first line is the period, pictures follow up to a lone "*", and staff lines up to "*END".
  // The line of 150 characters is cut to the limit instead of being dropped.
  const std::string text =
      script({"40", "A01,0", "A02,12", "*", "Staff", long150, "", "*END", "ignored"});
  const EndRollScript r = readEndRoll(bytesOf(text));
  EXPECT_EQ(r.periodMs, 40);
  ASSERT_EQ(r.pictures.size(), 2u);
  EXPECT_EQ(r.pictures[0].name, "A01");
  EXPECT_EQ(r.pictures[1].name, "A02");
  EXPECT_EQ(r.pictures[1].number, 12);
  ASSERT_EQ(r.staff.size(), 3u);
  EXPECT_EQ(r.staff[0], "Staff");
  EXPECT_EQ(r.staff[1].size(), kEndRollLineMax);
  EXPECT_EQ(r.staff[2], "");
  EXPECT_TRUE(r.refusedLines.empty());
}

TEST(EndRoll, RefusesAPictureLineWithoutAComma) {
  // Without the refusal the reader would run on into the staff text looking for the comma.
  const std::string text = script({"30", "A01,4", "BROKEN", "A02,9", "*", "Staff, one"});
  const EndRollScript r = readEndRoll(bytesOf(text));
  ASSERT_EQ(r.pictures.size(), 2u);
  EXPECT_EQ(r.pictures[1].name, "A02");
  EXPECT_EQ(r.pictures[1].number, 9);
  // Lines are counted from 1 and the period line is included: "30" is 1, "A01,4" is 2, "BROKEN" is
  // 3. Reading goes on with the next line.
  EXPECT_EQ(r.refusedLines, std::vector<int>{3});
  ASSERT_EQ(r.staff.size(), 1u);
  EXPECT_EQ(r.staff[0], "Staff, one");
}

TEST(EndRoll, EmptyOrUnterminatedScriptsGiveWhatTheyHold) {
  EXPECT_EQ(readEndRoll(ByteView()).staff.size(), 0u);
  // With no "*" the pictures end where the script does, and there is no staff part.
  const std::string noStar = script({"-5", "A01,1"});
  const EndRollScript r = readEndRoll(bytesOf(noStar));
  EXPECT_EQ(r.periodMs, 0);  // a negative period does not run the clock backwards
  EXPECT_EQ(r.pictures.size(), 1u);
  EXPECT_TRUE(r.staff.empty());
}

}  // namespace
}  // namespace zorvel
