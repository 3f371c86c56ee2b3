// The two-level chapter selection tree.
#pragma once

#include <string_view>

namespace zorvel {

class SelectionTree {
 public:
  // Added for the script engine and input routing (do nothing until this subsystem lands).
  void hover(int x, int y);
  void chooseHovered();
};

}  // namespace zorvel
