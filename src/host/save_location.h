// Where a game's slot files (save/saveNN.dat) and system data (save0.dat, kaiso.dat) are kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zorvel {

// True when `dir` holds saves of a game: save0.dat, or a slot file save/save01.dat … save99.dat.
bool holdsSaves(const std::filesystem::path& dir);

// `--save-dir` when given; else the game directory when it already holds saves (copied-in saves
// keep working where they are); else "$XDG_DATA_HOME/zorvel/<GAME_ID>", with
// "~/.local/share" when that variable is unset, empty or relative, so saves outlive a build
// folder and need no write access to the game. The environment is passed in (nullptr = unset);
// without any home the game directory is the only place left.
std::filesystem::path saveDirFor(const std::filesystem::path& gameDir,
                                 const std::optional<std::filesystem::path>& saveDirOption,
                                 std::string_view gameIdSjis, const char* xdgDataHome,
                                 const char* home);

}  // namespace zorvel
