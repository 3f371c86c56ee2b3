// The game controller: its buttons' meanings, the jumps of the pointer between hit areas, the
// stick and the triggers, and the demo played from its title to its first choice with nothing but
// pad events.
#include "platform/gamepad.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "base/png_io.h"
#include "e2e/e2e_support.h"
#include "platform/event_script.h"

namespace zorvel::test {
namespace {

TEST(Gamepad, EachButtonByItsNameDoesWhatThePlayerExpects) {
  const std::pair<const char*, PadAction> table[] = {
      {"a", PadAction::Click},
      {"b", PadAction::RightClick},
      {"x", PadAction::HideWindow},
      {"y", PadAction::Backlog},
      {"back", PadAction::AskQuickSave},
      {"start", PadAction::Settings},
      {"leftshoulder", PadAction::ToggleAuto},
      {"rightshoulder", PadAction::HoldSkip},
      {"dpup", PadAction::MoveUp},
      {"dpdown", PadAction::MoveDown},
      {"dpleft", PadAction::MoveLeft},
      {"dpright", PadAction::MoveRight},
  };
  for (const auto& [name, action] : table) {
    std::optional<PadButton> button = padButtonFromName(name);
    ASSERT_TRUE(button) << name;
    EXPECT_EQ(padAction(*button), action) << name;
  }
  EXPECT_FALSE(padButtonFromName("A"));  // SDL's names are lower case
  EXPECT_FALSE(padButtonFromName("guide"));
  for (const char* axis : {"leftx", "lefty", "triggerleft", "triggerright"})
    EXPECT_TRUE(padAxisFromName(axis)) << axis;
  EXPECT_FALSE(padAxisFromName("rightx"));
}

TEST(Gamepad, EventsFileReadsThePadVerbsAndRefusesBadOnes) {
  EventScriptResult ok = parseEventScript(
      "10 pad a\n20 paddown rightshoulder\n30 padup rightshoulder\n40 padaxis lefty -32768\n"
      "50 focus out\n60 focus in\n");
  ASSERT_EQ(ok.error, "");
  ASSERT_EQ(ok.events.size(), 6u);
  EXPECT_EQ(ok.events[0].verb, EventVerb::Pad);
  EXPECT_EQ(ok.events[1].verb, EventVerb::PadDown);
  EXPECT_EQ(ok.events[1].padButton, PadButton::RightShoulder);
  EXPECT_EQ(ok.events[2].verb, EventVerb::PadUp);
  EXPECT_EQ(ok.events[3].padAxis, PadAxis::LeftY);
  EXPECT_EQ(ok.events[3].delta, -32768);
  EXPECT_FALSE(ok.events[4].focusIn);
  EXPECT_TRUE(ok.events[5].focusIn);
  for (const char* bad : {"10 pad", "10 pad start2", "10 padaxis leftx", "10 padaxis leftx 40000",
                          "10 padaxis rightx 5", "10 focus", "10 focus away"})
    EXPECT_NE(parseEventScript(bad).error, "") << bad;
}

TEST(Gamepad, PointerJumpsToTheNearestAreaThatWayAndRoundsAtTheEnd) {
  // Three rows of a window choice and a column of two small buttons on the right.
  const std::vector<Rect> areas = {{200, 100, 400, 50},
                                   {200, 150, 400, 50},
                                   {200, 200, 400, 50},
                                   {700, 100, 40, 20},
                                   {700, 125, 40, 20}};
  struct Case {
    int x, y, dx, dy;
    size_t expected;
  } cases[] = {
      {0, 0, 0, 1, 0},       // from nowhere, down: the top row, not the far button
      {400, 125, 0, 1, 1},   // row 1 → row 2
      {400, 225, 0, 1, 0},   // the last row → round to the top
      {400, 125, 0, -1, 2},  // the top row, up → round to the bottom
      {400, 175, 1, 0, 4},   // right from row 2: the button level with it
      {720, 110, 0, 1, 4},   // down the button column, not over to the rows
      {720, 135, -1, 0, 0},  // left from the lower button: the row nearest its height
  };
  for (const Case& c : cases) {
    std::optional<size_t> next = nextHitArea(areas, c.x, c.y, c.dx, c.dy);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, c.expected) << c.x << "," << c.y << " towards " << c.dx << "," << c.dy;
  }
  EXPECT_FALSE(nextHitArea({}, 0, 0, 0, 1));
}

// Records what the pad asks of the engine.
struct Recorder final : EngineHandlers, GamepadTargets {
  std::vector<std::string> log;
  std::vector<Rect> areas{{0, 0, 100, 100}, {0, 200, 100, 100}, {0, 400, 100, 100}};
  void onIdle() override {}
  void onTimer() override {}
  void onPaint() override {}
  void onMouseDown(int x, int y, MouseButton b) override {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y) +
                  (b == MouseButton::Right ? " right" : ""));
  }
  void onMouseMove(int x, int y) override {
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void onMouseUp(int, int, MouseButton b) override {
    log.push_back(b == MouseButton::Right ? "up right" : "up");
  }
  void onWheel(int) override {}
  void onKeyDown(Key) override {}
  void onKeyUp(Key) override {}
  void onMenu(MenuItem) override {}
  void onPopupClosed() override {}
  bool onCloseQuery() override { return true; }
  void onDestroy() override {}
  std::string dumpState() override { return {}; }
  std::vector<Rect> hitAreas() override { return areas; }
  void padCommand(PadAction a, bool pressed) override {
    log.push_back("command " + std::to_string(int(a)) + (pressed ? " on" : " off"));
  }
};

TEST(Gamepad, StickJumpsOncePerPushAndTriggersHoldLikeTheirShoulders) {
  HeadlessPlatform platform(HeadlessOptions{});
  Recorder r;
  Gamepad pad(platform, r, r);
  // The pointer starts in the top area. Pushed down, wavering past the release point but not below
  // it, then let go and pushed again.
  for (int v : {20000, 32767, 10000, 30000, 0, 30000}) pad.axis(PadAxis::LeftY, v);
  // A release lost to a dialog: the next press still clicks.
  pad.button(PadButton::A, true);
  pad.button(PadButton::A, true);
  pad.button(PadButton::A, false);
  pad.axis(PadAxis::TriggerRight, 30000);
  pad.axis(PadAxis::TriggerRight, 12000);  // still held: above the release point
  pad.axis(PadAxis::TriggerRight, 0);
  pad.button(PadButton::B, true);
  const std::string skip = std::to_string(int(PadAction::HoldSkip));
  const std::vector<std::string> expected = {"move 50,250",
                                             "move 50,450",
                                             "down 50,450",
                                             "up",
                                             "down 50,450",
                                             "up",
                                             "command " + skip + " on",
                                             "command " + skip + " off",
                                             "down 50,450 right",
                                             "up right"};
  EXPECT_EQ(r.log, expected);
  int x = 0, y = 0;
  platform.pointerPosition(x, y);
  EXPECT_EQ(y, 450);
}

fs::path demoDir() { return binDir() / ".." / "games" / "demo"; }

struct DumpState {
  std::string script;
  int v1 = 0;
  int choiceKind = 0;
};

std::optional<DumpState> readDump(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::smatch name, v, choice;
  if (!std::regex_search(s, name, std::regex("\"script\":\\{\"name\":\"([^\"]*)\"")) ||
      !std::regex_search(s, v, std::regex("\"V\":\\[(-?\\d+),(-?\\d+)")) ||
      !std::regex_search(s, choice, std::regex("\"choiceKind\":(\\d+)")))
    return std::nullopt;
  return DumpState{name[1], std::stoi(v[2]), std::stoi(choice[1])};
}

TEST(Gamepad, PlaysTheDemoFromTheTitleToItsFirstChoiceAndChooses) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  TempDir dir;
  auto options = [&](const std::string& events, uint32_t until) {
    return HeadlessRunOptions{.events = events,
                              .until = until,
                              .settingsFile = dir / "settings.ini",
                              .saveDir = dir / "save",
                              .fontFile = {}};
  };
  // The top title row by the d-pad, then A on every page until a choice waits (the name entry
  // that opens the story is answered as it stands: the pad does not type).
  std::string events = "1500 shot " + (dir / "title.png").string() +
                       "\n1600 pad dpdown\n1700 shot " + (dir / "pointed.png").string() +
                       "\n1750 answer ok\n1800 pad a\n";
  constexpr uint32_t kLimit = 120000;
  for (uint32_t t = 3000; t < kLimit; t += 500)
    events += std::to_string(t) + " pad a\n" + std::to_string(t + 250) + " dump " +
              (dir / ("d" + std::to_string(t) + ".json")).string() + "\n";
  uint32_t choiceAt = 0;
  {
    HeadlessRun run = runHeadless(demoDir(), options(events, kLimit));
    for (const std::string& w : run.warnings) ADD_FAILURE() << "warning: " << w;
    for (uint32_t t = 3000; t < kLimit && choiceAt == 0; t += 500) {
      std::optional<DumpState> d = readDump(dir / ("d" + std::to_string(t) + ".json"));
      ASSERT_TRUE(d) << t;
      if (d->choiceKind != 0) choiceAt = t + 250;
    }
  }
  ASSERT_NE(choiceAt, 0u) << "A never led to a choice";
  std::optional<Bitmap> title = readPng(dir / "title.png"), pointed = readPng(dir / "pointed.png");
  ASSERT_TRUE(title && pointed);
  EXPECT_FALSE(*title == *pointed) << "the pointed title row does not light up";

  // The same presses up to the choice (the clock is virtual: the run is the same), then the
  // second answer by the d-pad and A.
  std::string upToChoice;
  std::istringstream lines(events);
  for (std::string line; std::getline(lines, line);)
    if (std::stoul(line) < choiceAt && line.find(" dump ") == std::string::npos)
      upToChoice += line + "\n";
  const uint32_t t = choiceAt + 100;
  auto at = [&](uint32_t ms, const std::string& what) {
    return std::to_string(ms) + " " + what + "\n";
  };
  upToChoice += at(t, "shot " + (dir / "choice.png").string()) + at(t + 100, "pad dpdown") +
                at(t + 200, "pad dpdown") + at(t + 300, "shot " + (dir / "second.png").string()) +
                at(t + 400, "pad a") + at(t + 3000, "dump " + (dir / "chosen.json").string());
  HeadlessRun run = runHeadless(demoDir(), options(upToChoice, t + 3100));
  for (const std::string& w : run.warnings) ADD_FAILURE() << "warning: " << w;
  std::optional<Bitmap> choice = readPng(dir / "choice.png"), second = readPng(dir / "second.png");
  ASSERT_TRUE(choice && second);
  EXPECT_FALSE(*choice == *second) << "the d-pad did not light the second answer";
  std::optional<DumpState> chosen = readDump(dir / "chosen.json");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->choiceKind, 0) << "the choice still waits";
  EXPECT_EQ(chosen->v1, 2) << "the answer chosen is not the second";
}

TEST(Gamepad, BackQuickSavesOnlyWhenTheQuestionIsAnsweredYes) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  // Into the story and past the pages under the lighthouse beam (no quick save while a background
  // animation runs), Back, then the answer by the pad: from いいえ (where the pointer is put) left
  // to はい and A, or B. The name entry that opens the story is answered as it stands (the pad
  // does not type).
  const struct {
    const char* answer;
    bool saved;
  } cases[] = {{"9050 move 425 208\n9100 pad dpleft\n9200 pad a\n", true}, {"9100 pad b\n", false}};
  for (const auto& c : cases) {
    TempDir dir;
    std::string events = "1600 pad dpdown\n1750 answer ok\n1800 pad a\n";
    for (int t = 4000; t <= 8400; t += 400) events += std::to_string(t) + " pad a\n";
    events += std::string("9000 pad back\n") + c.answer + "11000 dump " +
              (dir / "after.json").string() + "\n";
    HeadlessRun run = runHeadless(demoDir(), {.events = events,
                                              .until = 11100,
                                              .settingsFile = dir / "settings.ini",
                                              .saveDir = dir / "save",
                                              .fontFile = {}});
    for (const std::string& w : run.warnings) ADD_FAILURE() << "warning: " << w;
    EXPECT_EQ(fs::exists(dir / "save" / "save" / "save99.dat"), c.saved) << c.answer;
    // Either way the question has gone and the story goes on.
    EXPECT_EQ(run.engine->host.promptKind, PromptKind::None) << c.answer;
    std::optional<DumpState> after = readDump(dir / "after.json");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->choiceKind, 0) << c.answer;
  }
}

}  // namespace
}  // namespace zorvel::test
