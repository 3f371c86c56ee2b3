// Named effect sequences of the "effect" definition script: flashes, negative flicker and window
// shakes, read into a list of timed entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

enum class EffectKind : int {
  MoveWindow = 1,   // x, y: the main window's offset from where it was
  ShowScreen = 2,   // the normal picture
  FillColour = 3,   // colour
  BlendColour = 4,  // colour at level
  Negative = 5,     // the negative of the picture
};

struct EffectEntry {
  EffectKind kind = EffectKind::ShowScreen;
  int duration = 0;  // ms
  Colour colour = 0;
  int level = 0;
  int x = 0, y = 0;
  bool operator==(const EffectEntry&) const = default;
};

inline constexpr size_t kMaxEffectEntries = 200;

struct EffectSequence {
  bool found = false;  // a line ":NAME" exists
  std::vector<EffectEntry> entries;
  // Why the sequence is empty or shorter than written (a number that does not convert, more than
  // 200 entries, a flash code of an unknown length); empty when it was read whole.
  std::vector<std::string> problems;
  // The script line (from 1) of each problem, for an author's checks.
  std::vector<int> problemLines;
  // A field that must be a number is not: the effect is not played at all.
  bool failed = false;
};

// Reads the sequence NAME (compared in upper case) from a restored definition script.
EffectSequence readEffectSequence(ByteView definition, std::string_view name);

}  // namespace zorvel
