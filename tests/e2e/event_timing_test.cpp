// Scripted input against long commands and choices: an event is delivered at its own virtual time
// even while a command sleeps between frames, the frames of a shake reach the window, and a click
// acts on the choice under it whether or not a move came first.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

// The centre of row `row` (0 first) of a message-window choice of `count` rows.
int choiceRowCentre(int count, int row) { return 234 - 25 * count + 50 * row + 25; }

class TimedGame : public ::testing::Test {
 protected:
  void makeGame(const std::string& main) {
    GameBuilder()
        .script("_config", basicConfig())
        .script("effect", ":SHOW\nF,200,F,200,F,200,F,200,F,200,F,200\nEND\n")
        .script("main", main)
        .write(dir / "game");
  }
  std::string dumpAt(uint32_t ms) {
    return std::to_string(ms) + " dump " + (dir / (std::to_string(ms) + ".json")).string() + "\n";
  }
  std::string dump(uint32_t ms) {
    auto bytes = readFile(dir / (std::to_string(ms) + ".json"));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  int field(const std::string& json, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex(pattern))) return -9999;
    return std::stoi(m[1]);
  }
  int time(uint32_t ms) { return field(dump(ms), "^\\{\"time\":(\\d+)"); }
  int v(uint32_t ms, int index) {
    std::smatch m;
    const std::string json = dump(ms);
    if (!std::regex_search(json, m, std::regex("\"V\":\\[([-0-9,]*)\\]"))) return -9999;
    std::vector<int> values;
    std::string list = m[1];
    for (size_t at = 0; at < list.size();) {
      size_t comma = list.find(',', at);
      values.push_back(std::stoi(list.substr(at, comma - at)));
      at = comma == std::string::npos ? list.size() : comma + 1;
    }
    return index < int(values.size()) ? values[size_t(index)] : -9999;
  }

  TempDir dir;
};

TEST_F(TimedGame, EventsInsideLongCommandsArriveAtTheirOwnTime) {
  struct Case {
    const char* command;
    std::vector<uint32_t> times;  // dumps taken while the command still runs
  };
  const Case cases[] = {
      {"*effect SHOW", {130, 555, 1050}},  // six frames of 200 ms
      {"*special 1", {101, 333, 480}},     // ten frames of 50 ms
      {"*special 0", {77, 199}},           // fourteen of 20 ms
      {"*shake 0,20,50", {90, 401}},
      {"*bg S888\n*bg S123 4", {120, 777}},  // an iris of fifty steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    makeGame(std::string(c.command) + "\n!V001=1\n\\\n");
    std::string events;
    for (uint32_t t : c.times) events += dumpAt(t);
    HeadlessRun r = runHeadless(dir / "game", {.events = events, .until = 3000});
    for (uint32_t t : c.times) {
      EXPECT_EQ(time(t), int(t)) << "dump due at " << t;
      EXPECT_EQ(v(t, 1), 0) << "the dump at " << t << " came after the command";
    }
    EXPECT_EQ(r.engine->vars.v(1), 1);
  }
}

TEST_F(TimedGame, ClickDuringAnEffectFrameIsTakenAtItsTime) {
  // A click during the sleep of a frame is seen before the next frame starts: the page wait
  // after the effect is not released by it (the effect took it), and the dump right after the
  // click shows the click's own time.
  makeGame("*effect SHOW\n!V001=1\n\\\n!V002=1\n\\\n");
  HeadlessRun r =
      runHeadless(dir / "game", {.events = "610 click 10 10\n" + dumpAt(611), .until = 3000});
  EXPECT_EQ(time(611), 611);
  EXPECT_EQ(v(611, 1), 0);
}

// Counts the timer ticks the platform hands the engine, and when.
class TickRecorder final : public EngineHandlers {
 public:
  TickRecorder(Platform& p, Engine& e) : platform(p), engine(e) { p.attach(*this); }
  void onIdle() override { engine.onIdle(); }
  void onTimer() override {
    ticks.push_back(platform.ticks());
    engine.onTimer();
  }
  void onPaint() override { engine.onPaint(); }
  void onMouseDown(int x, int y, MouseButton b) override { engine.onMouseDown(x, y, b); }
  void onMouseMove(int x, int y) override { engine.onMouseMove(x, y); }
  void onMouseUp(int x, int y, MouseButton b) override { engine.onMouseUp(x, y, b); }
  void onWheel(int d) override { engine.onWheel(d); }
  void onKeyDown(Key k) override { engine.onKeyDown(k); }
  void onKeyUp(Key k) override { engine.onKeyUp(k); }
  void onMenu(MenuItem i) override { engine.onMenu(i); }
  void onPopupClosed() override { engine.onPopupClosed(); }
  bool onCloseQuery() override { return engine.onCloseQuery(); }
  void onDestroy() override { engine.onDestroy(); }
  std::string dumpState() override { return engine.dumpState(); }

  Platform& platform;
  Engine& engine;
  std::vector<uint32_t> ticks;
};

TEST_F(TimedGame, TheTimerGoesOnBetweenTheFramesOfSpecialShakes) {
  for (const char* special : {"*special 1", "*special 0"}) {
    SCOPED_TRACE(special);
    makeGame(std::string("!V001=1\n") + special + "\n!V002=1\n\\\n");
    HeadlessOptions o;
    o.until = 1500;
    HeadlessPlatform platform(std::move(o));
    EngineOptions eo;
    eo.gameDir = dir / "game";
    eo.saveDir = dir.path();
    eo.settingsFile = dir / "settings.ini";
    Engine engine(platform, eo);
    TickRecorder recorder(platform, engine);
    ASSERT_TRUE(engine.startUp());
    platform.run();
    ASSERT_EQ(engine.vars.v(2), 1);
    // The longest stretch without a tick, from the start: a period or two (ticks are taken
    // between frames of 50 ms), not the length of the effect.
    uint32_t longest = 0, previous = 0;
    for (uint32_t t : recorder.ticks) longest = std::max(longest, t - std::exchange(previous, t));
    EXPECT_LE(longest, 110u);
    EXPECT_GE(recorder.ticks.size(), 20u);
  }
}

TEST_F(TimedGame, EveryFrameOfAShakeReachesTheWindow) {
  // On the dummy video driver, a shot taken in the middle of "special 1" shows the picture moved
  // by 20 rows: the frame was drawn, and the shot was taken when it was due.
  makeGame("*bg S888\n*special 1\n\\\n");
  std::string events;
  for (uint32_t t : {130u, 180u, 230u, 280u})
    events += std::to_string(t) + " shot " + (dir / (std::to_string(t) + ".png")).string() + "\n";
  events += "1500 quit\n";
  const auto eventsFile = dir / "shake.events";
  ASSERT_TRUE(writeFileAtomic(
      eventsFile, ByteView(reinterpret_cast<const uint8_t*>(events.data()), events.size())));
  ProcessResult p =
      runProgram("zorvel",
                 {"--events", eventsFile.string(), "--config-dir", (dir / "config").string(),
                  "--save-dir", (dir / "save").string(), (dir / "game").string()},
                 {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(p.exitCode, 0) << p.err;
  int moved = 0;
  for (uint32_t t : {130u, 180u, 230u, 280u}) {
    auto shot = readPng((dir / (std::to_string(t) + ".png")).string());
    ASSERT_TRUE(shot) << t;
    const Colour grey = shot->pixel(400, 300);
    // Moved down: the top rows are uncovered (black); moved up: the bottom rows.
    const bool down = shot->pixel(400, 5) == 0 && shot->pixel(400, 30) == grey;
    const bool up = shot->pixel(400, 594) == 0 && shot->pixel(400, 570) == grey;
    moved += down || up ? 1 : 0;
  }
  EXPECT_EQ(moved, 4);
}

TEST_F(TimedGame, AClickActsOnTheChoiceUnderItWhetherOrNotTheMoveCameFirst) {
  const std::string game =
      "*select\n{one\n!V001=1\n*go done\n{two\n!V001=2\n*go done\n{three\n!V001=3\n}\n"
      ":done\n\\\n";
  const std::string y1 = std::to_string(choiceRowCentre(3, 0));
  const std::string y2 = std::to_string(choiceRowCentre(3, 1));
  const std::string y3 = std::to_string(choiceRowCentre(3, 2));
  struct Case {
    std::string name, events;
    int chosen;
  };
  const Case cases[] = {
      // The pointer rests on the first row before the choice appears; nothing moves after.
      {"resting pointer", "5 move 400 " + y1 + "\n3000 click 400 " + y1 + "\n", 1},
      // A click at the second row with the pointer last seen elsewhere.
      {"click without a move", "5 move 10 10\n3000 click 400 " + y2 + "\n", 2},
      // A click whose button went down at the third row while the pointer was on the first.
      {"down and up",
       "5 move 400 " + y1 + "\n3000 down 400 " + y3 + " left\n3010 up 400 " + y3 + " left\n", 3},
      // The keyboard's choice stands against where the pointer was left.
      {"keys", "5 move 10 10\n3000 key Up\n3100 key Down\n3200 key Enter\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeGame(game);
    HeadlessRun r = runHeadless(dir / "game", {.events = c.events, .until = 4000});
    EXPECT_EQ(r.engine->vars.v(1), c.chosen);
  }
}

}  // namespace
}  // namespace zorvel::test
