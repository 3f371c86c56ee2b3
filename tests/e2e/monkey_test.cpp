// A seeded monkey plays the demo: random clicks, keys, wheel turns, tool-strip and menu items,
// dialog and message-box answers and close requests, in bursts. After every burst it checks that
// the game still lives: once the dialogs are closed a close request is answered with the close
// question, and a click moves the story on, each within a bounded virtual time. It plays on the
// headless platform and in the real window on SDL's dummy video driver (on a virtual clock),
// where it also resizes the window and switches it to full screen and back.
//
// The short runs are part of the suite. For a soak, set ZORVEL_MONKEY_SEED (the first seed) and
// ZORVEL_MONKEY_ACTIONS (actions per seed) and ZORVEL_MONKEY_SEEDS (how many seeds), or use
// scripts/monkey-soak.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>

#include "base/log_hook.h"
#include "dialogs/save_load_list.h"
#include "e2e/e2e_support.h"
#include "graphics/scene_control.h"
#include "platform/sdl/save_load_view.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/tick_clock.h"
#include "script/choice_layout.h"
#include "state/texts.h"

namespace zorvel::test {
namespace {

fs::path demoDir() { return binDir() / ".." / "games" / "demo"; }

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Where the story stands: it has moved on when any of these changed.
struct Progress {
  std::string script;
  uint32_t readPos = 0;
  uint32_t linePos = 0;
  int waitState = 0;
  int choiceKind = 0;
  bool operator==(const Progress&) const = default;
};

constexpr int kBurst = 40;  // random actions between two liveness checks

// What a monkey carries from one start of the game to the next.
struct MonkeyTally {
  MonkeyTally(uint64_t seed, int actions) : seed(seed), rng(seed), actionsLeft(actions) {}
  uint64_t seed;
  std::mt19937_64 rng;
  int actionsLeft;
  int burstLeft = kBurst;
  int actionsDone = 0;
  int checks = 0;
  int restarts = 0;
  std::string failure;
  std::deque<std::string> log;
};

// `P` is the platform it plays on: HeadlessPlatform or SdlPlatform.
template <typename P>
class Monkey final : public EngineHandlers {
 public:
  static constexpr uint32_t kCloseLimit = 20000;  // virtual ms for the close question to come
  static constexpr uint32_t kAdvanceLimit = 30000;
  // The window has what the headless platform lacks: a size and a full-screen mode.
  static constexpr bool kWindow = std::is_same_v<P, SdlPlatform>;

  Monkey(P& p, Engine& e, MonkeyTally& tally) : platform(p), engine(e), t_(tally) {
    p.attach(*this);
  }

  void onIdle() override {
    engine.onIdle();
    drive();
  }
  void onTimer() override {
    engine.onTimer();
    drive();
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
  bool onCloseQuery() override {
    const int boxes = platform.messageBoxes();
    const bool allowed = engine.onCloseQuery();
    if (allowed && !finished_) {
      // A random key or click answered the close question (in the window Enter and the OK
      // button do), or the story closed the game: a player would start it again.
      if (engine.host.quitFlag || platform.messageBoxes() > boxes) {
        restart_ = true;
        t_.log.push_back(std::to_string(now()) + " (the game closed; started again)");
      } else {
        fail("the game closed without asking");
      }
    }
    return allowed;
  }
  void onDestroy() override {
    if (!finished_ && !restart_) fail("the game closed by itself");
    engine.onDestroy();
  }
  std::string dumpState() override { return engine.dumpState(); }

  // Empty when every check passed.
  const std::string& failure() const { return t_.failure; }
  int checksPassed() const { return t_.checks; }
  int actionsDone() const { return t_.actionsDone; }
  bool finished() const { return finished_; }
  // The game closed as a player can close it, with actions left to do.
  bool restart() const { return restart_ && !finished_; }

  P& platform;
  Engine& engine;

 private:
  enum class Phase { Burst, Settle, Close, Advance };

  uint32_t now() { return platform.ticks(); }
  int pick(int n) { return int(t_.rng() % uint64_t(n)); }

  void post(uint32_t delay, const std::string& line) {
    EventScriptResult r = parseEventScript("0 " + line);
    ASSERT_TRUE(r.error.empty()) << line << ": " << r.error;
    ScriptedEvent ev = r.events.front();
    ev.time = now() + delay;
    platform.postEvent(ev);
    t_.log.push_back(std::to_string(ev.time) + " " + line);
    if (t_.log.size() > 40) t_.log.pop_front();
    lastPost_ = std::max(lastPost_, ev.time);
    keepAlive(ev.time);
  }
  // A harmless event always waits well ahead, so a headless box or dialog that opens finds an
  // event to wait for, and the timer ticks that run this monkey go on meanwhile. (The window's
  // boxes wait on its clock by themselves.)
  void keepAlive(uint32_t after) {
    if constexpr (kWindow) return;
    if (int32_t(sentinel_ - std::max(after, now() + 200)) >= 0) return;
    sentinel_ = std::max(after, now()) + 500;
    ScriptedEvent ev;
    ev.time = sentinel_;
    ev.verb = EventVerb::Dump;
    ev.text = "/dev/null";
    platform.postEvent(ev);
  }
  // Everything posted so far has been delivered.
  bool idle() { return now() > lastPost_; }

  void fail(const std::string& why) {
    if (!t_.failure.empty()) return;
    std::ostringstream s;
    s << "seed " << t_.seed << ", after " << t_.actionsDone << " actions, " << t_.restarts
      << " new starts and " << t_.checks << " checks, at " << now() << " ms: " << why
      << "\n  script " << engine.scripts.run().loadedName.view() << " at "
      << engine.scripts.run().readPos << ", wait " << int(engine.wait.waitState) << ", choice "
      << int(engine.wait.choiceKind) << ", screen " << int(engine.host.screenMode) << ", box "
      << (platform.messageText().empty() ? "none" : "open") << ", dialog '" << platform.modalKind()
      << "', display " << int(platform.displayKind()) << "\n  flags: busy " << engine.host.busy
      << " effect " << engine.host.effectRunning << " transition " << engine.host.transitionRunning
      << " prompt " << int(engine.host.promptKind) << " band " << engine.host.modalBand << " popup "
      << engine.host.popupOpen << " skip " << int(engine.wait.skipMode) << " ticks "
      << engine.wait.waitTicks << " sleep " << engine.wait.sleepCounter << " voice "
      << engine.wait.voiceEndWait << " running " << engine.scripts.run().scriptRunning << " auto "
      << engine.vars.s(Sys::AutoLevel) << " debounce " << engine.host.debounce
      << "\n  last events:\n";
    for (const std::string& l : t_.log) s << "    " << l << "\n";
    t_.failure = s.str();
    stop();
  }

  void stop() {
    if (finished_) return;
    finished_ = true;
    post(1, "quit");
  }

  Progress progress() {
    const RunBuffer& run = engine.scripts.run();
    return {std::string(run.loadedName.view()), run.readPos, engine.script.stepState.linePos,
            int(engine.wait.waitState), int(engine.wait.choiceKind)};
  }

  bool questionShown() { return platform.messageText() == texts::kConfirmQuit; }
  bool modalOpen() { return !platform.messageText().empty() || !platform.modalKind().empty(); }

  // Answers what is open: the close question always with cancel (the run must go on), other
  // boxes and dialogs as `random` says.
  bool answerOpenModal(bool random) {
    if (!modalOpen()) return false;
    // One answer at a time: the last one is still on its way or not yet taken.
    if (now() <= answerDue_ || platform.pendingAnswers() > 0) return true;
    std::string answer = "cancel";
    if (!platform.messageText().empty()) {
      if (random && !questionShown() && pick(2) == 0) answer = "ok";
    } else if (platform.modalKind() == "name") {
      // The name entry closes only with a valid name: typed ones are tried now and then (some
      // refused), otherwise the one it shows is taken.
      static const char* const kNames[] = {"ok", "default", "text 春", "text abc",
                                           "text 春夏秋冬雪"};
      answer = random ? kNames[pick(int(std::size(kNames)))] : "ok";
    } else if (random) {
      static const char* const kReplies[] = {"load 1", "load 2",  "load 98",          "save 1",
                                             "save 2", "save 98", "delete 2",         "sort 1",
                                             "close",  "cancel",  "comment 1 monkey", "load 99"};
      answer = kReplies[pick(int(std::size(kReplies)))];
    }
    const uint32_t delay = uint32_t(1 + pick(random ? 400 : 50));
    answerDue_ = now() + delay;
    post(delay, "answer " + answer);
    return true;
  }

  void randomAction() {
    static const char* const kKeys[] = {"Enter", "Z",     "X",    "V",     "Backspace", "Space",
                                        "C",     "L",     "Q",    "S",     "W",         "Escape",
                                        "Tab",   "Shift", "Left", "Right", "Up",        "Down",
                                        "F1",    "F2",    "F5",   "F11",   "F12"};
    static const char* const kItems[] = {
        "StripQuit",  "StripConfig", "StripSave", "StripLoad",      "ReturnToTitle",
        "ExitGame",   "Exit",        "Auto",      "Skip",           "Log",
        "HideWindow", "ReplayVoice", "QuickLoad", "QuickSave",      "Load",
        "Save",       "Config",      "SceneSkip", "EndRecollection"};
    const int r = pick(100);
    const int roll = pick(10);
    const uint32_t delay = roll == 0   ? uint32_t(1 + pick(5))
                           : roll == 1 ? uint32_t(800 + pick(2500))
                                       : uint32_t(5 + pick(300));
    auto xy = [&] {
      // Choice rows, the message window and its buttons get more than their share.
      int x = pick(800), y = pick(600);
      const int where = pick(4);
      if (where == 0) x = 200 + pick(400), y = windowChoiceTop(2 + pick(2)) + pick(150);
      if (where == 1) x = 20 + pick(760), y = 412 + pick(176);
      return std::to_string(x) + " " + std::to_string(y);
    };
    if (kWindow && pick(100) < 5) {
      // What only the window has; its close box is the `close` below. F11 and Alt+Enter reach
      // the game as the keys F11 and Enter.
      if (pick(5) < 3) {
        post(delay,
             "resize " + std::to_string(300 + pick(1700)) + " " + std::to_string(200 + pick(1300)));
      } else {
        post(delay, "fullscreen");
      }
    } else if (r < 30)
      post(delay, "click " + xy());
    else if (r < 38)
      post(delay, "click " + xy() + " right");
    else if (r < 46)
      post(delay, "move " + xy());
    else if (r < 66)
      post(delay, std::string("key ") + kKeys[pick(int(std::size(kKeys)))]);
    else if (r < 70) {
      post(delay, "keydown Ctrl");
      post(delay + uint32_t(20 + pick(1500)), "keyup Ctrl");
    } else if (r < 76)
      post(delay, pick(3) == 0 ? "wheel -120" : "wheel 120");
    else if (r < 92)
      post(delay, std::string("menu ") + kItems[pick(int(std::size(kItems)))]);
    else if (r < 95)
      post(delay, "close");
    else
      post(delay + 500, "move " + xy());  // a pause
    ++t_.actionsDone;
  }

  // One step towards unblocking the story, as a player who wants to go on would try.
  void unblockingAction() {
    Engine& e = engine;
    // Below the top-left band, where the full-screen window shows its tool strip over the
    // picture and takes the clicks itself.
    if (e.host.promptKind != PromptKind::None) return post(10, "click 10 300 right");  // いいえ
    if (e.host.popupOpen) return post(10, "key Escape");
    if (e.host.screenMode == ScreenMode::WindowHidden) return post(10, "click 300 520");
    if (e.configScreen.isOpen()) {  // its way out that opens nothing else
      const DefinitionRect& r = e.definition.configDetailButton;
      return post(10, "click " + std::to_string((r[0] + r[2]) / 2) + " " +
                          std::to_string((r[1] + r[3]) / 2));
    }
    // The backlog and the page review close by a right click.
    if (e.host.backlogActive || e.host.screenMode == ScreenMode::PageReview)
      return post(10, "click 300 520 right");
    const ChoiceTable& c = e.script.choices;
    switch (e.wait.choiceKind) {
      case ChoiceKind::Window: {
        int x = 0, y = 0;
        windowChoicePointer(c.windowTop, 1, x, y);
        return post(10, "click " + std::to_string(x) + " " + std::to_string(y));
      }
      case ChoiceKind::FullScreenText:
      case ChoiceKind::ClickMap:
        for (int i = 1; i <= c.count; ++i) {
          const Choice& ch = c.entries[size_t(i)];
          if (ch.enabled && !ch.rect.empty())
            return post(10, "click " + std::to_string(ch.rect.x + ch.rect.w / 2) + " " +
                                std::to_string(ch.rect.y + ch.rect.h / 2));
          // A colour region is wherever the parts sheet has its colour: find a pixel of it.
          const Bitmap* sheet = e.scene.partsSheet();
          if (!ch.enabled || ch.regionKind != ClickRegionKind::ColourKey || !sheet) continue;
          for (int y = 0; y < sheet->height(); y += 4)
            for (int x = 0; x < sheet->width(); x += 4)
              if (sheet->pixel(x, y) == ch.keyColour)
                return post(10, "click " + std::to_string(x) + " " + std::to_string(y));
        }
        break;
      default:
        break;
    }
    // Also how skip mode ends without a held Ctrl to let go (the window passes on no release
    // of a key it never saw pressed).
    post(10, "click 300 520");
  }

  void drive() {
    if (driving_ || finished_) return;
    driving_ = true;
    keepAlive(now());
    const RunBuffer& run = engine.scripts.run();
    if (run.readPos > run.size)
      fail("the read position " + std::to_string(run.readPos) + " lies past the end of the " +
           std::to_string(run.size) + "-byte script");
    else
      step();
    driving_ = false;
  }

  void step() {
    switch (phase_) {
      case Phase::Burst:
        if (answerOpenModal(true)) return;
        if (!idle()) return;
        if (t_.burstLeft > 0 && t_.actionsLeft > 0) {
          --t_.burstLeft;
          --t_.actionsLeft;
          randomAction();
          return;
        }
        phase_ = Phase::Settle;
        phaseStart_ = now();
        return;
      case Phase::Settle:
        // Every box and dialog closed, every held key let go.
        if (answerOpenModal(false)) {
          if (now() - phaseStart_ > kCloseLimit) fail("a dialog or box does not close");
          return;
        }
        if (!idle()) return;
        phase_ = Phase::Close;
        phaseStart_ = now();
        boxesBefore_ = platform.messageBoxes();
        post(10, "keyup Ctrl");
        return;
      case Phase::Close:
        if (questionShown()) {
          closeAnswered_ = true;
          answerOpenModal(false);
          return;
        }
        if (modalOpen()) {
          answerOpenModal(false);
          return;
        }
        if (closeAnswered_) {
          closeAnswered_ = false;
          phase_ = Phase::Advance;
          phaseStart_ = now();
          before_ = progress();
          return;
        }
        if (now() - phaseStart_ > kCloseLimit)
          return fail("a close request was not answered within " + std::to_string(kCloseLimit) +
                      " ms");
        if (idle()) post(250, "close");
        return;
      case Phase::Advance:
        if (answerOpenModal(false)) return;
        if (!(progress() == before_)) {
          ++t_.checks;
          if (t_.actionsLeft <= 0) return stop();
          phase_ = Phase::Burst;
          t_.burstLeft = kBurst;
          return;
        }
        if (now() - phaseStart_ > kAdvanceLimit)
          return fail("clicks did not move the story on within " + std::to_string(kAdvanceLimit) +
                      " ms");
        if (idle()) {
          post(300, "move 5 300");  // a pause, then one try
          unblockingAction();
        }
        return;
    }
  }

  MonkeyTally& t_;
  Phase phase_ = Phase::Burst;
  uint32_t phaseStart_ = 0;
  uint32_t answerDue_ = 0;
  uint32_t lastPost_ = 0;
  uint32_t sentinel_ = 0;
  int boxesBefore_ = 0;
  bool closeAnswered_ = false;
  bool driving_ = false;
  bool finished_ = false;
  bool restart_ = false;
  Progress before_;
};

struct MonkeyResult {
  std::string failure;
  int actions = 0, checks = 0, restarts = 0;
  uint64_t virtualMs = 0;
};

// Plays `actions` random actions with the seed on platforms from `open`, starting the game
// again whenever it was closed as a player can close it. Saves and settings stay from one start to
// the next.
template <typename P, typename Open>
MonkeyResult playDemo(Open open, uint64_t seed, int actions) {
  TempDir dir;
  EngineOptions eo;
  eo.gameDir = demoDir();
  eo.saveDir = dir / "save";
  eo.settingsFile = dir / "settings.ini";
  MonkeyTally tally(seed, actions);
  MonkeyResult r;
  setLogHook([](LogLevel, const std::string&) {});  // the monkey makes the game complain a lot
  for (;;) {
    std::unique_ptr<P> platform = open();
    if (!platform) {
      r.failure = "the window did not open";
      break;
    }
    Engine engine(*platform, eo);
    Monkey<P> monkey(*platform, engine, tally);
    const bool started = engine.startUp();
    if (started) platform->run();
    r.virtualMs += platform->ticks();
    if (!started) {
      r.failure = "the demo did not start";
      break;
    }
    if (monkey.restart()) {
      ++tally.restarts;
      continue;
    }
    r.failure = tally.failure;
    if (r.failure.empty() && !monkey.finished()) r.failure = "the run ended before the monkey did";
    break;
  }
  setLogHook(nullptr);
  r.actions = tally.actionsDone;
  r.checks = tally.checks;
  r.restarts = tally.restarts;
  return r;
}

MonkeyResult runMonkey(uint64_t seed, int actions) {
  auto open = [] {
    HeadlessOptions o;
    o.until = 0xFFFFFFF0u;  // the monkey ends the run
    return std::make_unique<HeadlessPlatform>(std::move(o));
  };
  return playDemo<HeadlessPlatform>(open, seed, actions);
}

// The real window on SDL's dummy video driver, on a virtual clock: the same game at any speed
// of the machine, and the same run again for the same seed.
MonkeyResult runWindowMonkey(uint64_t seed, int actions) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  VirtualTime time;
  auto open = [&] {
    SdlOptions o;
    o.time = &time;
    o.scale = 1;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::open(o);
    if (platform)
      platform->setDialogView(std::string(kSaveLoadListKind), std::make_unique<SaveLoadView>());
    return platform;
  };
  return playDemo<SdlPlatform>(open, seed, actions);
}

// The seeds of one run, each replayable alone.
void runSeeds(MonkeyResult (*run)(uint64_t, int), const char* name, uint64_t defaultSeeds,
              int defaultActions) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  const uint64_t first = envNumber("ZORVEL_MONKEY_SEED", 1);
  const uint64_t seeds = envNumber("ZORVEL_MONKEY_SEEDS", defaultSeeds);
  const int actions = int(envNumber("ZORVEL_MONKEY_ACTIONS", uint64_t(defaultActions)));
  int total = 0, checks = 0, restarts = 0;
  uint64_t virtualMs = 0;
  for (uint64_t seed = first; seed < first + seeds; ++seed) {
    MonkeyResult r = run(seed, actions);
    EXPECT_EQ(r.failure, "") << "replay with ZORVEL_MONKEY_SEED=" << seed
                             << " ZORVEL_MONKEY_SEEDS=1 ZORVEL_MONKEY_ACTIONS=" << actions;
    total += r.actions;
    checks += r.checks;
    restarts += r.restarts;
    virtualMs += r.virtualMs;
    // Every burst was followed by a check that passed, but for those a close cut short.
    if (r.failure.empty()) {
      EXPECT_GE(r.checks, r.actions / kBurst - r.restarts) << "seed " << seed;
    }
  }
  std::printf(
      "monkey (%s): %d actions, %d liveness checks, %d new starts after a close, %.1f "
      "virtual minutes\n",
      name, total, checks, restarts, double(virtualMs) / 60000.0);
}

// Found by the monkey: a load started while a chosen row blinks ran inside the choice, which then
// jumped to the chosen block's offset in the script the load had brought in (here past its end,
// where the story stood still with every flag clear). The load must wait for the choice.
TEST(MonkeyFinds, ALoadDuringTheBlinkOfAChosenRowIsRefused) {
  TempDir dir;
  GameBuilder()
      .script("_config", basicConfig())
      .script("main",
              "!S000=0;S028=1\n*select\n{one\n!V001=1\n*chain second\n{two\n!V001=2\n"
              "*chain second\n}\n")
      .script("second", "!V005=V005+1\nin second\n\\\n!V006=1\n\\\n")
      .write(dir / "game");
  const int row1 = windowChoiceTop(2) + 25, row2 = windowChoiceTop(2) + 75;
  HeadlessRunOptions o;
  o.saveDir = dir / "save";
  // Slot 1: the first page of "second", reached by the first row.
  o.events = "1000 click 400 " + std::to_string(row1) +
             "\n3000 key S\n3010 answer save 1\n3020 answer close\n";
  o.until = 4000;
  runHeadless(dir / "game", o);
  ASSERT_TRUE(fs::exists(dir / "save" / "save" / "save01.dat"));

  for (const char* opener : {"key L", "menu StripLoad", "menu Load"}) {
    SCOPED_TRACE(opener);
    o.events = "1000 click 400 " + std::to_string(row2) + "\n1150 " + opener +
               "\n1160 answer load 1\n1170 answer close\n";
    o.until = 4000;
    HeadlessRun r = runHeadless(dir / "game", o);
    Engine& e = *r.engine;
    EXPECT_EQ(e.vars.v(1), 2);  // the second row's block ran
    EXPECT_EQ(std::string(e.scripts.run().loadedName.view()), "second");
    EXPECT_LE(e.scripts.run().readPos, e.scripts.run().size);
    EXPECT_EQ(e.wait.waitState, WaitState::PageEnd);  // at the first page of "second"
    EXPECT_FALSE(e.host.busy);
  }
}

// From the audit of the flags: a prompt taken away by the script's click-to-title mode (S056 = 56)
// left the commands frozen for good; a notice shown over a prompt unfroze them under it.
TEST(FlagAudit, PromptsAndNoticesLeaveTheCommandsFrozenExactlyWhileABandIsUp) {
  TempDir dir;
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "!S000=0;S028=1\n!S056=56\npage\n\\\n")
      .script("STITLE", "title\n\\\n")
      .write(dir / "game");
  HeadlessRunOptions o;
  o.saveDir = dir / "save";
  o.events = "500 menu ReturnToTitle\n800 click 400 300\n";
  o.until = 1500;
  HeadlessRun r = runHeadless(dir / "game", o);
  EXPECT_EQ(std::string(r.engine->scripts.run().loadedName.view()), "STITLE");
  EXPECT_FALSE(r.engine->host.modalBand);
  EXPECT_TRUE(r.platform->menuItem(MenuItem::QuickSave).enabled);

  // A quick save's notice while the quick-load prompt is up: the prompt still freezes them.
  o.events = "500 menu QuickLoad\n";
  o.until = 800;
  HeadlessRun prompt = runHeadless(dir / "game", o);
  ASSERT_EQ(prompt.engine->host.promptKind, PromptKind::QuickLoad);
  prompt.engine->saves.quickSave();
  EXPECT_TRUE(prompt.engine->host.modalBand);
  EXPECT_FALSE(prompt.platform->menuItem(MenuItem::QuickSave).enabled);
}

TEST(Monkey, TheDemoStaysAliveUnderRandomInput) { runSeeds(runMonkey, "headless", 2, 400); }

TEST(Monkey, TheDemoStaysAliveInTheWindowUnderRandomInput) {
  runSeeds(runWindowMonkey, "window", 1, 200);
}

}  // namespace
}  // namespace zorvel::test
