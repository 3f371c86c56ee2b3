// The click maps of the "map" definition script: a map name line, a region count, then one line
// per region (a rectangle with a label, optionally highlighted from the parts sheet, or a colour
// of the parts sheet with a cursor number).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "formats/definition_lines.h"
#include "state/choice_table.h"

namespace zorvel {

struct ClickRegion {
  ClickRegionKind kind = ClickRegionKind::Plain;
  std::string label;             // Shift-JIS, at most 63 bytes
  Rect rect;                     // corners normalised; right and bottom edges excluded
  Rect secondSource;             // "#" regions: the second area in the parts sheet
  int secondX = 0, secondY = 0;  // where the second area goes on the screen
  Colour keyColour = 0;          // "$" regions: r·16, g·16, b·16
  int cursor = 0;                // "$" regions: the cursor number given
};

struct ClickMapDefinition {
  std::array<ClickRegion, ChoiceTable::kMaxChoices> regions;
  int count = 0;  // regions read (the count line, at most 32, fewer when the script runs out)
  // Lines taken otherwise than written: a count that is not a number or past 32, fewer region
  // lines than the count, a rectangle corner that is not a number.
  std::vector<DefinitionProblem> problems;
};

// The map `name` of a restored "map" script: found at the first ":" anywhere in the script that
// is followed by the name (compared over the name's length, letter case ignored). Nothing when
// the name is not there.
std::optional<ClickMapDefinition> readClickMap(ByteView script, std::string_view name);

// One region line.
ClickRegion parseClickRegion(std::string_view line);

}  // namespace zorvel
