// The two-level chapter selection tree.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class SelectionTree {
 public:
  explicit SelectionTree(Engine& engine) : engine_(engine) {}

  // "seltree" (dispatcher result)
  int commandSeltree(std::string_view argument);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
