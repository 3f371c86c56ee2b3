// zrv new: the game it writes builds, lints clean and plays its title screen at once; it never
// writes into a folder that already holds something.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/png_io.h"
#include "formats/archive_index.h"
#include "formats/packed_picture.h"
#include "zrv/zrv_run.h"

namespace zorvel::test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
constexpr const char* kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::optional<Bitmap> pictureEntry(const fs::path& archive, const std::string& name) {
  auto parsed = readArchiveIndex(archive, ArchiveLayout::Media);
  if (!parsed) return std::nullopt;
  for (int i = 0; i < parsed->index.size(); ++i)
    if (parsed->index.name(i) == name)
      if (auto bytes = readEntry(parsed->index, i)) return decodePackedPicture(*bytes);
  return std::nullopt;
}

TEST(ZrvNew, TheTemplateBuildsLintsCleanAndShowsItsTitle) {
  TempDir dir;
  const fs::path src = dir / "mygame", game = dir / "game";
  // A trailing slash, as shells complete folder names, does not change the game's id.
  ZrvRun made =
      runZrv(dir, {"new", "--font", kMincho, "--title", "灯りの物語", src.string() + "/"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_THAT(slurp(src / "zr_data/_config.txt"), HasSubstr("\nTITLE:灯りの物語\nMAKER_REG:"));
  EXPECT_THAT(slurp(src / "zr_data/_config.txt"), HasSubstr("\nGAME_ID:mygame\n"));

  ZrvRun built = runZrv(dir, {"build", "-q", src.string(), game.string()});
  ASSERT_EQ(built.status, 0) << built.err;
  ZrvRun lint = runZrv(dir, {"lint", game.string()});
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out, "");

  spit(dir / "events.txt", "3000 shot " + (dir / "title.png").string() + "\n3000 dump " +
                               (dir / "title.json").string() + "\n");
  const std::string cmd = shellQuoted((binDir() / "zorvel").string()) + " --headless --font " +
                          kGothic + " --events " + shellQuoted((dir / "events.txt").string()) +
                          " --save-dir " + shellQuoted((dir / "save").string()) + " --config-dir " +
                          shellQuoted((dir / "config").string()) + " " +
                          shellQuoted(game.string()) + " 2>" +
                          shellQuoted((dir / "zorvel.err").string());
  ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "zorvel.err");
  // The engine finds every picture it looks for.
  EXPECT_EQ(slurp(dir / "zorvel.err"), "");
  EXPECT_THAT(slurp(dir / "title.json"), HasSubstr("\"script\":{\"name\":\"main\""));

  // Above the title menu's buttons the frame is the title picture itself, and that picture is
  // lettered: the title's strokes are the brightest pixels of the night sky.
  auto frame = readPng(dir / "title.png");
  auto title = pictureEntry(game / "zr_gra.zrv", "TITLE");
  ASSERT_TRUE(frame && title);
  ASSERT_EQ(frame->width(), title->width());
  int differing = 0, lettering = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < frame->width(); ++x) {
      const Colour f = frame->pixel(x, y), t = title->pixel(x, y);
      differing += f != t;
      lettering +=
          y >= 50 && y < 130 && colourRed(t) > 200 && colourGreen(t) > 200 && colourBlue(t) > 200;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(lettering, 1000);

  // Without a font the same title screen has no lettering, so the count above is the title's.
  const fs::path plain = dir / "plain";
  ASSERT_EQ(
      runZrv(dir, {"new", "--font", (dir / "no-such-font.ttf").string(), plain.string()}).status,
      0);
  auto unlettered = readPng(plain / "zr_gra/TITLE.png");
  ASSERT_TRUE(unlettered);
  int bright = 0;
  for (int y = 50; y < 130; ++y)
    for (int x = 0; x < unlettered->width(); ++x) {
      const Colour t = unlettered->pixel(x, y);
      bright += colourRed(t) > 200 && colourGreen(t) > 200 && colourBlue(t) > 200;
    }
  EXPECT_LT(bright, 100);
}

TEST(ZrvNew, RefusesAFolderThatHoldsSomethingAndWritesNothing) {
  TempDir dir;
  spit(dir / "full/notes.txt", "mine");
  spit(dir / "afile", "not a folder");
  for (const char* target : {"full", "afile"}) {
    ZrvRun r = runZrv(dir, {"new", (dir / target).string()});
    EXPECT_EQ(r.status, 1) << target;
    EXPECT_EQ(r.err, "zrv: new: " + (dir / target).string() +
                         " already exists and is not empty; name a new folder (nothing was "
                         "written)\n");
  }
  EXPECT_FALSE(fs::exists(dir / "full/zr_data"));
  EXPECT_EQ(slurp(dir / "full/notes.txt"), "mine");
  EXPECT_EQ(slurp(dir / "afile"), "not a folder");

  // An empty folder (made beforehand, say by a file manager) is taken.
  fs::create_directories(dir / "empty");
  ZrvRun r = runZrv(dir, {"new", "--font", kMincho, (dir / "empty").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "empty/zr_data/main.txt"));

  // A title the game's Shift-JIS texts cannot hold is refused before anything is written.
  ZrvRun bad = runZrv(dir, {"new", "--title", "🌊", (dir / "emoji").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(fs::exists(dir / "emoji"));
}

}  // namespace
}  // namespace zorvel::test
