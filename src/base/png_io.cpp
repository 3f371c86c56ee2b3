/*
 * Converts between PNG bytes and pixel buffers through libpng's simplified API. Each decoder reads
 * the header, checks the size and only then allocates and reads the pixels, while the encoder
 * calls the writer twice. The path functions wrap these with file access, and failure comes back
 * as nullopt, empty Bytes or false.
 */
#include "base/png_io.h"

#include <png.h>

#include <cstring>

#include "base/files.h"

namespace zorvel {

std::optional<Bitmap> decodePng(ByteView data) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return std::nullopt;
  img.format = PNG_FORMAT_BGR;
  // Checked before the allocation, so a header that claims a huge picture costs no pixel memory;
  // 16384 itself still passes.
  if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
    png_image_free(&img);
    return std::nullopt;
  }
  Bitmap bmp(int(img.width), int(img.height));
  if (!png_image_finish_read(&img, nullptr, bmp.data(), bmp.stride(), nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  return bmp;
}

std::optional<RgbaPicture> decodePngRgba(ByteView data) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return std::nullopt;
  img.format = PNG_FORMAT_RGBA;
  if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
    png_image_free(&img);
    return std::nullopt;
  }
  // Rows are packed without padding: a 32 by 32 picture takes 32 * 32 * 4 = 4096 bytes, with a
  // stride of 128.
  RgbaPicture out{int(img.width), int(img.height), Bytes(size_t(img.width) * img.height * 4)};
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), int(img.width) * 4, nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  return out;
}

std::optional<Bitmap> readPng(const std::filesystem::path& path) {
  auto data = readFile(path);
  if (!data) return std::nullopt;
  return decodePng(*data);
}

Bytes encodePng(const Bitmap& bitmap) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(bitmap.width());
  img.height = png_uint_32(bitmap.height());
  img.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only stores the needed byte count in size.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, bitmap.data(), bitmap.stride(), nullptr))
    return {};
  Bytes out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, bitmap.data(), bitmap.stride(),
                                 nullptr))
    return {};
  out.resize(size);
  return out;
}

bool writePng(const std::filesystem::path& path, const Bitmap& bitmap) {
  Bytes data = encodePng(bitmap);
  // Failed encoding leaves an existing file untouched.
  return !data.empty() && writeFileAtomic(path, data);
}

}  // namespace zorvel
