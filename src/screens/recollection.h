// Recollection mode: unlocked scenes, previews, replays and play lists.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Recollection {
 public:
  explicit Recollection(Engine& engine) : engine_(engine) {}

  // "kaisou" (dispatcher result)
  int commandKaisou(std::string_view argument);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
