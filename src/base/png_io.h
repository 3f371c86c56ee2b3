// PNG files of Bitmaps, for tools, tests and captured frames.
#pragma once

#include <filesystem>
#include <optional>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

// Decodes a PNG (any colour type; alpha is dropped) into a Bitmap; nothing when it is not a PNG.
std::optional<Bitmap> decodePng(ByteView data);
std::optional<Bitmap> readPng(const std::filesystem::path& path);
Bytes encodePng(const Bitmap& bitmap);

// A PNG with its transparency (for cursor pictures): straight RGBA, rows top-down.
struct RgbaPicture {
  int width = 0, height = 0;
  Bytes rgba;
};
std::optional<RgbaPicture> decodePngRgba(ByteView data);
bool writePng(const std::filesystem::path& path, const Bitmap& bitmap);

}  // namespace zorvel
