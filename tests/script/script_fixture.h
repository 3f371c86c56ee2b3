// A headless engine over a game made of a few scripts, for driving the script step directly.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/log_hook.h"
#include "formats/archive_set.h"
#include "formats/archive_writer.h"
#include "formats/script_text.h"
#include "host/engine.h"
#include "platform/headless/headless_platform.h"
#include "support/test_support.h"

namespace zorvel::test {

class ScriptFixture : public ::testing::Test {
 protected:
  ~ScriptFixture() override { setLogHook(nullptr); }

  // Writes zr_data.zrv with the scripts (UTF-8 text, one line per line), starts the engine and
  // loads "main" as the first idle pass does.
  void start(const std::map<std::string, std::string>& scripts) {
    std::map<std::string, Bytes> stored;
    for (const auto& [name, text] : scripts) {
      CompiledScript compiled = compileScriptText(text);
      if (!compiled.ok) throw std::runtime_error(name + ": " + compiled.error);
      stored[name] = compiled.bytes;
    }
    startStored(stored);
  }
  // The same with scripts given in their stored form (Shift-JIS, NUL-terminated lines).
  void startStored(const std::map<std::string, Bytes>& scripts) {
    std::vector<ArchiveFileEntry> entries;
    for (const auto& [name, bytes] : scripts) entries.push_back({name, negateBytes(bytes)});
    ArchiveWriteResult archive = writeArchive(ArchiveLayout::Script, entries);
    ASSERT_TRUE(archive.bytes) << archive.error;
    std::filesystem::create_directories(dir / "game");
    ASSERT_TRUE(writeFileAtomic(dir / "game" / archiveFileName(ArchiveId::ZrData), *archive.bytes));
    platform = std::make_unique<HeadlessPlatform>(HeadlessOptions{});
    EngineOptions options;
    options.gameDir = dir / "game";
    options.saveDir = dir / "game";
    options.settingsFile = dir / "settings.ini";
    setLogHook([this](LogLevel level, const std::string& text) {
      if (level <= LogLevel::Warn) warnings.push_back(text);
    });
    engine = std::make_unique<Engine>(*platform, options);
    engine->startUp();
    engine->host.firstIdle = false;
    engine->startScript();
    warnings.clear();  // a game without _config warns about it at start-up
  }

  // Steps until the script must wait, as the main loop would while nothing holds it; at most
  // `limit` steps.
  void stepUntilWait(int limit = 1000) {
    for (int i = 0; i < limit && ready(); ++i) engine->script.step();
  }
  bool ready() const {
    const WaitStatus& w = engine->wait;
    const bool ended = engine->scripts.scriptEnded() && engine->scripts.callStack().depth == 0;
    return w.waitState == WaitState::None && w.waitTicks == 0 && w.choiceKind == ChoiceKind::None &&
           w.sleepCounter == 0 && engine->scripts.run().scriptRunning && !ended;
  }
  // Releases the pending wait as a click does, then steps on.
  void click() {
    engine->wait.waitTicks = 0;
    engine->script.releaseWait();
    stepUntilWait();
  }
  // The line being executed (without its NUL).
  std::string line() const { return std::string(engine->script.stepState.line.data()); }
  std::string_view scriptName() const { return engine->scripts.run().loadedName.view(); }
  bool warned(const std::string& part) const {
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }

  TempDir dir;
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> warnings;
};

}  // namespace zorvel::test
