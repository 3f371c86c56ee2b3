#include "formats/packed_picture.h"

#include <cstring>
#include <vector>

namespace zorvel {

namespace {

// The most output one payload byte can stand for: a 3-byte back-reference of 4,096 bytes in the
// LZ stage, a 6-byte run of 8,192 four-byte units in the run stage. Sizes beyond these cannot be
// produced by the payload, so such headers are refused before anything is allocated.
constexpr uint64_t kLzMaxOutputPer3Bytes = 4096;
constexpr uint64_t kRunMaxOutputPer6Bytes = 8192 * 4;

// Lengths of the three-byte back-reference that do not follow h + 3.
constexpr size_t longLength(unsigned h) {
  return h == 255 ? 4096 : h == 254 ? 1024 : h == 253 ? 256 : h + 3;
}

// Expands the LZ stream `in` into exactly `limit` bytes of `out`. Returns null on success or the
// reason for failing; nothing is read or written outside the two buffers.
const char* lzExpand(const uint8_t* in, size_t inSize, uint8_t* out, size_t limit) {
  size_t ip = 0;
  size_t op = 0;
  unsigned control = 0;
  int bitsLeft = 0;
  while (op < limit) {
    if (bitsLeft == 0) {
      if (ip >= inSize) return "payload ends before the picture is complete";
      control = in[ip++];
      bitsLeft = 8;
    }
    --bitsLeft;
    if (ip >= inSize) return "payload ends before the picture is complete";
    if (((control >> bitsLeft) & 1) == 0) {
      out[op++] = in[ip++];
      continue;
    }
    const unsigned f = in[ip++];
    size_t distance;
    size_t length;
    if (f < 0x80) {
      if ((f & 3) == 3) {
        const size_t n = (f >> 2) + 9;
        if (n > inSize - ip) return "literal run passes the end of the payload";
        if (n > limit - op) return "literal run passes the end of the LZ output";
        std::memcpy(out + op, in + ip, n);
        ip += n;
        op += n;
        continue;
      }
      distance = (f >> 2) + 1;
      length = (f & 3) + 2;
    } else if (f < 0xC0) {
      if (ip >= inSize) return "payload ends inside a back-reference";
      const unsigned g = in[ip++];
      distance = ((f & 0x3F) << 4) + (g >> 4) + 1;
      length = (g & 0x0F) + 3;
    } else {
      if (inSize - ip < 2) return "payload ends inside a back-reference";
      const unsigned g = in[ip];
      const unsigned h = in[ip + 1];
      ip += 2;
      distance = ((f & 0x3F) << 8) + g + 1;
      length = longLength(h);
    }
    if (distance > op) return "back-reference before the start of the output";
    if (length > limit - op) return "back-reference passes the end of the LZ output";
    uint8_t* dst = out + op;
    const uint8_t* src = dst - distance;
    if (distance >= length) {
      std::memcpy(dst, src, length);
    } else if (distance == 1) {
      std::memset(dst, *src, length);
    } else {
      // Overlapping copy: each byte may be one this copy has just written.
      for (size_t k = 0; k < length; ++k) dst[k] = src[k];
    }
    op += length;
  }
  return nullptr;
}

// Expands the run-stage stream `in` into `out` (n bytes). A run whose count passes the end is
// cut to whole units and ends the stage; whatever is left unwritten stays zero.
const char* runExpand(const uint8_t* in, size_t inSize, uint8_t* out, size_t n) {
  size_t ip = 0;
  size_t op = 0;
  while (op < n) {
    if (ip >= inSize) return "run stage input ends before the picture is complete";
    const unsigned c = in[ip++];
    if (c < 0x80) {
      const size_t k = (c & 0x7F) + 1;
      if (k > inSize - ip) return "run stage copy passes the end of its input";
      if (k > n - op) return "run stage copy passes the end of the picture";
      std::memcpy(out + op, in + ip, k);
      ip += k;
      op += k;
      continue;
    }
    if (ip >= inSize) return "run stage input ends inside a run";
    const size_t count = ((size_t(c) & 0x1F) << 8) + in[ip++] + 1;
    const size_t unit = ((c >> 5) & 3) + 1;
    if (unit > inSize - ip) return "run stage input ends inside a run";
    const uint8_t* value = in + ip;
    ip += unit;
    const size_t room = (n - op) / unit;
    const bool cut = count > room;
    const size_t units = cut ? room : count;
    if (unit == 1) {
      std::memset(out + op, value[0], units);
      op += units;
    } else {
      for (size_t k = 0; k < units; ++k, op += unit) std::memcpy(out + op, value, unit);
    }
    if (cut) break;
  }
  return nullptr;
}

// Each byte becomes the running sum (mod 256) of its channel: bytes j, j+3, j+6, ...
void deltaExpand(uint8_t* data, size_t n) {
  for (size_t i = 3; i < n; ++i) data[i] = uint8_t(data[i] + data[i - 3]);
}

std::optional<Bitmap> failWith(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

std::optional<PackedPictureHeader> parsePackedPictureHeader(ByteView data) {
  if (data.size() < kPackedHeaderSize) return std::nullopt;
  const uint8_t* p = data.data();
  PackedPictureHeader h;
  h.flags = p[2];
  h.bytesPerPixel = p[3];
  h.payloadLength = loadU32(p + 4);
  h.intermediateLength = loadU32(p + 8);
  h.width = loadU16(p + 12);
  h.height = loadU16(p + 14);
  return h;
}

std::optional<Bitmap> decodePackedPicture(ByteView data, std::string* error) {
  const auto header = parsePackedPictureHeader(data);
  if (!header) return failWith(error, "shorter than the 16-byte header");
  const PackedPictureHeader& h = *header;
  if (data.size() - kPackedHeaderSize < h.payloadLength)
    return failWith(error, "payload is shorter than the header says");
  // Rows are taken as 3·W bytes of the decoded data, so fewer bytes per pixel would leave them
  // reading past its end.
  if (h.bytesPerPixel < 3) return failWith(error, "fewer than 3 bytes per pixel");
  const size_t n = h.decodedSize();
  if (n > kMaxPackedPictureBytes) return failWith(error, "picture is too large");
  const uint8_t* payload = data.data() + kPackedHeaderSize;
  const size_t payloadSize = h.payloadLength;

  const size_t lzLimit = h.hasRunStage() ? h.intermediateLength : n;
  if (uint64_t(lzLimit) * 3 > uint64_t(payloadSize) * kLzMaxOutputPer3Bytes)
    return failWith(error, "payload is too short for the size it claims");
  if (h.hasRunStage() && uint64_t(n) * 6 > uint64_t(lzLimit) * kRunMaxOutputPer6Bytes)
    return failWith(error, "intermediate length is too short for the picture");

  const bool direct = h.bytesPerPixel == 3;
  Bitmap picture(h.width, h.height);
  std::vector<uint8_t> wide;  // only when pixels carry more than the 3 bytes that are shown
  if (!direct) wide.assign(n, 0);
  uint8_t* target = direct ? picture.data() : wide.data();

  if (h.hasRunStage()) {
    std::vector<uint8_t> intermediate(lzLimit);
    if (const char* why = lzExpand(payload, payloadSize, intermediate.data(), lzLimit))
      return failWith(error, why);
    if (const char* why = runExpand(intermediate.data(), lzLimit, target, n))
      return failWith(error, why);
  } else if (const char* why = lzExpand(payload, payloadSize, target, n)) {
    return failWith(error, why);
  }
  if (h.hasDeltaStage()) deltaExpand(target, n);
  if (!direct && !picture.empty()) std::memcpy(picture.data(), wide.data(), picture.byteSize());
  if (error) error->clear();
  return picture;
}

}  // namespace zorvel
