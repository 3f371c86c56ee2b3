/*
 * Replaces a file in one step: the data goes to a sibling file with ".tmp" added, is flushed, and
 * is then renamed over the target. A failure before the rename leaves the old file in place.
 */
#include "saving/durable_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

namespace zorvel {

ssize_t systemWrite(int fd, const uint8_t* data, size_t size) { return ::write(fd, data, size); }

bool writeDurably(const std::filesystem::path& target, ByteView data, const WriteHook& write) {
  std::filesystem::path tmp = target;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    // The hook may take fewer bytes than offered, so the loop goes on from where it stopped.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += size_t(n);
  }
  // Flushing before the rename keeps the new name from pointing at data not yet on disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return false;
  }
  // The rename itself must reach the disk too.
  std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace zorvel
