/*
 * Turns bitmap files into 24-bit BGR pictures and back. The decoder brings both header kinds to
 * one set of values, checks these against the size limit, the supported formats and the length of
 * the data, and only then allocates the picture and copies rows. Each refusal goes through fail(),
 * which gives the reason if the caller asked for it. The encoder writes a single form, 24-bit and
 * bottom-up.
 */
#include "formats/bmp_picture.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace zorvel {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // the old OS/2 header, widths in 16 bits
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0, kBitFields = 3;

std::optional<Bitmap> fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<Bitmap> decodeBmpPicture(ByteView data, std::string* error) {
  ByteReader r(data);
  const auto magic = r.u16();
  if (!magic || *magic != 0x4D42) return fail(error, "not a bitmap file (no \"BM\")");
  r.u32();  // file size: often wrong in files made by hand, never needed
  r.u32();
  const auto pixelOffset = r.u32();
  const auto headerSize = r.u32();
  if (!pixelOffset || !headerSize) return fail(error, "the file ends inside its header");
  int64_t width = 0, height = 0;
  uint16_t bits = 0;
  uint32_t compression = kRgb, paletteCount = 0;
  size_t paletteEntry = 4;
  if (*headerSize == kCoreHeaderSize) {
    const auto w = r.u16(), h = r.u16(), planes = r.u16(), b = r.u16();
    // Fields are read in order and are equally wide, so if the last one fitted, the width and
    // height before it did too.
    if (!b || !planes) return fail(error, "the file ends inside its header");
    // The width is unsigned here but the height is signed, so a negative height means top-down in
    // this header as well.
    width = *w, height = int16_t(*h), bits = *b;
    paletteEntry = 3;
  } else if (*headerSize >= kInfoHeaderSize) {
    const auto w = r.i32(), h = r.i32();
    r.u16();  // planes
    const auto b = r.u16();
    const auto c = r.u32();
    r.u32(), r.i32(), r.i32();
    const auto used = r.u32();
    // No earlier field is wider than this one, so its presence shows that all those dereferenced
    // below were read.
    if (!used) return fail(error, "the file ends inside its header");
    width = *w, height = *h, bits = *b, compression = *c, paletteCount = *used;
  } else {
    return fail(error, "unknown bitmap header");
  }
  const bool topDown = height < 0;
  // The 64-bit type matters: negating -2^31 would overflow in 32 bits.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return fail(error, "the picture has no pixels");
  // Neither side can exceed 2^31, so the product times 3 stays below 2^64 and cannot wrap past the
  // limit.
  if (uint64_t(width) * uint64_t(height) * 3 > kMaxBmpPictureBytes)
    return fail(error, "the picture is too large");
  if (bits != 8 && bits != 24 && bits != 32) return fail(error, "unsupported bits per pixel");
  // 32-bit pictures with bit fields are the usual BGRX layout; masks are not honoured.
  if (compression != kRgb && !(compression == kBitFields && bits == 32))
    return fail(error, "compressed bitmaps are not supported");

  // Zero-filled and sized for every byte value, so a pixel whose index lies beyond a short palette
  // comes out black.
  std::array<uint8_t, 3 * 256> palette{};
  if (bits == 8) {
    // A count of 0 stands for the full 256, and larger counts are cut so the loop stays inside the
    // array.
    if (paletteCount == 0 || paletteCount > 256) paletteCount = 256;
    // Headers may be longer than the fields read above, so the palette is found from the header's
    // stated size.
    if (!r.seek(kFileHeaderSize + *headerSize))
      return fail(error, "the file ends before its palette");
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const auto entry = r.bytes(paletteEntry);
      if (!entry) return fail(error, "the file ends inside its palette");
      palette[3 * i] = (*entry)[0], palette[3 * i + 1] = (*entry)[1],
                  palette[3 * i + 2] = (*entry)[2];
    }
  }

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, giving 16
  // bytes for 15 of pixels.
  const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
  // The offset is tested first so that the subtraction cannot wrap. Passing both tests keeps every
  // row read below inside the data.
  if (*pixelOffset > data.size() || data.size() - *pixelOffset < rowBytes * uint64_t(height))
    return fail(error, "the file ends before its last row of pixels");
  Bitmap picture{int(width), int(height)};
  const uint8_t* pixels = data.data() + *pixelOffset;
  for (int64_t y = 0; y < height; ++y) {
    // In a bottom-up file the first stored row is the picture's last, so y = 0 reads row height -
    // 1.
    const uint8_t* in = pixels + rowBytes * uint64_t(topDown ? y : height - 1 - y);
    uint8_t* out = picture.row(int(y));
    for (int64_t x = 0; x < width; ++x, out += 3) {
      if (bits == 8) {
        const uint8_t* p = &palette[3 * size_t(in[x])];
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
      } else {
        // Steps 3 or 4 bytes a pixel; the fourth byte of a 32-bit pixel is dropped.
        const uint8_t* p = in + x * (bits / 8);
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
      }
    }
  }
  return picture;
}

Bytes encodeBmpPicture(const Bitmap& picture) {
  // Rounds the row up to a multiple of 4: 3 pixels make 9 bytes, stored as 12. The padding written
  // below needs stride() to be no larger than this.
  const uint32_t rowBytes = (uint32_t(picture.width()) * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = rowBytes * uint32_t(picture.height());
  ByteWriter w;
  w.u16(0x4D42);
  w.u32(kFileHeaderSize + kInfoHeaderSize + pixelBytes);
  w.u32(0);
  w.u32(kFileHeaderSize + kInfoHeaderSize);
  w.u32(kInfoHeaderSize);
  w.i32(picture.width());
  w.i32(picture.height());
  w.u16(1);
  w.u16(24);
  w.u32(kRgb);
  w.u32(pixelBytes);
  w.i32(2835);
  w.i32(2835);
  w.u32(0);
  w.u32(0);
  // The positive height in the header declares bottom-up order, so the last row goes first.
  for (int y = picture.height() - 1; y >= 0; --y) {
    w.bytes(ByteView(picture.row(y), size_t(picture.stride())));
    w.zeros(rowBytes - uint32_t(picture.stride()));
  }
  return w.take();
}

}  // namespace zorvel
