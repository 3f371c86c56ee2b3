/*
 * Chooses the directory for a game's saves by trying candidates in a fixed order, looking at the
 * disk only to learn whether the game directory already holds some. It creates no directory.
 */
#include "host/save_location.h"

#include <string>

#include "base/sjis.h"
#include "formats/slot_file.h"

namespace zorvel {

namespace fs = std::filesystem;

bool holdsSaves(const fs::path& dir) {
  // With an error code the lookups do not throw; a path that cannot be examined counts as absent.
  std::error_code ec;
  if (fs::is_regular_file(dir / "save0.dat", ec)) return true;
  if (!fs::is_directory(dir / "save", ec)) return false;
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    auto path = slotFilePath(dir, slot);
    if (path && fs::is_regular_file(*path, ec)) return true;
  }
  return false;
}

fs::path saveDirFor(const fs::path& gameDir, const std::optional<fs::path>& saveDirOption,
                    std::string_view gameIdSjis, const char* xdgDataHome, const char* home) {
  if (saveDirOption) return *saveDirOption;
  if (holdsSaves(gameDir)) return gameDir;
  fs::path base;
  if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
    base = xdgDataHome;
  } else if (home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    return gameDir;
  }
  // The id comes from game data: keep it one plain path component.
  std::string id = gameIdSjis.empty() ? "game" : sjisToUtf8(gameIdSjis);
  // Replacing dots turns an id of ".." into "__", which cannot climb out of the base directory.
  for (char& c : id)
    if (c == '/' || c == '\\' || c == '.' || c == 0) c = '_';
  return base / "zorvel" / id;
}

}  // namespace zorvel
