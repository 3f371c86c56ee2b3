// kaiso.dat is written at every synchronisation; reading it back at start-up keeps the player's
// play lists from one run to the next instead of losing them at every restart.
#include <filesystem>

#include "base/files.h"
#include "base/log.h"
#include "saving/saves.h"

namespace zorvel {

void Saves::readPlayLists() {
  playLists_ = PlayListFile{};
  const std::filesystem::path file = parts_.saveDir / "kaiso.dat";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    logInfo("no kaiso.dat in ", parts_.saveDir.string(), ": the play lists start empty");
    return;
  }
  auto bytes = readFile(file, kPlayListFileSize);
  std::optional<PlayListFile> lists = bytes ? parsePlayListFile(*bytes) : std::nullopt;
  if (!lists) {
    logWarn(file.string(), " is damaged, unreadable or not ", kPlayListFileSize,
            " bytes: the play lists start empty");
    return;
  }
  playLists_ = *lists;
}

}  // namespace zorvel
