/*
 * Reads and builds binary records in sequence. Each sized read passes through need() before it
 * touches the data, and the first failure sticks: later reads and seeks fail too, so a parser may
 * check ok() once at the end. A failed call leaves the position where it was. The writer only
 * appends, growing its buffer as it goes.
 */
#include "base/bytes.h"

#include <algorithm>
#include <cstring>

namespace zorvel {

bool ByteReader::need(size_t n) {
  // Comparing n with what remains, instead of adding it to the position, cannot overflow for a
  // huge n.
  if (!ok_ || n > remaining()) {
    ok_ = false;
    return false;
  }
  return true;
}

bool ByteReader::seek(size_t offset) {
  // An offset equal to the size is allowed: it leaves nothing to read but is no failure.
  if (!ok_ || offset > data_.size()) {
    ok_ = false;
    return false;
  }
  pos_ = offset;
  return true;
}

std::optional<uint8_t> ByteReader::u8() {
  if (!need(1)) return std::nullopt;
  return data_[pos_++];
}

std::optional<uint16_t> ByteReader::u16() {
  if (!need(2)) return std::nullopt;
  uint16_t v = loadU16(data_.data() + pos_);
  pos_ += 2;
  return v;
}

std::optional<uint32_t> ByteReader::u32() {
  if (!need(4)) return std::nullopt;
  uint32_t v = loadU32(data_.data() + pos_);
  pos_ += 4;
  return v;
}

std::optional<int32_t> ByteReader::i32() {
  auto v = u32();
  if (!v) return std::nullopt;
  return int32_t(*v);
}

std::optional<ByteView> ByteReader::bytes(size_t n) {
  if (!need(n)) return std::nullopt;
  // The view points into the caller's data, which must outlive it.
  ByteView v = data_.subspan(pos_, n);
  pos_ += n;
  return v;
}

std::optional<std::string> ByteReader::fixedText(size_t width) {
  auto v = bytes(width);
  if (!v) return std::nullopt;
  return fieldText(*v);
}

void ByteWriter::u16(uint16_t v) {
  const size_t at = out_.size();
  out_.resize(at + 2);
  storeU16(out_.data() + at, v);
}

void ByteWriter::u32(uint32_t v) {
  // Stored in place: a four-byte range insert costs a memmove call, and a slot file is some
  // thirty thousand of these.
  const size_t at = out_.size();
  out_.resize(at + 4);
  storeU32(out_.data() + at, v);
}

void ByteWriter::fixedText(std::string_view text, size_t width) {
  if (width == 0) return;
  // With width 4, "abcdef" becomes "abc" and one NUL, and "ab" gets two.
  size_t n = std::min(text.size(), width - 1);
  out_.insert(out_.end(), text.begin(), text.begin() + n);
  out_.insert(out_.end(), width - n, 0);
}

std::string fieldText(ByteView field) {
  auto end = std::find(field.begin(), field.end(), uint8_t(0));
  return std::string(field.begin(), end);
}

bool fieldTerminated(ByteView field) {
  return std::find(field.begin(), field.end(), uint8_t(0)) != field.end();
}

}  // namespace zorvel
