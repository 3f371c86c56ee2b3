// The engine killed while it saves: a small game that saves over and over (quick saves, saves
// from the list, and the system data every save syncs) runs in a child and is killed with
// SIGKILL at random moments. After every kill each slot file is the complete old one or a complete
// newer one that the strict slot parser takes, no slot is lost, save0.dat still passes its
// checksum and has lost no flag; at the end every slot loads in a fresh run.
//
// The short run is part of the suite. The full one: scripts/crash-save.sh, or
// ZORVEL_CRASH_KILLS (headless kills), ZORVEL_CRASH_DUMMY_KILLS (kills on SDL's dummy driver,
// which runs in real time) and ZORVEL_CRASH_SEED (the seed of the kill moments).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "base/files.h"
#include "e2e/e2e_support.h"
#include "formats/slot_file.h"
#include "formats/system_data.h"

extern char** environ;

namespace zorvel::test {
namespace {

// Under the sanitizers a child starts and saves several times slower, and on a busy machine it
// may not reach its first save within the plain delays: the kill moments are spread further.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 8;
#else
constexpr int kSlowdown = 1;
#endif

}  // namespace

namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kPages = 40;
constexpr int kListSlots = 5;  // the list saves rotate over slots 1–5; Q saves slot 99

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Every page sets its own persistent flag and counts itself in V001, so the files change with
// every save and save0.dat's flags only ever grow.
std::string crashScript() {
  std::string s = "!S000=0\n!S028=1\n:top\n";
  for (int page = 1; page <= kPages; ++page) {
    char flag[16];
    std::snprintf(flag, sizeof flag, "!E%03d=1\n", page);
    s += flag;
    s += "!V001=V001+1\n";
    s += "保存を繰り返す頁" + std::to_string(page) + "。\n\\\n";
  }
  return s + "@go top\n";
}

// One cycle every 1.7 s: a click turns the page, Q saves slot 99 (its notice keeps the game busy
// for about 1.2 s), then the list saves the next of slots 1–5.
std::string saveEvents(int cycles) {
  std::string ev;
  for (int k = 0; k < cycles; ++k) {
    const int t = 100 + k * 1700;
    ev += std::to_string(t) + " click 400 500\n";
    ev += std::to_string(t + 50) + " key Q\n";
    ev += std::to_string(t + 1500) + " key S\n";
    ev += std::to_string(t + 1600) + " answer save " + std::to_string(1 + k % kListSlots) + "\n";
  }
  return ev;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const fs::path& errFile) {
  std::vector<std::string> store{(binDir() / "zorvel").string()};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore(extraEnv);
  for (char** e = environ; *e; ++e) envStore.push_back(*e);  // the first of a name wins
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, store[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int32_t vOf(const SlotFile& slot, int n) { return slot.v[size_t(n)]; }

// The first numbers of the dump's "V" bank.
std::vector<int32_t> dumpedV(const std::string& dump, size_t count) {
  std::vector<int32_t> out;
  size_t at = dump.find("\"V\":[");
  if (at == std::string::npos) return out;
  const char* p = dump.c_str() + at + 5;
  while (out.size() < count) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (end == p) break;
    out.push_back(int32_t(n));
    p = end;
    if (*p == ',') ++p;
  }
  return out;
}

struct SaveState {
  std::map<int, Bytes> slots;
  std::optional<Bytes> system;
};

class CrashDuringSave : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFont)) GTEST_SKIP() << "the IPA Gothic font is not installed";
    GameBuilder g;
    g.script("_config", basicConfig()).script("main", crashScript());
    g.write(game());
    const std::string events = saveEvents(4000);
    ASSERT_TRUE(
        writeFileAtomic(dir / "save.events",
                        ByteView(reinterpret_cast<const uint8_t*>(events.data()), events.size())));
  }
  fs::path game() const { return dir / "game"; }
  fs::path saves() const { return dir / "saves"; }
  std::vector<std::string> env() const {
    return {"XDG_RUNTIME_DIR=" + dir.path().string(), "XDG_DATA_HOME=" + (dir / "data").string(),
            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  }
  std::vector<std::string> args(bool headless, const fs::path& events) const {
    std::vector<std::string> a;
    if (headless) a.push_back("--headless");
    for (const std::string& s :
         {std::string("--font"), std::string(kFont), std::string("--log"), std::string("error"),
          std::string("--config-dir"), (dir / "config").string(), std::string("--save-dir"),
          saves().string(), std::string("--events"), events.string(), game().string()})
      a.push_back(s);
    return a;
  }

  SaveState readState() const {
    SaveState s;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
      auto path = slotFilePath(saves(), slot);
      std::error_code ec;
      if (!path || !fs::exists(*path, ec)) continue;
      // Read without a size limit: a file grown past the layout is a finding too.
      auto bytes = readFile(*path);
      s.slots[slot] = bytes ? *bytes : Bytes();
    }
    std::error_code ec;
    if (fs::exists(saves() / "save0.dat", ec))
      s.system = readFile(saves() / "save0.dat").value_or(Bytes());
    return s;
  }

  // Temporary files a kill left behind: proof that it came in the middle of a write.
  int temporaries() const {
    int n = 0;
    std::error_code ec;
    for (const fs::path& folder : {saves(), saves() / "save"})
      for (const auto& entry : fs::directory_iterator(folder, ec))
        n += entry.path().filename().string().find(".tmp.") != std::string::npos ? 1 : 0;
    return n;
  }

  // Compares what a kill left with what was there before it.
  void checkAfterKill(const SaveState& before, const SaveState& after, const std::string& where) {
    SCOPED_TRACE(where);
    for (const auto& [slot, old] : before.slots)
      EXPECT_TRUE(after.slots.count(slot)) << "slot " << slot << " was lost";
    for (const auto& [slot, bytes] : after.slots) {
      SCOPED_TRACE("slot " + std::to_string(slot));
      auto old = before.slots.find(slot);
      if (old != before.slots.end() && old->second == bytes) continue;  // the complete old one
      ASSERT_EQ(bytes.size(), kSlotFileSize) << "a torn or grown slot file";
      SlotParseResult parsed = parseSlotFile(bytes);
      ASSERT_TRUE(parsed.slot) << "the new slot file is refused: " << parsed.reason;
      ++newVersions;
      if (old == before.slots.end()) continue;
      // A newer one: its date (written at each save) does not go back.
      const SlotHeaderText was = readSlotHeader(old->second), now = readSlotHeader(bytes);
      EXPECT_GE(now.date, was.date) << "the slot went back to an older game";
      if (slot == kQuickSaveSlot) {
        EXPECT_EQ(now.comment, kQuickSaveComment);
      }
    }
    if (before.system) {
      ASSERT_TRUE(after.system) << "save0.dat was lost";
    }
    if (!after.system) return;
    SystemDataParseResult parsed = parseSystemDataFile(*after.system);
    ASSERT_TRUE(parsed.data) << "save0.dat is damaged (" << after.system->size() << " bytes)";
    if (!before.system) return;
    const SystemData old = *parseSystemDataFile(*before.system).data;
    for (size_t i = 0; i < old.eFlags.size(); ++i)
      EXPECT_EQ(parsed.data->eFlags[i] & old.eFlags[i], old.eFlags[i])
          << "save0.dat lost a persistent flag in byte " << i;
  }

  // Runs `kills` children, each killed after a random real-time delay in [lowMs, highMs].
  void killRepeatedly(bool headless, int kills, int lowMs, int highMs, std::mt19937_64& rng) {
    std::uniform_int_distribution<int> delay(lowMs, highMs);
    SaveState before = readState();
    for (int k = 0; k < kills && !HasFatalFailure(); ++k) {
      const int ms = delay(rng);
      const pid_t pid = spawn(args(headless, dir / "save.events"), env(), dir / "child.err");
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      int status = 0;
      ::kill(pid, SIGKILL);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // A child that ended by itself before the kill would not test anything.
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: status " << status;
      ++killsDone;
      caughtMidWrite += temporaries() > 0 ? 1 : 0;
      SaveState after = readState();
      checkAfterKill(before, after,
                     std::string(headless ? "headless" : "dummy driver") + " kill " +
                         std::to_string(k + 1) + " after " + std::to_string(ms) + " ms");
      before = std::move(after);
    }
  }

  TempDir dir;
  int killsDone = 0;
  int caughtMidWrite = 0;
  int newVersions = 0;
};

TEST_F(CrashDuringSave, EverySlotIsTheOldOrTheNewOneAndSave0DatIsNeverDamaged) {
  const uint64_t seed = envNumber("ZORVEL_CRASH_SEED", std::random_device{}());
  const int headlessKills = int(envNumber("ZORVEL_CRASH_KILLS", 12));
  const int dummyKills = int(envNumber("ZORVEL_CRASH_DUMMY_KILLS", 2));
  SCOPED_TRACE("ZORVEL_CRASH_SEED=" + std::to_string(seed));
  std::mt19937_64 rng(seed);
  // Headless runs go through a save cycle in a few milliseconds, so these moments fall anywhere
  // in start-up, the slot writes and the system-data syncs.
  killRepeatedly(true, headlessKills, 40 * kSlowdown, 400 * kSlowdown, rng);
  if (HasFatalFailure()) return;
  killRepeatedly(false, dummyKills, 300 * kSlowdown, 2500 * kSlowdown, rng);
  if (HasFatalFailure()) return;
  std::printf("crash during save: seed %llu, %d kills, %d during a write, %d new slot files\n",
              static_cast<unsigned long long>(seed), killsDone, caughtMidWrite, newVersions);
  EXPECT_GT(newVersions, 0) << "no save happened before any kill: the harness tested nothing";

  // Every slot loads in a fresh run, which also clears the temporary files the kills left.
  const SaveState last = readState();
  ASSERT_FALSE(last.slots.empty());
  for (const auto& [slot, bytes] : last.slots) {
    SCOPED_TRACE("loading slot " + std::to_string(slot));
    const fs::path dump = dir / ("load" + std::to_string(slot) + ".json");
    const std::string events = "300 key L\n400 answer load " + std::to_string(slot) +
                               "\n3000 dump " + dump.string() + "\n3100 quit\n";
    const fs::path eventsFile = dir / "load.events";
    ASSERT_TRUE(writeFileAtomic(
        eventsFile, ByteView(reinterpret_cast<const uint8_t*>(events.data()), events.size())));
    const pid_t pid = spawn(args(true, eventsFile), env(), dir / "load.err");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    auto text = readFile(dump);
    ASSERT_TRUE(text);
    const auto v = dumpedV(std::string(text->begin(), text->end()), 2);
    ASSERT_EQ(v.size(), 2u);
    const SlotFile parsed = *parseSlotFile(bytes).slot;
    EXPECT_EQ(v[1], vOf(parsed, 1)) << "the load did not bring the slot's game back";
  }
  EXPECT_EQ(temporaries(), 0) << "a start-up left a crash's temporary file behind";
}

}  // namespace
}  // namespace zorvel::test
