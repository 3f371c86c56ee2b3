// The recollection list ("sys_flashbak"): categories of page labels, then every list line with
// its display text and scene name. A list line's number is its identity in the recollection
// flags and the play lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "formats/definition_lines.h"

namespace zorvel {

inline constexpr int kRecollectionCategories = 6;  // one tab each
inline constexpr int kRecollectionPagesPerCategory = 8;
// One recollection flag per list line; lines past the flags could never be unlocked.
inline constexpr int kRecollectionMaxLines = 2000;

struct RecollectionLine {
  std::string text;   // upper-cased, as the definition holds it
  std::string scene;  // empty for section lines, headings and the closing ":END"

  bool operator==(const RecollectionLine&) const = default;
};

struct RecollectionDefinition {
  // Page labels of each category, each stored as ":" + label (the section line it names).
  std::vector<std::vector<std::string>> categories;
  std::vector<RecollectionLine> lines;
  // The script line (from 1) each entry of `lines` came from; 0 for the ":END" added at the end.
  std::vector<int> sourceLines;
  // Lines the screen cannot use as written: a list line without a scene, a page label that names
  // no section line, lines past the recollection flags.
  std::vector<DefinitionProblem> problems;

  // The first line whose scene is `upperName`; −1 when none.
  int findScene(std::string_view upperName) const;
  // The line that is exactly `section` (":" + label); −1 when none.
  int findSection(std::string_view section) const;
};

// Reads the definition: lines upper-cased, empty lines skipped, up to ":END". Never fails; a
// definition without a setting section has no categories.
RecollectionDefinition readRecollectionDefinition(ByteView script);

// Whether a list line is a heading ("*…") and whether it is the lone "*" separator.
inline bool isRecollectionHeading(std::string_view text) { return !text.empty() && text[0] == '*'; }

}  // namespace zorvel
