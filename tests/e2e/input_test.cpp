// Input on the virtual clock: clicks and keys against text, waits, skip and auto mode, the
// settings that rearrange them, the pacing of the idle pass, and the rules for character keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "e2e/e2e_support.h"
#include "host/input_rules.h"

namespace zorvel::test {
namespace {

// A loop that waits for a click on every turn and counts its turns in V001: it only moves on
// while something passes the waits (skip mode, auto mode).
const char* kWaitLoop = ":l\n!V001=V001+1\n\\\n@go l\n";

class InputGame : public ::testing::Test {
 protected:
  void makeGame(const std::string& main,
                const std::vector<std::pair<std::string, int>>& settings = {}) {
    GameBuilder().script("_config", basicConfig()).script("main", main).write(dir / "game");
    SettingsStore store(dir / "settings.ini");
    for (const auto& [name, value] : settings)
      ASSERT_TRUE(store.writeInt("Software\\ZorvelTest", "e2e", name, value));
  }
  HeadlessRun run(const std::string& events, std::optional<uint32_t> until = {}) {
    return runHeadless(dir / "game", {.events = events, .until = until});
  }
  std::string dumpAt(int ms, const std::string& name) {
    return std::to_string(ms) + " dump " + (dir / (name + ".json")).string() + "\n";
  }
  std::string dump(const std::string& name) {
    auto bytes = readFile(dir / (name + ".json"));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // V, S or another integer array of a dump, element i.
  int value(const std::string& name, const std::string& bank, int i) {
    const std::string json = dump(name);
    size_t at = json.find("\"" + bank + "\":[");
    if (at == std::string::npos) return -9999;
    at += bank.size() + 4;
    for (int k = 0; k < i; ++k) at = json.find(',', at) + 1;
    return std::stoi(json.substr(at));
  }
  int waitState(const std::string& name) {
    const std::string json = dump(name);
    return std::stoi(json.substr(json.find("\"wait\":{\"state\":") + 16));
  }

  TempDir dir;
};

TEST_F(InputGame, AClickCompletesTheAppearingPageAndASecondReleasesIt) {
  makeGame(std::string("!V001=1\n") + std::string(52, 'a') + "\n\\\n!V002=1\n\\\n");
  // Without a click the line is still appearing at 300 ms (one character per 20 ms pass).
  run(dumpAt(300, "plain"));
  EXPECT_EQ(waitState("plain"), 0);

  HeadlessRun r =
      run("200 click 10 10\n" + dumpAt(300, "after1") + "400 key Enter\n" + dumpAt(500, "after2"));
  EXPECT_EQ(waitState("after1"), 1);  // the whole line was shown and the page waits
  EXPECT_EQ(value("after1", "V", 2), 0);
  EXPECT_EQ(value("after2", "V", 2), 1);  // Enter clicked the page away
  EXPECT_EQ(waitState("after2"), 1);
}

TEST_F(InputGame, RightClickStartsSkipModeWhenRcModeIs2AndAClickStopsIt) {
  makeGame(kWaitLoop, {{"RC_MODE", 2}});
  HeadlessRun r = run(dumpAt(200, "a") + "300 click 10 10 right\n" + dumpAt(700, "b") +
                      "800 click 10 10\n" + dumpAt(900, "c") + dumpAt(1500, "d"));
  EXPECT_EQ(value("a", "V", 1), 1);
  EXPECT_GT(value("b", "V", 1), 10);  // one turn per pass while skipping
  EXPECT_EQ(value("b", "S", 60), 2);
  EXPECT_EQ(value("c", "V", 1), value("d", "V", 1));
  EXPECT_EQ(r.engine->wait.skipMode, SkipMode::Off);
  EXPECT_EQ(r.engine->vars.s(60), 0);
}

TEST_F(InputGame, WithCsSwapShiftSkipsWhileHeldAndCtrlTogglesAutoMode) {
  makeGame(kWaitLoop, {{"CS_SWAP", 1}});
  HeadlessRun r = run("200 keydown Shift\n" + dumpAt(600, "a") + "700 keyup Shift\n" +
                      dumpAt(800, "b") + dumpAt(1200, "c") + "1300 key Ctrl\n" + dumpAt(1400, "d"));
  EXPECT_GT(value("a", "V", 1), 10);
  EXPECT_EQ(value("b", "V", 1), value("c", "V", 1));
  EXPECT_EQ(value("c", "S", 26), 0);
  EXPECT_EQ(value("d", "S", 26), 5);  // auto mode at the last level
  EXPECT_EQ(r.engine->wait.skipMode, SkipMode::Off);

  // Without the swap Shift is the auto-mode key.
  makeGame(kWaitLoop, {{"CS_SWAP", 0}});
  HeadlessRun plain = run("200 key Shift\n" + dumpAt(300, "e"));
  EXPECT_EQ(value("e", "S", 26), 5);
}

TEST_F(InputGame, AutoModeWaitsOutThePageByItself) {
  makeGame(std::string("!S026=16\nab\n\\\n!V001=1\n\\\n"));
  // The wait after "ab" lasts 2 / 12 + 2·16 + 2 = 34 ticks of 55 ms.
  HeadlessRun r = run(dumpAt(1500, "early") + dumpAt(2500, "late"));
  EXPECT_EQ(value("early", "V", 1), 0);
  EXPECT_EQ(value("late", "V", 1), 1);
}

TEST_F(InputGame, AutoModePacesEveryPassThatRunsAStep) {
  // After the first pass (which loads the script, 20 ms) every pass shows one character and is
  // paced to 4·L + 15 ms.
  for (auto [level, pace] : {std::pair{16, 79}, std::pair{1, 19}}) {
    makeGame("!S026=" + std::to_string(level) + "\n" + std::string(60, 'a') + "\n");
    HeadlessRun r = run("", uint32_t(20 + 10 * pace));
    EXPECT_EQ(r.engine->host.idlePasses, 11u) << "level " << level;
    EXPECT_EQ(r.engine->script.stepState.linePos, 10u) << "level " << level;
  }
  // Without auto mode the plain 20 ms pace holds.
  makeGame(std::string(60, 'a') + "\n");
  HeadlessRun r = run("", 20 + 10 * 20);
  EXPECT_EQ(r.engine->host.idlePasses, 11u);
}

TEST_F(InputGame, AClickEndsASleepAndSetsS019) {
  makeGame("@sleep 3000\n!V001=S019\n\\\n@sleep 300\n!V002=1\n\\\n");
  HeadlessRun r = run("500 click 10 10\n" + dumpAt(600, "a") + "700 click 10 10\n" +
                      dumpAt(900, "b") + dumpAt(1000, "c"));
  EXPECT_EQ(value("a", "V", 1), 1);  // cut short after 500 ms of the 100 passes
  EXPECT_EQ(value("b", "V", 2), 0);  // 300 / 30 = 10 passes from about 700 ms
  EXPECT_EQ(value("c", "V", 2), 1);
}

TEST(InputRules, CharacterKeys) {
  KeyContext game;
  game.saveLoadPermission = 0;
  KeyContext loadOnly = game;
  loadOnly.saveLoadPermission = 1;
  KeyContext neither = game;
  neither.saveLoadPermission = 2;
  KeyContext busy = game;
  busy.busy = true;
  KeyContext prompt = game;
  prompt.promptShown = true;
  KeyContext backlog = game;
  backlog.backlogActive = true;
  KeyContext animated = game;
  animated.backgroundAnimation = true;
  KeyContext hidden = game;
  hidden.screenMode = ScreenMode::WindowHidden;
  struct Case {
    Key key;
    const KeyContext* context;
    KeyAction action;
  };
  const Case cases[] = {
      {Key::S, &game, KeyAction::OpenSaveList},
      {Key::S, &loadOnly, KeyAction::None},          // S000 = 1: no saving…
      {Key::L, &loadOnly, KeyAction::OpenLoadList},  // …but loading
      {Key::L, &neither, KeyAction::None},
      {Key::Q, &game, KeyAction::QuickSave},
      {Key::Q, &loadOnly, KeyAction::None},
      {Key::L, &animated, KeyAction::None},
      {Key::S, &busy, KeyAction::None},
      {Key::Enter, &busy, KeyAction::LeftClick},  // clicks reach the running command
      {Key::Z, &game, KeyAction::LeftClick},
      {Key::X, &busy, KeyAction::RightClick},
      {Key::V, &busy, KeyAction::ReplayVoice},
      {Key::V, &prompt, KeyAction::None},
      {Key::Enter, &prompt, KeyAction::LeftClick},  // answers the question
      {Key::Space, &prompt, KeyAction::None},
      {Key::Backspace, &backlog, KeyAction::CloseBacklog},
      {Key::Enter, &backlog, KeyAction::None},
      {Key::Backspace, &game, KeyAction::OpenBacklog},
      {Key::Space, &game, KeyAction::ToggleAuto},
      {Key::C, &game, KeyAction::OpenConfig},
      {Key::W, &game, KeyAction::HideWindow},
      {Key::W, &hidden, KeyAction::ShowWindow},
      {Key::Escape, &game, KeyAction::PopupClosed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(characterKeyAction(c.key, *c.context), c.action) << keyName(c.key);
  EXPECT_FALSE(isCharacterKey(Key::Tab));
  EXPECT_FALSE(isCharacterKey(Key::F5));
  EXPECT_EQ(swapModifiers(Key::Shift, 1), Key::Ctrl);
  EXPECT_EQ(swapModifiers(Key::Ctrl, 1), Key::Shift);
  EXPECT_EQ(swapModifiers(Key::Shift, 0), Key::Shift);
}

TEST_F(InputGame, SaveKeyWithSavingForbiddenLeavesTheGameAsItIs) {
  makeGame("!S000=1\n\\\n");
  HeadlessRun r = run(dumpAt(100, "a") + "150 key S\n" + dumpAt(200, "b"));
  std::string a = dump("a"), b = dump("b");
  a.erase(0, a.find(','));  // everything but the time
  b.erase(0, b.find(','));
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace zorvel::test
