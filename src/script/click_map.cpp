/*
 * Turns the text of a definition script into a list of clickable regions. The map is located by
 * its name after a ":", then lines are read in sequence through one moving position: the rest of
 * the name line, the count line, then the region lines, which are parsed one by one. Malformed
 * input does not stop the reading: numbers fall back to 0, the count is clamped, and each oddity
 * noted goes into the result's problem list with its line number. Only a map that is not found
 * yields no result.
 */
#include "script/click_map.h"

#include <algorithm>
#include <cstdint>

#include "base/sjis.h"
#include "script/script_store.h"

namespace zorvel {
namespace {

// A character that is no hex digit counts as 0, so a malformed colour still gives a colour.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// A leading decimal number as the C library reads one (blanks, sign, digits); 0 when none.
// Magnitudes stop at a million, far outside the picture, so rectangle sizes cannot overflow.
int number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), 1000000);
  return int(negative ? -v : v);
}

// Corners may come in either order; swapping keeps width and height from going negative. Corners
// (300, 200) and (100, 50) give x 100, y 50, width 200, height 150.
Rect corners(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return Rect{x1, y1, x2 - x1, y2 - y1};
}

Rect cornersFrom(std::string_view line, int firstField) {
  return corners(number(commaField(line, firstField)), number(commaField(line, firstField + 1)),
                 number(commaField(line, firstField + 2)),
                 number(commaField(line, firstField + 3)));
}

// Whether the C library's reading of `text` finds a number at all.
bool hasNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::string quoted(std::string_view text) { return "\"" + sjisToUtf8(text) + "\""; }

}  // namespace

ClickRegion parseClickRegion(std::string_view line) {
  ClickRegion r;
  if (!line.empty() && line[0] == '$') {
    r.kind = ClickRegionKind::ColourKey;
    // Digits past the end of the line read as 0. "$F80,3" gives 15·16 = 240, 8·16 = 128 and 0,
    // with cursor 3.
    auto digit = [&](size_t i) { return i < line.size() ? hexDigit(line[i]) : 0; };
    r.keyColour =
        makeColour(uint8_t(digit(1) * 16), uint8_t(digit(2) * 16), uint8_t(digit(3) * 16));
    r.cursor = number(commaField(line, 1));
    return r;
  }
  std::string_view label = commaField(line, 0);
  if (!label.empty() && (label[0] == '*' || label[0] == '#')) {
    r.kind = label[0] == '*' ? ClickRegionKind::Highlight : ClickRegionKind::DoubleHighlight;
    label.remove_prefix(1);
  }
  r.label = std::string(sjisTruncate(label, 63));
  r.rect = cornersFrom(line, 1);
  // Fields 1 to 4 hold the first rectangle, 5 to 8 the second source area, 9 and 10 its optional
  // destination. If just one of the last two is written, the other reads as 0.
  if (r.kind == ClickRegionKind::DoubleHighlight) {
    r.secondSource = cornersFrom(line, 5);
    // Without a destination the second area goes where it lies in the sheet, as the first does.
    const bool hasDestination = !commaField(line, 9).empty() || !commaField(line, 10).empty();
    r.secondX = hasDestination ? number(commaField(line, 9)) : r.secondSource.x;
    r.secondY = hasDestination ? number(commaField(line, 10)) : r.secondSource.y;
  }
  return r;
}

std::optional<ClickMapDefinition> readClickMap(ByteView script, std::string_view name) {
  name = name.substr(0, name.find('\0'));
  const std::string_view text(reinterpret_cast<const char*>(script.data()), script.size());
  size_t at = std::string_view::npos;
  for (size_t i = text.find(':'); i != std::string_view::npos; i = text.find(':', i + 1)) {
    if (sjisStartsWithNoCase(text.substr(i + 1), name)) {
      at = i;
      break;
    }
  }
  if (at == std::string_view::npos) return std::nullopt;
  // The region count is on the line after the one holding the name.
  uint32_t pos = uint32_t(at);
  // This first read only moves `pos` past the rest of the name line; the next one gets the count.
  if (!readDefinitionLine(script, pos)) return std::nullopt;
  // Lines end in a zero byte, so the zero bytes before the match plus one give the 1-based line
  // number.
  int lineNumber = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\0'));
  auto countLine = readDefinitionLine(script, pos);
  ClickMapDefinition map;
  if (!countLine) {
    map.problems.push_back({lineNumber, "the map has no region count line after its name", {}});
    return map;
  }
  ++lineNumber;
  const int written = number(*countLine);
  // number() gives 0 for text without digits, so hasNumber() is what tells a written "0" from a
  // word.
  if (!hasNumber(*countLine) || written < 0 || written > ChoiceTable::kMaxChoices)
    map.problems.push_back({lineNumber,
                            "the region count " + quoted(*countLine) +
                                " is not a number from 0 to " +
                                std::to_string(ChoiceTable::kMaxChoices),
                            {}});
  // The clamp keeps `map.count` within the fixed `regions` array whatever was written: -3 becomes
  // 0.
  const int wanted = std::clamp(written, 0, ChoiceTable::kMaxChoices);
  while (map.count < wanted) {
    auto line = readDefinitionLine(script, pos);
    if (!line) {
      map.problems.push_back({lineNumber,
                              "the map names " + std::to_string(wanted) +
                                  " regions, the script ends after " + std::to_string(map.count),
                              {}});
      break;
    }
    ++lineNumber;
    map.regions[size_t(map.count++)] = parseClickRegion(*line);
    // Colour lines have no corners, so they skip the number check below.
    if (!line->empty() && (*line)[0] == '$') {
      if (line->size() < 4)
        map.problems.push_back(
            {lineNumber, "a colour region is written $RGB,CURSOR: " + quoted(*line), {}});
      continue;
    }
    const bool twoAreas = !line->empty() && (*line)[0] == '#';
    // Only the first bad field of a line is reported, counted from 1 with the label as field 1.
    // The destination fields of a "#" line are optional and not checked.
    for (int field = 1; field <= (twoAreas ? 8 : 4); ++field) {
      if (hasNumber(commaField(*line, field))) continue;
      map.problems.push_back(
          {lineNumber,
           "the region " + quoted(*line) + " needs " +
               (twoAreas ? "LABEL,X1,Y1,X2,Y2,SX1,SY1,SX2,SY2" : "LABEL,X1,Y1,X2,Y2") + ": field " +
               std::to_string(field + 1) + " is not a number",
           {}});
      break;
    }
  }
  return map;
}

}  // namespace zorvel
