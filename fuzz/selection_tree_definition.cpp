// Arbitrary bytes as a restored "seltree" definition: the reader must never crash or read outside
// the input, what it returns must keep to its limits, and the column scans must stay inside their
// tree.
#include "formats/selection_tree_definition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SelectionTreeDefinition d = readSelectionTreeDefinition(ByteView(data, size));
  if (d.trees.size() > size_t(kSelectionTrees)) std::abort();
  for (const SelectionTreeLines& tree : d.trees) {
    if (tree.size() > size_t(kSelectionTreeMaxLines)) std::abort();
    for (const auto& line : tree)
      if (line.depth < 0 || line.depth > kSelectionTreeMaxDepth) std::abort();
    for (int first : firstLevelLines(tree)) {
      if (first < 1 || first >= int(tree.size()) || tree[size_t(first)].depth != 0) std::abort();
      for (int second : secondLevelLines(tree, first))
        if (second <= first || second >= int(tree.size()) || tree[size_t(second)].depth == 0)
          std::abort();
    }
  }
  return 0;
}
