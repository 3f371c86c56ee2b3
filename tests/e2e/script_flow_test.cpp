// A story of about a hundred lines that goes through every flow command, run headless with
// scripted clicks; the state dumps taken along the way prove where it went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

// The integers of "KEY":[…] in a state dump.
std::vector<int> dumpInts(const std::string& json, const std::string& key) {
  std::vector<int> out;
  const size_t at = json.find("\"" + key + "\":[");
  if (at == std::string::npos) return out;
  size_t i = at + key.size() + 4;
  while (i < json.size() && json[i] != ']') {
    size_t used = 0;
    out.push_back(std::stoi(json.substr(i), &used));
    i += used;
    if (json[i] == ',') ++i;
  }
  return out;
}

// The integer after "KEY": (the first one in the dump).
int dumpInt(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  return at == std::string::npos ? -9999 : std::stoi(json.substr(at + key.size() + 3));
}

std::string readText(const std::filesystem::path& path) {
  auto bytes = readFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

const char* kMain =
    "; every flow command of the language, in one run\n"
    "@rec\n"
    "@calc V001=10-2*3\n"
    "@calc V002=7/0\n"
    "@calc V003=6_X3\n"
    "!V004=-5+2;V005=2+3*4\n"
    "@go skip1\n"
    "!V099=1\n"
    ":skip1\n"
    "@if (V001=24) !V006=1\n"
    "@if (V001=0) !V006=2\n"
    "@if (V001>=24&V002=7) label2\n"
    "!V099=2\n"
    ":label2\n"
    "@frobnicate 1,2\n"
    "@call level:start\n"
    "!V008=V021\n"
    "@cjmp V003\n"
    "{\n"
    "!V010=1\n"
    "{\n"
    "!V010=2\n"
    "{\n"
    "!V010=3\n"
    "}\n"
    "!V011=1\n"
    "@switch\n"
    "{(V001=1)\n"
    "!V012=1\n"
    "{(V001=24)\n"
    "!V012=2\n"
    "{\n"
    "!V012=3\n"
    "}\n"
    "@switch sw\n"
    "{:sw(V002=0)\n"
    "!V013=1\n"
    "{:sw\n"
    "!V013=2\n"
    "}:sw\n"
    "@cjmp 1\n"
    "{\n"
    "!V014=1\n"
    "{\n"
    "!V014=2\n"
    "}\n"
    "@mark 12\n"
    "@string 5 fifth\n"
    "@title The Title\n"
    "@backto\n"
    "!V015=S010\n"
    "@select\n"
    "{first\n"
    "!V016=1\n"
    "{(V001=0)never\n"
    "!V016=2\n"
    "{second\n"
    "!V016=3\n"
    "}\n"
    "!V017=S152\n"
    "\\\n"
    "a line of text[bogus] to read\n"
    "\\\n"
    "@sleep 0\n"
    "!V018=S019\n"
    "@call $5\n"
    "!V019=V019+100\n"
    "@end\n"
    "@vend\n"
    "@break\n"
    "@chain finale:go\n"
    "!V099=3\n";

const char* kLevel =
    ":start\n"
    "!V020=V020+1\n"
    "@call level:start\n"
    "@if (V021=0) @go hold\n"
    "!V021=V021+1\n"
    "@end\n"
    ":hold\n"
    "!V021=1\n"
    "\\\n"
    "@end\n";

const char* kFifth =
    "!V019=5\n"
    "@end\n"
    "!V099=4\n";

const char* kFinale =
    "!V099=5\n"
    ":go\n"
    "!V030=V019\n"
    "@exit\n"
    "!V031=1\n"
    "\\\n";

TEST(ScriptFlowGame, EveryFlowCommandInOneRun) {
  TempDir dir;
  const auto game = dir / "game";
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", kMain)
      .script("level", kLevel)
      .script("fifth", kFifth)
      .script("finale", kFinale)
      .write(game);
  const std::string d1 = (dir / "d1.json").string(), d2 = (dir / "d2.json").string(),
                    d3 = (dir / "d3.json").string();
  // Window choices with two entries have their rows at 184–234 and 234–284.
  const std::string events = "1000 dump " + d1 +
                             "\n"                  // held at the deepest call
                             "1100 click 10 10\n"  // the calls return
                             "2000 move 400 250\n"
                             "2100 dump " +
                             d2 +
                             "\n"                    // the choice is offered
                             "2200 click 400 250\n"  // the second offered choice
                             "4000 click 10 10\n"    // the page after the choice
                             "5000 click 10 10\n"    // the page of text
                             "6000 click 10 10\n"    // the sleep that waits for a click
                             "7000 dump " +
                             d3 + "\n";
  HeadlessRun run = runHeadless(game, {.events = events});
  const std::string at1 = readText(d1), at2 = readText(d2), at3 = readText(d3);
  ASSERT_FALSE(at1.empty());
  ASSERT_FALSE(at3.empty());

  // Ten nested calls: the tenth was refused, and the innermost level waits at depth 9.
  EXPECT_EQ(dumpInt(at1, "depth"), 9);
  EXPECT_EQ(dumpInt(at1, "state"), 1);
  EXPECT_EQ(dumpInts(at1, "V")[20], 9);

  EXPECT_EQ(dumpInt(at2, "choiceKind"), 1);
  EXPECT_EQ(dumpInt(at2, "depth"), 0);

  const std::vector<int> v = dumpInts(at3, "V");
  ASSERT_EQ(v.size(), 1000u);
  EXPECT_EQ(v[1], 24);  // 10-2*3, left to right
  EXPECT_EQ(v[2], 7);   // 7/0 leaves the accumulator
  EXPECT_EQ(v[3], 5);   // 6_X3
  EXPECT_EQ(v[4], -3);
  EXPECT_EQ(v[5], 20);
  EXPECT_EQ(v[6], 1);
  EXPECT_EQ(v[8], 9);   // every level counted itself on the way back
  EXPECT_EQ(v[10], 0);  // cjmp with 5 over three cases goes on after the "}"
  EXPECT_EQ(v[11], 1);
  EXPECT_EQ(v[12], 2);    // the first condition that holds
  EXPECT_EQ(v[13], 2);    // the named default
  EXPECT_EQ(v[14], 2);    // cjmp 1 runs the second case
  EXPECT_GT(v[15], 0);    // backto stored its line start
  EXPECT_EQ(v[16], 3);    // the second of two offered choices runs the third block
  EXPECT_EQ(v[17], 1);    // and was recorded
  EXPECT_EQ(v[18], 1);    // a click ended the sleep
  EXPECT_EQ(v[19], 105);  // the script named by $5 returned; "end" at depth 0 did nothing
  EXPECT_EQ(v[30], 105);  // the chain arrived at its label
  EXPECT_EQ(v[31], 1);
  EXPECT_EQ(v[99], 0);  // no line that should have been passed over ran

  const std::vector<int> s = dumpInts(at3, "S");
  EXPECT_EQ(s[151], 1);  // recording since "rec"
  EXPECT_NE(at3.find("\"fifth\""), std::string::npos);
  EXPECT_NE(at3.find("\"The Title\""), std::string::npos);
  EXPECT_NE(at3.find("\"script\":{\"name\":\"finale\""), std::string::npos);
  EXPECT_EQ(dumpInt(at3, "depth"), 0);
  EXPECT_EQ(dumpInt(at3, "state"), 1);
  EXPECT_TRUE(run.engine->vars.readMarks.test(12));

  // Unknown commands and tags are passed over, for the author's log only.
  auto logged = [&](const std::string& part) {
    for (const std::string& w : run.warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  };
  // The warning names the script and the line, so that an author can go from the log to it.
  EXPECT_TRUE(logged("main:15: unknown command \"@frobnicate 1,2\""));
  EXPECT_TRUE(logged("unknown tag \"[bogus]\""));
  EXPECT_TRUE(logged("refused"));
}

// A loop that never waits but runs a transition on every pass still gives the main loop its turn,
// so the stop time and a quit event end the run near when they are due.
TEST(ScriptLoopTest, ALoopOfTransitionsStopsAtTheStopTimeAndAtQuit) {
  TempDir dir;
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", ":start\n@clrb 1\n@go start\n")
      .write(dir / "game");
  constexpr uint32_t kSlack = 2 * ScriptEngine::kMaxStepMs + 2000;
  HeadlessRunOptions stopAt;
  stopAt.until = 3000;
  HeadlessRun untilRun = runHeadless(dir / "game", stopAt);
  EXPECT_GE(untilRun.platform->ticks(), 3000u);
  EXPECT_LT(untilRun.platform->ticks(), 3000 + kSlack);
  HeadlessRunOptions quitAt;
  quitAt.events = "2000 quit\n";
  HeadlessRun quitRun = runHeadless(dir / "game", quitAt);
  EXPECT_GE(quitRun.platform->ticks(), 2000u);
  EXPECT_LT(quitRun.platform->ticks(), 2000 + kSlack);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A call whose script is in no archive jumps to its label in the calling script; the call stack
// stays as it was. Without a label the next line runs.
TEST(ScriptFlowGame, FailedCallJumpsToItsLabelInTheCurrentScript) {
  struct Case {
    const char* call;
    int v1, v2;  // V001 is set on the line after the call, V002 after the label
  } cases[] = {
      {"@call nosuch:here", 0, 1},
      {"@call $3:here", 0, 1},  // $3 holds a name no archive has
      {"@call nosuch", 1, 1},
      {"@call nosuch:nolabel", 1, 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto game = dir / "game";
    GameBuilder()
        .script("_config", basicConfig())
        .script("main", std::string("@string 3 missing\n") + c.call +
                            "\n!V001=1\n:here\n!V002=1\n\\\n!V003=1\n")
        .write(game);
    HeadlessRun run = runHeadless(game, {.events = "", .until = 1000});
    Engine& e = *run.engine;
    EXPECT_EQ(e.vars.v(1), c.v1) << c.call;
    EXPECT_EQ(e.vars.v(2), c.v2) << c.call;
    EXPECT_EQ(e.vars.v(3), 0) << c.call;  // held at the page wait
    EXPECT_EQ(e.wait.waitState, WaitState::PageEnd) << c.call;
    EXPECT_EQ(e.scripts.callStack().depth, 0) << c.call;
    EXPECT_EQ(e.scripts.run().loadedName.view(), "main") << c.call;
  }
}

}  // namespace
}  // namespace zorvel::test
