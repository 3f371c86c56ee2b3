/*
 * Checks how saveDirFor chooses the folder for saves: an explicit choice first, then the game
 * directory if it already holds save files of this game, otherwise a folder named after the game
 * id below the user's data folder. The data folder and home are passed in as arguments, so the
 * tests leave the process environment alone. Only the game directory is real, a temporary one that
 * each case fills anew.
 */
#include "host/save_location.h"

#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

using test::TempDir;

// The ASSERT leaves only this helper when it fails; the calling test goes on with the failure
// recorded.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(writeFileAtomic(p, ByteView()));
}

TEST(SaveLocation, AGameDirectoryWithThisGamesSavesKeepsThemElseTheUsersDataFolder) {
  const fs::path data = "/xdg/data";
  const struct {
    const char* what;
    const char* file;  // put into the game directory first (none when empty)
    bool inGameDir;
  } cases[] = {
      {"a fresh game", "", false},
      {"copied-in system data", "save0.dat", true},
      {"copied-in slot file", "save/save07.dat", true},
      {"the last slot", "save/save99.dat", true},
      {"no slot number 0", "save/save00.dat", false},
      {"a slot file not in save/", "save07.dat", false},
      {"something else in save/", "save/notes.txt", false},
      {"an empty save folder", "save/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path game = dir / "game";
    fs::create_directories(game);
    const std::string file = c.file;
    // A trailing slash asks for the bare folder, which must not count as saves by itself.
    if (file.ends_with('/')) {
      fs::create_directories(game / file);
    } else if (!file.empty()) {
      touch(game / file);
    }
    EXPECT_EQ(saveDirFor(game, std::nullopt, "tesk", data.c_str(), "/home/u"),
              c.inGameDir ? game : data / "zorvel" / "tesk");
    // --save-dir wins over both.
    EXPECT_EQ(saveDirFor(game, fs::path("/chosen"), "tesk", data.c_str(), "/home/u"),
              fs::path("/chosen"));
  }
}

TEST(SaveLocation, TheDataFolderFollowsTheEnvironmentAndTheGameId) {
  TempDir dir;
  const fs::path game = dir.path();
  // A missing, empty or relative value counts as not set, and the usual place below the home
  // folder is taken; a relative one would depend on the working directory.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    EXPECT_EQ(saveDirFor(game, std::nullopt, "tesk", xdg, "/home/u"),
              fs::path("/home/u/.local/share/zorvel/tesk"));
  }
  // Without any home the saves stay with the game rather than in a shared folder.
  EXPECT_EQ(saveDirFor(game, std::nullopt, "tesk", nullptr, nullptr), game);
  EXPECT_EQ(saveDirFor(game, std::nullopt, "tesk", nullptr, ""), game);
  // The id comes from game data: one plain path component, Shift-JIS shown as UTF-8.
  const struct {
    std::string id;
    std::string folder;
  } ids[] = {
      {"", "game"},
      {"..", "__"},
      {"a/b\\c", "a_b_c"},
      {"\x83\x65\x83\x58\x83\x67", "テスト"},
  };
  // A separator or ".." kept in the id could lead out of the zorvel folder, and an empty id would
  // put the saves straight into it.
  for (const auto& [id, folder] : ids) {
    EXPECT_EQ(saveDirFor(game, std::nullopt, id, "/d", "/home/u"), fs::path("/d/zorvel") / folder)
        << id;
  }
}

}  // namespace
}  // namespace zorvel
