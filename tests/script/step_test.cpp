// The script step: line kinds, text with its inline codes and pauses, speaker lines, waits, and
// the command results, driven step by step on a headless engine.
#include <gtest/gtest.h>

#include "base/sjis.h"
#include "script/script_fixture.h"

namespace zorvel::test {
namespace {

class StepTest : public ScriptFixture {
 protected:
  int v(int n) const { return engine->vars.v(n); }
  std::string substitution() const {
    return sjisToUtf8(engine->script.stepState.substitutionText());
  }
  uint32_t linePos() const { return engine->script.stepState.linePos; }
  WaitStatus& wait() { return engine->wait; }
};

TEST_F(StepTest, LineKindsAndBlocksReachedInSequence) {
  start({{"main",
          "!V001=1\n"
          "; a comment\n"
          ":label\n"
          "}\n"
          "\n"
          "{\n"
          "!V002=1\n"
          "}\n"
          "{:named(V001=1)\n"
          "!V003=1\n"
          "{:named\n"
          "!V004=1\n"
          "}:named\n"
          "!V005=V001+V002+V003+V004+1\n"
          "\\\n"
          "!V006=1\n"}});
  stepUntilWait();
  EXPECT_EQ(v(1), 1);
  EXPECT_EQ(v(2), 0);  // an unnamed block reached in sequence is skipped to its "}"
  EXPECT_EQ(v(3), 0);  // a named one to its "}:" line
  EXPECT_EQ(v(4), 0);
  EXPECT_EQ(v(5), 2);
  EXPECT_EQ(wait().waitState, WaitState::PageEnd);
  EXPECT_EQ(v(6), 0);
  click();
  EXPECT_EQ(v(6), 1);
}

TEST_F(StepTest, WaitLinesAndTheirStates) {
  start({{"main", "\\\n~\n+\n=\n!V001=1\n"}});
  for (WaitState expected : {WaitState::PageEnd, WaitState::PageKeepVoice,
                             WaitState::PageNoIndicator, WaitState::SamePage}) {
    stepUntilWait();
    EXPECT_EQ(wait().waitState, expected);
    EXPECT_FALSE(wait().clickFast);
    wait().waitState = WaitState::None;
  }
  stepUntilWait();
  EXPECT_EQ(v(1), 1);

  // While skipping, "=" is passed over without a wait.
  start({{"main", "=\n!V001=7\n\\\n"}});
  wait().skipMode = SkipMode::On;
  stepUntilWait();
  EXPECT_EQ(v(1), 7);
  EXPECT_EQ(wait().waitState, WaitState::PageEnd);
}

TEST_F(StepTest, AutoModeWaitFollowsThePageAndTheLevel) {
  start({{"main", "!S026=16\n\\\n"}});
  stepUntilWait();
  EXPECT_EQ(wait().waitState, WaitState::PageEnd);
  // No characters are shown by this headless page: 0 / 12 + 2·16 + 2.
  EXPECT_EQ(wait().autoWaitTicks, 34);
}

TEST_F(StepTest, PercentCodeWaitsAndTenForZero) {
  start({{"main", "ab%5cd\nx%0y\nz%\n"}});
  engine->settings.fastText = 1;  // whole lines at once, so the codes decide where steps end
  engine->script.step();
  EXPECT_EQ(wait().waitTicks, 5);
  EXPECT_EQ(linePos(), 4u);  // after the digits
  wait().waitTicks = 0;
  engine->script.step();  // "cd" and the end of the line
  EXPECT_TRUE(engine->scripts.run().needNewLine);
  engine->script.step();
  EXPECT_EQ(wait().waitTicks, 10);
  EXPECT_EQ(linePos(), 2u);  // the 0 stays to be shown as text
  wait().waitTicks = 0;
  engine->script.step();
  engine->script.step();
  EXPECT_EQ(wait().waitTicks, 10);  // a bare "%" also waits 10
  // While skipping the code does not wait, but still ends the step.
  start({{"main", "a%7b\n"}});
  wait().skipMode = SkipMode::On;
  engine->script.step();
  EXPECT_EQ(wait().waitTicks, 0);
  EXPECT_EQ(linePos(), 3u);
}

TEST_F(StepTest, MarksThatWaitClearOrContinue) {
  start({{"main", "abc▼def\n!V001=1\n"}});
  engine->settings.fastText = 1;
  engine->script.step();
  EXPECT_EQ(wait().waitState, WaitState::PageEnd);
  EXPECT_TRUE(engine->scripts.run().needNewLine);  // "def" is dropped
  wait().waitState = WaitState::None;
  engine->script.step();
  EXPECT_EQ(v(1), 1);

  // 〓 at the start of a line reads the next line after the click; elsewhere the line goes on.
  start({{"main", "〓\nab〓cd\n"}});
  engine->settings.fastText = 1;
  engine->script.step();
  EXPECT_EQ(wait().waitState, WaitState::SamePage);
  EXPECT_TRUE(engine->scripts.run().needNewLine);
  wait().waitState = WaitState::None;
  engine->script.step();
  EXPECT_EQ(wait().waitState, WaitState::SamePage);
  EXPECT_FALSE(engine->scripts.run().needNewLine);
  EXPECT_EQ(linePos(), 4u);  // just after the mark
  EXPECT_EQ(line(), sjisFromUtf8Literal("ab〓cd"));

  // ▽ clears the window and drops the rest of the line without a wait.
  start({{"main", "ab▽cd\n!V001=3\n"}});
  engine->settings.fastText = 1;
  engine->script.step();
  EXPECT_EQ(wait().waitState, WaitState::None);
  EXPECT_TRUE(engine->scripts.run().needNewLine);
  engine->script.step();
  EXPECT_EQ(v(1), 3);
}

TEST_F(StepTest, InsertedTextFromNamesTagsAndExpressions) {
  start({{"main", "[?V001*100]\n＄０\n＄０\n[$ 2]\n＄Ａ\n"}});
  engine->vars.setV(1, 4);
  engine->vars.setString(0, sjisFromUtf8Literal("湊人"));
  engine->vars.setString(2, "xyz");
  // One character per step: after the first, the rest of the inserted text is still pending.
  engine->script.step();
  EXPECT_EQ(substitution(), "00");
  engine->script.step();
  engine->script.step();
  engine->script.step();  // the end of the line
  engine->script.step();
  EXPECT_EQ(substitution(), "人");
  engine->script.step();
  engine->script.step();
  engine->vars.f.set(28);  // the nickname replaces both player names
  engine->script.step();
  EXPECT_EQ(substitution(), "たれ");
  while (!engine->script.stepState.substitutionText().empty()) engine->script.step();
  engine->script.step();
  engine->script.step();
  EXPECT_EQ(substitution(), "yz");
  while (line() != sjisFromUtf8Literal("＄Ａ")) engine->script.step();
  EXPECT_EQ(substitution(), "");  // ＄ without a full-width digit inserts nothing
}

TEST_F(StepTest, PauseRuleAfterEachCharacter) {
  start({{"main", "abcd\nefgh\n"}});
  wait().charDelay = 3;
  engine->script.step();
  EXPECT_EQ(linePos(), 1u);
  EXPECT_EQ(wait().waitTicks, 2);  // charDelay − 1
  wait().waitTicks = 0;
  wait().clickFast = true;  // a click: the rest comes at once
  engine->script.step();
  EXPECT_TRUE(engine->scripts.run().needNewLine);
  wait().clickFast = false;
  wait().charDelay = 0;  // no pauses at all
  engine->script.step();
  EXPECT_TRUE(engine->scripts.run().needNewLine);
  EXPECT_EQ(line(), "efgh");

  start({{"main", "ab[delay -5]cd\n"}});
  engine->script.step();
  engine->script.step();
  engine->script.step();
  EXPECT_EQ(wait().charDelay, -5);
  EXPECT_EQ(wait().waitTicks, 0);  // never a wait the timer cannot end
}

TEST_F(StepTest, SkipModeRunsTextLinesToTheNextWait) {
  start({{"main", "one\ntwo\nthree\n\\\n"}});
  wait().skipMode = SkipMode::On;
  engine->script.step();
  EXPECT_EQ(wait().waitState, WaitState::PageEnd);
  EXPECT_EQ(line(), "\\");
}

TEST_F(StepTest, IdlePassesInSkipModeReleaseEveryWait) {
  start({{"main", "\\\n~\n+\n!V001=1\n〓\n!V002=1\n\\\n"}});
  wait().skipMode = SkipMode::On;
  for (int pass = 0; pass < 50; ++pass) engine->onIdle();
  EXPECT_EQ(v(1), 1);  // the page waits 1, 4 and 5 were passed over
  EXPECT_EQ(v(2), 1);  // and so was the wait without clearing
  EXPECT_EQ(wait().waitState, WaitState::None);
}

TEST_F(StepTest, TagsActAndMoveAfterTheirBracket) {
  start({{"main", "a[wait 7]b[col 2][delay 4][unknown tag]c[wait 3\nnext\n"}});
  engine->settings.fastText = 1;
  engine->script.step();
  EXPECT_EQ(wait().waitTicks, 7);
  EXPECT_EQ(line().substr(linePos()), "b[col 2][delay 4][unknown tag]c[wait 3");
  wait().waitTicks = 0;
  engine->script.step();
  EXPECT_EQ(wait().charDelay, 4);
  EXPECT_EQ(wait().waitTicks, 3);
  EXPECT_TRUE(warned("unknown tag"));
  // A tag left open at the end of the line finishes it.
  EXPECT_TRUE(engine->scripts.run().needNewLine);
}

TEST_F(StepTest, SpeakerLines) {
  start({{"main", ">湊\n>＄１\n"}});
  engine->vars.setString(1, sjisFromUtf8Literal("ミナト"));
  engine->script.step();
  EXPECT_EQ(sjisToUtf8(engine->script.stepState.speakerName()), "ミナト");
  // In the full-screen layout the name is shown as text from the line's second byte.
  start({{"main", ">湊\n"}});
  engine->vars.setS(150, 1);
  engine->script.step();
  // The name went out at once, without per-character pauses, and the line ended.
  EXPECT_EQ(engine->script.stepState.linePos, 3u);
  EXPECT_TRUE(engine->scripts.run().needNewLine);
  EXPECT_FALSE(engine->script.stepState.nameAsText);
  EXPECT_EQ(engine->script.stepState.speakerName(), "");
}

TEST_F(StepTest, UnknownCommandsAreIgnoredAndLogged) {
  start({{"main", "@nosuch 1,2\n*DoThis\n!V001=1\n\\\n"}});
  stepUntilWait();
  EXPECT_EQ(v(1), 1);
  EXPECT_TRUE(warned("unknown command"));
}

TEST_F(StepTest, ConditionalRewritesTheLine) {
  start({{"main",
          "@if (V001=0) !V002=5;V003=6\n"
          "@IF (V001=1) !V004=1\n"
          "@if (V001=0)   @if (V002=5) @go far\n"
          "!V005=1\n"
          ":far\n"
          "@if (1=1) near\n"
          "!V006=1\n"
          ":near\n"
          "!V007=1\n"
          "\\\n"}});
  stepUntilWait();
  EXPECT_EQ(v(2), 5);
  EXPECT_EQ(v(3), 6);
  EXPECT_EQ(v(4), 0);
  EXPECT_EQ(v(5), 0);  // nested rewrites reach the jump
  EXPECT_EQ(v(6), 0);  // a bare label after the condition is jumped to
  EXPECT_EQ(v(7), 1);
}

TEST_F(StepTest, APictureCutShortOrAClosedWindowEndsTheStep) {
  // "x" names no picture, so the command itself leaves the records of the last transition alone.
  start({{"main", "@gra x\n!V001=1\n@gra x\n!V002=1\n@gra x\n!V003=1\n\\\n"}});
  engine->effects.recordClick();
  engine->script.step();
  EXPECT_EQ(v(1), 0);  // the click ended the step after the picture
  EXPECT_EQ(engine->effects.skipRequest(), 0);
  engine->effects.recordCloseRequest();
  engine->script.step();
  EXPECT_EQ(v(1), 1);
  EXPECT_EQ(v(2), 0);
  EXPECT_TRUE(engine->host.quitFlag);  // the question was answered OK
  EXPECT_TRUE(engine->scripts.run().scriptRunning);
  EXPECT_EQ(engine->effects.skipRequest(), 0);
  engine->script.step();  // without a record the picture does not end the step
  EXPECT_EQ(v(2), 1);
  EXPECT_EQ(v(3), 1);
}

TEST_F(StepTest, ALoopWithoutWaitingEndsTheStepAndGoesOn) {
  start({{"main", ":top\n!V001=V001+1\n@go top\n"}});
  engine->script.step();
  const int firstPass = v(1);
  // Two lines per turn (the jump lands after the label line) within the bound of 100,000.
  EXPECT_EQ(firstPass, ScriptEngine::kMaxLinesPerStep / 2);
  EXPECT_TRUE(warned("without waiting"));
  engine->script.step();
  EXPECT_GT(v(1), firstPass);
}

TEST_F(StepTest, ALoopOfTransitionsEndsTheStepAfterABoundedTime) {
  // Every pass runs a transition, so the line bound alone would hold the step for hours of clock.
  start({{"main", ":top\n!V001=V001+1\n@clrb 1\n@go top\n"}});
  const uint32_t t0 = platform->ticks();
  engine->script.step();
  const uint32_t spent = platform->ticks() - t0;
  const int firstPass = v(1);
  EXPECT_GE(spent, ScriptEngine::kMaxStepMs);
  EXPECT_LT(spent, ScriptEngine::kMaxStepMs + 2000);  // at most one more transition
  EXPECT_GT(firstPass, 1);
  EXPECT_FALSE(warned("without waiting"));  // not a fault of the script
  engine->script.step();
  EXPECT_GT(v(1), firstPass);
}

TEST_F(StepTest, ALoopOfInstantTransitionsEndsTheStepAfterBoundedRedraws) {
  // Transition 0 shows the picture at once: no clock, but a whole-window redraw per pass.
  start({{"main", ":top\n!V001=V001+1\n@clrb 0\n@go top\n"}});
  const uint64_t before = engine->layers.flushes;
  engine->script.step();
  const uint64_t flushes = engine->layers.flushes - before;
  const int firstPass = v(1);
  EXPECT_GE(flushes, ScriptEngine::kMaxFlushesPerStep);
  EXPECT_LE(flushes, ScriptEngine::kMaxFlushesPerStep + 2);  // at most one more redraw
  EXPECT_GT(firstPass, 1);
  engine->script.step();
  EXPECT_GT(v(1), firstPass);
}

TEST_F(StepTest, BoundsAHostLowersHoldEachStepToThem) {
  // A host that runs many short scripts gives each step far smaller bounds; each one still ends
  // the step (at most one more transition or redraw past it), and the next step goes on.
  const ScriptEngine::StepBounds low = {40, 100, 5};
  enum class Bound { Lines, Clock, Flushes };
  struct Loop {
    const char* script;
    Bound bound;
  };
  for (const Loop& loop : {Loop{":top\n!V001=V001+1\n@go top\n", Bound::Lines},
                           Loop{":top\n!V001=V001+1\n@clrb 1\n@go top\n", Bound::Clock},
                           Loop{":top\n!V001=V001+1\n@clrb 0\n@go top\n", Bound::Flushes}}) {
    SCOPED_TRACE(int(loop.bound));
    start({{"main", loop.script}});
    engine->script.bounds = low;
    const uint32_t t0 = platform->ticks();
    const uint64_t flushes0 = engine->layers.flushes;
    engine->script.step();
    const uint32_t spent = platform->ticks() - t0;
    const uint64_t flushes = engine->layers.flushes - flushes0;
    const int firstPass = v(1);
    // Where a save between the two steps would resume: the line that runs next.
    EXPECT_EQ(engine->scripts.run().lineStart, engine->scripts.run().readPos);
    EXPECT_GT(firstPass, 0);
    EXPECT_LE(firstPass, low.lines / 2);
    EXPECT_LT(spent, low.ms + 2000);
    switch (loop.bound) {
      case Bound::Lines:
        EXPECT_EQ(firstPass, low.lines / 2);  // two lines per turn
        break;
      case Bound::Clock:
        EXPECT_GE(spent, low.ms);
        break;
      case Bound::Flushes:
        EXPECT_GE(flushes, low.flushes);
        EXPECT_LE(flushes, low.flushes + 2);
        break;
    }
    engine->script.step();
    EXPECT_GT(v(1), firstPass);
  }
}

TEST_F(StepTest, TheEndOfACalledScriptReturns) {
  start({{"main", "@call sub\n!V002=V001\n\\\n"}, {"sub", "!V001=9\n"}});
  stepUntilWait();
  EXPECT_EQ(v(2), 9);
  EXPECT_EQ(engine->scripts.callStack().depth, 0);
  EXPECT_EQ(scriptName(), "main");
  // At the end of the outermost script the step does nothing, again and again.
  click();
  const uint32_t pos = engine->scripts.run().readPos;
  engine->script.step();
  EXPECT_EQ(engine->scripts.run().readPos, pos);
}

TEST_F(StepTest, AnOverlongLineIsCutNotOverflowed) {
  const std::string stored =
      std::string(3000, 'a') + std::string(1, '\0') + "!V001=1" + std::string(1, '\0');
  startStored({{"main", Bytes(stored.begin(), stored.end())}});
  engine->settings.fastText = 1;
  engine->script.step();
  EXPECT_EQ(line().size(), kLineBufferSize - 1);
  engine->script.step();
  EXPECT_EQ(v(1), 1);
  // A position restored beyond the line is the line's end.
  start({{"main", "abc\n!V001=2\n"}});
  engine->script.step();
  engine->script.stepState.linePos = 5000;
  engine->script.step();
  engine->script.step();
  EXPECT_EQ(v(1), 2);
}

}  // namespace
}  // namespace zorvel::test
