// Installing as a desktop program: the build installed below a staging folder (DESTDIR) and a
// prefix holds the programs, the demo, the desktop entry, its icons, the man pages and the
// completions; the installed zorvel, started with no game from a folder without one, plays the
// installed demo; uninstalling takes it all away again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

fs::path buildDir() { return binDir().parent_path(); }

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const fs::path& file, const std::string& text) {
  ASSERT_TRUE(
      writeFileAtomic(file, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

std::string quoted(const fs::path& p) {
  std::string q = "'";
  for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int shell(const std::string& command) { return std::system(command.c_str()); }

// The title screen of a headless run of `zorvel` started in `cwd` with `args`.
struct TitleRun {
  int status = -1;
  std::string dump, err;
  std::optional<Bitmap> frame;
};

TitleRun runToTitle(const fs::path& zorvel, const fs::path& cwd, const std::string& args,
                    const fs::path& out) {
  fs::create_directories(out);
  writeText(out / "events.txt", "3000 shot " + (out / "title.png").string() + "\n3000 dump " +
                                    (out / "title.json").string() + "\n");
  TitleRun run;
  const int raw = shell("cd " + quoted(cwd) + " && XDG_RUNTIME_DIR=" + quoted(out) +
                        " XDG_DATA_HOME=" + quoted(out / "data") + " " + quoted(zorvel) +
                        " --headless --font " + kFont + " --events " + quoted(out / "events.txt") +
                        " --save-dir " + quoted(out / "save") + " --config-dir " +
                        quoted(out / "config") + " " + args + " 2>" + quoted(out / "err.txt"));
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.dump = readText(out / "title.json");
  run.err = readText(out / "err.txt");
  run.frame = readPng(out / "title.png");
  return run;
}

TEST(Install, StagedInstallPlaysTheDemoAndUninstallsCleanly) {
  ASSERT_TRUE(fs::exists(buildDir() / "games/demo/zr_data.zrv")) << "build everything first";
  TempDir dir;
  const fs::path stage = dir / "stage", prefix = "/opt/zorvel", root = stage / "opt/zorvel";
  ASSERT_EQ(shell("DESTDIR=" + quoted(stage) + " cmake --install " + quoted(buildDir()) +
                  " --prefix " + prefix.string() + " >" + quoted(dir / "install.log") + " 2>&1"),
            0)
      << readText(dir / "install.log");
  // CMake's list of what it wrote leaves DESTDIR out; `make install` keeps it with DESTDIR in
  // front, as it is here.
  std::string manifest;
  for (std::istringstream in(readText(buildDir() / "install_manifest.txt")); !in.eof();) {
    std::string line;
    if (std::getline(in, line) && !line.empty()) manifest += stage.string() + line + "\n";
  }
  writeText(dir / "installed-files.txt", manifest);

  for (const char* file :
       {"bin/zorvel", "bin/zrv", "share/zorvel/games/demo/zr_data.zrv",
        "share/zorvel/games/demo/zr_gra.zrv", "share/zorvel/games/demo/panic.bmp",
        "share/applications/zorvel.desktop", "share/man/man6/zorvel.6", "share/man/man1/zrv.1",
        "share/bash-completion/completions/zorvel", "share/bash-completion/completions/zrv"})
    EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
  // The installed demo is the built game folder, file for file.
  const auto filesOf = [](const fs::path& top) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& item : fs::recursive_directory_iterator(top))
      if (!item.is_directory())
        files.push_back({item.path().lexically_relative(top).string(), readText(item.path())});
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto demoFiles = filesOf(buildDir() / "games/demo");
  EXPECT_FALSE(demoFiles.empty());
  EXPECT_TRUE(filesOf(root / "share/zorvel/games/demo") == demoFiles);
  EXPECT_THAT(readText(root / "share/applications/zorvel.desktop"),
              HasSubstr("\nExec=zorvel %f\n"));
  for (int size : {48, 128, 256}) {
    const fs::path icon = root / ("share/icons/hicolor/" + std::to_string(size) + "x" +
                                  std::to_string(size) + "/apps/zorvel.png");
    auto bytes = readFile(icon);
    ASSERT_TRUE(bytes) << icon;
    auto picture = decodePngRgba(*bytes);
    ASSERT_TRUE(picture) << icon;
    EXPECT_EQ(picture->width, size);
    EXPECT_EQ(picture->height, size);
    // A rounded tile: clear in the corner, opaque in the middle.
    const auto alpha = [&](int x, int y) { return picture->rgba[(size_t(y) * size + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << size;
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << size;
  }

  // Started with no game from a folder that holds none, the installed program plays the
  // installed demo: its title screen is the one the build tree's demo shows.
  fs::create_directories(dir / "elsewhere");
  TitleRun installed = runToTitle(root / "bin/zorvel", dir / "elsewhere", "", dir / "installed");
  ASSERT_EQ(installed.status, 0) << installed.err;
  EXPECT_EQ(installed.err, "");
  EXPECT_THAT(installed.dump, HasSubstr("\"script\":{\"name\":\"main\""));
  TitleRun built = runToTitle(binDir() / "zorvel", dir / "elsewhere",
                              quoted(buildDir() / "games/demo"), dir / "built");
  ASSERT_EQ(built.status, 0) << built.err;
  ASSERT_TRUE(installed.frame && built.frame);
  EXPECT_EQ(*installed.frame, *built.frame);

  ASSERT_EQ(shell("cmake -DMANIFEST=" + quoted(dir / "installed-files.txt") + " -P " +
                  quoted(sourceDir() / "scripts/uninstall.cmake") + " >" +
                  quoted(dir / "uninstall.log") + " 2>&1"),
            0)
      << readText(dir / "uninstall.log");
  std::vector<fs::path> left;
  for (const auto& item : fs::recursive_directory_iterator(stage))
    if (!item.is_directory()) left.push_back(item.path());
  EXPECT_THAT(left, ::testing::IsEmpty());
  EXPECT_FALSE(fs::exists(root / "share/zorvel"));
}

TEST(Install, DesktopEntryValidates) {
  if (shell("command -v desktop-file-validate >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
  TempDir dir;
  const fs::path entry = sourceDir() / "dist/zorvel.desktop";
  EXPECT_EQ(
      shell("desktop-file-validate " + quoted(entry) + " >" + quoted(dir / "out.txt") + " 2>&1"), 0)
      << readText(dir / "out.txt");
  // The checker accepts what it does not know with a hint; the entry should give none.
  EXPECT_EQ(readText(dir / "out.txt"), "");
}

}  // namespace
}  // namespace zorvel::test
