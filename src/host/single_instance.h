// The single-instance guard: an advisory lock on a file named after the engine's mutex name in
// $XDG_RUNTIME_DIR (or /tmp). While one process holds it, a second copy refuses to start.
#pragma once

#include <filesystem>
#include <string>

namespace zorvel {

inline constexpr const char* kInstanceGuardName = "ZORVELENGINE";

class SingleInstanceGuard {
 public:
  SingleInstanceGuard() = default;
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  enum class Result { Acquired, HeldByAnother, Unavailable };
  // Takes the guard. Unavailable when the lock file cannot be made (no such directory, no
  // permission): the guard cannot work then, and the caller decides whether to go on.
  Result tryAcquire();
  bool acquire() { return tryAcquire() == Result::Acquired; }
  void release();
  static std::filesystem::path lockFilePath();

 private:
  int fd_ = -1;
};

}  // namespace zorvel
