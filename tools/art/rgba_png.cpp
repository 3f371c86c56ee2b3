// The canvas as a PNG with its alpha, for pictures the desktop or the engine reads with
// transparency (the icon, the animated cursors' frames).
#include <png.h>

#include "art/paint.h"

namespace art {

std::vector<uint8_t> Canvas::rgbaPng() const {
  const zorvel::Bitmap colour = picture(), alpha = mask();
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(w_) * size_t(h_) * 4);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const uint8_t* c = colour.row(y) + 3 * x;
      rgba.insert(rgba.end(), {c[2], c[1], c[0], alpha.row(y)[3 * x]});
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w_);
  image.height = png_uint_32(h_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace art
