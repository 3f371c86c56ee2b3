// The command and tag tables: table order decides between keywords that share a beginning,
// letter case does not matter, and arguments start where each command says.
#include "script/command_table.h"

#include <gtest/gtest.h>

#include <set>

namespace zorvel {
namespace {

TEST(CommandTable, FirstMatchingKeywordInTableOrderWins) {
  struct Case {
    const char* text;  // what follows the "@"
    int command;       // -1: none
  };
  const Case cases[] = {
      {"exitgame", int(Command::Exitgame)},  // found before "exit"
      {"EXIT", int(Command::Exit)},
      {"exit now", int(Command::Exit)},
      {"bg_anim a,1", int(Command::BgAnim)},  // "bg " needs its blank
      {"bg room", int(Command::Bg)},
      {"bg", -1},
      {"If (V001=1) @go x", int(Command::If)},
      {"iF(V001=1)", -1},  // "if " ends in a blank
      {"animq 1", int(Command::Anim)},
      {"seloop a", int(Command::Seloop)},  // not "se "
      {"se a", int(Command::Se)},
      {"endx", int(Command::End)},  // prefixes match
      {"vend", int(Command::Vend)},
      {"select", int(Command::Select)},
      {"sel", -1},
      {"scroll p", int(Command::Scroll)},
      {"sroll", int(Command::Sroll)},
      {"map", int(Command::Map)},
      {"obj_move 1", int(Command::Obj)},
      {"efxanim a", int(Command::Efxanim)},
      {"nosuch", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(findCommand(c.text), c.command) << c.text;
}

TEST(CommandTable, KeywordsAreDistinctAndLowerCase) {
  std::set<std::string_view> seen;
  for (const CommandEntry& command : kCommandTable) {
    EXPECT_TRUE(seen.insert(command.keyword).second) << command.keyword;
    for (char c : command.keyword) EXPECT_FALSE(c >= 'A' && c <= 'Z') << command.keyword;
  }
  EXPECT_EQ(kCommandTable[size_t(Command::Efxanim)].keyword, "efxanim ");
  EXPECT_EQ(kCommandTable[size_t(Command::Gra)].keyword, "gra ");
}

TEST(CommandTable, ArgumentsBeginAtTheCommandsOffset) {
  struct Case {
    Command command;
    const char* line;
    const char* argument;
  };
  const Case cases[] = {
      {Command::Gra, "@gra bg01,0", "bg01,0"},
      {Command::Clrb, "@clrb 1", "1"},  // one byte after the keyword is passed over
      {Command::Switch, "@switch name", "name"},
      {Command::Switch, "@switch", ""},
      {Command::Cjmp, "@cjmp V001", "V001"},
      {Command::String, "@string 3 abc", "3 abc"},
      {Command::Anim, "@anim x", "x"},
      {Command::Anim, "@animq y", "y"},
      {Command::Anim, "@ANIMQ y", "y"},
      {Command::Seltree, "@seltree 2", "2"},
      {Command::Obj, "@obj_set 1", "set 1"},
      {Command::Clickmap, "@clickmap MAP1", "MAP1"},
      {Command::Go, "@go", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(commandArgument(int(c.command), c.line), c.argument) << c.line;
  EXPECT_EQ(commandArgument(-1, "@gra x"), "");
  EXPECT_EQ(commandArgument(kCommandCount, "@gra x"), "");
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
