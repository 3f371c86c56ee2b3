/*
 * Converts cursor pictures and RIFF animated cursors between their file bytes and top-down RGBA
 * images with a list of timed steps. Reading goes from the outside in: the RIFF body is split into
 * chunks, each "icon" chunk is parsed as a complete cursor file, and its bitmap is decoded. The
 * header, rates and sequence are checked against the frames only after all chunks are collected.
 * The first failure ends the parse with a text saying why. Writing goes the other way and uses one
 * fixed form, 32-bit pixels plus a mask, which the reader accepts.
 */
#include "formats/animated_cursor.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zorvel {
namespace {

constexpr uint32_t kAnimationFrames = 1;  // anih flag: frames are cursor or icon files
// anih flag: the steps name their frames through a "seq " chunk. The reader follows it only when
// that chunk is present as well.
constexpr uint32_t kHasSequence = 2;
// Nine 32-bit fields, the same nine that `writeAnimatedCursor` puts out.
constexpr size_t kAnihSize = 36;
constexpr size_t kInfoHeaderSize = 40;

// Reads four bytes without a length check, so the caller must have made sure that they exist. Tags
// are four characters long, which is why "seq " ends in a blank.
bool tagIs(const uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), 4) == 0; }

// The chunks between `begin` and `end` of `data`, with their sizes checked; false when a header
// or a body runs past `end`.
struct Chunk {
  // Points at the chunk's header inside the parsed data, so a Chunk must not outlive that data.
  const uint8_t* tag;
  ByteView body;
};
bool readChunks(ByteView data, std::vector<Chunk>& out, std::string& error) {
  size_t pos = 0;
  // A 5-byte body moves `pos` on by 8 + 5 + 1 = 14. If the final pad byte is absent, `pos` ends
  // one past the size, so the loop tests with < and not for equality.
  while (pos < data.size()) {
    if (data.size() - pos < 8) {
      error = "a chunk header is cut short";
      return false;
    }
    const uint32_t size = loadU32(data.data() + pos + 4);
    // Compared by subtraction, which cannot wrap because at least 8 bytes are known to remain.
    // Adding `size` to `pos` first could overflow where size_t has 32 bits.
    if (size > data.size() - pos - 8) {
      error = "a chunk is larger than what holds it";
      return false;
    }
    out.push_back({data.data() + pos, data.subspan(pos + 8, size)});
    // Bodies are padded to even sizes; the last one may lack its pad byte.
    pos += 8 + size_t(size) + (size & 1);
  }
  return true;
}

// Returns false so that a bool function can fail in one statement. Functions that return an
// optional drop that false with a comma and give std::nullopt. A null `error` just loses the text.
bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool decodeBitmap(ByteView image, CursorImage& out, std::string* error) {
  if (image.size() < kInfoHeaderSize) return fail(error, "an image header is cut short");
  if (image.size() >= 8 && image[0] == 0x89 && image[1] == 'P' && image[2] == 'N' &&
      image[3] == 'G')
    return fail(error, "PNG-compressed cursor images are not read");
  const uint32_t headerSize = loadU32(image.data());
  const int32_t width = int32_t(loadU32(image.data() + 4));
  // The stored height counts the colour rows and the mask rows together, so a 32-pixel cursor says
  // 64. A negative height, which marks top-down rows, is refused by the range check below.
  const int32_t doubledHeight = int32_t(loadU32(image.data() + 8));
  const uint16_t bits = loadU16(image.data() + 14);
  const uint32_t compression = loadU32(image.data() + 16);
  const uint32_t used = loadU32(image.data() + 32);
  if (headerSize < kInfoHeaderSize || headerSize > image.size())
    return fail(error, "the image header size is wrong");
  if (width < 1 || width > kMaxCursorSide || doubledHeight < 2 ||
      doubledHeight > 2 * kMaxCursorSide)
    return fail(error, "the image size is outside 1..256");
  if (compression != 0) return fail(error, "compressed cursor bitmaps are not read");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return fail(error, "the image has an unknown bit depth");
  const int height = doubledHeight / 2;
  // A count of 0 means a full palette: 2, 16 or 256 entries for 1, 4 or 8 bits. Deeper images are
  // given no palette here.
  const size_t colours = bits <= 8 ? (used != 0 ? used : (1u << bits)) : 0;
  if (colours > 256) return fail(error, "the palette is larger than 256 colours");
  // Rows are padded to whole 32-bit words. Ten pixels of 24 bits are 240 bits, and (240 + 31) / 32
  // * 4 gives 32 bytes for 30 bytes of pixels.
  const size_t xorStride = (size_t(width) * bits + 31) / 32 * 4;
  const size_t andStride = (size_t(width) + 31) / 32 * 4;
  const size_t paletteAt = headerSize, xorAt = paletteAt + 4 * colours;
  const size_t andAt = xorAt + xorStride * size_t(height);
  const bool hasMask = image.size() >= andAt + andStride * size_t(height);
  // A 32-bit image carries its own alpha and may come without the mask.
  if (image.size() < andAt || (!hasMask && bits != 32))
    return fail(error, "the image's pixels run past its data");

  // From here on `out` is being filled, and a bad palette index can still fail the decode, so its
  // content counts only when the function returns true.
  out.width = width;
  out.height = height;
  out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const uint8_t* src = image.data() + xorAt + xorStride * size_t(height - 1 - y);
    uint8_t* dst = out.rgba.data() + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width; ++x, dst += 4) {
      uint8_t b, g, r, a = 255;
      if (bits >= 24) {
        const uint8_t* p = src + size_t(x) * (bits / 8);
        b = p[0], g = p[1], r = p[2];
        if (bits == 32) {
          a = p[3];
          anyAlpha = anyAlpha || a != 0;
        }
      } else {
        const size_t bit = size_t(x) * bits;
        // The leftmost pixel sits in the highest bits. With 4 bits, x = 3 starts at bit 12: byte
        // 1, shifted by 8 - 4 - 4 = 0, which is the low half.
        const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The header may declare fewer colours than the bit depth can name, so a 4-bit pixel can
        // hold 12 in a palette of 10.
        if (index >= colours) return fail(error, "a pixel names a colour the palette lacks");
        const uint8_t* p = image.data() + paletteAt + 4 * index;
        b = p[0], g = p[1], r = p[2];
      }
      dst[0] = r, dst[1] = g, dst[2] = b, dst[3] = a;
    }
  }
  // Without alpha of its own the mask says what is transparent.
  if (bits != 32 || !anyAlpha) {
    // Reached by a 32-bit image whose alpha bytes are all 0 and which came without a mask. Zero
    // alpha throughout is taken as alpha not filled in, not as an invisible picture.
    if (!hasMask) return fail(error, "the image has neither alpha nor a mask");
    for (int y = 0; y < height; ++y) {
      const uint8_t* mask = image.data() + andAt + andStride * size_t(height - 1 - y);
      for (int x = 0; x < width; ++x) {
        // One bit per pixel, leftmost highest: x = 9 is byte 1, shifted right by 6. A set bit
        // makes the pixel transparent.
        const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
        out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = transparent ? 0 : 255;
      }
    }
  }
  return true;
}

}  // namespace

// Decodes the first image of the directory only, though the whole directory must fit in the data.
std::optional<CursorImage> parseCursorImage(ByteView data, std::string* error) {
  if (data.size() < 6) return fail(error, "the cursor file is cut short"), std::nullopt;
  const uint16_t reserved = loadU16(data.data()), type = loadU16(data.data() + 2),
                 count = loadU16(data.data() + 4);
  if (reserved != 0 || (type != 1 && type != 2))
    return fail(error, "not a cursor or icon file"), std::nullopt;
  if (count == 0 || data.size() - 6 < size_t(count) * 16)
    return fail(error, "the image directory is empty or cut short"), std::nullopt;
  const uint8_t* entry = data.data() + 6;
  const uint32_t size = loadU32(entry + 8), offset = loadU32(entry + 12);
  if (offset > data.size() || size > data.size() - offset)
    return fail(error, "the image lies outside the file"), std::nullopt;
  CursorImage image;
  if (!decodeBitmap(data.subspan(offset, size), image, error)) return std::nullopt;
  // Only type 2 keeps the hot spot in these two directory fields. For an icon they mean something
  // else, so its hot spot stays at the default of CursorImage.
  if (type == 2) {
    image.hotX = loadU16(entry + 4);
    image.hotY = loadU16(entry + 6);
    if (image.hotX >= image.width || image.hotY >= image.height)
      return fail(error, "the hot spot lies outside the image"), std::nullopt;
  }
  return image;
}

AnimatedCursorParse parseAnimatedCursor(ByteView data) {
  AnimatedCursorParse result;
  std::string& error = result.error;
  if (data.size() < 12 || !tagIs(data.data(), "RIFF") || !tagIs(data.data() + 8, "ACON")) {
    error = "not an animated cursor (no RIFF ACON header)";
    return result;
  }
  // This size counts the four bytes of "ACON" but not the eight before them. The chunks therefore
  // start at byte 12 and cover `riffSize` - 4 bytes, and whatever follows is ignored.
  const uint32_t riffSize = loadU32(data.data() + 4);
  if (riffSize < 4 || riffSize > data.size() - 8) {
    error = "the RIFF size is larger than the file";
    return result;
  }
  std::vector<Chunk> chunks;
  if (!readChunks(data.subspan(12, riffSize - 4), chunks, error)) return result;

  std::optional<ByteView> header, rates, sequence;
  AnimatedCursor cursor;
  // Chunks may come in any order, so nothing is checked against the header inside this loop. A
  // repeated anih, rate or "seq " chunk replaces the earlier one, while frames of several lists
  // add up.
  for (const Chunk& c : chunks) {
    if (tagIs(c.tag, "anih")) {
      header = c.body;
    } else if (tagIs(c.tag, "rate")) {
      rates = c.body;
    } else if (tagIs(c.tag, "seq ")) {
      sequence = c.body;
    } else if (tagIs(c.tag, "LIST") && c.body.size() >= 4 && tagIs(c.body.data(), "fram")) {
      std::vector<Chunk> frames;
      if (!readChunks(c.body.subspan(4), frames, error)) return result;
      for (const Chunk& f : frames) {
        if (!tagIs(f.tag, "icon")) continue;
        if (cursor.frames.size() >= kMaxCursorFrames) {
          error = "more than 256 frames";
          return result;
        }
        std::string why;
        std::optional<CursorImage> image = parseCursorImage(f.body, &why);
        if (!image) {
          // The count of frames kept so far is the zero-based number of the one that failed.
          error = "frame " + std::to_string(cursor.frames.size()) + ": " + why;
          return result;
        }
        cursor.frames.push_back(std::move(*image));
      }
    }
  }
  if (!header || header->size() < kAnihSize) {
    error = "the anih header is missing or cut short";
    return result;
  }
  const uint8_t* h = header->data();
  const uint32_t frameCount = loadU32(h + 4), stepCount = loadU32(h + 8);
  const uint32_t rate = loadU32(h + 28), flags = loadU32(h + 32);
  if ((flags & kAnimationFrames) == 0) {
    error = "raw (non-icon) frames are not read";
    return result;
  }
  if (frameCount == 0 || frameCount != cursor.frames.size()) {
    error = "the header names " + std::to_string(frameCount) + " frames, the list holds " +
            std::to_string(cursor.frames.size());
    return result;
  }
  // A step count of 0 stands for one step per frame.
  const uint32_t steps = stepCount == 0 ? frameCount : stepCount;
  if (steps > kMaxCursorSteps) {
    error = "more than 4096 steps";
    return result;
  }
  if (rates && rates->size() < size_t(steps) * 4) {
    error = "the rate chunk is shorter than the step count";
    return result;
  }
  const bool ordered = (flags & kHasSequence) != 0 && sequence;
  if (ordered && sequence->size() < size_t(steps) * 4) {
    error = "the sequence chunk is shorter than the step count";
    return result;
  }
  // Without a sequence step i shows frame i, so the two counts have to agree, fewer steps being
  // refused too.
  if (!ordered && steps != frameCount) {
    error = "more steps than frames without a sequence";
    return result;
  }
  for (uint32_t i = 0; i < steps; ++i) {
    const uint32_t frame = ordered ? loadU32(sequence->data() + 4 * i) : i;
    if (frame >= frameCount) {
      error = "the sequence names a frame that does not exist";
      return result;
    }
    const uint32_t jiffies = rates ? loadU32(rates->data() + 4 * i) : rate;
    // Durations are capped at 1048576 jiffies, so the unsigned value from the file fits an int.
    cursor.steps.push_back({int(frame), int(std::min<uint32_t>(jiffies, 1u << 20))});
  }
  // Assigned only after every check has passed; an early return leaves with the error text and no
  // frames handed over.
  result.cursor = std::move(cursor);
  return result;
}

// Needs `rgba` to hold width * height * 4 bytes, as `decodeBitmap` leaves it; the loops below
// index it without a check.
Bytes writeCursorImage(const CursorImage& image) {
  const int w = image.width, h = image.height;
  const size_t andStride = (size_t(w) + 31) / 32 * 4;
  // For a 32 × 32 image this is 40 + 4096 + 4 * 32 = 4264 bytes.
  const size_t imageSize = kInfoHeaderSize + size_t(w) * size_t(h) * 4 + andStride * size_t(h);
  ByteWriter out;
  out.u16(0);
  out.u16(2);
  out.u16(1);
  // The directory has one byte per side, so 256 is written as 0. The reader takes the real size
  // from the bitmap header.
  out.u8(uint8_t(w >= 256 ? 0 : w));
  out.u8(uint8_t(h >= 256 ? 0 : h));
  out.u8(0);
  out.u8(0);
  out.u16(uint16_t(image.hotX));
  out.u16(uint16_t(image.hotY));
  out.u32(uint32_t(imageSize));
  out.u32(6 + 16);
  out.u32(uint32_t(kInfoHeaderSize));
  out.i32(w);
  out.i32(2 * h);
  out.u16(1);
  out.u16(32);
  out.u32(0);
  out.u32(uint32_t(imageSize - kInfoHeaderSize));
  out.zeros(16);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = image.rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
      out.u8(p[2]);
      out.u8(p[1]);
      out.u8(p[0]);
      out.u8(p[3]);
    }
  // The mask marks pixels with alpha 0. It is what lets a wholly transparent image come back
  // unchanged, since the reader then finds no alpha and turns to the mask.
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(andStride, 0);
    for (int x = 0; x < w; ++x)
      if (image.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 0)
        row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    out.bytes(row);
  }
  return out.take();
}

Bytes writeAnimatedCursor(const AnimatedCursor& cursor) {
  // The size field leaves out the pad byte, but a chunk nested in another adds its pad to the
  // outer body, and so to the outer size. `readChunks` steps over both in the same way.
  const auto chunk = [](ByteWriter& out, std::string_view tag, ByteView body) {
    out.bytes(ByteView(reinterpret_cast<const uint8_t*>(tag.data()), 4));
    out.u32(uint32_t(body.size()));
    out.bytes(body);
    if (body.size() & 1) out.u8(0);
  };
  ByteWriter header;
  const CursorImage* first = cursor.frames.empty() ? nullptr : &cursor.frames.front();
  header.u32(uint32_t(kAnihSize));
  header.u32(uint32_t(cursor.frames.size()));
  header.u32(uint32_t(cursor.steps.size()));
  header.u32(first ? uint32_t(first->width) : 0);
  header.u32(first ? uint32_t(first->height) : 0);
  header.u32(32);
  header.u32(1);
  header.u32(cursor.steps.empty() ? 0 : uint32_t(cursor.steps.front().jiffies));
  // Both flags are set unconditionally because the rate and "seq " chunks are written each time,
  // with one entry per step.
  header.u32(kAnimationFrames | kHasSequence);
  ByteWriter rates, sequence, frames;
  for (const AnimatedCursor::Step& s : cursor.steps) {
    rates.u32(uint32_t(s.jiffies));
    sequence.u32(uint32_t(s.frame));
  }
  frames.bytes(ByteView(reinterpret_cast<const uint8_t*>("fram"), 4));
  for (const CursorImage& f : cursor.frames) chunk(frames, "icon", writeCursorImage(f));
  ByteWriter body;
  body.bytes(ByteView(reinterpret_cast<const uint8_t*>("ACON"), 4));
  chunk(body, "anih", header.buffer());
  chunk(body, "rate", rates.buffer());
  chunk(body, "seq ", sequence.buffer());
  chunk(body, "LIST", frames.buffer());
  ByteWriter out;
  // "ACON" is already the start of `body`, so the size written here includes it, as the reader
  // expects.
  chunk(out, "RIFF", body.buffer());
  return out.take();
}

}  // namespace zorvel
