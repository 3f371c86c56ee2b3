// Hostile game files: a good small game is built with the engine's own writers, one file of it is
// damaged (lying sizes and offsets, huge counts, truncation, NUL and lead bytes at the end, names
// that climb out of the folder), and the engine runs it headless in a child. Each damage must cost
// one logged line and nothing more: the game still answers a later click (or, when the main
// archive is the damaged one, the engine closes with status 1), the child's peak memory stays below
// twice a normal run's, and nothing is written outside the run's own folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_game.h"
#include "base/bytes.h"
#include "base/files.h"
#include "e2e/e2e_support.h"
#include "formats/animated_cursor.h"
#include "formats/animation_container.h"
#include "formats/archive_writer.h"
#include "formats/jpeg_picture.h"
#include "formats/packed_picture_encoder.h"
#include "formats/script_text.h"
#include "formats/settings_store.h"
#include "formats/slot_file.h"
#include "formats/system_data.h"

extern char** environ;

namespace zorvel::test {
namespace {

using namespace std::string_literals;

constexpr uint32_t kMediaWidth = 32;

// The game's archives as entries, so that a case can damage one entry before they are written.
struct Game {
  std::map<ArchiveId, std::vector<ArchiveFileEntry>> entries;
  // Damage done to the written files (paths are relative to the run's root).
  std::vector<std::function<void(const fs::path& root)>> after;

  Bytes& entry(ArchiveId id, const std::string& name) {
    for (ArchiveFileEntry& e : entries[id])
      if (e.name == name) return e.data;
    throw std::runtime_error("no entry " + name);
  }
  // A script entry as the archive stores it. A `tail` replaces the compiled text's last NUL, so
  // that its bytes end the last line.
  void script(const std::string& name, const std::string& utf8,
              const std::optional<Bytes>& tail = std::nullopt) {
    CompiledScript c = compileScriptText(utf8);
    if (!c.ok) throw std::runtime_error("script " + name + ": " + c.error);
    if (tail) {
      if (!c.bytes.empty() && c.bytes.back() == 0) c.bytes.pop_back();
      c.bytes.insert(c.bytes.end(), tail->begin(), tail->end());
    }
    auto& list = entries[ArchiveId::ZrData];
    for (ArchiveFileEntry& e : list)
      if (e.name == name) {
        e.data = negateBytes(c.bytes);
        return;
      }
    list.push_back({name, negateBytes(c.bytes)});
  }
  void write(const fs::path& dir) const {
    fs::create_directories(dir);
    for (const auto& [id, files] : entries) {
      const ArchiveLayout layout = archiveLayout(id);
      ArchiveWriteResult r = writeArchive(
          layout, files, layout == ArchiveLayout::Script ? kScriptNameWidth : kMediaWidth);
      if (!r.bytes || !writeFileAtomic(dir / archiveFileName(id), *r.bytes))
        throw std::runtime_error("cannot write " + archiveFileName(id) + ": " + r.error);
    }
  }
};

Bitmap noise(int w, int h) {
  Bitmap b(w, h);
  std::mt19937 rng(7);
  for (uint8_t& v : b.bytes()) v = uint8_t(rng());
  return b;
}

Bytes jpegOf(int w, int h) {
  Bitmap flat(w, h);
  flat.fill(makeColour(100, 100, 100));
  return encodeJpegPicture(flat, 90);
}

const std::string kEffects = ":FLASH\nFggg,50,F,70\nEND\n";
// The game shows both pictures, plays both sounds and an effect, and sets V001 only after the first
// click.
const std::string kMain =
    "!S000=0\n!S028=1\n@bg BG1 0\n@bg BG2 0\n@se SE1\n@cv V1\n@effect "
    "FLASH\n一頁目。\n\\\n!V001=1\n";
const std::string kRest = "二頁目。\n\\\n";

Game goodGame(const Bytes& ogg) {
  Game g;
  g.script("_config", basicConfig());
  g.script("effect", kEffects);
  g.script("main", kMain + kRest);
  g.entries[ArchiveId::Gra].push_back({"BG1", *encodePackedPicture(noise(64, 48))});
  g.entries[ArchiveId::Gjp].push_back({"BG2", jpegOf(64, 48)});
  g.entries[ArchiveId::Se0].push_back({"SE1", toneEffect(1000, 0.3)});
  g.entries[ArchiveId::Ogg1].push_back({"V1", ogg});
  return g;
}

// The index record of entry `pos` (0-based) in a written archive: name, offset, size.
size_t recordAt(ArchiveLayout layout, int pos) {
  const size_t width = layout == ArchiveLayout::Script ? kScriptNameWidth : kMediaWidth;
  return (layout == ArchiveLayout::Script ? 4 : 8) + size_t(pos) * (width + 8) + width;
}

void patchFile(const fs::path& file, const std::function<void(Bytes&)>& damage) {
  Bytes b = *readFile(file);
  damage(b);
  if (!writeFileAtomic(file, b)) throw std::runtime_error("cannot write " + file.string());
}

std::function<void(const fs::path&)> patchArchive(ArchiveId id,
                                                  std::function<void(Bytes&, ArchiveLayout)> fn) {
  return [id, fn](const fs::path& root) {
    patchFile(root / "game" / archiveFileName(id), [&](Bytes& b) { fn(b, archiveLayout(id)); });
  };
}

struct RunResult {
  int status = -1;
  long maxRssKb = 0;                  // the child's peak resident memory
  std::vector<std::string> logLines;  // warn and error lines
  std::string err;
  std::optional<std::vector<int32_t>> v;  // the dumped V bank's start, when the dump was made
};

std::vector<int32_t> dumpedV(const std::string& dump) {
  std::vector<int32_t> out;
  const size_t at = dump.find("\"V\":[");
  if (at == std::string::npos) return out;
  const char* p = dump.c_str() + at + 5;
  while (out.size() < 4) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (end == p) break;
    out.push_back(int32_t(n));
    p = end + (*end == ',' ? 1 : 0);
  }
  return out;
}

// Runs the game under `root` headless in a child, with its own save, settings and data folders.
RunResult play(const fs::path& root, const std::string& events) {
  {
    const std::string text = events + "7000 dump " + (root / "out" / "d.json").string() + "\n";
    fs::create_directories(root / "out");
    EXPECT_TRUE(
        writeFileAtomic(root / "out" / "events.txt",
                        ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }
  std::vector<std::string> args = {(binDir() / "zorvel").string(),
                                   "--headless",
                                   "--log",
                                   "warn",
                                   "--config-dir",
                                   (root / "config").string(),
                                   "--save-dir",
                                   (root / "saves").string(),
                                   "--events",
                                   (root / "out" / "events.txt").string(),
                                   "--until",
                                   "8000",
                                   (root / "game").string()};
  std::vector<std::string> envs = {
      "XDG_RUNTIME_DIR=" + (root / "out").string(), "XDG_DATA_HOME=" + (root / "data").string(),
      "XDG_CONFIG_HOME=" + (root / "data").string(), "HOME=" + (root / "data").string()};
  for (char** e = environ; *e; ++e) envs.push_back(*e);  // the first of a name wins
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  const fs::path errFile = root / "out" / "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  RunResult r;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return r;
  // A hang is a finding: a run of eight virtual seconds takes well under this. The peak is the
  // child's own high-water mark, read while it runs: the rusage of a spawned child also counts the
  // parent's memory it shared until exec, which under a sanitizer is most of it. A high-water mark
  // covers everything before the reading, so only the last few milliseconds go unseen.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const fs::path status = "/proc/" + std::to_string(pid) + "/status";
  int exitStatus = 0;
  while (waitpid(pid, &exitStatus, WNOHANG) == 0) {
    std::ifstream in(status);  // a /proc file has no size to read by
    for (std::string line; std::getline(in, line);)
      if (line.rfind("VmHWM:", 0) == 0)
        r.maxRssKb = std::max(r.maxRssKb, std::atol(line.c_str() + 6));
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &exitStatus, 0);
      ADD_FAILURE() << "the engine hung";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.status = WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : 128 + WTERMSIG(exitStatus);
  auto err = readFile(errFile);
  r.err = err ? std::string(err->begin(), err->end()) : "";
  size_t start = 0;
  while (start < r.err.size()) {
    size_t end = r.err.find('\n', start);
    if (end == std::string::npos) end = r.err.size();
    const std::string line = r.err.substr(start, end - start);
    if (line.rfind("zorvel: warn:", 0) == 0 || line.rfind("zorvel: error:", 0) == 0)
      r.logLines.push_back(line);
    start = end + 1;
  }
  if (auto dump = readFile(root / "out" / "d.json"))
    r.v = dumpedV(std::string(dump->begin(), dump->end()));
  return r;
}

// Every file under `root` that is not in one of the run's folders.
std::vector<std::string> strayFiles(const fs::path& root) {
  static const std::set<std::string> own = {"game", "saves", "config", "data", "out"};
  std::vector<std::string> stray;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const fs::path rel = fs::relative(e.path(), root);
    if (own.count(rel.begin()->string())) continue;
    if (rel == "sentinel" && e.is_directory()) continue;
    stray.push_back(rel.string());
  }
  return stray;
}

enum class Outcome { GoesOn, Refused };

struct HostileCase {
  const char* what;
  std::function<void(Game&)> damage;
  Outcome outcome = Outcome::GoesOn;
  std::string events{};  // before the clicks every case gets
  // The damage takes an entry out of an index, so the script asking for it logs that too: the end
  // of that line.
  std::string lostLine{};
  // The lines the damage costs: one, or none where a reader takes the damaged line as text (a
  // half character at the end of a list is part of its last label) and nothing is refused.
  size_t lines = 1;
};

const std::string kNoPicture = " is in no archive";

std::string configWithoutEnd() {
  std::string c = basicConfig();
  return c.substr(0, c.rfind("END\n"));
}

const std::string kLoad5 = "1000 key L\n1100 answer load 5\n1200 key Escape\n";

// A movie of three records (two JPEG pictures and a catch-up marker) with a sound played once.
Bytes movie() {
  AnimationContainer c;
  c.periodMs = 40;
  c.width = 32;
  c.height = 24;
  c.records = {{0, 0, 0, 0, 0}, {1, 4, 4, 0, 0}, {2, 0, 0, 0, 0}};
  return writeAnimationContainer(c, {jpegOf(64, 48), jpegOf(32, 24), {}}, toneEffect(1000, 0.1),
                                 false);
}

// An animated cursor of two 8 × 8 frames.
Bytes cursorFile() {
  AnimatedCursor a;
  for (int f = 0; f < 2; ++f) {
    CursorImage i;
    i.width = i.height = 8;
    i.hotX = i.hotY = f;
    i.rgba.assign(8 * 8 * 4, uint8_t(f ? 255 : 128));
    a.frames.push_back(i);
  }
  a.steps = {{0, 10}, {1, 10}};
  return writeAnimatedCursor(a);
}

std::vector<HostileCase> cases() {
  auto lieCount = [](ArchiveId id, uint32_t count) {
    return [=](Game& g) {
      g.after.push_back(
          patchArchive(id, [=](Bytes& b, ArchiveLayout) { storeU32(b.data(), count); }));
    };
  };
  // Entry `pos` of archive `id`: its offset or size replaced.
  auto lieRecord = [](ArchiveId id, int pos, bool size, uint32_t value) {
    return [=](Game& g) {
      g.after.push_back(patchArchive(id, [=](Bytes& b, ArchiveLayout layout) {
        storeU32(b.data() + recordAt(layout, pos) + (size ? 4 : 0), value);
      }));
    };
  };
  auto cut = [](ArchiveId id, size_t keep) {
    return [=](Game& g) {
      g.after.push_back(patchArchive(id, [=](Bytes& b, ArchiveLayout) { b.resize(keep); }));
    };
  };
  auto damageEntry = [](ArchiveId id, const char* name, std::function<void(Bytes&)> fn) {
    return [=](Game& g) { fn(g.entry(id, name)); };
  };
  auto truncateTo = [](size_t n) { return [=](Bytes& b) { b.resize(std::min(b.size(), n)); }; };
  auto overwrite = [](size_t at, Bytes with) {
    return [=](Bytes& b) {
      for (size_t i = 0; i < with.size() && at + i < b.size(); ++i) b[at + i] = with[i];
    };
  };
  // A slot file (saved by a normal run beforehand) placed as slot 5, then damaged.
  auto slot = [](std::function<void(Bytes&)> fn) {
    return [=](Game& g) {
      g.after.push_back([=](const fs::path& root) {
        Bytes b = *readFile(root.parent_path() / "slot.dat");
        fn(b);
        fs::create_directories(root / "saves" / "save");
        ASSERT_TRUE(writeFileAtomic(root / "saves" / "save" / "save05.dat", b));
      });
    };
  };
  auto system = [](std::function<void(Bytes&)> fn) {
    return [=](Game& g) {
      g.after.push_back([=](const fs::path& root) {
        Bytes b = writeSystemDataFile(SystemData{});
        fn(b);
        fs::create_directories(root / "saves");
        ASSERT_TRUE(writeFileAtomic(root / "saves" / "save0.dat", b));
      });
    };
  };
  // The player's settings as the engine writes them, with bytes appended to the last value.
  auto settings = [](Bytes tail) {
    return [=](Game& g) {
      g.after.push_back([=](const fs::path& root) {
        fs::create_directories(root / "config");
        const fs::path file = root / "config" / "settings.ini";
        ASSERT_TRUE(
            SettingsStore(file).writeText("Software\\ZorvelTest", "e2e", "PlayerName", "abc"));
        patchFile(file, [&](Bytes& b) {
          if (!b.empty() && b.back() == '\n') b.pop_back();  // the bytes end the value's line
          b.insert(b.end(), tail.begin(), tail.end());
        });
      });
    };
  };

  // The movie, damaged, played before the story.
  auto anim = [](std::function<void(Bytes&)> fn) {
    return [=](Game& g) {
      Bytes m = movie();
      fn(m);
      g.entries[ArchiveId::Anim].push_back({"MV1", m});
      g.script("main", "@anim MV1,0,0,1\n" + kMain + kRest);
    };
  };
  // The first cursor file of the game's icon folder, damaged.
  auto cursor = [](std::function<void(Bytes&)> fn) {
    return [=](Game& g) {
      g.after.push_back([=](const fs::path& root) {
        Bytes b = cursorFile();
        fn(b);
        fs::create_directories(root / "game" / "icon");
        ASSERT_TRUE(writeFileAtomic(root / "game" / "icon" / "MSCUR01.ani", b));
      });
    };
  };
  // A definition script whose last line (no closing line follows) ends in `tail`, and the main
  // script's lines that read it, right after the first click (a viewer or a roll shown then holds
  // no click the story needs).
  auto definition = [](const char* name, std::string text, Bytes tail, std::string use = "") {
    return [=](Game& g) {
      g.script(name, text, tail);
      if (!use.empty()) g.script("main", kMain + use + kRest);
    };
  };
  const std::string view = ":VIEW_0\n{\nNEXT:1,2,3,4\n}\n:VIEW_1\n{\nTYPE:0\nSET:1\n}\n{\n1:BG1";

  return {
      // The main archive: nothing can run, so the engine says so and closes.
      {"main archive with a huge entry count", lieCount(ArchiveId::ZrData, 0x7FFFFFF0),
       Outcome::Refused, "0 answer ok\n"},
      {"main archive cut inside its index", cut(ArchiveId::ZrData, 30), Outcome::Refused,
       "0 answer ok\n"},
      {"effect entry lying past the end of the main archive",
       lieRecord(ArchiveId::ZrData, 1, false, 0xFFFFFF00), Outcome::GoesOn, "",
       "the game has no \"effect\" definition"},
      // Media archives: the pictures and sounds in them are missing, the game goes on.
      {"picture archive with a huge entry count", lieCount(ArchiveId::Gra, 0x7FFFFFF0),
       Outcome::GoesOn, "", kNoPicture},
      {"picture archive cut inside its index", cut(ArchiveId::Gra, 20), Outcome::GoesOn, "",
       kNoPicture},
      {"picture entry lying about its size", lieRecord(ArchiveId::Gra, 0, true, 0xFFFFFFF0),
       Outcome::GoesOn, "", kNoPicture},
      {"picture entry lying about its offset", lieRecord(ArchiveId::Gra, 0, false, 0x7FFFFFF0),
       Outcome::GoesOn, "", kNoPicture},
      {"picture archive with a huge name width",
       [](Game& g) {
         g.after.push_back(patchArchive(
             ArchiveId::Gra, [](Bytes& b, ArchiveLayout) { storeU32(b.data() + 4, 0x7FFFFFFF); }));
       },
       Outcome::GoesOn, "", kNoPicture},
      // Entries damaged inside good archives.
      {"packed picture cut short", damageEntry(ArchiveId::Gra, "BG1", truncateTo(40))},
      {"packed picture with a huge size",
       damageEntry(ArchiveId::Gra, "BG1", overwrite(0, Bytes(16, 0xFF)))},
      {"JPEG picture cut short", damageEntry(ArchiveId::Gjp, "BG2", truncateTo(100))},
      {"JPEG picture with a lying frame size",
       damageEntry(ArchiveId::Gjp, "BG2",
                   [](Bytes& b) {
                     for (size_t i = 0; i + 8 < b.size(); ++i)
                       if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                         b[i + 5] = b[i + 6] = b[i + 7] = b[i + 8] = 0xFF;  // 65535 × 65535
                         break;
                       }
                   })},
      {"WADY sound cut short", damageEntry(ArchiveId::Se0, "SE1", truncateTo(30))},
      {"WADY sound with a huge length",
       damageEntry(ArchiveId::Se0, "SE1", overwrite(8, Bytes(24, 0xFF)))},
      {"Ogg sound cut short", damageEntry(ArchiveId::Ogg1, "V1", truncateTo(60))},
      {"Ogg sound with garbage after its first page",
       damageEntry(ArchiveId::Ogg1, "V1", overwrite(58, Bytes(400, 0xA5)))},
      // The player's files.
      // A short slot is laid over the running game (the format allows it), so only a slot that
      // cannot be one is refused.
      {"slot file grown past its size", slot([](Bytes& b) { b.resize(b.size() + 100, 0xFF); }),
       Outcome::GoesOn, kLoad5},
      {"slot file with huge counts", slot([](Bytes& b) {
         for (size_t at = 17570; at + 4 <= 17570 + 64; at += 4) storeU32(b.data() + at, 0x7FFFFFFF);
       }),
       Outcome::GoesOn, kLoad5},
      {"save0.dat cut short", system(truncateTo(100))},
      {"save0.dat grown with garbage", system([](Bytes& b) { b.resize(b.size() * 3, 0xFF); })},
      {"settings.ini ending in a NUL", settings(Bytes{0})},
      {"settings.ini ending in a lead byte", settings(Bytes{0x82})},
      // Definition scripts whose last line (no END follows) ends in a NUL or a lead byte.
      {"_config ending in a lead byte",
       [](Game& g) { g.script("_config", configWithoutEnd() + "TITLE:テスト", Bytes{0x82}); }},
      {"_config ending in half a character and NULs",
       [](Game& g) {
         g.script("_config", configWithoutEnd() + "TITLE:テ", Bytes{0x82, 0, 0});
       }},
      {"effect ending in a lead byte",
       [](Game& g) { g.script("effect", ":FLASH\nFggg,50,F,70", Bytes{0x82}); }},
      {"effect line ending in half a character and its NUL",
       [](Game& g) {
         g.script("effect", ":FLASH\nF", Bytes{0x82, 0});
       }},
      // Movies: the container's tables checked against the entry.
      {"movie with a huge record count", anim(overwrite(0, Bytes{0xF0, 0xFF, 0xFF, 0x7F}))},
      {"movie cut inside its tables", anim(truncateTo(30))},
      {"movie cut inside its last picture", anim([](Bytes& b) { b.resize(b.size() * 2 / 3); })},
      // Cursors: the frames and steps checked against the file.
      {"cursor file cut short", cursor(truncateTo(60))},
      {"cursor file with a huge RIFF size", cursor(overwrite(4, Bytes{0xF0, 0xFF, 0xFF, 0xFF}))},
      {"cursor file with a huge frame count", cursor(overwrite(24, Bytes{0xFF, 0xFF, 0xFF, 0x7F}))},
      // The other definition scripts, ending in a lead byte or half a character and NULs.
      {"view ending in a lead byte", definition("view", view, Bytes{0x82}, "@viewer VIEW_1\n"),
       Outcome::GoesOn, "", "", 0},
      {"view ending in half a character and NULs",
       definition("view", view + "テ", Bytes{0x82, 0, 0}, "@viewer VIEW_1\n"), Outcome::GoesOn, "",
       "", 0},
      {"sys_flashbak ending in a lead byte",
       definition("sys_flashbak", ":SETTING\nPAGE1\n:PAGE1\nFirst,s01\nSecond,s0", Bytes{0x82}),
       Outcome::GoesOn, "", "", 0},
      {"seltree ending in half a character and NULs",
       definition("seltree", "Chapters,0,\nPrologue,1,prologue\n テ", Bytes{0x82, 0, 0}),
       Outcome::GoesOn, "", "", 0},
      {"sroll ending in a lead byte",
       definition("sroll", "Staff\nテスト", Bytes{0x82}, "@sroll\n")},
      {"endroll ending in a lead byte",
       definition("endroll", "20\nBG1,0\n*\nStaff\nテ", Bytes{0x82}, "@special 5\n"),
       Outcome::GoesOn, "", "", 0},
      {"credits script ending in a lead byte",
       definition("ROLL1", "*GRA BG1,0\n*WIN 100,150,500,450\nStaff\n*PUT 0\nテ", Bytes{0x82},
                  "@roll ROLL1\n"),
       Outcome::GoesOn, "", "", 0},
      // Names that climb out of the folder: as entry names (only keys of the index, never paths)
      // and as names a script asks for.
      {"entry names with .., / and an absolute path",
       [](Game& g) {
         for (const char* name : {"../sentinel/A", "/tmp/A", "..\\..\\A"})
           g.entries[ArchiveId::Gra].push_back({name, *encodePackedPicture(noise(8, 8))});
         g.script("main", "@bg ../sentinel/x 0\n" + kMain + kRest);
       }},
      {"a script chaining to ../../sentinel",
       [](Game& g) { g.script("main", kMain + "@chain ../../sentinel/x\n"); }},
  };
}

TEST(HostileFiles, EachIsRefusedWithOneLineAndTheGameGoesOn) {
  if (!fs::exists(binDir() / "zorvel")) GTEST_SKIP() << "zorvel is not built";
  TempDir dir;
  auto ogg = toneOgg(dir.path(), "v1", 300, 0.5);
  if (!ogg) GTEST_SKIP() << "oggenc cannot run";
  fs::remove(dir / "v1.wav");
  fs::remove(dir / "v1.ogg");
  const std::string clicks = "3000 click 400 500\n";

  // A normal run: its lines are the ones every run has, its memory the measure, its quick save the
  // slot the slot cases damage.
  const fs::path base = dir / "normal";
  goodGame(*ogg).write(base / "game");
  const RunResult normal = play(base, clicks + "5000 key Q\n");
  ASSERT_EQ(normal.status, 0) << normal.err;
  ASSERT_TRUE(normal.v && normal.v->size() > 1 && (*normal.v)[1] == 1) << normal.err;
  ASSERT_TRUE(fs::copy_file(base / "saves" / "save" / "save99.dat", dir / "slot.dat"));
  const std::multiset<std::string> usual(normal.logLines.begin(), normal.logLines.end());

  int n = 0;
  for (const HostileCase& c : cases()) {
    SCOPED_TRACE(c.what);
    const fs::path root = dir / ("case" + std::to_string(n++));
    Game g = goodGame(*ogg);
    c.damage(g);
    g.write(root / "game");
    for (const auto& fn : g.after) fn(root);
    fs::create_directories(root / "sentinel");
    RunResult r = play(root, c.events + clicks);

    // The lines a normal run has are not the damage's. Nor is the line of a script asking for an
    // entry the damaged index lost (that names what the script wanted; the damage line names the
    // file), nor the line that closes the game when the main archive is unusable.
    std::vector<std::string> fresh;
    std::multiset<std::string> left = usual;
    int closing = 0;
    for (const std::string& line : r.logLines) {
      auto it = left.find(line);
      if (it != left.end())
        left.erase(it);
      else if (!c.lostLine.empty() && line.ends_with(c.lostLine))
        continue;
      else if (line.ends_with("the game cannot start"))
        ++closing;
      else
        fresh.push_back(line);
    }
    std::string shown;
    for (const std::string& l : fresh) shown += l + "\n";
    EXPECT_EQ(fresh.size(), c.lines) << shown << "all lines:\n" << r.err;
    EXPECT_EQ(closing, c.outcome == Outcome::Refused ? 1 : 0) << r.err;
    if (c.outcome == Outcome::Refused) {
      EXPECT_EQ(r.status, 1) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(r.v && r.v->size() > 1 && (*r.v)[1] == 1) << "the click did not advance\n"
                                                            << r.err;
    }
    EXPECT_LT(r.maxRssKb, 2 * normal.maxRssKb);
    EXPECT_TRUE(fs::is_empty(root / "sentinel"));
    for (const std::string& f : strayFiles(root)) ADD_FAILURE() << "written outside: " << f;
  }
  for (const std::string& f : strayFiles(dir.path()))
    if (f != "slot.dat" && f.rfind("case", 0) != 0 && f.rfind("normal", 0) != 0)
      ADD_FAILURE() << "written outside: " << f;
}

}  // namespace
}  // namespace zorvel::test
