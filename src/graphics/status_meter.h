// The status meter and the mouse cursors.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class StatusMeter {
 public:
  explicit StatusMeter(Engine& engine) : engine_(engine) {}

  // "map" (dispatcher result)
  int commandMap(std::string_view argument);
  // "chgprm" (dispatcher result)
  int commandChgprm(std::string_view argument);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
