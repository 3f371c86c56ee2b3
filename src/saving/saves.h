// Saved games (slot files) and the system data that outlives them.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Saves {
 public:
  explicit Saves(Engine& engine) : engine_(engine) {}

  // "save" (dispatcher result)
  int commandSave(std::string_view argument);
  // "load" (dispatcher result)
  int commandLoad(std::string_view argument);
  // save0.dat and the global values
  void writeSystemData();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
