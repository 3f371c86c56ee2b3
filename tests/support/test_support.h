// Helpers shared by the test suites: temporary directories and paths of the source tree.
#pragma once

#include <filesystem>
#include <string>

namespace zorvel::test {

namespace fs = std::filesystem;

// A fresh directory removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

fs::path sourceDir();
// The independently made reference vectors beside the project.
fs::path vectorsDir();
fs::path binDir();

}  // namespace zorvel::test
