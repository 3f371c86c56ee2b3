// The two-level chapter selection tree.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class SelectionTree {
 public:
  explicit SelectionTree(Engine& engine) : engine_(engine) {}

  // Added for the script engine and input routing (do nothing until this subsystem lands).
  void hover(int x, int y);
  void chooseHovered();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
