// The in-game configuration screen.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class ConfigScreen {
 public:
  explicit ConfigScreen(Engine& engine) : engine_(engine) {}


 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
