// The notice band, the yes/no band and the return to the title.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Notices {
 public:
  explicit Notices(Engine& engine) : engine_(engine) {}


 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
