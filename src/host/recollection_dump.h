// The recollection screen's and the selection tree's fields of the state dump.
#pragma once

#include <sstream>

namespace zorvel {

class Recollection;
class SelectionTree;

// Appends `,"recollection":{…},"seltree":{…}`.
void appendRecollectionState(std::ostringstream& out, const Recollection& recollection,
                             const SelectionTree& tree);

}  // namespace zorvel
