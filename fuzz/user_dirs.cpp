// Arbitrary bytes as a user-dirs file: reading never crashes, and what it gives is always an
// absolute path (never one the file could make relative to the program's folder).
#include "formats/user_dirs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view home : {std::string_view("/home/player"), std::string_view()}) {
    auto dir = zorvel::userDirFromFile(text, "XDG_PICTURES_DIR", home);
    if (dir && (dir->empty() || dir->front() != '/')) std::abort();
  }
  return 0;
}
