/*
 * Converts pointer positions to 1-based choice numbers, 0 meaning no hit, and computes positions
 * and waits from the arguments alone, keeping no state.
 */
#include "script/choice_layout.h"

#include <algorithm>
#include <cstdint>

namespace zorvel {

int windowChoiceAt(int x, int y, int top, int count) {
  if (count <= 0 || x <= kWindowChoiceLeft || x >= kWindowChoiceRight) return 0;
  if (y <= top || y >= top + kChoiceRowHeight * count) return 0;
  // With two choices and top 184, y 233 gives 1 and y 234 gives 2.
  return (y - top) / kChoiceRowHeight + 1;
}

void windowChoicePointer(int top, int choice, int& x, int& y) {
  x = kWindowChoiceRight - 7;
  // Choice 2 under top 184 gives y 265, which windowChoiceAt() maps back to 2.
  y = top + kChoiceRowHeight * (choice - 1) + 31;
}

Rect fullScreenChoiceRect(int row, int buttonWidth, int buttonHeight, int pitchY, int offsetY) {
  return Rect{(800 - buttonWidth) / 2, row * pitchY + offsetY, buttonWidth, buttonHeight / 2};
}

// 0x1F2E3D is reduced to 0x102030; a key with low bits set can never match.
bool colourKeyMatches(Colour sheetPixel, Colour key) { return (sheetPixel & 0xF0F0F0u) == key; }

int regionChoiceAt(const ChoiceTable& table, int x, int y, const Bitmap* partsSheet) {
  const int count = std::clamp(table.count, 0, ChoiceTable::kMaxChoices);
  for (int i = 1; i <= count; ++i) {
    const Choice& c = table.entries[size_t(i)];
    if (!c.enabled) continue;
    if (c.regionKind == ClickRegionKind::ColourKey) {
      if (partsSheet && partsSheet->contains(x, y) &&
          colourKeyMatches(partsSheet->pixel(x, y), c.keyColour))
        return i;
      // A colour region never falls back to its rectangle.
      continue;
    }
    const Rect& r = c.rect;
    // Region corners come from a definition script: keep the sums out of int overflow.
    if (x >= r.x && int64_t(x) - r.x < r.w && y >= r.y && int64_t(y) - r.y < r.h) return i;
  }
  return 0;
}

int autoModeWaitTicks(int charactersOnPage, int level) {
  const int64_t divisor = std::max<int64_t>(1, 28 - int64_t(level));
  // 100 characters at level 3 give 100 / 25 + 6 + 2 = 12 ticks.
  const int64_t ticks = charactersOnPage / divisor + 2 * int64_t(level) + 2;
  return int(std::clamp<int64_t>(ticks, 0, INT32_MAX));
}

}  // namespace zorvel
