// The script variable banks: the integer store (V, S, G and the unnamed middle block), the flag
// banks F, T and E, the ten string variables and the persistent bit sets (read marks, gallery and
// recollection flags). Every access is range-checked: outside a bank reads 0 and writes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "state/system_variables.h"

namespace zorvel {

// A fixed set of flag bits stored least significant bit first (flag n is bit n % 8 of byte
// n / 8), so its bytes can go to and from files unchanged. `kBytes` may exceed what `kBits`
// needs when a file layout reserves trailing bytes; those bytes are kept but no flag reaches them.
template <size_t kBits, size_t kBytes = (kBits + 7) / 8>
class FlagBits {
  static_assert(kBytes * 8 >= kBits);

 public:
  static constexpr size_t kBitCount = kBits;
  static constexpr size_t kByteCount = kBytes;

  bool test(int64_t n) const {
    return inRange(n) && ((bytes_[size_t(n) / 8] >> (size_t(n) % 8)) & 1u) != 0;
  }
  void set(int64_t n, bool on = true) {
    if (!inRange(n)) return;
    const uint8_t mask = uint8_t(1u << (size_t(n) % 8));
    uint8_t& b = bytes_[size_t(n) / 8];
    b = on ? uint8_t(b | mask) : uint8_t(b & ~mask);
  }
  void reset(int64_t n) { set(n, false); }
  void clear() { bytes_.fill(0); }

  std::span<uint8_t, kBytes> bytes() { return bytes_; }
  std::span<const uint8_t, kBytes> bytes() const { return bytes_; }

  bool operator==(const FlagBits&) const = default;

 private:
  static constexpr bool inRange(int64_t n) { return n >= 0 && n < int64_t(kBits); }
  std::array<uint8_t, kBytes> bytes_{};
};

enum class FlagBank { F, T, E };

class VariableBanks {
 public:
  // The integer store: V000–V999 at 0, an unnamed block at 1000, S000–S999 at 2000 (only the
  // first 200 are saved and have engine roles), G0–G9 at 3000.
  static constexpr int kIntegerCount = 3010;
  static constexpr int kVBase = 0;
  static constexpr int kVCount = 1000;
  static constexpr int kSBase = 2000;
  static constexpr int kSCount = 1000;
  static constexpr int kSavedSCount = 200;
  static constexpr int kGBase = 3000;
  static constexpr int kGCount = 10;

  static constexpr int kStringCount = 10;
  static constexpr size_t kStringSize = 64;  // NUL-terminated: at most 63 bytes of text

  // The string variables with engine roles.
  static constexpr int kPlayerName = 0;
  static constexpr int kPlayerName2 = 1;
  static constexpr int kTitle = 9;

  using FFlags = FlagBits<1024>;
  using TFlags = FlagBits<10000>;
  using EFlags = FlagBits<1024>;
  using ReadMarks = FlagBits<81920>;
  using GalleryFlags = FlagBits<2000, 256>;
  using RecollectionFlags = FlagBits<2000, 256>;

  // The integer store by index; an index outside the store reads 0 and is not written.
  int32_t integer(int64_t index) const;
  void setInteger(int64_t index, int32_t value);

  // By bank and number (V0–V999, S0–S999, G0–G9); a number outside the bank reads 0.
  int32_t v(int64_t n) const { return bankInteger(kVBase, kVCount, n); }
  int32_t s(int64_t n) const { return bankInteger(kSBase, kSCount, n); }
  int32_t g(int64_t n) const { return bankInteger(kGBase, kGCount, n); }
  void setV(int64_t n, int32_t value) { setBankInteger(kVBase, kVCount, n, value); }
  void setS(int64_t n, int32_t value) { setBankInteger(kSBase, kSCount, n, value); }
  void setG(int64_t n, int32_t value) { setBankInteger(kGBase, kGCount, n, value); }

  // The system variables the engine gives a meaning to, by name.
  int32_t s(Sys n) const { return s(int64_t(n)); }
  void setS(Sys n, int32_t value) { setS(int64_t(n), value); }
  // Where a system variable lies in the integer store.
  static constexpr int64_t sIndex(Sys n) { return kSBase + int64_t(n); }

  // The integers as they are kept in slot files and the settings store.
  std::span<int32_t, kVCount> vValues();
  std::span<const int32_t, kVCount> vValues() const;
  std::span<int32_t, kSavedSCount> savedSValues();
  std::span<const int32_t, kSavedSCount> savedSValues() const;
  std::span<int32_t, kGCount> gValues();
  std::span<const int32_t, kGCount> gValues() const;

  // Script flags by bank letter; a number outside the bank reads false and is not written.
  bool flag(FlagBank bank, int64_t n) const;
  void setFlag(FlagBank bank, int64_t n, bool on);

  FFlags f;
  TFlags t;
  EFlags e;
  ReadMarks readMarks;
  GalleryFlags galleryFlags;
  RecollectionFlags recollectionFlags;

  // String variable n up to its terminator (empty for n outside 0–9).
  std::string_view string(int64_t n) const;
  // Stores at most 63 bytes of `text` (up to a NUL in it), never splitting a two-byte character;
  // n outside 0–9 is ignored.
  void setString(int64_t n, std::string_view text);
  // The ten 64-byte fields back to back, as slot files hold them.
  std::span<uint8_t, kStringCount * kStringSize> stringBytes() { return strings_; }
  std::span<const uint8_t, kStringCount * kStringSize> stringBytes() const { return strings_; }

  // Start-up: V, S, the unnamed block, F, T, E, the gallery and recollection flags and the
  // strings become zero. G (read from the settings store) and the read marks (merged from the
  // system data) are left alone.
  void clearForStartUp();
  // `gameinit`: F, T and V.
  void clearForGameInit();
  // `rec`: F and V.
  void clearForRec();
  // The fixed initial values of the S variables with engine roles. The values that come from the
  // settings or the player names (`NamesChanged`, `DatePanel`, `TextWindowStyle`, `ClearCount`) are
  // the caller's.
  void setInitialSystemValues();

  bool operator==(const VariableBanks&) const = default;

 private:
  int32_t bankInteger(int base, int count, int64_t n) const {
    return n >= 0 && n < count ? ints_[size_t(base + n)] : 0;
  }
  void setBankInteger(int base, int count, int64_t n, int32_t value) {
    if (n >= 0 && n < count) ints_[size_t(base + n)] = value;
  }

  std::array<int32_t, kIntegerCount> ints_{};
  std::array<uint8_t, kStringCount * kStringSize> strings_{};
};

}  // namespace zorvel
