// The selection trees ("seltree"): up to seven trees of indented lines, each a label, the T flag
// that makes it appear and the script (optionally ":label") it calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "formats/definition_lines.h"

namespace zorvel {

inline constexpr int kSelectionTrees = 7;
inline constexpr int kSelectionTreeMaxLines = 500;
inline constexpr int kSelectionTreeMaxDepth = 9;

struct SelectionTreeLine {
  int depth = 0;  // leading blanks, 0–9
  std::string label;
  int flag = 0;        // the T flag that shows it
  std::string target;  // "script" or "script:label"; empty for a branch

  bool operator==(const SelectionTreeLine&) const = default;
};

// Line 0 of a tree is its title.
using SelectionTreeLines = std::vector<SelectionTreeLine>;

struct SelectionTreeDefinition {
  std::vector<SelectionTreeLines> trees;
  // The script line (from 1) of each line of each tree.
  std::vector<std::vector<int>> sourceLines;
  // Lines the screen takes otherwise than written: a flag that is not a number, a line deeper
  // than the one before it allows, lines and trees past what the screen holds.
  std::vector<DefinitionProblem> problems;
};

// Trees end at "END", the definition at "ALLEND" (letter case ignored); empty lines are skipped.
// A tree's lines past 500 and trees past the seventh are dropped.
SelectionTreeDefinition readSelectionTreeDefinition(ByteView script);

// The lines i ≥ 1 of depth 0 (the candidates of the first column).
std::vector<int> firstLevelLines(const SelectionTreeLines& tree);
// The lines under branch `line`: those that follow it with the depth of the line right after it,
// up to the first line shallower than that. Empty for a leaf or a branch with nothing under it.
std::vector<int> secondLevelLines(const SelectionTreeLines& tree, int line);

}  // namespace zorvel
