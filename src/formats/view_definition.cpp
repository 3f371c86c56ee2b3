/*
 * Finds a named block in a definition script and turns its lines into header values and page
 * lines. One read position runs through three stages in order: the label search, the header up to
 * its "}", then the pages, each stage starting where the previous one stopped. Every header line
 * is upper-cased, split by `splitLine` and handed to `HeaderReader`, which fills the block's
 * header in place. A malformed strict integer ends the whole read with an error, while structural
 * shortfalls are only listed as problems beside whatever was read.
 */
#include "formats/view_definition.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/sjis.h"
#include "formats/definition_lines.h"
#include "formats/game_definition.h"

namespace zorvel {
namespace {

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only the first ":" splits, so later colons stay in the value. `hasColon` keeps "GRA" and "GRA:"
// apart, which both have an empty value.
ViewLine splitLine(std::string_view upper) {
  ViewLine line;
  const size_t colon = upper.find(':');
  if (colon == std::string_view::npos) {
    line.key = std::string(upper);
  } else {
    line.key = std::string(upper.substr(0, colon));
    line.value = std::string(upper.substr(colon + 1));
    line.hasColon = true;
  }
  return line;
}

// Applies header lines one at a time. A repeated key overwrites the earlier value, and unknown
// keys are passed over without an error.
class HeaderReader {
 public:
  HeaderReader(ViewHeader& header, ViewReadMode mode) : h_(header), mode_(mode) {}

  // False when a strict integer field did not convert; `error` then says where.
  bool take(const ViewLine& line, std::optional<std::string>& error) {
    line_ = &line;
    error_ = &error;
    const std::string_view key = line.key;
    const std::string_view value = line.value;
    if (mode_ == ViewReadMode::kButtons) {
      if (key.size() >= 2 && key[0] == 'M') return viewerButton(key, value);
      return true;
    }
    // Comes before the mode check below because both page-reading modes need the page count.
    if (key == "SET") {
      h_.pageCount = leadingInt(value);
      return true;
    }
    if (mode_ == ViewReadMode::kPagesOnly) return true;
    if (key == "TYPE") return strict(value, 0, h_.type.emplace());
    if (key == "MUSIC") {
      h_.music = leadingInt(value);
    } else if (key == "GRA") {
      h_.gra = std::string(value);
    } else if (key == "PLATE") {
      h_.plate = std::string(value);
    } else if (key == "PLATE2") {
      h_.plate2 = std::string(value);
    } else if (key == "PER_NUM") {
      h_.perNum = std::string(value);
    } else if (key == "THM_SIZE") {
      h_.thumbSize = std::pair{leadingInt(commaField(value, 0)), leadingInt(commaField(value, 1))};
    } else if (key == "NEXT") {
      return rect(value, h_.next);
    } else if (key == "PREV") {
      return rect(value, h_.prev);
    } else if (key == "EXIT") {
      return rect(value, h_.exit);
    } else if (key == "CAPTION") {
      return rect(value, h_.caption);
    } else if (key == "PER_POS") {
      // The length and digit tests keep longer keys such as "PLATE" out of this branch. "P05" and
      // "P5" name the same button.
      return pair(value, h_.perPos.emplace());
    } else if (key.size() >= 2 && key.size() <= 3 && key[0] == 'P' && allDigits(key.substr(1))) {
      const int n = leadingInt(key.substr(1));
      // Buttons past the table cannot be drawn or pointed at; the line is passed over.
      if (n >= kViewPageButtons) return true;
      // Built aside and stored only once every field has converted. "P3:10,20,110,60,0,5,7" reacts
      // on pages 0 to 5 and shows page 7; without the seventh field the target stays 3.
      ViewButton b;
      b.target = n;
      if (!button(value, b)) return false;
      if (!commaField(value, 6).empty() && !strict(value, 6, b.target)) return false;
      h_.pageButtons[size_t(n)] = b;
    } else if (key.size() >= 2 && key[0] == 'M' && key[1] >= '0' && key[1] <= '9') {
      return viewerButton(key, value);
    } else if (allDigits(key)) {
      // Keys of three or more digits, and 80 to 99, are skipped silently: the table ends at 79.
      if (key.size() > 2) return true;
      const int n = leadingInt(key);
      if (n >= kViewItemPositions) return true;
      return pair(value, h_.itemPositions[size_t(n)].emplace());
    }
    return true;
  }

 private:
  bool fail() {
    *error_ = "a field that must be a decimal integer is not one: \"" + line_->key +
              (line_->hasColon ? ":" : "") + line_->value + "\"";
    return false;
  }
  // `out` keeps its old value when the field does not convert.
  bool strict(std::string_view value, int field, int32_t& out) {
    auto v = parseDecimalInt(commaField(value, field));
    if (!v) return fail();
    out = *v;
    return true;
  }
  bool rect(std::string_view value, ViewRect& r) {
    return strict(value, 0, r.left) && strict(value, 1, r.top) && strict(value, 2, r.right) &&
           strict(value, 3, r.bottom);
  }
  bool pair(std::string_view value, std::pair<int32_t, int32_t>& p) {
    return strict(value, 0, p.first) && strict(value, 1, p.second);
  }
  // With field 4 empty the button keeps its default range, pages 0 to 99; once field 4 is given,
  // field 5 is read strictly too.
  bool button(std::string_view value, ViewButton& b) {
    if (!rect(value, b.rect)) return false;
    if (commaField(value, 4).empty()) return true;
    return strict(value, 4, b.first) && strict(value, 5, b.last);
  }
  bool viewerButton(std::string_view key, std::string_view value) {
    // Only "M" and one digit name a viewer; other keys that begin with "M" are not buttons.
    if (key.size() != 2 || key[1] < '0' || key[1] > '9') return true;
    ViewButton b;
    if (!button(value, b)) return false;
    h_.viewerButtons[size_t(key[1] - '0')] = b;
    return true;
  }

  ViewHeader& h_;
  ViewReadMode mode_;
  // Set afresh by each `take` for `fail` to use; both point at the caller's objects and mean
  // nothing after that call returns.
  const ViewLine* line_ = nullptr;
  std::optional<std::string>* error_ = nullptr;
};

}  // namespace

ViewReadResult readViewBlock(ByteView script, std::string_view name, ViewReadMode mode) {
  ViewReadResult result;
  const std::string label = ":" + sjisUpper(name);
  uint32_t pos = 0;
  int number = 0;
  bool found = false;
  while (auto line = readDefinitionLine(script, pos)) {
    ++number;
    // The label must be the entire line, and the first match wins, so a later block of the same
    // name is never reached.
    if (sjisUpper(*line) == label) {
      found = true;
      break;
    }
  }
  if (!found) return result;
  ViewBlock& block = result.block.emplace();
  const int labelLine = number;

  HeaderReader header(block.header, mode);
  bool headerEnded = false;
  while (auto raw = readDefinitionLine(script, pos)) {
    ++number;
    const std::string upper = sjisUpper(*raw);
    if (upper == "}") {
      headerEnded = true;
      break;
    }
    if (upper.empty() || upper == "{") continue;
    if (!header.take(splitLine(upper), result.error)) {
      // The block stays in the result with the header fields read so far and no pages, so a caller
      // has to look at `error` as well as `block`.
      result.errorLine = number;
      return result;
    }
  }
  if (!headerEnded) {
    result.problems.push_back(
        {labelLine, "the header of \"" + sjisToUtf8(name) + "\" has no closing \"}\"", {}});
    return result;
  }
  // "SET" is not read in this mode, so there is no page count to go by.
  if (mode == ViewReadMode::kButtons) return result;

  // More pages than the viewer's tables hold are not read.
  const int pages = std::clamp(block.header.pageCount, 0, kViewMaxPages);
  if (block.header.pageCount > kViewMaxPages)
    result.problems.push_back({labelLine,
                               "SET:" + std::to_string(block.header.pageCount) +
                                   " names more pages than a viewer holds (" +
                                   std::to_string(kViewMaxPages) + ")",
                               {}});
  bool shortReported = false;
  for (int p = 0; p < pages; ++p) {
    // Added even when the script has run out, so `pages` always ends up with the clamped count,
    // the missing ones empty.
    std::vector<ViewLine>& lines = block.pages.emplace_back();
    bool ended = false;
    // Blank lines and "{" use up the limit too. If a page has no "}" within 51 lines, the next
    // page starts at the 52nd.
    for (int read = 0; read < kViewPageLineLimit; ++read) {
      auto raw = readDefinitionLine(script, pos);
      if (!raw) break;
      ++number;
      const std::string upper = sjisUpper(*raw);
      if (upper == "}") {
        ended = true;
        break;
      }
      if (upper.empty() || upper == "{") continue;
      lines.push_back(splitLine(upper));
    }
    // Reported once, at the first page the script's end cuts short. With "SET:5" and three closed
    // pages, `p` is 3 here and pages 3 and 4 stay empty.
    if (!ended && pos >= script.size() && !shortReported) {
      shortReported = true;
      result.problems.push_back({number,
                                 "\"" + sjisToUtf8(name) + "\" names " +
                                     std::to_string(block.header.pageCount) +
                                     " pages in SET, the script holds " + std::to_string(p) +
                                     (lines.empty() ? "" : " and part of one more"),
                                 {}});
    }
  }
  return result;
}

// "A,B,,C" gives A and B only. The names are views, so the text behind `value` must outlive them.
std::vector<std::string_view> viewItemNames(std::string_view value) {
  std::vector<std::string_view> names;
  for (int i = 0; i < kViewItemPictures; ++i) {
    std::string_view field = commaField(value, i);
    if (field.empty()) break;
    names.push_back(field);
  }
  return names;
}

// Nine digits at most, leading zeros included, keep the number within 32 bits: 999999999 fits,
// while ten digits might not.
std::optional<int32_t> viewItemNumber(const ViewLine& line) {
  if (!line.hasColon || !allDigits(line.key) || line.key.size() > 9) return std::nullopt;
  return leadingInt(line.key);
}

}  // namespace zorvel
