// The user-dirs file of a Linux desktop (~/.config/user-dirs.dirs), which names the folders for
// pictures, music and the like in shell syntax: XDG_PICTURES_DIR="$HOME/Pictures".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

// The folder the file gives `name` (as "XDG_PICTURES_DIR"), with a leading $HOME replaced by
// `home`. The file's own rules allow only a quoted absolute path or one under $HOME; anything
// else, a missing name or an empty value gives nothing. The last line naming it wins.
std::optional<std::string> userDirFromFile(std::string_view text, std::string_view name,
                                           std::string_view home);

}  // namespace zorvel
