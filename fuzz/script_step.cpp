// The script step over arbitrary script bytes: the bytes become the running script of one engine
// (built once per process on the headless platform, its script state reset for every input) and
// the step runs a bounded number of times, with every wait and choice released between steps so
// that as much of the script as possible is executed.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "formats/archive_writer.h"
#include "formats/script_text.h"
#include "host/engine.h"
#include "platform/headless/headless_platform.h"

namespace {

using namespace zorvel;

constexpr int kSteps = 24;
// One input must cost little, or the fuzzer sees a few inputs a second: each step of it yields
// after far fewer lines, far less clock and far fewer flushes than the game allows (the yields
// themselves stay covered; they are only reached sooner), and the input stops when it has spent
// twice what one step may. Transitions and effects move the virtual clock and cost full-screen
// work per frame, so most inputs play as a player who holds the skip key with fast graphics on
// (transitions are cuts, window fades are skipped); one in eight, chosen by its size so that a
// saved input replays the same way, plays them frame by frame. The headless platform keeps no
// copy of the presented frames (nothing here looks at them); the engine still draws every frame.
constexpr ScriptEngine::StepBounds kBounds = {2000, 100, 12};
constexpr uint32_t kClockBudgetMs = 2 * kBounds.ms;
constexpr uint64_t kLineBudget = 2 * uint64_t(kBounds.lines);
// Every flush redraws and copies the whole picture area several times, which under the sanitizers
// is most of an input's cost: a loop of instant transitions reaches the step's flush bound in every
// one of its steps, so the input as a whole gets the same twice-a-step budget as lines and clock.
constexpr uint64_t kFlushBudget = 2 * kBounds.flushes;
// A command that runs on inside one step (sprites gliding over millions of frames, say) is
// played as by a player who starts clicking once the input's clock budget is spent, every 50 ms
// for ten seconds: a click taken by something else (a wait the same step reaches first) leaves
// the next one for the command. Where a click cuts the command short, the input ends; where
// nothing can, the hang stays a finding.
constexpr uint32_t kPlayerClicksAfterMs = kClockBudgetMs;
constexpr uint32_t kPlayerClickEveryMs = 50;
constexpr int kPlayerClicks = 200;

struct Harness {
  std::filesystem::path dir;
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<Engine> engine;
};

Harness* harness = nullptr;

Bytes stored(const std::string& text) {
  CompiledScript c = compileScriptText(text);
  return negateBytes(c.bytes);
}

// A small game for the scripts the fuzzed one may call, chain to or read.
void makeGame(const std::filesystem::path& dir) {
  std::vector<ArchiveFileEntry> entries = {
      {"main", stored("text\n")},
      {"sub", stored(":a\n!V001=1\n@end\n:b\n@call sub:a\n")},
      {"map",
       stored(":M\n3\nA,0,0,100,100\n*B,100,100,200,200\n$f00,1\n:N\n1\n#C,1,2,3,4,5,6,7,8\n")},
  };
  ArchiveWriteResult archive = writeArchive(ArchiveLayout::Script, entries);
  std::filesystem::create_directories(dir);
  if (!archive.bytes || !writeFileAtomic(dir / "zr_data.zrv", *archive.bytes)) std::abort();
}

void resetScriptState(Engine& e) {
  e.vars.clearForStartUp();
  e.vars.setInitialSystemValues();
  e.scripts.callStack().clear();
  e.scripts.callStack().currentFrame.set("main");
  e.script.stepState = StepState{};
  e.script.choices = ChoiceTable{};
  e.script.flow.replayKind = ReplayKind::None;
  e.wait = WaitStatus{};
  e.host.screenMode = ScreenMode::Game;
  e.host.busy = false;
  e.host.quitFlag = false;
}

void releaseEverything(Engine& e, bool skipping) {
  WaitStatus& w = e.wait;
  if (skipping) w.skipMode = SkipMode::On;
  w.waitTicks = 0;
  w.sleepCounter = 0;
  w.voiceEndWait = false;
  if (w.waitState != WaitState::None) e.script.releaseWait();
  if (w.choiceKind != ChoiceKind::None) {
    // Take the first choice when there is one, else give up on the construct.
    ChoiceTable& t = e.script.choices;
    if (t.count > 0 && w.choiceKind != ChoiceKind::SelectionTree) {
      t.hovered = 1;
      e.script.chooseHovered();
    }
    w.choiceKind = ChoiceKind::None;
  }
  e.host.screenMode = ScreenMode::Game;
  e.host.busy = false;
}

}  // namespace

// The font library keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setLogLevel(LogLevel::Error);
  harness = new Harness;
  // The engine syncs system data and the backlog to disk as it runs, and every durable write
  // waits for fsync: on a memory file system that wait is nothing, and the same writes are made.
  std::error_code ec;
  const bool memory = std::filesystem::is_directory("/dev/shm", ec);
  std::string pattern = std::string(memory ? "/dev/shm" : "/tmp") + "/zorvel-fuzz-step-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  harness->dir = pattern;
  makeGame(harness->dir / "game");
  HeadlessOptions headless;
  headless.keepFrames = false;
  harness->platform = std::make_unique<HeadlessPlatform>(headless);
  EngineOptions options;
  options.gameDir = harness->dir / "game";
  options.saveDir = harness->dir / "save";
  options.settingsFile = harness->dir / "settings.ini";
  harness->engine = std::make_unique<Engine>(*harness->platform, options);
  harness->engine->startUp();
  harness->engine->host.firstIdle = false;
  harness->engine->script.bounds = kBounds;
  harness->engine->startScript();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& e = *harness->engine;
  resetScriptState(e);
  const bool skipping = size % 8 != 0;
  e.settings.fastGraphics = skipping ? 1 : 0;
  if (skipping) e.wait.skipMode = SkipMode::On;
  RunBuffer& run = e.scripts.run();
  const size_t n = std::min<size_t>(size, kScriptBufferSize);
  std::copy(data, data + n, run.data.begin());
  run.size = uint32_t(n);
  run.readPos = 0;
  run.lineStart = 0;
  run.needNewLine = true;
  run.scriptRunning = true;
  run.loadedName.set("fuzz");
  const uint32_t started = e.platform.ticks();
  // A game that quit closed the window, and a closed window delivers no timer tick or click
  // again: every later input would run without either.
  harness->platform->reopen();
  harness->platform->dropEvents();
  ScriptedEvent click;
  click.verb = EventVerb::Click;
  click.x = 400;
  click.y = 300;
  for (int k = 0; k < kPlayerClicks; ++k) {
    click.time = started + kPlayerClicksAfterMs + uint32_t(k) * kPlayerClickEveryMs;
    harness->platform->postEvent(click);
  }
  const uint64_t linesBefore = e.script.linesRead();
  const uint64_t flushesBefore = e.layers.flushes;
  for (int i = 0; i < kSteps && e.platform.ticks() - started < kClockBudgetMs &&
                  e.script.linesRead() - linesBefore < kLineBudget &&
                  e.layers.flushes - flushesBefore < kFlushBudget;
       ++i) {
    e.script.step();
    releaseEverything(e, skipping);
    if (e.scripts.scriptEnded() && e.scripts.callStack().depth == 0) break;
    if (e.scripts.callStack().depth < 0 || e.scripts.callStack().depth > CallStack::kMaxDepth)
      __builtin_trap();
    if (e.script.stepState.linePos >= kLineBufferSize) __builtin_trap();
  }
  return 0;
}
