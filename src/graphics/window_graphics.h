// The message window's graphics: its translucent background over the scene, opening and closing fades, the full-screen backdrop.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class WindowGraphics {
 public:
  explicit WindowGraphics(Engine& engine) : engine_(engine) {}

  // "win_open" (dispatcher result)
  int commandWinOpen(std::string_view argument);
  // "win_close" (dispatcher result)
  int commandWinClose(std::string_view argument);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
