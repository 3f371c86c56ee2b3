// Flow control and choices: calls and returns between scripts, chains, computed jumps, switches,
// read marks, pauses, recorded scenes, and the choice table of `select` and `clickmap `.
#include <gtest/gtest.h>

#include <string>

#include "base/sjis.h"
#include "script/choice_layout.h"
#include "script/script_fixture.h"

namespace zorvel::test {
namespace {

class FlowTest : public ScriptFixture {
 protected:
  int v(int n) const { return engine->vars.v(n); }
  int s(int n) const { return engine->vars.s(n); }
  int depth() const { return engine->scripts.callStack().depth; }
  std::string_view frame() const { return engine->scripts.callStack().currentFrame.view(); }
  ChoiceTable& choices() { return engine->script.choices; }
  // Points at window choice n and clicks it.
  void choose(int n) {
    int x = 0, y = 0;
    windowChoicePointer(choices().windowTop, n, x, y);
    engine->script.hoverChoiceAt(x, y);
    engine->script.chooseHovered();
    stepUntilWait();
  }
};

TEST_F(FlowTest, CallsWithLabelsReturnToTheLineAfterTheCall) {
  start({{"main", "@call sub:second\n!V002=V001\n\\\n"},
         {"sub", "!V001=1\n@end\n:second\n!V001=V001+20\n@end\n"}});
  stepUntilWait();
  EXPECT_EQ(v(1), 20);  // the called script ran from its label
  EXPECT_EQ(v(2), 20);
  EXPECT_EQ(depth(), 0);
  EXPECT_EQ(frame(), "main");
  EXPECT_EQ(scriptName(), "main");
}

TEST_F(FlowTest, TheTenthNestedCallIsRefused) {
  // Each level counts itself and calls the next; the tenth call is refused and the innermost
  // script then goes on after its own call.
  start({{"main", "@call deep\n\\\n"}, {"deep", "!V001=V001+1\n@call deep\n!V002=V002+1\n\\\n"}});
  stepUntilWait();
  EXPECT_EQ(v(1), 9);
  EXPECT_EQ(depth(), 9);
  EXPECT_EQ(v(2), 1);
  EXPECT_TRUE(warned("refused"));
  EXPECT_EQ(engine->scripts.callStack().frames[0].name.view(), "main");
  EXPECT_EQ(engine->scripts.callStack().frames[8].name.view(), "deep");
}

TEST_F(FlowTest, CallOfAStringVariableAndOfAMissingScript) {
  start({{"main", "@call $3\n!V002=1\n@call nowhere\n!V003=1\n\\\n"}, {"other", "!V001=5\n"}});
  engine->vars.setString(3, "other");
  stepUntilWait();
  EXPECT_EQ(v(1), 5);
  EXPECT_EQ(v(2), 1);
  // A missing script: the depth stays and the script goes on after the call.
  EXPECT_EQ(depth(), 0);
  EXPECT_EQ(v(3), 1);
  EXPECT_TRUE(warned("nowhere"));
}

TEST_F(FlowTest, ChainEmptiesTheStackAndKeepsTheScriptNameAsFrame) {
  start({{"main", "@call a\n"},
         {"a", "@chain b:go\n!V009=1\n"},
         {"b", "!V001=1\n:go\n!V002=1\n@call c\n!V004=1\n\\\n"},
         {"c", "!V003=1\n"}});
  stepUntilWait();
  EXPECT_EQ(v(9), 0);
  EXPECT_EQ(v(1), 0);
  EXPECT_EQ(v(2), 1);
  EXPECT_EQ(v(3), 1);
  EXPECT_EQ(v(4), 1);  // the return from "c" found "b" by the frame name
  EXPECT_EQ(depth(), 0);
  EXPECT_EQ(scriptName(), "b");
  // A chain to a missing script goes on with the next line.
  start({{"main", "@chain none\n!V001=1\n\\\n"}});
  stepUntilWait();
  EXPECT_EQ(v(1), 1);
}

TEST_F(FlowTest, ComputedJumpsIntoBlocks) {
  const std::string script =
      "@cjmp V001\n"
      "{\n!V002=10\n"
      "{\n!V002=11\n"
      "{\n!V002=12\n"
      "}\n"
      "!V003=1\n\\\n";
  struct Case {
    int selector, v2;
  };
  for (Case c : {Case{0, 10}, Case{1, 11}, Case{2, 12}, Case{5, 0}, Case{-1, 0}}) {
    start({{"main", script}});
    engine->vars.setV(1, c.selector);
    stepUntilWait();
    EXPECT_EQ(v(2), c.v2) << c.selector;
    EXPECT_EQ(v(3), 1) << c.selector;  // every case ends after the "}"
  }
  // Without an expression S006 selects.
  start({{"main", "@cjmp\n{\n!V002=1\n{\n!V002=2\n}\n\\\n"}});
  engine->vars.setS(6, 1);
  stepUntilWait();
  EXPECT_EQ(v(2), 2);
}

TEST_F(FlowTest, SwitchPlainAndNamed) {
  const std::string plain =
      "@switch\n"
      "{(V001=1)\n!V002=1\n"
      "{(V001=2)\n!V002=2\n"
      "{other\n!V002=3\n"
      "{\n!V002=4\n"
      "}\n"
      "!V003=1\n\\\n";
  for (auto [selector, expected] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{7, 4}}) {
    start({{"main", plain}});
    engine->vars.setV(1, selector);
    stepUntilWait();
    EXPECT_EQ(v(2), expected) << selector;
    EXPECT_EQ(v(3), 1);
  }
  const std::string named =
      "@switch pick\n"
      "{:pickle\n!V002=9\n}:pickle\n"  // another name: passed over
      "{:pick(V001=1)\n!V002=1\n"
      "{\n!V005=1\n}\n"  // an unnamed block inside a named case is skipped as usual
      "{:pick(V001=2)\n!V002=2\n"
      "}:pick\n"
      "!V003=1\n\\\n";
  for (auto [selector, expected] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 0}}) {
    start({{"main", named}});
    engine->vars.setV(1, selector);
    stepUntilWait();
    EXPECT_EQ(v(2), expected) << selector;
    EXPECT_EQ(v(3), 1);
    EXPECT_EQ(v(5), 0);
  }
}

TEST_F(FlowTest, ReadMarksStopSkippingAtUnreadText) {
  start({{"main", "@mark 5\n\\\n@mark 5\n\\\n@mark 80001\n\\\n"}});
  engine->wait.skipMode = SkipMode::On;
  stepUntilWait();
  EXPECT_TRUE(engine->vars.readMarks.test(5));
  EXPECT_FALSE(engine->script.flow.alreadyRead);
  EXPECT_EQ(engine->wait.skipMode, SkipMode::Off);
  engine->wait.skipMode = SkipMode::On;
  click();
  EXPECT_TRUE(engine->script.flow.alreadyRead);
  EXPECT_EQ(engine->wait.skipMode, SkipMode::On);
  click();
  EXPECT_FALSE(engine->vars.readMarks.test(80001));  // outside the marks: nothing happens
  // With Seen off, skipping goes on over unread text.
  start({{"main", "@mark 7\n\\\n"}});
  engine->settings.stopAtUnread = 0;
  engine->wait.skipMode = SkipMode::On;
  stepUntilWait();
  EXPECT_EQ(engine->wait.skipMode, SkipMode::On);
  EXPECT_TRUE(engine->vars.readMarks.test(7));
}

TEST_F(FlowTest, SleepCountsIdlePassesUnlessSkippingOrAuto) {
  struct Case {
    const char* line;
    SkipMode skip;
    int level, counter;
  };
  for (Case c :
       {Case{"@sleep 3000", SkipMode::Off, 0, 100}, Case{"@sleep 20", SkipMode::Off, 0, -1},
        Case{"@sleep 3000", SkipMode::On, 0, 0}, Case{"@sleep 3000", SkipMode::Off, 3, 0}}) {
    start({{"main", std::string(c.line) + "\n\\\n"}});
    engine->wait.skipMode = c.skip;
    engine->vars.setS(26, c.level);
    engine->script.step();
    EXPECT_EQ(engine->wait.sleepCounter, c.counter) << c.line << " skip " << int(c.skip);
    // Skipped, the sleep does not even end the step.
    EXPECT_EQ(engine->wait.waitState, c.counter == 0 ? WaitState::PageEnd : WaitState::None);
  }
}

TEST_F(FlowTest, VariableCommands) {
  start({{"main",
          "@calc V001=10-2*3;S000=0\n"
          "@string 4 名前\n"
          "@string 12 x\n"
          "@string 7\n"
          "@title 第一章\n"
          "@backto\n"
          "!S199=V001\n"
          "!F010=1\n"
          "@gameinit\n"
          "\\\n"}});
  engine->vars.setS(28, 1);
  engine->vars.setString(7, "old");
  stepUntilWait();
  EXPECT_EQ(engine->vars.string(7), "");  // "string" with no text empties the variable
  EXPECT_EQ(s(199), 24);
  EXPECT_EQ(v(1), 0);  // gameinit clears V, F and T
  EXPECT_EQ(sjisToUtf8(engine->vars.string(4)), "名前");
  EXPECT_EQ(sjisToUtf8(engine->vars.string(9)), "第一章");
  EXPECT_TRUE(warned("no string variable 12"));
  EXPECT_FALSE(engine->vars.f.test(10));
  EXPECT_EQ(s(0), 0);
  EXPECT_EQ(s(10), 67 + 10);                                // the line start of the backto line
  EXPECT_TRUE(platform->menuItem(MenuItem::Save).enabled);  // S000 = 0 refreshed the commands
}

TEST_F(FlowTest, GameClearCountsAndSetNameDecidesS006) {
  start({{"main", "@gameclr\n@gameclr\n@setname\n\\\n"}});
  engine->definition.defaultName = "a";
  engine->definition.defaultName2 = "b";
  engine->vars.setString(0, "a");
  engine->vars.setString(1, "c");
  stepUntilWait(2);
  EXPECT_EQ(s(100), 2);
  EXPECT_TRUE(engine->vars.e.test(999));
  EXPECT_EQ(s(6), 1);
  EXPECT_EQ(engine->settingsStore.readInt("Software\\Velmoray", "tesk", "Clear", 0), 2);
}

TEST_F(FlowTest, SelectOffersTheChoicesThatHold) {
  start({{"main",
          "@select\n"
          "{first\n!V001=1\n"
          "{(V009=1)hidden\n!V001=2\n"
          "{$2\n!V001=3\n"
          "{" +
              std::string(64, 'x') +
              "\n!V001=4\n"
              "{" +
              std::string(63, 'y') +
              "\n!V001=5\n"
              "}\n"
              "!V002=1\n\\\n"}});
  engine->vars.setString(2, "from a variable");
  stepUntilWait();
  ASSERT_EQ(engine->wait.choiceKind, ChoiceKind::Window);
  ASSERT_EQ(choices().count, 3);
  EXPECT_EQ(choices().entries[1].text, "first");
  EXPECT_EQ(choices().entries[2].text, "from a variable");
  EXPECT_EQ(choices().entries[3].text, std::string(63, 'y'));
  EXPECT_EQ(choices().windowTop, 234 - 75);
  choose(2);
  EXPECT_EQ(v(1), 3);  // the second offered choice runs the third block
  EXPECT_EQ(v(2), 1);
  EXPECT_EQ(engine->wait.choiceKind, ChoiceKind::None);
  EXPECT_EQ(s(10), 0);
}

TEST_F(FlowTest, SelectLimitsAndEmptyChoices) {
  std::string many = "@select\n";
  for (int i = 1; i <= 40; ++i)
    many += "{c" + std::to_string(i) + "\n!V001=" + std::to_string(i) + "\n";
  many += "}\n\\\n";
  start({{"main", many}});
  stepUntilWait();
  EXPECT_EQ(choices().count, ChoiceTable::kMaxChoices);
  EXPECT_EQ(choices().entries[32].text, "c32");
  // No "{" lines: only entry 0 exists, which points at the "}".
  start({{"main", "@select\n}\n\\\n"}});
  stepUntilWait();
  EXPECT_EQ(choices().count, 0);
  EXPECT_EQ(choices().entries[0].target, 8u);  // the "}" line
  // The pointer outside the rows chooses nothing.
  engine->script.hoverChoiceAt(100, 100);
  engine->script.chooseHovered();
  EXPECT_EQ(engine->wait.choiceKind, ChoiceKind::Window);
}

TEST_F(FlowTest, FullScreenChoicesSitOnTextRows) {
  start({{"main", "@select\n{a\n!V001=1\n{b\n!V001=2\n}\n"}});
  engine->vars.setS(150, 1);
  engine->definition.fullTextPitchY = 32;
  engine->definition.fullTextY = 50;
  stepUntilWait();
  ASSERT_EQ(engine->wait.choiceKind, ChoiceKind::FullScreenText);
  const int w = engine->choiceGraphics.fullScreenButtonWidth();
  const int h = engine->choiceGraphics.fullScreenButtonHeight();
  const int row = engine->text.textRow();
  const Rect second = choices().entries[2].rect;
  EXPECT_EQ(second.x, (800 - w) / 2);
  EXPECT_EQ(second.y, (row + 1) * 32 + 50);
  EXPECT_EQ(second.w, w);
  EXPECT_EQ(second.h, h / 2);
}

TEST_F(FlowTest, RecordedChoicesReplayThenRecordingGoesOn) {
  const std::string scene =
      "@rec\n"
      "@select\n{a\n!V001=V001*10+1\n{b\n!V001=V001*10+2\n}\n"
      "@select\n{a\n!V001=V001*10+1\n{b\n!V001=V001*10+2\n}\n"
      "@select\n{a\n!V001=V001*10+1\n{b\n!V001=V001*10+2\n}\n"
      "\\\n";
  start({{"main", scene}});
  stepUntilWait();
  EXPECT_EQ(s(151), 1);
  choose(2);
  choose(1);
  choose(2);
  EXPECT_EQ(v(1), 212);
  EXPECT_EQ(s(152), 3);
  EXPECT_EQ(engine->script.flow.recScript.view(), "main");

  // Replaying two of the three recorded choices: they are made by themselves, the third waits.
  start({{"main", scene}});
  engine->script.flow.recording = {2, 1, 2};
  engine->vars.setS(151, 2);
  engine->vars.setS(152, 2);
  stepUntilWait();
  EXPECT_EQ(v(1), 21);
  ASSERT_EQ(engine->wait.choiceKind, ChoiceKind::Window);
  EXPECT_EQ(s(151), 1);  // recording resumed
  EXPECT_EQ(s(152), 2);
  choose(1);
  EXPECT_EQ(v(1), 211);
  EXPECT_EQ(s(152), 3);
  EXPECT_EQ(engine->script.flow.recording[2], 1);
}

TEST_F(FlowTest, KeyboardPointsAtAdjacentChoices) {
  start({{"main", "@select\n{a\n{b\n{c\n}\n"}});
  stepUntilWait();
  struct Step {
    int direction, hovered;
  };
  // From nothing, Down goes to the last; Up from the first stays there.
  for (Step st : {Step{1, 3}, Step{1, 3}, Step{-1, 2}, Step{-1, 1}, Step{-1, 1}, Step{1, 2}}) {
    engine->script.pointAtAdjacentChoice(st.direction);
    EXPECT_EQ(choices().hovered, st.hovered);
  }
  int x = 0, y = 0;
  platform->pointerPosition(x, y);
  EXPECT_EQ(x, 597);
  EXPECT_EQ(y, choices().windowTop + 50 + 31);
}

TEST_F(FlowTest, ClickMapsFromTheMapDefinition) {
  start({{"main",
          "@clickmap ROOM\n"
          "{\n!V001=1\n"
          "{(V009=1)\n!V001=2\n"
          "{@3\n!V001=3\n"
          "}\n\\\n"},
         {"map", ":ROOM\n3\nDoor,100,100,200,200\n*Bed,300,300,400,400\n$f00,4\nEND\n"}});
  stepUntilWait();
  ASSERT_EQ(engine->wait.choiceKind, ChoiceKind::ClickMap);
  ASSERT_EQ(choices().count, 3);
  EXPECT_EQ(choices().entries[1].text, "Door");
  EXPECT_FALSE(choices().entries[2].enabled);
  EXPECT_EQ(choices().entries[3].regionKind, ClickRegionKind::ColourKey);
  EXPECT_EQ(choices().defaultChoice, 3);
  EXPECT_EQ(choices().timeoutTicks, 60);
  engine->script.hoverChoiceAt(350, 350);  // disabled
  EXPECT_EQ(choices().hovered, 0);
  engine->script.hoverChoiceAt(150, 150);
  EXPECT_EQ(choices().hovered, 1);
  engine->script.chooseHovered();
  stepUntilWait();
  EXPECT_EQ(v(1), 1);

  // Untouched, the timed map takes its "@" block after 3 × 20 ticks.
  start({{"main", "@clickmap ROOM\n{\n!V001=1\n{@3\n!V001=3\n}\n\\\n"},
         {"map", ":ROOM\n1\nDoor,100,100,200,200\n"}});
  stepUntilWait();
  for (int tick = 0; tick < 59; ++tick) engine->script.choiceTimerTick();
  EXPECT_EQ(engine->wait.choiceKind, ChoiceKind::ClickMap);
  engine->script.choiceTimerTick();
  EXPECT_EQ(engine->wait.choiceKind, ChoiceKind::None);
  stepUntilWait();
  EXPECT_EQ(v(1), 3);
}

}  // namespace
}  // namespace zorvel::test
