// JPEG pictures and animation frames, decoded from memory by libjpeg into 24-bit BGR bitmaps.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

// Pictures whose pixels (width · height · 3) exceed this are refused before libjpeg allocates
// anything for them.
constexpr size_t kMaxJpegPictureBytes = size_t(64) << 20;

// Decodes a baseline or progressive JPEG (colour or grayscale). A corrupt, truncated or
// unsupported stream gives nothing and puts the reason in *error when given (the caller then logs
// it, naming the entry); without `error` it logs the warning itself.
std::optional<Bitmap> decodeJpegPicture(ByteView data, std::string* error = nullptr);

// The counterpart the engine never needs and tools and tests do: a picture compressed as a JPEG
// (baseline, or progressive when asked) at the given quality, 1–100.
Bytes encodeJpegPicture(const Bitmap& picture, int quality = 92, bool progressive = false);

}  // namespace zorvel
