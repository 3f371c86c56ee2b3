// The picture viewer: gallery of unlocked pictures, scene replays and music pages.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Viewer {
 public:
  explicit Viewer(Engine& engine) : engine_(engine) {}

  // "viewer" (dispatcher result)
  int commandViewer(std::string_view argument);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
