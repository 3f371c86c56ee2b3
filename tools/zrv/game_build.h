// Building a game directory from its source tree: one folder per archive (scripts as UTF-8 text,
// PNG pictures, WAV and Ogg sounds, JPEG pictures, animations) and a folder "loose" of files
// copied beside the archives as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/archive_index.h"

namespace zrv {

namespace fs = std::filesystem;

// What the files of one source folder become.
enum class SourceKind {
  Script,     // NAME.txt: UTF-8 script text, stored as Shift-JIS lines and negated
  Packed,     // NAME.png: encoded as a packed picture
  Jpeg,       // NAME.jpg / NAME.jpeg: stored as it is (checked to decode)
  Animation,  // NAME.*: stored as it is; NAME/: frames built into a container
  WadyByte,   // NAME.wav (+ NAME.loop): music, WADY byte coding with its loop start
  WadyBlock,  // NAME.wav: effects, WADY block coding
  Ogg,        // NAME.ogg: stored as it is (checked to decode)
  Wav,        // NAME.wav: stored as it is (checked to be a 16-bit PCM WAV)
};

struct ArchiveRule {
  std::string folder;  // "zr_gra"; the archive is folder + ".zrv"
  SourceKind kind;
  zorvel::ArchiveLayout layout;
};

// Every archive a game can hold; nothing when `folder` names none of them (letter case counts:
// the folder is named as the archive file is).
std::optional<ArchiveRule> archiveRule(std::string_view folder);

// The folder whose files are copied into the game directory as they are (with their sub-folders).
inline constexpr std::string_view kLooseFolder = "loose";

struct BuildOptions {
  // Source trees, merged folder by folder (an entry may come from only one of them). Folders
  // named "zr_…" must be archives of the list above; other folders (tools, notes) are left alone.
  std::vector<fs::path> sources;
  fs::path out;
  // Archive folder names (and "loose") to build; empty builds everything found.
  std::set<std::string> only;
  // Called after each source file is made into its entry (from the worker threads, one call at
  // a time): files done of the total, and the archive the file goes to ("zr_gra.zrv").
  std::function<void(size_t done, size_t total, const std::string& archive)> progress;
};

// What one archive (or the loose files) of the game directory came to.
struct BuiltFile {
  std::string name;  // "zr_gra.zrv", or "loose" for the copied files together
  size_t entries = 0;
  uint64_t bytes = 0;
  bool written = false;  // false when the bytes were already there
};

struct BuildResult {
  // One line per problem, naming the source file ("DIR/zr_data/main.txt:12:4: …").
  std::vector<std::string> errors;
  // Every file and folder the build looked at, for a depfile.
  std::vector<fs::path> inputs;
  // Files of the game directory whose bytes changed (written) or were already right (left
  // untouched, so their modification times stay).
  std::vector<fs::path> written;
  std::vector<fs::path> unchanged;
  // The archives made (whether written or already right) and, last, the loose files.
  std::vector<BuiltFile> built;
  bool ok() const { return errors.empty(); }
};

// Archives with an error in any entry are not written; the others are.
BuildResult buildGame(const BuildOptions& options);

// A Makefile-style dependency line "TARGET: INPUT…" (blanks, "#" and "$" escaped), as CMake and
// Ninja read depfiles.
std::string depfileText(const fs::path& target, const std::vector<fs::path>& inputs);

}  // namespace zrv
