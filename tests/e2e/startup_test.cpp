// Start-up and shut-down of a whole game: the single-instance guard, the missing-archive message,
// the game definition and settings at start-up, and the headless run on its virtual clock.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "base/files.h"
#include "base/sjis.h"
#include "e2e/e2e_support.h"
#include "formats/system_data.h"
#include "graphics/scene_control.h"
#include "host/single_instance.h"

namespace zorvel::test {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path game() const { return dir / "game"; }
  // Child processes get their own lock, settings and data folders.
  std::vector<std::string> env() const {
    return {"XDG_RUNTIME_DIR=" + dir.path().string(),
            "XDG_CONFIG_HOME=" + (dir / "config").string(),
            "XDG_DATA_HOME=" + (dir / "data").string(), "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy"};
  }
  void writeEvents(const std::string& text) {
    std::string path = (dir / "events.txt").string();
    ASSERT_TRUE(writeFileAtomic(
        path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }
};

TEST_F(StartupTest, ReadsTheDefinitionAndSettingsAndLoadsMain) {
  GameBuilder().script("_config", basicConfig()).script("MAIN", "テキスト\n").write(game());
  HeadlessRun run = runHeadless(game(), {.events = "100 dump " + (dir / "d.json").string() + "\n"});
  Engine& e = *run.engine;
  EXPECT_EQ(sjisToUtf8(run.platform->caption()), "テスト");
  // The script was asked for as "main" and found as "MAIN"; the loaded name keeps the request.
  EXPECT_EQ(e.scripts.run().loadedName.view(), "main");
  EXPECT_TRUE(e.scripts.run().scriptRunning);
  EXPECT_EQ(e.vars.s(0), 3);  // initial system values
  EXPECT_EQ(e.vars.s(27), 5);
  EXPECT_EQ(e.vars.s(6), 0);  // player names are the defaults
  EXPECT_EQ(sjisToUtf8(e.vars.string(0)), "湊");
  EXPECT_EQ(sjisToUtf8(e.vars.string(1)), "ミナト");
  EXPECT_EQ(e.settings.fontSize, 19);
  EXPECT_EQ(e.settings.effectVolume, -300);  // the definition supplies the volume defaults
  auto dump = readFile(dir / "d.json");
  ASSERT_TRUE(dump);
  std::string text(dump->begin(), dump->end());
  // By then the first line ("テキスト", 8 bytes and its NUL) is being shown.
  EXPECT_NE(text.find("\"script\":{\"name\":\"main\",\"pos\":9,\"depth\":0}"), std::string::npos)
      << text;
  // A game this small lacks the system pictures (noted, and allowed); nothing else may warn.
  for (const std::string& w : run.warnings) EXPECT_EQ(w.rfind("the game has no", 0), 0u) << w;
}

TEST_F(StartupTest, SpritePositionsStartAtTheirDefaultsAndGameinitResetsThem) {
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "!S080=7;S095=-3\n*gameinit\n")
      .write(game());
  VariableBanks expected;
  writeDefaultSpritePositions(expected);
  ASSERT_NE(expected.s(80), 0);  // the defaults are real positions, not zeros
  HeadlessRun run = runHeadless(game(), {.until = 2000});
  for (int i = 80; i <= 99; ++i) EXPECT_EQ(run.engine->vars.s(i), expected.s(i)) << "S0" << i;
}

TEST_F(StartupTest, ChangedPlayerNameSetsS006) {
  GameBuilder().script("_config", basicConfig()).script("main", "x\n").write(game());
  {
    SettingsStore store(dir / "settings.ini");
    ASSERT_TRUE(store.writeText("Software\\ZorvelTest", "e2e", "PlayerName", "tester"));
  }
  HeadlessRun run = runHeadless(game(), {});
  EXPECT_EQ(run.engine->vars.s(6), 1);
  EXPECT_EQ(run.engine->vars.string(0), "tester");
}

TEST_F(StartupTest, InvalidIntegerInTheDefinitionStopsWithAMessageNamingIt) {
  GameBuilder()
      .script("_config", "TITLE:t\nFONT_SIZE:2x\nEND\n")
      .script("main", "x\n")
      .write(game());
  HeadlessRun run = runHeadless(game(), {.until = 1000});
  EXPECT_TRUE(run.engine->host.quitFlag);
  EXPECT_FALSE(run.engine->scripts.run().scriptRunning);  // "main" never started
  ASSERT_FALSE(run.warnings.empty());
  EXPECT_NE(run.warnings.front().find("FONT_SIZE"), std::string::npos) << run.warnings.front();
  EXPECT_NE(run.warnings.front().find("2x"), std::string::npos);
}

// Game data that is missing, empty or damaged past use: the error box (answered here by the
// events file), the engine closes by itself before anything runs, and the exit status says so.
TEST_F(StartupTest, MissingOrUnusableGameDataShowsTheMessageAndExitsWithAFailure) {
  GameBuilder().script("_config", basicConfig()).script("main", "x\n").write(dir / "good");
  const Bytes good = *readFile(dir / "good" / "zr_data.zrv");
  Bytes lying = good;
  storeU32(lying.data(), 0x7FFFFFFF);  // an entry count the file cannot hold
  Bytes garbage(300);
  uint32_t x = 99;
  for (uint8_t& b : garbage) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  const std::pair<const char*, std::optional<Bytes>> cases[] = {
      {"missing", std::nullopt},
      {"empty", Bytes{}},
      {"cut header", Bytes(good.begin(), good.begin() + 3)},
      {"lying count", lying},
      {"garbage", garbage},
  };
  const std::string dumpPath = (dir / "d.json").string();
  writeEvents("0 answer ok\n5000 dump " + dumpPath + "\n");
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(game());
    std::filesystem::create_directories(game());
    if (bytes) {
      ASSERT_TRUE(writeFileAtomic(game() / "zr_data.zrv", *bytes));
    }
    ProcessResult r =
        runProgram("zorvel",
                   {"--headless", "--log", "info", "--events", (dir / "events.txt").string(),
                    "--until", "8000", game().string()},
                   env());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("message box \"Error!\": ゲームデータを読み込めません。"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("no scripted answer"), std::string::npos) << r.err;  // the events' answer
    EXPECT_FALSE(std::filesystem::exists(dumpPath));  // closed before the dump was due
    std::filesystem::remove(dumpPath);
  }
}

TEST_F(StartupTest, SecondWindowExitsAtOnceWithStatusOneButHeadlessRunsStart) {
  GameBuilder().script("_config", basicConfig()).script("main", "x\n").write(game());
  // Hold the guard as a first copy would (same runtime directory as the child's).
  const char* old = getenv("XDG_RUNTIME_DIR");
  std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  SingleInstanceGuard first;
  bool held = first.acquire();
  if (old)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(held);
  writeEvents("300 quit\n");
  const std::string events = (dir / "events.txt").string();
  ProcessResult r = runProgram("zorvel", {"--events", events, game().string()}, env());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("already running"), std::string::npos) << r.err;
  // A headless run is an author's tool, not a second game: it plays while the window is open.
  ProcessResult tool =
      runProgram("zorvel", {"--headless", "--until", "100", game().string()}, env());
  EXPECT_EQ(tool.exitCode, 0) << tool.err;
  EXPECT_EQ(tool.err.find("already running"), std::string::npos) << tool.err;
  first.release();
  ProcessResult again = runProgram("zorvel", {"--events", events, game().string()}, env());
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST_F(StartupTest, SavesGoToTheUsersDataFolderUnlessTheGameDirectoryHoldsSome) {
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "!S000=0;S028=1;E005=1\nテキスト\n\\\n")
      .write(game());
  writeEvents("1000 key Q\n2000 quit\n");
  const std::filesystem::path data = dir / "data" / "zorvel" / "e2e";  // the GAME_ID
  auto play = [&](std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--events", (dir / "events.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(game().string());
    ProcessResult r = runProgram("zorvel", args, env());
    EXPECT_EQ(r.exitCode, 0) << r.err;
  };
  // E005 from the run, merged with whatever the stored file held.
  auto eFlags = [](const std::filesystem::path& file) -> int {
    auto bytes = readFile(file);
    if (!bytes) return -1;
    auto parsed = parseSystemDataFile(*bytes);
    return parsed.data ? parsed.data->eFlags[0] : -2;
  };
  namespace fs = std::filesystem;

  // First play: nothing is kept beside the archives (a build folder or a read-only install).
  play();
  EXPECT_EQ(eFlags(data / "save0.dat"), 0x20);
  EXPECT_TRUE(fs::exists(data / "kaiso.dat"));
  EXPECT_TRUE(fs::exists(data / "save" / "save99.dat"));  // the quick save
  EXPECT_FALSE(fs::exists(game() / "save0.dat"));
  EXPECT_FALSE(fs::exists(game() / "save"));

  // Saves copied in beside the archives are used there; the data folder is not touched.
  fs::remove_all(dir / "data");
  SystemData copied;
  copied.eFlags[0] = 0x01;  // E000
  ASSERT_TRUE(writeFileAtomic(game() / "save0.dat", writeSystemDataFile(copied)));
  play();
  EXPECT_EQ(eFlags(game() / "save0.dat"), 0x21);
  EXPECT_TRUE(fs::exists(game() / "save" / "save99.dat"));
  EXPECT_FALSE(fs::exists(dir / "data"));

  // --save-dir puts them where it says, laid out the same way.
  play({"--save-dir", (dir / "chosen").string()});
  EXPECT_EQ(eFlags(dir / "chosen" / "save0.dat"), 0x20);
  EXPECT_TRUE(fs::exists(dir / "chosen" / "save" / "save99.dat"));
  EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(StartupTest, TenVirtualMinutesRunOnTheVirtualClock) {
  GameBuilder().script("_config", basicConfig()).script("main", "x\n").write(game());
  std::string dumpPath = (dir / "late.json").string();
  writeEvents("# wait ten minutes, then look\n600000 dump " + dumpPath + "\n");
  ProcessResult r = runProgram(
      "zorvel", {"--headless", "--events", (dir / "events.txt").string(), game().string()}, env());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  auto dump = readFile(dumpPath);
  ASSERT_TRUE(dump) << r.err;
  std::string text(dump->begin(), dump->end());
  EXPECT_EQ(text.rfind("{\"time\":600", 0), 0u) << text.substr(0, 40);
  RecordProperty("wall_seconds", std::to_string(r.seconds));
}

TEST_F(StartupTest, BadEventsFileIsRefusedWithItsLine) {
  GameBuilder().script("_config", basicConfig()).script("main", "x\n").write(game());
  writeEvents("0 move 1 2\n10 jump\n");
  ProcessResult r = runProgram(
      "zorvel", {"--headless", "--events", (dir / "events.txt").string(), game().string()}, env());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zorvel::test
