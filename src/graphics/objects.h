// Objects stamped on the picture by scripts.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Objects {
 public:
  explicit Objects(Engine& engine) : engine_(engine) {}

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
