// The Print Screen key: the picture as the player sees it, as a PNG in the pictures folder, and a
// notice band saying where it went.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/files.h"
#include "base/log.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "formats/user_dirs.h"
#include "host/engine.h"
#include "host/screenshot_location.h"
#include "state/texts.h"

namespace zorvel {

namespace fs = std::filesystem;

namespace {

constexpr int kNoticeMs = 1500;
constexpr size_t kUserDirsLimit = 64 * 1024;
constexpr int kMostTries = 1000;

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// The path as the notice shows it: the home folder as a tilde, in Shift-JIS; the bare file name
// when the path holds characters Shift-JIS has no form for.
std::string shownPath(const fs::path& file, const char* home) {
  std::string text = file.string();
  if (home && *home) {
    const std::string h = fs::path(home).lexically_normal().string();
    // The full-width tilde: Shift-JIS has the ASCII one's place for an overline.
    if (text.starts_with(h + "/")) text = "\xEF\xBD\x9E" + text.substr(h.size());
  }
  Utf8ToSjisResult sjis = utf8ToSjis(text);
  if (sjis.ok) return sjis.text;
  return utf8ToSjis(file.filename().string()).text;
}

}  // namespace

std::optional<fs::path> screenshotFolder(const char* xdgPicturesDir, const char* xdgConfigHome,
                                         const char* home) {
  if (xdgPicturesDir && *xdgPicturesDir && fs::path(xdgPicturesDir).is_absolute())
    return fs::path(xdgPicturesDir) / "zorvel";
  const bool haveHome = home && *home && fs::path(home).is_absolute();
  fs::path config;
  if (xdgConfigHome && *xdgConfigHome && fs::path(xdgConfigHome).is_absolute())
    config = xdgConfigHome;
  else if (haveHome)
    config = fs::path(home) / ".config";
  if (!config.empty()) {
    if (std::optional<Bytes> file = readFile(config / "user-dirs.dirs", kUserDirsLimit)) {
      std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
      if (auto dir = userDirFromFile(text, "XDG_PICTURES_DIR", haveHome ? home : ""))
        return fs::path(*dir) / "zorvel";
    }
  }
  if (!haveHome) return std::nullopt;
  return fs::path(home) / "Pictures" / "zorvel";
}

std::string screenshotStem(std::string_view gameIdSjis, const std::tm& when) {
  std::string id = gameIdSjis.empty() ? "game" : sjisToUtf8(gameIdSjis);
  for (char& c : id)
    if (c == '/' || c == '\\' || c == '.' || c == 0) c = '_';
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  return id + "-" + stamp;
}

std::optional<fs::path> writeNewFile(const fs::path& folder, const std::string& stem,
                                     std::string_view extension, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (int n = 1; n <= kMostTries; ++n) {
    const std::string name =
        stem + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(extension);
    const fs::path path = folder / name;
    // O_EXCL: a file of that name, even one made a moment ago by another run, is never replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      logWarn("cannot write the screenshot ", path.string(), ": ", std::strerror(errno));
      return std::nullopt;
    }
    const bool ok = writeAll(fd, bytes);
    if (::close(fd) != 0 || !ok) {
      logWarn("cannot write the screenshot ", path.string());
      fs::remove(path, ec);
      return std::nullopt;
    }
    return path;
  }
  logWarn("no free name for a screenshot in ", folder.string());
  return std::nullopt;
}

void Engine::takeScreenshot() {
  const char* home = std::getenv("HOME");
  std::optional<fs::path> folder =
      screenshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"), home);
  std::optional<fs::path> written;
  if (folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const Bytes png = encodePng(layers.paintBox);
    written = writeNewFile(*folder, screenshotStem(definition.settingsSection, local), ".png",
                           std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } else {
    logWarn("no pictures folder for the screenshot (HOME is not set)");
  }
  if (written) logInfo("screenshot written to ", written->string());
  // The band goes over the picture only where nothing else runs its own frames or waits for an
  // answer; the file is written either way.
  if (host.busy || host.transitionRunning || host.effectRunning || host.modalBand ||
      host.promptKind != PromptKind::None || configScreen.isOpen())
    return;
  ScopedFlag busy(host.busy);
  const std::string text = written
                               ? std::string(texts::kScreenshotSaved) + shownPath(*written, home)
                               : std::string(texts::kScreenshotFailed);
  notices.showNotice(text, kNoticeMs);
}

}  // namespace zorvel
