/*
 * Reads the selection trees line by line and picks out the lines of a tree's columns. Lines gather
 * in a working tree until "END" moves it, with its script line numbers, into the result.
 * Indentation becomes a depth on a flat list, so the column functions find branches by comparing
 * depths and return indexes into the tree. A line with a bad flag or too deep an indent is
 * reported but still kept.
 */
#include "formats/selection_tree_definition.h"

#include "base/decimal.h"
#include "base/sjis.h"
#include "formats/definition_lines.h"
#include "formats/game_definition.h"

namespace zorvel {

SelectionTreeDefinition readSelectionTreeDefinition(ByteView script) {
  SelectionTreeDefinition d;
  SelectionTreeLines tree;
  std::vector<int> treeLines;
  uint32_t pos = 0;
  int number = 0;
  bool treesCut = false;
  bool linesCut = false;
  auto close = [&] {
    if (int(d.trees.size()) < kSelectionTrees) {
      d.trees.push_back(std::move(tree));
      d.sourceLines.push_back(std::move(treeLines));
    } else if (!treesCut) {
      treesCut = true;
      d.problems.push_back(
          {number,
           "more than " + std::to_string(kSelectionTrees) + " trees: the rest is left out",
           {}});
    }
    // A moved-from vector holds unspecified contents, so both are cleared before the next tree
    // uses them.
    tree.clear();
    treeLines.clear();
    linesCut = false;
  };
  while (auto raw = readDefinitionLine(script, pos)) {
    ++number;
    std::string_view line = *raw;
    if (line.empty()) continue;
    const std::string upper = sjisUpper(line);
    if (upper == "ALLEND") break;
    if (upper == "END") {
      close();
      continue;
    }
    // The title counts toward the limit. "END" is tested earlier, so a full tree can still close.
    if (int(tree.size()) >= kSelectionTreeMaxLines) {
      if (!linesCut)
        d.problems.push_back({number,
                              "the tree holds more than " + std::to_string(kSelectionTreeMaxLines) +
                                  " lines: the rest is left out",
                              {}});
      linesCut = true;
      continue;
    }
    SelectionTreeLine entry;
    // At most nine blanks are taken as depth: of eleven, two stay at the front of the line.
    while (entry.depth < kSelectionTreeMaxDepth && size_t(entry.depth) < line.size() &&
           line[size_t(entry.depth)] == ' ')
      ++entry.depth;
    line.remove_prefix(size_t(entry.depth));
    entry.label = std::string(commaField(line, 0));
    entry.flag = leadingInt(commaField(line, 1));
    entry.target = std::string(commaField(line, 2));
    // The title is read while the tree is still empty and needs no flag.
    if (!tree.empty() && !parseDecimalInt(commaField(line, 1)))
      d.problems.push_back({number,
                            "the flag \"" + sjisToUtf8(commaField(line, 1)) +
                                "\" is not a number (LABEL,FLAG,SCRIPT:LABEL)",
                            {}});
    // After a line of depth 1, depth 2 passes and depth 3 is reported.
    if (tree.size() > 1 && entry.depth > tree.back().depth + 1)
      d.problems.push_back({number,
                            "the line is indented " + std::to_string(entry.depth) +
                                " blanks, deeper than one past the line before it",
                            {}});
    tree.push_back(std::move(entry));
    treeLines.push_back(number);
  }
  // A last tree that "ALLEND" or the end of the script closes without its "END" still counts.
  if (!tree.empty()) close();
  return d;
}

std::vector<int> firstLevelLines(const SelectionTreeLines& tree) {
  std::vector<int> out;
  for (size_t i = 1; i < tree.size(); ++i)
    if (tree[i].depth == 0) out.push_back(int(i));
  return out;
}

std::vector<int> secondLevelLines(const SelectionTreeLines& tree, int line) {
  std::vector<int> out;
  if (line < 0 || size_t(line) + 1 >= tree.size()) return out;
  const int depth = tree[size_t(line) + 1].depth;
  if (depth <= tree[size_t(line)].depth) return out;
  for (size_t j = size_t(line) + 1; j < tree.size() && tree[j].depth >= depth; ++j)
    if (tree[j].depth == depth) out.push_back(int(j));
  return out;
}

}  // namespace zorvel
