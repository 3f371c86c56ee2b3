#include "screens/selection_tree.h"

namespace zorvel {

// Added for the script engine and input routing: do nothing until this subsystem lands.
void SelectionTree::hover(int, int) {}

void SelectionTree::chooseHovered() {}

}  // namespace zorvel
