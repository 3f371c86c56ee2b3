// The credits roll and the staff scroll.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace zorvel {

class Credits {
 public:
  // a modal dialog is open over the roll
  void setDialogOpen(bool open);
  void requestEnd();
  void stopStaffScroll();

  // Added for the script engine and input routing (do nothing until this subsystem lands).
  // a click while the roll (screen mode 3) or the staff scroll (5) is on screen
  void onClick(MouseButton button);

  // Added for the graphics engine (do nothing until this subsystem lands).
  // the staff roll of a definition script ("special 5")
  void runStaffRoll(std::string_view definitionName);
};

}  // namespace zorvel
