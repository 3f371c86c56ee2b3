// The choices that `select` and `clickmap ` offer: up to 32, numbered from 1, with their texts,
// targets, enabled flags and screen rectangles. Entry 0's target is the line that closes the
// construct, used when nothing is chosen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/bitmap.h"

namespace zorvel {

enum class ClickRegionKind { Plain, Highlight, DoubleHighlight, ColourKey };

struct Choice {
  std::string text;     // Shift-JIS, at most 63 bytes
  uint32_t target = 0;  // run-buffer offset where execution continues
  bool enabled = true;
  Rect rect;  // hit rectangle (full-screen choices and click maps)
  // Click maps.
  ClickRegionKind regionKind = ClickRegionKind::Plain;
  Rect secondSource;  // "#" regions: second area in the parts sheet
  int secondX = 0, secondY = 0;
  Colour keyColour = 0;  // "$" regions
  int cursor = 0;
};

struct ChoiceTable {
  static constexpr int kMaxChoices = 32;
  std::array<Choice, kMaxChoices + 1> entries;  // 1..count; entry 0 holds the closing target
  int count = 0;
  int hovered = 0;        // 0 = none
  int windowTop = 0;      // window choices: top of the first row
  int defaultChoice = 0;  // timed click maps
  int timeoutTicks = 0;   // timed click maps: ticks left, 0 = not timed
};

}  // namespace zorvel
