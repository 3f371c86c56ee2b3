/*
 * Keeps the script integers in one flat array and the strings in another, reached by checked
 * access, by spans or by bulk resets. The V, S and G accessors, the spans and `integer` all look
 * at the same array, so a write through one shows in the others. `clearForStartUp` has to run
 * before `setInitialSystemValues`, because it zeroes the S variables that the latter fills.
 */
#include "state/variables.h"

#include <algorithm>
#include <cstring>

#include "base/sjis.h"

namespace zorvel {

namespace {

constexpr int32_t kWhite = 0x00FFFFFF;  // 0x00BBGGRR

}  // namespace

// Takes a position in the whole store, not a bank number: 2026 is S026, and 1000 to 1999 reach the
// unnamed block that `v`, `s` and `g` refuse. The test comes before the cast, so a huge index
// cannot wrap into range.
int32_t VariableBanks::integer(int64_t index) const {
  return index >= 0 && index < kIntegerCount ? ints_[size_t(index)] : 0;
}

void VariableBanks::setInteger(int64_t index, int32_t value) {
  if (index >= 0 && index < kIntegerCount) ints_[size_t(index)] = value;
}

std::span<int32_t, VariableBanks::kVCount> VariableBanks::vValues() {
  return std::span<int32_t, kVCount>(ints_.data() + kVBase, kVCount);
}
std::span<const int32_t, VariableBanks::kVCount> VariableBanks::vValues() const {
  return std::span<const int32_t, kVCount>(ints_.data() + kVBase, kVCount);
}
// Ends at S199 (store index 2199); later S variables are outside this view.
std::span<int32_t, VariableBanks::kSavedSCount> VariableBanks::savedSValues() {
  return std::span<int32_t, kSavedSCount>(ints_.data() + kSBase, kSavedSCount);
}
std::span<const int32_t, VariableBanks::kSavedSCount> VariableBanks::savedSValues() const {
  return std::span<const int32_t, kSavedSCount>(ints_.data() + kSBase, kSavedSCount);
}
std::span<int32_t, VariableBanks::kGCount> VariableBanks::gValues() {
  return std::span<int32_t, kGCount>(ints_.data() + kGBase, kGCount);
}
std::span<const int32_t, VariableBanks::kGCount> VariableBanks::gValues() const {
  return std::span<const int32_t, kGCount>(ints_.data() + kGBase, kGCount);
}

bool VariableBanks::flag(FlagBank bank, int64_t n) const {
  switch (bank) {
    case FlagBank::F:
      return f.test(n);
    case FlagBank::T:
      return t.test(n);
    case FlagBank::E:
      return e.test(n);
  }
  return false;
}

void VariableBanks::setFlag(FlagBank bank, int64_t n, bool on) {
  switch (bank) {
    case FlagBank::F:
      f.set(n, on);
      break;
    case FlagBank::T:
      t.set(n, on);
      break;
    case FlagBank::E:
      e.set(n, on);
      break;
  }
}

std::string_view VariableBanks::string(int64_t n) const {
  if (n < 0 || n >= kStringCount) return {};
  const char* field = reinterpret_cast<const char*>(strings_.data()) + size_t(n) * kStringSize;
  // A field read from a slot file may lack its terminator; the text never runs past 63 bytes.
  const size_t len = strnlen(field, kStringSize - 1);
  return std::string_view(field, len);
}

void VariableBanks::setString(int64_t n, std::string_view text) {
  if (n < 0 || n >= kStringCount) return;
  // `string` would stop at the NUL anyway; this keeps unreachable bytes out of the field.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // Cutting inside a two-byte character would leave a lead byte whose partner is the terminator.
  text = sjisTruncate(text, kStringSize - 1);
  uint8_t* field = strings_.data() + size_t(n) * kStringSize;
  // Zeroing all 64 bytes supplies the terminator and wipes the tail of a longer earlier text, so
  // equal texts compare equal.
  std::fill(field, field + kStringSize, uint8_t(0));
  // std::copy, not memcpy: an empty view may carry no pointer at all.
  std::copy(text.begin(), text.end(), field);
}

void VariableBanks::clearForStartUp() {
  // Stopping at `kGBase` spares G because G lies last in the store.
  std::fill(ints_.begin(), ints_.begin() + kGBase, 0);
  f.clear();
  t.clear();
  e.clear();
  galleryFlags.clear();
  recollectionFlags.clear();
  strings_.fill(0);
}

void VariableBanks::clearForGameInit() {
  f.clear();
  t.clear();
  std::fill(ints_.begin() + kVBase, ints_.begin() + kVBase + kVCount, 0);
}

// T survives here, unlike in `clearForGameInit`; S, E and the strings survive both.
void VariableBanks::clearForRec() {
  f.clear();
  std::fill(ints_.begin() + kVBase, ints_.begin() + kVBase + kVCount, 0);
}

void VariableBanks::setInitialSystemValues() {
  struct Initial {
    Sys n;
    int32_t value;
  };
  // Neither saving nor loading until the script allows them.
  static constexpr Initial kInitial[] = {
      {Sys::SaveLoadPermission, 3}, {Sys::RequestedMusic, 0},  {Sys::PlayingMusic, 0},
      {Sys::PresetEight, 8},        {Sys::BacktoPosition, 0},  {Sys::CutShort, 0},
      {Sys::OverlayPlacement, 250}, {Sys::OverlayX, 550},      {Sys::AutoLevel, 0},
      {Sys::LastAutoLevel, 5},      {Sys::SavingAllowed, 0},   {Sys::SymbolX, 520},
      {Sys::SymbolY, 30},           {Sys::TextColour, kWhite}, {Sys::FullScreenText, 0},
      {Sys::ChoiceRecording, 0},    {Sys::RecordedChoices, 0}, {Sys::ReplayIndex, 0},
  };
  // Variables without an entry keep their value: S022 is 0 after start-up through the clear, not
  // through this table.
  for (const Initial& i : kInitial) setS(i.n, i.value);
}

}  // namespace zorvel
