// zorvel: plays one game from its archives.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "base/start_timeline.h"
#include "dialogs/name_entry.h"
#include "dialogs/play_list_name.h"
#include "dialogs/save_load_list.h"
#include "dialogs/settings_dialog.h"
#include "formats/settings_store.h"
#include "host/command_line.h"
#include "host/engine.h"
#include "host/single_instance.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/name_entry_view.h"
#include "platform/sdl/play_list_name_view.h"
#include "platform/sdl/save_load_view.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/settings_view.h"

namespace fs = std::filesystem;
using namespace zorvel;

namespace {

fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// The game to play: the directory given, else the current directory when it holds a game, else
// the demo game beside the program: in the build tree (bin/../games/demo) or installed
// (bin/../share/zorvel/games/demo, wherever the prefix is).
fs::path chooseGameDir(const CommandLine& cl) {
  if (cl.gameDirGiven) return cl.gameDir;
  fs::path cwd = fs::current_path();
  if (findNoCase(cwd, "zr_data.zrv")) return cwd;
  for (fs::path candidate :
       {executableDir() / "../games/demo", executableDir() / "../share/zorvel/games/demo"}) {
    std::error_code ec;
    if (findNoCase(candidate, "zr_data.zrv")) return fs::weakly_canonical(candidate, ec);
  }
  return cwd;
}

}  // namespace

int main(int argc, char** argv) {
  startTimelineMs();  // the start-up timeline counts from here
  CommandLineResult parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "zorvel: %s (zorvel --help lists the options)\n", parsed.error.c_str());
    return 2;
  }
  const CommandLine& cl = parsed.options;
  if (cl.showHelp) {
    std::fputs(commandLineHelp().c_str(), stdout);
    return 0;
  }
  if (cl.showVersion) {
    std::puts("zorvel " ZORVEL_VERSION);
    return 0;
  }
  setLogLevel(cl.logLevel);
  markStartPhase("main");

  // A headless run is an author's tool, not a player's game: it takes no lock, so checks can run
  // while the game window is open.
  SingleInstanceGuard guard;
  const auto lock = cl.headless ? SingleInstanceGuard::Result::Acquired : guard.tryAcquire();
  if (lock == SingleInstanceGuard::Result::HeldByAnother) {
    std::fprintf(stderr, "zorvel: another copy is already running (%s is locked)\n",
                 SingleInstanceGuard::lockFilePath().c_str());
    return 1;
  }
  if (lock == SingleInstanceGuard::Result::Unavailable) {
    // Refusing to start because a lock file cannot be made would lock the player out for good.
    logWarn("cannot make the lock file ", SingleInstanceGuard::lockFilePath().string(),
            ": a second copy would not be stopped");
  }

  std::vector<ScriptedEvent> events;
  if (cl.eventsFile) {
    auto text = readFile(*cl.eventsFile);
    if (!text) {
      std::fprintf(stderr, "zorvel: cannot read %s\n", cl.eventsFile->c_str());
      return 2;
    }
    auto script = parseEventScript(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!script.error.empty()) {
      std::fprintf(stderr, "zorvel: %s: %s\n", cl.eventsFile->c_str(), script.error.c_str());
      return 2;
    }
    events = std::move(script.events);
  }

  std::unique_ptr<Platform> platform;
  if (cl.headless) {
    HeadlessOptions ho;
    ho.events = std::move(events);
    ho.until = cl.until;
    ho.fontFile = cl.fontFile;
    platform = std::make_unique<HeadlessPlatform>(std::move(ho));
  } else {
    SdlOptions so;
    so.scale = cl.scale;
    so.software = cl.software;
    so.events = std::move(events);
    so.fontFile = cl.fontFile;
    auto sdl = SdlPlatform::open(so);
    if (!sdl) return 1;
    sdl->setDialogView(std::string(kSaveLoadListKind), std::make_unique<SaveLoadView>());
    sdl->setDialogView(std::string(SettingsDialog::kKind), std::make_unique<SettingsView>());
    sdl->setDialogView(std::string(kNameEntryKind), std::make_unique<NameEntryView>());
    sdl->setDialogView(std::string(kPlayListNameKind), std::make_unique<PlayListNameView>());
    platform = std::move(sdl);
  }

  EngineOptions eo;
  eo.gameDir = chooseGameDir(cl);
  eo.saveDir = cl.saveDir;
  if (cl.fullScreen) eo.displayChoice = *cl.fullScreen ? 1 : 0;
  eo.settingsFile = defaultSettingsFile(cl.configDir);
  markStartPhase("platform open");
  Engine engine(*platform, eo);
  const bool started = engine.startUp();
  int status = platform->run();
  guard.release();
  // A game that could not start has shown why in its error box; the status tells scripts.
  return started ? status : 1;
}
