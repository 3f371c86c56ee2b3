// zorvel_icon OUT_DIR SIZE...: the program's icon as OUT_DIR/SIZE/zorvel.png (RGBA), one per
// size of the desktop's icon theme.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "art/icon.h"
#include "base/files.h"

namespace {

// Empty PNG bytes count as failure, so no empty icon file is written.
bool writeRgba(const std::filesystem::path& file, const art::Canvas& canvas) {
  const std::vector<uint8_t> png = canvas.rgbaPng();
  return !png.empty() && zorvel::writeFileAtomic(file, png);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zorvel_icon OUT_DIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / argv[i];
    // With `ec` the call reports failure instead of throwing; a missing directory then shows up as
    // a failed write below.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The range test comes first, so text that atoi turns into 0 is refused before any painting.
    if (size < 16 || size > 1024 || !writeRgba(dir / "zorvel.png", art::paintIcon(size))) {
      std::fprintf(stderr, "zorvel_icon: cannot make %s\n", (dir / "zorvel.png").c_str());
      return 1;
    }
  }
  return 0;
}
