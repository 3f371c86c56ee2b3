// The status meter and the mouse cursors.
#pragma once

#include <string_view>

namespace zorvel {

class StatusMeter {
 public:
  // Added for the script engine and input routing (do nothing until this subsystem lands).
  // the mouse cursor of that number (the set loaded at start-up)
  void setCursor(int number);

  // Added for the graphics engine (do nothing until this subsystem lands).
  // the status meter onto the screen layer
  void drawMeter();
};

}  // namespace zorvel
