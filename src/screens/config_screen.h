// The in-game configuration screen.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace zorvel {

class ConfigScreen {
 public:
  // Added for the script engine and input routing (do nothing until this subsystem lands).
  bool isOpen() const;
  void open();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  void onMouseUp(int x, int y, MouseButton button);
};

}  // namespace zorvel
