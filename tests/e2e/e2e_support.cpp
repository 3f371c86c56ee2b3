/*
 * Builds small games on disk and runs them for the end-to-end tests. GameBuilder gathers compiled
 * scripts, pictures and raw media in memory, grouped by archive, and nothing reaches the disk
 * until its write step. The resulting folder can then be played inside the test process on the
 * headless platform, which leaves the engine open to inspection, or given to a built program
 * started as a child process, which yields only its exit code, output and running time. Bad
 * scripts, events or archives throw std::runtime_error, so a broken test setup is not mistaken for
 * a wrong result.
 */
#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "base/files.h"
#include "base/log_hook.h"
#include "formats/archive_writer.h"
#include "formats/packed_picture_encoder.h"
#include "formats/script_text.h"
#include "platform/event_script.h"

// POSIX leaves it to the program to declare this variable itself.
extern char** environ;

namespace zorvel::test {

GameBuilder& GameBuilder::script(const std::string& name, const std::string& utf8Text,
                                 ArchiveId archive) {
  CompiledScript compiled = compileScriptText(utf8Text);
  if (!compiled.ok)
    throw std::runtime_error("script " + name + " line " + std::to_string(compiled.line) + ": " +
                             compiled.error);
  // The compiled bytes go in negated, unlike media, whose bytes are stored as given. Entries keep
  // the order of the calls, and a repeated name adds a second entry rather than replacing the
  // first.
  archives_[archive].emplace_back(name, negateBytes(compiled.bytes));
  return *this;
}

GameBuilder& GameBuilder::media(ArchiveId archive, const std::string& name, Bytes data) {
  archives_[archive].emplace_back(name, std::move(data));
  return *this;
}

GameBuilder& GameBuilder::picture(const std::string& name, const Bitmap& bitmap,
                                  ArchiveId archive) {
  // The size of a test game's pictures does not matter: one combination of the stages, not
  // every one weighed, on one thread (the tests run side by side, and the sanitizer build runs
  // hundreds of these games).
  std::optional<Bytes> packed =
      encodePackedPicture(bitmap, PackOptions{StageChoice::On, StageChoice::Off, 1});
  if (!packed) throw std::runtime_error("picture " + name + " cannot be packed");
  return media(archive, name, std::move(*packed));
}

// Writes one file for each archive that was given an entry. The builder is left unchanged, but a
// throw part of the way through leaves the archives already written in the folder.
void GameBuilder::write(const std::filesystem::path& dir) const {
  std::filesystem::create_directories(dir);
  for (const auto& [id, entries] : archives_) {
    std::vector<ArchiveFileEntry> files;
    for (const auto& [name, data] : entries) files.push_back({name, data});
    ArchiveLayout layout = archiveLayout(id);
    ArchiveWriteResult r =
        writeArchive(layout, files, layout == ArchiveLayout::Script ? kScriptNameWidth : 32);
    if (!r.bytes) throw std::runtime_error(archiveFileName(id) + ": " + r.error);
    if (!writeFileAtomic(dir / archiveFileName(id), *r.bytes))
      throw std::runtime_error("cannot write " + archiveFileName(id));
  }
}

// Tests edit this text by searching it: the dialog tests replace "VOLUME3:-600" and insert a line
// before "END\n". If either string went, find would return npos and the edit would throw
// std::out_of_range. MAKER_REG and GAME_ID together form the settings section those tests read,
// Software\ZorvelTest\e2e.
std::string basicConfig() {
  return "TITLE:テスト\n"
         "MAKER_REG:Software\\ZorvelTest\n"
         "GAME_ID:e2e\n"
         "DEFAULT_NAME:湊\n"
         "DEFAULT_NAME2:ミナト\n"
         "FONT_NAME:ＭＳ ゴシック\n"
         "FONT_SIZE:22\n"
         "TXW_OFS_X:20\nTXW_OFS_Y:430\nTXW_SIZE_X:760\nTXW_SIZE_Y:160\n"
         "TX_OFS_X:30\nTX_OFS_Y:34\nTX_PITCH_X:12\nTX_PITCH_Y:30\nMOJI_MAX_X:56\nMOJI_MAX_Y:4\n"
         "TX2_OFS_X:60\nTX2_OFS_Y:50\nTX2_PITCH_X:12\nTX2_PITCH_Y:32\nMOJI_MAX2_X:56\nMOJI_MAX2_Y:"
         "16\n"
         "NP_SZ_X:200\nNP_SZ_Y:36\nNP_OFS_X:30\nNP_OFS_Y:396\n"
         "CLICK_WAIT_OFS_X:740\nCLICK_WAIT_OFS_Y:560\nCLICK_WAIT_SIZE_X:24\nCLICK_WAIT_SIZE_Y:24\n"
         "CLICK_WAIT_PAT:8\nCLICK_WAIT_TIMING:2\n"
         "TXW_COLOR_R:16\nTXW_COLOR_G:24\nTXW_COLOR_B:48\nTXW_ALPHA:160\nTXW_ALPHA2:200\n"
         "VOLUME1:0\nVOLUME2:-300\nVOLUME3:-600\nVOLUME4:-300\n"
         "NAME:1,湊,8CG\n"
         "END\n";
}

HeadlessRun runHeadless(const std::filesystem::path& gameDir, const HeadlessRunOptions& options) {
  HeadlessRun run;
  HeadlessOptions ho;
  if (!options.events.empty()) {
    EventScriptResult events = parseEventScript(options.events);
    if (!events.error.empty()) throw std::runtime_error("events: " + events.error);
    ho.events = std::move(events.events);
  }
  ho.until = options.until;
  ho.fontFile = options.fontFile;
  ho.refuseFullScreen = options.refuseFullScreen;
  run.platform = std::make_unique<HeadlessPlatform>(std::move(ho));
  EngineOptions eo;
  eo.gameDir = gameDir;
  // By default the file lies beside the game folder: a game in dir/game uses dir/settings.ini.
  // Successive runs of the same game therefore share it, which is how a test sees values survive a
  // restart.
  eo.settingsFile =
      options.settingsFile.empty() ? gameDir.parent_path() / "settings.ini" : options.settingsFile;
  // Saves stay in the test's folders, never in the user's data folder.
  eo.saveDir = options.saveDir.empty() ? gameDir : options.saveDir;
  eo.displayChoice = options.displayChoice;
  auto* warnings = &run.warnings;
  // Installed before the engine is constructed, so warnings from construction and start-up are
  // caught too.
  setLogHook([warnings](LogLevel level, const std::string& text) {
    if (level <= LogLevel::Warn) warnings->push_back(text);
  });
  run.engine = std::make_unique<Engine>(*run.platform, eo);
  run.engine->startUp();
  run.platform->run();
  // The hook holds a pointer into the local run, so it must be gone before run is returned.
  setLogHook(nullptr);
  return run;
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  TempDir io;
  std::string outPath = (io / "out").string(), errPath = (io / "err").string();
  std::string path = (binDir() / program).string();
  // By convention the first argument is the program's own path. The argv pointers refer to the
  // strings in this vector, so it must be complete before they are collected; a later insertion
  // could move them.
  std::vector<std::string> argStore{path};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The given variables replace the inherited ones of the same name.
  auto nameOf = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
  std::vector<std::string> envStore(env.begin(), env.end());
  // Every child gets its own runtime and data folders unless the test chose them, so parallel
  // tests never meet each other's single-instance lock or saves, and no save reaches the home of
  // the user running the tests.
  const std::pair<const char*, fs::path> own[] = {{"XDG_RUNTIME_DIR", io.path()},
                                                  {"XDG_DATA_HOME", io / "data"}};
  for (const auto& [name, folder] : own) {
    bool given = false;
    for (const auto& kv : env) given = given || nameOf(kv) == name;
    if (!given) envStore.push_back(std::string(name) + "=" + folder.string());
  }
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    bool overridden = false;
    for (const auto& mine : env) overridden = overridden || nameOf(mine) == nameOf(kv);
    if (!overridden) envStore.push_back(kv);
  }
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so a child that reads it sees end of file instead of waiting. Output
  // goes to files rather than pipes, so a child that prints a lot cannot block on a full pipe
  // while the parent waits for it.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  ProcessResult res;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal is reported as a shell does it: signal 9 gives 137.
    res.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  // A file that cannot be read counts as empty output. Both files must be read before the function
  // returns, because io owns their folder.
  auto slurp = [](const std::string& p) {
    auto b = readFile(p);
    return b ? std::string(b->begin(), b->end()) : std::string();
  };
  res.out = slurp(outPath);
  res.err = slurp(errPath);
  return res;
}

}  // namespace zorvel::test
