// The command and tag tables: table order decides between keywords that share a beginning,
// letter case does not matter, and arguments start where each command says.
#include "script/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "script/commands/commands.h"

namespace zorvel {
namespace {

// The keyword of the row that takes `text` (what follows the "@"); empty when none does.
std::string_view matched(std::string_view text) {
  const CommandRow* row = findCommand(commandTable(), text);
  return row ? row->keyword : std::string_view();
}

TEST(CommandTable, FirstMatchingKeywordInTableOrderWins) {
  struct Case {
    const char* text;     // what follows the "@"
    const char* keyword;  // "": none
  };
  const Case cases[] = {
      {"exitgame", "exitgame"},  // found before "exit"
      {"EXIT", "exit"},
      {"exit now", "exit"},
      {"bg_anim a,1", "bg_anim"},  // "bg " needs its blank
      {"bg room", "bg "},
      {"bg", ""},
      {"If (V001=1) @go x", "if "},
      {"iF(V001=1)", ""},  // "if " ends in a blank
      {"animq 1", "animq"},
      {"ANIMQ y", "animq"},
      {"anim 1", "anim"},
      {"seloop a", "seloop "},  // not "se "
      {"se a", "se "},
      {"endx", "end"},  // prefixes match
      {"vend", "vend"},
      {"select", "select"},
      {"sel", ""},
      {"scroll p", "scroll "},
      {"sroll", "sroll"},
      {"map", "map"},
      {"obj_move 1", "obj_"},
      {"efxanim a", "efxanim "},
      {"nosuch", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(matched(c.text), c.keyword) << c.text;
}

TEST(CommandTable, KeywordsAreDistinctAndLowerCaseAndEveryRowRunsSomething) {
  std::set<std::string_view> seen;
  for (const CommandRow& row : commandTable()) {
    EXPECT_TRUE(seen.insert(row.keyword).second) << row.keyword;
    for (char c : row.keyword) EXPECT_FALSE(c >= 'A' && c <= 'Z') << row.keyword;
    EXPECT_NE(row.handler, nullptr) << row.keyword;
    // The argument begins after the "*" or "@" and the keyword.
    EXPECT_GE(size_t(row.argumentOffset), 1 + row.keyword.size()) << row.keyword;
  }
  // The 64 commands of the language; "animq" has a row of its own before "anim".
  EXPECT_EQ(commandTable().size(), 66u);
  EXPECT_EQ(commandTable().front().keyword, "gra ");
  EXPECT_EQ(commandTable().back().keyword, "efxanim ");
  // Both ends of a replay run the same handler.
  EXPECT_EQ(findCommand(commandTable(), "exit")->handler,
            findCommand(commandTable(), "vend")->handler);
}

TEST(CommandTable, ArgumentsBeginAtTheCommandsOffset) {
  struct Case {
    const char* line;
    const char* keyword;  // the row whose argument is read
    const char* argument;
  };
  const Case cases[] = {
      {"@gra bg01,0", "gra ", "bg01,0"},
      {"@clrb 1", "clrb", "1"},  // one byte after the keyword is passed over
      {"@switch name", "switch", "name"},
      {"@switch", "switch", ""},
      {"@cjmp V001", "cjmp", "V001"},
      {"@string 3 abc", "string ", "3 abc"},
      {"@anim x", "anim", "x"},
      {"@animq y", "animq", "y"},
      {"@ANIMQ y", "animq", "y"},
      {"@seltree 2", "seltree", "2"},
      {"@obj_set 1", "obj_", "set 1"},
      {"@clickmap MAP1", "clickmap ", "MAP1"},
      {"@go", "go ", ""},
  };
  for (const Case& c : cases) {
    const CommandRow* row = findCommand(commandTable(), c.keyword);
    ASSERT_TRUE(row && row->keyword == c.keyword) << c.keyword;
    EXPECT_EQ(commandArgument(*row, c.line), c.argument) << c.line;
  }
}

TEST(InlineTagTable, MatchesInOrderWithoutLetterCase) {
  struct Case {
    const char* text;
    int tag;
  };
  const Case cases[] = {
      {"gra bg,0]", int(InlineTag::Gra)},
      {"1]", int(InlineTag::Narrow)},
      {"2]", int(InlineTag::Wide)},
      {"COL 3]", int(InlineTag::Col)},
      {"wait 5]", int(InlineTag::Wait)},
      {"cv voice01", int(InlineTag::Cv)},
      {"cvx]", -1},
      {"clrb 1]", int(InlineTag::Clrb)},
      {"Delay 0]", int(InlineTag::Delay)},
      {"?V001+1]", int(InlineTag::Expression)},
      {"$ 3]", int(InlineTag::String)},
      {"x]", -1},
      {"12]", int(InlineTag::Narrow)},  // "1" is a prefix
  };
  for (const Case& c : cases) EXPECT_EQ(findInlineTag(c.text), c.tag) << c.text;
}

}  // namespace
}  // namespace zorvel
