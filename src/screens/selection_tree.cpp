#include "screens/selection_tree.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int SelectionTree::commandSeltree(std::string_view) {
  logDebug("seltree: ", "not built yet");
  return 1;
}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void SelectionTree::hover(int, int) {}

void SelectionTree::chooseHovered() {}

}  // namespace zorvel
