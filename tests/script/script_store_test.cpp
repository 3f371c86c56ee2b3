/*
 * Exercises script storage from the bottom up: loading from archives into the run or the
 * definition buffer, reading lines, finding labels and blocks, parsing definition scripts, and the
 * call stack with its names. The loader tests write two archives into a temporary directory, open
 * them through an ArchiveSet and load from it into a ScriptStore. Later tests skip the archives
 * and put bytes straight into the run buffer or hand them to free functions. Script samples are
 * lines ended by NUL, so expected positions are byte offsets that count those NULs, and changing
 * the length of a sample line shifts the offsets after it.
 */
#include "script/script_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "base/log_hook.h"
#include "formats/archive_set.h"
#include "formats/archive_writer.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The stored form of a script: every line NUL-terminated.
Bytes script(std::initializer_list<std::string_view> lines) {
  Bytes out;
  for (auto l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0);
  }
  return out;
}

// Built from the iterator range, not from a C string, so the NULs between lines stay in the result
// and take part in comparisons.
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A failed assertion in here returns from this helper alone; the calling SetUp carries on and
// stops at its own check.
void writeScriptArchive(const fs::path& path,
                        const std::vector<std::pair<std::string, Bytes>>& scripts) {
  std::vector<ArchiveFileEntry> entries;
  // Entries go in negated because loading negates them back; without this the loaded bytes would
  // not equal the sample.
  for (const auto& [name, bytes] : scripts) entries.push_back({name, negateBytes(bytes)});
  ArchiveWriteResult r = writeArchive(ArchiveLayout::Script, entries);
  ASSERT_TRUE(r.bytes) << r.error;
  // The stream is closed when the helper returns, so the file is complete before SetUp opens the
  // archives.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(r.bytes->data()), std::streamsize(r.bytes->size()));
}

// Collects warnings for as long as it lives. The hook holds this object's address, so the
// destructor must remove it, and a copied or moved object would not receive the lines.
struct Warnings {
  Warnings() {
    setLogHook([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Warn) lines.push_back(line);
    });
  }
  ~Warnings() { setLogHook(nullptr); }
  std::vector<std::string> lines;
};

class ScriptLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // These two sit on either side of the size limit: the first fills the buffer exactly, the
    // second is one byte too long.
    Bytes big(kScriptBufferSize, 'x');
    Bytes tooBig(kScriptBufferSize + 1, 'x');
    // The names mix letter cases on purpose: "MAIN" is requested as "main" and "Main", and "both"
    // here has to lose to "Both" in the second archive.
    writeScriptArchive(game / "zr_data.zrv", {{"MAIN", mainScript},
                                              {"both", script({"from zr_data"})},
                                              {"empty", {}},
                                              {"big", big},
                                              {"toobig", tooBig},
                                              {"_config", script({"TITLE:t", "END"})}});
    writeScriptArchive(game / "zr_data2.zrv", {{"Both", script({"from zr_data2"})}});
    ASSERT_TRUE(archives.openScriptArchives(game.path()));
  }

  test::TempDir game;
  const Bytes mainScript = script({"*bg 01", ":LABEL", "text \x82\xa0"});
  ArchiveSet archives;
  ScriptStore store;
};

TEST_F(ScriptLoader, LoadsARunScriptRequestedInAnyLetterCase) {
  ASSERT_TRUE(store.loadScript(archives, "Main", ScriptTarget::Run));
  const RunBuffer& run = store.run();
  EXPECT_EQ(Bytes(run.script().begin(), run.script().end()), mainScript);  // negation undone
  EXPECT_EQ(run.loadedName.view(), "Main");                                // as requested
  // A run load rewinds the buffer and marks it running with a new line due, so the next step
  // begins at the first line.
  EXPECT_EQ(run.readPos, 0u);
  EXPECT_TRUE(run.needNewLine);
  EXPECT_TRUE(run.scriptRunning);
  std::string line;
  ASSERT_TRUE(store.readRunLine(line));
  EXPECT_EQ(line, "*bg 01");
}

TEST_F(ScriptLoader, TheSecondScriptArchiveWins) {
  ASSERT_TRUE(store.loadScript(archives, "BOTH", ScriptTarget::Run));
  // The explicit length of 14 keeps the line's closing NUL: 13 characters and the terminator.
  EXPECT_EQ(text(Bytes(store.run().script().begin(), store.run().script().end())),
            std::string("from zr_data2\0", 14));
}

TEST_F(ScriptLoader, AnEmptyEntryLoadsAsAnEndedScript) {
  ASSERT_TRUE(store.loadScript(archives, "main", ScriptTarget::Run));
  // Moved off zero first, so that the check below proves the load rewinds the position even when
  // there is nothing to read.
  store.run().readPos = 5;
  ASSERT_TRUE(store.loadScript(archives, "empty", ScriptTarget::Run));
  EXPECT_EQ(store.run().size, 0u);
  EXPECT_EQ(store.run().readPos, 0u);
  EXPECT_TRUE(store.scriptEnded());
  std::string line;
  EXPECT_FALSE(store.readRunLine(line));
}

TEST_F(ScriptLoader, AMissingOrOverLargeScriptChangesNothing) {
  ASSERT_TRUE(store.loadScript(archives, "main", ScriptTarget::Run));
  ASSERT_TRUE(store.loadScript(archives, "_config", ScriptTarget::Definition));
  // These values differ from what a successful load sets (position 0, both flags true), so a load
  // that resets the state before it fails would show up below.
  store.run().readPos = 7;
  store.run().needNewLine = false;
  store.run().scriptRunning = false;
  store.definition().readPos = 3;
  // Full copies, taken before the failing loads, let the whole data arrays be compared and not
  // just the sizes.
  const RunBuffer runBefore = store.run();
  const DefinitionBuffer defBefore = store.definition();

  // Installed after the successful loads, so the count covers the four failing calls alone.
  Warnings warnings;
  for (ScriptTarget target : {ScriptTarget::Run, ScriptTarget::Definition}) {
    EXPECT_FALSE(store.loadScript(archives, "nothere", target));
    EXPECT_FALSE(store.loadScript(archives, "TooBig", target));
  }
  EXPECT_EQ(warnings.lines.size(), 2u);  // each over-large load; a missing name is no warning
  EXPECT_THAT(warnings.lines[0], HasSubstr("TooBig"));

  const RunBuffer& run = store.run();
  EXPECT_EQ(run.data, runBefore.data);
  EXPECT_EQ(run.size, runBefore.size);
  EXPECT_EQ(run.readPos, 7u);
  EXPECT_FALSE(run.needNewLine);
  EXPECT_FALSE(run.scriptRunning);
  EXPECT_EQ(run.loadedName.view(), "main");
  EXPECT_EQ(store.definition().data, defBefore.data);
  EXPECT_EQ(store.definition().size, defBefore.size);
  EXPECT_EQ(store.definition().readPos, 3u);

  // An entry of exactly the buffer's size fits.
  EXPECT_TRUE(store.loadScript(archives, "big", ScriptTarget::Definition));
  EXPECT_EQ(store.definition().size, kScriptBufferSize);
}

TEST_F(ScriptLoader, ADefinitionLoadLeavesTheRunningScriptAlone) {
  ASSERT_TRUE(store.loadScript(archives, "main", ScriptTarget::Run));
  std::string line;
  ASSERT_TRUE(store.readRunLine(line));
  // This is 7, just past "*bg 01" and its NUL; the definition load must leave it there so that
  // reading goes on with ":LABEL".
  const uint32_t pos = store.run().readPos;
  ASSERT_TRUE(store.loadScript(archives, "_CONFIG", ScriptTarget::Definition));
  EXPECT_EQ(store.run().readPos, pos);
  EXPECT_EQ(store.run().loadedName.view(), "main");
  ASSERT_TRUE(store.readRunLine(line));
  EXPECT_EQ(line, ":LABEL");
  EXPECT_EQ(store.definition().readPos, 0u);
  // The caller owns this cursor and the read advances it, so several readers can walk one
  // definition buffer independently.
  uint32_t defPos = 0;
  EXPECT_EQ(store.readDefinitionLine(defPos), "TITLE:t");
}

TEST(RunLines, ReadingMovesTheLineStartAndTheReadPosition) {
  ScriptStore store;
  RunBuffer& run = store.run();
  // The length is given because the literal holds NULs. The bytes are "ab" at 0, an empty line at
  // 3 and "cde" at 4, with the script ending at 7.
  const std::string bytes("ab\0\0cde", 7);  // the last line has lost its NUL
  std::copy(bytes.begin(), bytes.end(), run.data.begin());
  run.size = uint32_t(bytes.size());

  struct Step {
    std::string line;
    uint32_t lineStart, readPos;
  };
  // After a read, lineStart is the old readPos, and readPos is past the NUL, or at the script's
  // size when the last line has none.
  const Step steps[] = {{"ab", 0, 3}, {"", 3, 4}, {"cde", 4, 7}};
  for (const Step& s : steps) {
    std::string line;
    ASSERT_TRUE(store.readRunLine(line));
    EXPECT_EQ(line, s.line);
    EXPECT_EQ(run.lineStart, s.lineStart);
    EXPECT_EQ(run.readPos, s.readPos);
  }
  // A read at the end must leave both the caller's string and lineStart as they were.
  std::string line = "unchanged";
  EXPECT_FALSE(store.readRunLine(line));
  EXPECT_EQ(line, "unchanged");
  EXPECT_EQ(run.lineStart, 4u);
  // Any offset is accepted, not just a line start: 1 falls inside "ab" and gives the rest of that
  // line.
  EXPECT_EQ(scriptLineAt(run.script(), 1), "b");
  EXPECT_EQ(scriptLineAt(run.script(), 4), "cde");
  EXPECT_EQ(scriptLineAt(run.script(), 7), "");
  // A jump past any script reads as the end too.
  run.readPos = kScriptEnd;
  EXPECT_TRUE(store.scriptEnded());
  EXPECT_FALSE(store.readRunLine(line));
}

TEST(RunLines, AnOverLongLineIsCutAndTheScriptGoesOnAfterIt) {
  // 2,046 single bytes and then a two-byte character that would straddle the 2,047-byte limit.
  std::string longLine(2046, 'a');
  // The character takes bytes 2,047 and 2,048, so keeping 2,047 bytes would leave half of it; the
  // cut falls back to 2,046.
  longLine += "\x82\xa0";
  longLine += std::string(900, 'b');
  Bytes bytes = script({longLine, "next"});
  ScriptStore store;
  std::copy(bytes.begin(), bytes.end(), store.run().data.begin());
  store.run().size = uint32_t(bytes.size());
  // The buffer is filled by hand here, so the name that the warning must mention has to be set by
  // hand too.
  store.run().loadedName.set("story");

  Warnings warnings;
  LineBuffer buf;
  // With no zero left in the buffer, the string built from it below has the right length only if
  // the read writes its own terminator.
  buf.fill('\xFF');
  ASSERT_TRUE(store.readRunLine(buf));
  EXPECT_EQ(std::string(buf.data()), std::string(2046, 'a'));  // the character is not split
  // The position moves by the stored length, 2,948 bytes and the NUL, not by the 2,046 kept;
  // otherwise the cut-off tail would be read as the next line.
  EXPECT_EQ(store.run().readPos, longLine.size() + 1);
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_THAT(warnings.lines[0], HasSubstr("story"));
  EXPECT_THAT(warnings.lines[0], HasSubstr("2948"));

  std::string next;
  ASSERT_TRUE(store.readRunLine(next));
  EXPECT_EQ(next, "next");

  // 2,047 bytes fit exactly.
  Bytes exact = script({std::string(2047, 'c')});
  auto copy = copyScriptLine(exact, 0, buf);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->truncated());
  EXPECT_EQ(std::string(buf.data()).size(), 2047u);
}

TEST(FindLabel, MatchesTheWholeRestAfterAnyColonAndTakesTheFirst) {
  // The numbers are the offsets where the lines start. A match returns the offset after its line:
  // ":HERE" starts at 19 and takes 6 bytes with its NUL, giving 25.
  const Bytes s = script({"*go here",    // 0
                          "text:Here",   // 9: a text line ending in ":" + the name matches too
                          ":HERE",       // 19
                          ":here2",      // 25
                          "}:BLOCK",     // 32: a named block's end line matches a jump to the block
                          ":\x83\x61x",  // 40: the trail byte 0x61 is no letter
                          ":LAST"});     // 45
  // Without a closing NUL, the offset after the line is the script's size, 4.
  const Bytes unterminated = {':', 'E', 'N', 'D'};
  struct Case {
    const Bytes* s;
    // A std::string, so that a label with a NUL inside can be tried; "HERE" with a NUL after it
    // must not match.
    std::string label;
    int expected;
  };
  const Case cases[] = {
      {&s, "here", 19},
      {&s, "HERE2", 32},
      {&s, "block", 40},
      {&s, "\x83\x61X", 45},
      {&s, "\x83\x41x", -1},
      {&s, "her", -1},
      {&s, "go here", -1},
      {&s, "last", 51},
      {&s, "missing", -1},
      {&unterminated, "end", 4},
      {&s, std::string("HERE\0", 5), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(findLabel(*c.s, c.label), c.expected) << c.label;

  // A line passed over is not looked at; every other line still is, the first match winning.
  EXPECT_EQ(findLabel(s, "here", 9u), 25);
  EXPECT_EQ(findLabel(s, "here", 0u), 19);
  EXPECT_EQ(findLabel(s, "last", 45u), -1);
  EXPECT_EQ(findLabel(s, "here", 10u), 19);  // not a line start: nothing is passed over
}

TEST(BlockScans, FindTheLineOrMarkFromAPositionOrGiveTheScriptEnd) {
  const Bytes s = script({
      "{",          // 0
      "a}",         // 2: a "}" inside a line is no line start
      "}",          // 5
      "{:Name(1)",  // 7
      "x}:name",    // 17: "}:" need not start its line
      "}:NAME2",    // 25
      "}:Name",     // 33
  });
  EXPECT_EQ(skipToLineStartingWith(s, 0, '{'), 0u);
  EXPECT_EQ(skipToLineStartingWith(s, 1, '}'), 5u);
  // A caller that wants the next such line must therefore start beyond the current one, as the
  // following check does with 6.
  EXPECT_EQ(skipToLineStartingWith(s, 5, '}'), 5u);  // the line at the position counts
  EXPECT_EQ(skipToLineStartingWith(s, 6, '}'), 25u);
  EXPECT_EQ(skipToLineStartingWith(s, 34, '}'), kScriptEnd);
  EXPECT_EQ(skipToLineStartingWith(s, kScriptEnd, '}'), kScriptEnd);

  // The result is the offset of the "}:" mark itself, 18, and not the start of its line, 17.
  EXPECT_EQ(skipToNamedBlockEnd(s, 0, "NAME"), 18u);
  EXPECT_EQ(skipToNamedBlockEnd(s, 19, "NAME"), 33u);  // "}:NAME2" is another name
  EXPECT_EQ(skipToNamedBlockEnd(s, 0, "name2"), 25u);
  EXPECT_EQ(skipToNamedBlockEnd(s, 34, "name"), kScriptEnd);
  EXPECT_EQ(skipToNamedBlockEnd(s, 0, "other"), kScriptEnd);

  EXPECT_EQ(skipToNamedBlockStart(s, 0, "name"), 7u);
  EXPECT_EQ(skipToNamedBlockStart(s, 0, "NAME(1)"), 7u);
  EXPECT_EQ(skipToNamedBlockStart(s, 0, "Nam"), 7u);  // the text only has to begin with it
  // Starting at 8 is already past the "{" at 7, so that block is no longer found.
  EXPECT_EQ(skipToNamedBlockStart(s, 8, "name"), kScriptEnd);
  EXPECT_EQ(skipToNamedBlockStart(s, 0, "Name(1)x"), kScriptEnd);  // runs past the line's end
}

TEST(DefinitionScripts, KeyValueLinesFollowTheCommonRules) {
  // The reader passes over empty lines and ";" comments, splits at the first colon and trims no
  // spaces. It stops at "END", so "AFTER:1" is never returned, while a lower-case "end" is an
  // ordinary line.
  const Bytes s = script({"", "; comment", "*section", "Key:value:more", "key : spaced", "no colon",
                          ":", "end", "END", "AFTER:1"});
  auto read = [&](bool skipStars) {
    std::vector<std::string> got;
    DefinitionReader r(s, 0, skipStars);
    // The two output forms show hasColon: "key|value" when there was a colon, the whole line in
    // brackets when there was none. A lone ":" thus gives "|", an empty key and value.
    while (auto e = r.next())
      got.push_back(e->hasColon ? std::string(e->key) + "|" + std::string(e->value)
                                : "(" + std::string(e->line) + ")");
    EXPECT_TRUE(r.ended());
    return got;
  };
  EXPECT_THAT(read(false), ElementsAre("(*section)", "Key|value:more", "key | spaced", "(no colon)",
                                       "|", "(end)"));
  EXPECT_THAT(read(true),
              ElementsAre("Key|value:more", "key | spaced", "(no colon)", "|", "(end)"));

  // Plain line reading stops at the end of the script, also after a line without its NUL.
  const Bytes open = {'a', 0, 'b', 'c'};
  uint32_t pos = 0;
  EXPECT_EQ(readDefinitionLine(open, pos), "a");
  EXPECT_EQ(readDefinitionLine(open, pos), "bc");
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(readDefinitionLine(open, pos), std::nullopt);
}

TEST(DefinitionScripts, CommaFieldsAreEmptyWhenMissing) {
  struct Case {
    std::string_view value;
    int n;
    std::string_view field;
  };
  // Fields count from 0. An empty field, an index past the last one and a negative index give the
  // same empty result, so a caller cannot tell them apart.
  const Case cases[] = {
      {"1,two,,4", 0, "1"}, {"1,two,,4", 1, "two"}, {"1,two,,4", 2, ""},
      {"1,two,,4", 3, "4"}, {"1,two,,4", 4, ""},    {"", 0, ""},
      {"abc", 0, "abc"},    {"abc", 1, ""},         {"a,", 1, ""},
      {",b", 1, "b"},       {"a,b", -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(commaField(c.value, c.n), c.field) << c.value << " " << c.n;
}

TEST(CallStack, HoldsNineLevelsAndReturnsInOrder) {
  CallStack stack;
  stack.currentFrame.set("main");
  for (int i = 0; i < CallStack::kMaxDepth; ++i) {
    // The return offset must be stored before entering, since enter() moves on to the next level.
    // Level i saves 100 + i together with the name of the script being left.
    ASSERT_TRUE(stack.storeReturn(uint32_t(100 + i)));
    ASSERT_TRUE(stack.enter("sub" + std::to_string(i)));
  }
  EXPECT_TRUE(stack.full());
  EXPECT_FALSE(stack.storeReturn(1));  // a tenth level is refused
  EXPECT_FALSE(stack.enter("deeper"));
  EXPECT_EQ(stack.depth, 9);
  // The refused calls must not touch the current name or the depth.
  EXPECT_EQ(stack.currentFrame.view(), "sub8");

  auto top = stack.leave();
  ASSERT_TRUE(top);
  // leave() hands back the caller's record: "sub7" stored 108 and then entered "sub8", so both
  // values come back together and "sub7" is current again.
  EXPECT_EQ(top->name.view(), "sub7");
  EXPECT_EQ(top->returnOffset, 108u);
  EXPECT_EQ(stack.currentFrame.view(), "sub7");
  while (stack.depth > 1) stack.leave();
  top = stack.leave();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->name.view(), "main");
  EXPECT_EQ(top->returnOffset, 100u);
  EXPECT_FALSE(stack.leave());
}

TEST(ScriptName, KeepsTwentyNineBytesWithoutSplittingACharacter) {
  ScriptName n;
  // The two-byte character would take bytes 29 and 30, one past the limit, so the whole character
  // is dropped and 28 bytes remain.
  n.set(std::string(28, 'a') + "\x82\xa0");
  EXPECT_EQ(n.view(), std::string(28, 'a'));
  EXPECT_EQ(n.field()[28], '\0');
  n.set("short");
  EXPECT_EQ(n.view(), "short");
  EXPECT_EQ(n.field()[5], '\0');
  EXPECT_EQ(n.field()[6], '\0');  // nothing left over from the longer name
}

}  // namespace
}  // namespace zorvel
