// Where the Print Screen key puts its pictures: the desktop's pictures folder, in a "zorvel"
// folder of its own, under a name that never replaces an earlier picture.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

// $XDG_PICTURES_DIR when set to an absolute path; else what the user-dirs file in
// $XDG_CONFIG_HOME (~/.config when unset or relative) names; else ~/Pictures. Then "zorvel" in
// it. Nothing without any home. The environment is passed in (nullptr = unset).
std::optional<std::filesystem::path> screenshotFolder(const char* xdgPicturesDir,
                                                      const char* xdgConfigHome, const char* home);

// "<game id>-<YYYYMMDD>-<HHMMSS>" for the local time `when`, with the id (Shift-JIS, from game
// data) made one plain file-name part.
std::string screenshotStem(std::string_view gameIdSjis, const std::tm& when);

// Writes `bytes` to `folder`/`stem`.png, or `stem`-2.png, -3 … when that exists (made with the
// folder when it is missing); never replaces a file. The file written, or nothing.
std::optional<std::filesystem::path> writeNewFile(const std::filesystem::path& folder,
                                                  const std::string& stem,
                                                  std::string_view extension,
                                                  std::string_view bytes);

}  // namespace zorvel
