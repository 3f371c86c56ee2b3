// Windows bitmap files (the loose picture a game keeps beside its archives), decoded into 24-bit
// BGR bitmaps, and the plain 24-bit writer tools and tests use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

// Pictures whose pixels (width · height · 3) exceed this are refused before anything is
// allocated for them.
constexpr size_t kMaxBmpPictureBytes = size_t(64) << 20;

// Decodes an uncompressed bitmap of 8 (palette), 24 or 32 bits per pixel, stored bottom-up or
// top-down. Anything else, or a file shorter than its header says, gives nothing and puts the
// reason in *error when given.
std::optional<Bitmap> decodeBmpPicture(ByteView data, std::string* error = nullptr);

// A 24-bit bottom-up bitmap file of the picture.
Bytes encodeBmpPicture(const Bitmap& picture);

}  // namespace zorvel
