// zorvel_icon OUT_DIR SIZE...: the program's icon as OUT_DIR/SIZE/zorvel.png (RGBA), one per
// size of the desktop's icon theme.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art/icon.h"

namespace {

bool writeRgba(const std::filesystem::path& file, const art::Canvas& canvas) {
  const zorvel::Bitmap colour = canvas.picture(), alpha = canvas.mask();
  std::vector<uint8_t> rgba;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const uint8_t* c = colour.row(y) + 3 * x;
      rgba.insert(rgba.end(), {c[2], c[1], c[0], alpha.row(y)[3 * x]});
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(canvas.width());
  image.height = png_uint_32(canvas.height());
  image.format = PNG_FORMAT_RGBA;
  const std::string name = file.string();
  return png_image_write_to_file(&image, name.c_str(), 0, rgba.data(), 0, nullptr) != 0;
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
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (size < 16 || size > 1024 || !writeRgba(dir / "zorvel.png", art::paintIcon(size))) {
      std::fprintf(stderr, "zorvel_icon: cannot make %s\n", (dir / "zorvel.png").c_str());
      return 1;
    }
  }
  return 0;
}
