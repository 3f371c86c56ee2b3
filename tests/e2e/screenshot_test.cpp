// Print Screen: where the picture goes (the desktop's pictures folder), that no earlier picture is
// ever replaced, and that the file holds exactly the frame the player saw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/png_io.h"
#include "e2e/e2e_support.h"
#include "formats/user_dirs.h"
#include "host/screenshot_location.h"

namespace zorvel::test {
namespace {

// Each row hands a whole file text to the parser, with /home/p as the home. std::nullopt means
// that the file names no usable folder. The $HOMEX row guards against a plain prefix match, which
// would turn it into /home/pX/Pictures.
TEST(Screenshot, UserDirsFileNamesThePicturesFolder) {
  const struct {
    const char* file;
    std::optional<std::string> expected;
  } cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
      {"# comment\n  XDG_PICTURES_DIR = \"/srv/shots\"\r\n", "/srv/shots"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/p/b"},  // last wins
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", "/home/p/My \"Shots\""},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},        // the home itself means unset
      {"XDG_PICTURES_DIR=\"relative/dir\"\n", std::nullopt},  // neither absolute nor under $HOME
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},    // not quoted
      {"XDG_PICTURES_DIR=\"$HOMEX/Pictures\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/a\" trailing\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"/never closed\n", std::nullopt},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(userDirFromFile(c.file, "XDG_PICTURES_DIR", "/home/p"), c.expected) << c.file;
  // Without a home only an absolute path can be used.
  EXPECT_EQ(userDirFromFile("XDG_PICTURES_DIR=\"$HOME/x\"\n", "XDG_PICTURES_DIR", ""),
            std::nullopt);
}

// The arguments are the pictures variable, the config folder and the home, tried in that order,
// and "zorvel" is appended to whichever folder wins.
TEST(Screenshot, FolderFollowsTheEnvironmentThenTheUserDirsFileThenPictures) {
  TempDir dir;
  const fs::path home = dir / "home";
  fs::create_directories(home / ".config");
  const fs::path config = dir / "config";
  fs::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  // Named strings keep the c_str() pointers valid for all the calls below.
  const std::string h = home.string(), c = config.string();
  EXPECT_EQ(screenshotFolder("/pics", c.c_str(), h.c_str()), fs::path("/pics/zorvel"));
  // A relative value in the variable is passed over just like an unset one, so the file in the
  // config folder decides.
  EXPECT_EQ(screenshotFolder("rel", c.c_str(), h.c_str()), home / "Fotos" / "zorvel");
  EXPECT_EQ(screenshotFolder(nullptr, c.c_str(), h.c_str()), home / "Fotos" / "zorvel");
  // No file in ~/.config: ~/Pictures.
  EXPECT_EQ(screenshotFolder(nullptr, nullptr, h.c_str()), home / "Pictures" / "zorvel");
  // Written only now, because the check above needs a ~/.config without this file.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/abs/shots\"\n";
  // An empty config folder counts as unset, so the lookup goes to ~/.config under the home.
  EXPECT_EQ(screenshotFolder(nullptr, "", h.c_str()), fs::path("/abs/shots/zorvel"));
  EXPECT_EQ(screenshotFolder(nullptr, nullptr, nullptr), std::nullopt);
}

TEST(Screenshot, NeverReplacesAnEarlierPicture) {
  TempDir dir;
  const fs::path folder = dir / "new" / "zorvel";  // made when missing
  auto first = writeNewFile(folder, "demo-20260101-120000", ".png", "one");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->filename(), "demo-20260101-120000.png");
  // The same stem again stands for pictures taken within one second. The number goes before the
  // extension and starts at 2.
  auto second = writeNewFile(folder, "demo-20260101-120000", ".png", "two");
  auto third = writeNewFile(folder, "demo-20260101-120000", ".png", "three");
  ASSERT_TRUE(second && third);
  EXPECT_EQ(second->filename(), "demo-20260101-120000-2.png");
  EXPECT_EQ(third->filename(), "demo-20260101-120000-3.png");
  auto text = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The first file still holding its own text shows that the later writes left it alone.
  EXPECT_EQ(text(*first), "one");
  EXPECT_EQ(text(*third), "three");
  // The stem's id comes from game data: it stays one file-name part.
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026. The
  // one-digit time parts check the zero padding: 9:05:07 becomes 090507.
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 25;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  EXPECT_EQ(screenshotStem("../x/y", when), "___x_y-20261225-090507");
}

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  // The old value is copied before the change, since setenv may invalidate the pointer that getenv
  // returned. A null value removes the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Undoing in reverse order matters when a name was set twice: with A=1 set to 2 and then 3, the
  // saved values are 1 and 2, and restoring 2 before 1 ends at 1.
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  // std::nullopt marks a variable that did not exist, which differs from one that was empty.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Screenshot, PrintScreenWritesTheFrameShownAndSaysWhere) {
  const fs::path demo = binDir() / ".." / "games" / "demo";
  ASSERT_TRUE(fs::exists(demo / "zr_data.zrv")) << "build the demo_game target first";
  TempDir dir;
  ScopedEnv env;
  // With a temporary home and the other two variables unset, the picture must land in Pictures
  // under that home, not in the real user's folder. This has to happen before the run starts.
  env.set("HOME", (dir / "home").c_str());
  env.set("XDG_PICTURES_DIR", nullptr);
  env.set("XDG_CONFIG_HOME", nullptr);
  // The reference shot comes 10 ms before the key, the next one 900 ms after it while the notice
  // is up, and the last at 4000, just before the run stops at 4100.
  const std::string events = "1490 shot " + (dir / "seen.png").string() +
                             "\n1500 key PrintScreen\n2400 shot " + (dir / "notice.png").string() +
                             "\n4000 shot " + (dir / "after.png").string() + "\n";
  HeadlessRun run = runHeadless(demo, {.events = events,
                                       .until = 4100,
                                       .settingsFile = dir / "settings.ini",
                                       .saveDir = dir / "save",
                                       .fontFile = {}});
  for (const std::string& w : run.warnings) ADD_FAILURE() << "warning: " << w;
  const fs::path folder = dir / "home" / "Pictures" / "zorvel";
  std::vector<fs::path> files;
  // directory_iterator throws on a missing folder; with this check the list stays empty and the
  // size assertion reports it.
  if (fs::is_directory(folder))
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  // Only the start of the name is compared, because the rest depends on the time of the run.
  EXPECT_TRUE(files[0].filename().string().starts_with("lighthouse-")) << files[0];
  EXPECT_EQ(files[0].extension(), ".png");
  std::optional<Bitmap> written = readPng(files[0]), seen = readPng(dir / "seen.png");
  std::optional<Bitmap> notice = readPng(dir / "notice.png"), after = readPng(dir / "after.png");
  ASSERT_TRUE(written && seen && notice && after);
  EXPECT_TRUE(*written == *seen) << "the file is not the frame the player saw";
  // The band came over the picture while it said where, and went again.
  EXPECT_FALSE(*notice == *seen);
  // This also relies on the demo showing a still picture from 1490 to 4000; an animation there
  // would break the comparison.
  EXPECT_TRUE(*after == *seen);
}

}  // namespace
}  // namespace zorvel::test
