// Helpers for end-to-end tests: a small game written into a temporary directory, run headless in
// this process, or the built programs run as child processes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "formats/archive_set.h"
#include "host/engine.h"
#include "platform/headless/headless_platform.h"
#include "support/test_support.h"

namespace zorvel::test {

// A game under construction: scripts as UTF-8 text, media entries as bytes, per archive.
class GameBuilder {
 public:
  // A script (or definition script) by entry name, e.g. script("main", "text\n").
  GameBuilder& script(const std::string& name, const std::string& utf8Text,
                      ArchiveId archive = ArchiveId::ZrData);
  // Raw bytes of a media entry in a media archive.
  GameBuilder& media(ArchiveId archive, const std::string& name, Bytes data);
  // A picture stored as a packed picture in zr_gra.zrv (or another picture archive).
  GameBuilder& picture(const std::string& name, const Bitmap& bitmap,
                       ArchiveId archive = ArchiveId::Gra);
  // Writes every archive into `dir` (created when missing); throws on a bad entry.
  void write(const std::filesystem::path& dir) const;

 private:
  std::map<ArchiveId, std::vector<std::pair<std::string, Bytes>>> archives_;
};

// The minimal `_config` most tests start from (window geometry of a typical game).
std::string basicConfig();

// One game run headless in this process.
struct HeadlessRun {
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> warnings;  // every warn line logged during the run
};

struct HeadlessRunOptions {
  std::string events{};                  // events-file text
  std::optional<uint32_t> until{};       // stop time (virtual ms)
  std::filesystem::path settingsFile{};  // default: a file in the game directory's parent
  std::filesystem::path saveDir{};       // default: the game directory
  std::string fontFile{};                // every face from this file (pins text pixels)
  std::optional<int> displayChoice{};    // as --fullscreen (1) or --window (0)
  bool refuseFullScreen = false;         // a display that cannot show full screen
};

// Starts the engine on the game in `gameDir`, runs the platform loop to its end and returns the
// run for inspection (the engine is still alive).
HeadlessRun runHeadless(const std::filesystem::path& gameDir, const HeadlessRunOptions& options);

// A child process of the built programs.
struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  double seconds = 0;
};
// Runs `program` (a file in the build's bin directory) with arguments and extra environment
// variables; standard input is closed.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});

}  // namespace zorvel::test
