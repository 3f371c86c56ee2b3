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

  // Takes the guard; false when another process holds it (or the lock file cannot be made).
  bool acquire();
  void release();
  static std::filesystem::path lockFilePath();

 private:
  int fd_ = -1;
};

}  // namespace zorvel
