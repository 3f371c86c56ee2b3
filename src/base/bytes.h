// Little-endian readers and writers over byte buffers. Every read is bounds-checked: reading past
// the end yields nothing and marks the reader as failed, so parsers of outside bytes cannot
// overrun what was actually read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline uint16_t loadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t loadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void storeU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void storeU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

class ByteReader {
 public:
  explicit ByteReader(ByteView data) : data_(data) {}

  size_t position() const { return pos_; }
  size_t size() const { return data_.size(); }
  size_t remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
  bool ok() const { return ok_; }
  // Moves to an absolute offset; an offset past the end fails the reader.
  bool seek(size_t offset);

  std::optional<uint8_t> u8();
  std::optional<uint16_t> u16();
  std::optional<uint32_t> u32();
  std::optional<int32_t> i32();
  // A view of the next n bytes, or nothing when fewer remain.
  std::optional<ByteView> bytes(size_t n);
  // A fixed-width NUL-padded text field: the text up to the first NUL (or the whole field).
  std::optional<std::string> fixedText(size_t width);

 private:
  bool need(size_t n);
  ByteView data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void i32(int32_t v) { u32(uint32_t(v)); }
  void bytes(ByteView v) { out_.insert(out_.end(), v.begin(), v.end()); }
  // Writes text into a field of `width` bytes, NUL-padded; text longer than width−1 is cut so the
  // field always ends in NUL.
  void fixedText(std::string_view text, size_t width);
  void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  size_t size() const { return out_.size(); }
  Bytes& buffer() { return out_; }
  Bytes take() { return std::move(out_); }

 private:
  Bytes out_;
};

// The text of a fixed-width NUL-terminated field, up to its first NUL (or the whole field).
std::string fieldText(ByteView field);
// True when the field holds a NUL within its width.
bool fieldTerminated(ByteView field);

}  // namespace zorvel
