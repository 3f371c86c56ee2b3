// The engine's own packed picture format: a 16-byte header, an LZ stage, an optional run stage
// and an optional per-channel delta stage that together give 24-bit BGR rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

constexpr size_t kPackedHeaderSize = 16;
constexpr uint8_t kPackedRunFlag = 0x40;
constexpr uint8_t kPackedDeltaFlag = 0x80;
// Pictures whose decoded data (W · H · bytes per pixel) exceed this are refused instead of
// allocated: far beyond any game picture, small enough that a corrupt header cannot exhaust memory.
constexpr size_t kMaxPackedPictureBytes = size_t(64) << 20;

struct PackedPictureHeader {
  uint8_t flags = 0;
  uint8_t bytesPerPixel = 3;
  uint32_t payloadLength = 0;       // bytes that follow the header
  uint32_t intermediateLength = 0;  // LZ output size when the run stage is present
  uint16_t width = 0;
  uint16_t height = 0;

  bool hasRunStage() const { return (flags & kPackedRunFlag) != 0; }
  bool hasDeltaStage() const { return (flags & kPackedDeltaFlag) != 0; }
  // Size of the whole packed picture: header plus payload.
  size_t fileSize() const { return kPackedHeaderSize + payloadLength; }
  // W · H · bytes per pixel.
  size_t decodedSize() const { return size_t(width) * height * bytesPerPixel; }
};

// Reads the header; nothing when fewer than 16 bytes are given.
std::optional<PackedPictureHeader> parsePackedPictureHeader(ByteView data);

// Decodes one packed picture that starts at data[0]; bytes after its payload are ignored. A
// picture that is truncated, refers outside what it has produced, overruns a stage or claims an
// absurd size gives nothing, with the reason in *error when it is given.
std::optional<Bitmap> decodePackedPicture(ByteView data, std::string* error = nullptr);

}  // namespace zorvel
