/*
 * Holds a flock on a file for as long as fd_ stays open; the lock, not the file's existence, is
 * the guard, so a leftover file blocks nobody.
 */
#include "host/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace zorvel {

std::filesystem::path SingleInstanceGuard::lockFilePath() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path base = (dir && *dir) ? dir : "/tmp";
  return base / (std::string(kInstanceGuardName) + ".lock");
}

SingleInstanceGuard::Result SingleInstanceGuard::tryAcquire() {
  if (fd_ >= 0) return Result::Acquired;
  int fd = ::open(lockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Unavailable;
  // LOCK_NB makes a held lock fail at once instead of waiting for its holder.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return Result::HeldByAnother;
  }
  fd_ = fd;
  return Result::Acquired;
}

void SingleInstanceGuard::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

}  // namespace zorvel
