// The picture viewer's definition script "view": one block per viewer, a header of key and value
// lines and then its pages. The reader takes the restored script's bytes and gives the block as
// values; what the lines mean for a viewer of a given kind is left to the viewer, except for the
// field shapes every reader shares (rectangles, positions, the names of a gallery item).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "formats/definition_lines.h"

namespace zorvel {

inline constexpr int kViewMaxPages = 18;
inline constexpr int kViewPageButtons = 18;
inline constexpr int kViewViewerButtons = 10;
inline constexpr int kViewItemPositions = 80;
// A page is read until its "}" or until this many lines have gone, whichever comes first.
inline constexpr int kViewPageLineLimit = 51;
// A gallery item names at most this many pictures.
inline constexpr int kViewItemPictures = 50;

// Right and bottom are exclusive; an absent rectangle holds −1 everywhere and contains nothing.
struct ViewRect {
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool present() const { return !(left == -1 && top == -1 && right == -1 && bottom == -1); }
  bool operator==(const ViewRect&) const = default;
};

struct ViewButton {
  ViewRect rect;
  int32_t first = 0;  // the button reacts on pages first to last
  int32_t last = 99;
  int32_t target = 0;  // page buttons: the page shown
};

// One line of a page, upper-cased, split at its first ":".
struct ViewLine {
  std::string key;
  std::string value;
  bool hasColon = false;
};

struct ViewHeader {
  std::optional<int32_t> type;
  int32_t pageCount = 0;  // "SET", read leniently
  std::optional<int32_t> music;
  std::optional<std::string> gra;  // the picture pair of page 0
  std::optional<std::string> plate, plate2, perNum;
  std::optional<std::pair<int32_t, int32_t>> thumbSize, perPos;
  ViewRect next, prev, exit, caption;
  std::array<std::optional<ViewButton>, kViewPageButtons> pageButtons;
  std::array<std::optional<ViewButton>, kViewViewerButtons> viewerButtons;
  std::array<std::optional<std::pair<int32_t, int32_t>>, kViewItemPositions> itemPositions;
};

struct ViewBlock {
  ViewHeader header;
  std::vector<std::vector<ViewLine>> pages;  // page count of them (at most kViewMaxPages)
};

enum class ViewReadMode {
  kViewer,     // the whole header and the pages
  kPagesOnly,  // "SET" of the header, then the pages (the gallery list, the scene table)
  kButtons,    // the "M" keys of the header only (the common block "VIEW_0")
};

struct ViewReadResult {
  std::optional<ViewBlock> block;  // nothing when the script has no such block
  // A field that must be a decimal integer and is not: the reading stopped there. The text
  // names the line (UTF-8 is not promised: the line is the script's own bytes).
  std::optional<std::string> error;
  int errorLine = 0;  // the script line (from 1) of `error`
  // What the block holds but the viewer will not show: a header without its "}", fewer pages
  // than "SET" names, more pages than a viewer holds.
  std::vector<DefinitionProblem> problems;
};

// Reads block `name` (letter case ignored) from a restored definition script.
ViewReadResult readViewBlock(ByteView script, std::string_view name, ViewReadMode mode);

// The picture names of a gallery item's value: fields 0 upwards up to the first empty one, at
// most kViewItemPictures.
std::vector<std::string_view> viewItemNames(std::string_view value);

// The item number of a page line ("12:…"), or nothing when the key is not a plain number.
std::optional<int32_t> viewItemNumber(const ViewLine& line);

}  // namespace zorvel
