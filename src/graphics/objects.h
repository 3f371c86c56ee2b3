// Objects stamped on the picture by scripts.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Objects {
 public:
  explicit Objects(Engine& engine) : engine_(engine) {}

  // "obj_" (dispatcher result)
  int commandObj(std::string_view argument);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
