// The quick-button bar in the message window and the auto gauge.
#pragma once

#include <string_view>

namespace zorvel {

class QuickButtons {
 public:
  void refresh();

  // Added for the script engine and input routing (do nothing until this subsystem lands).
  // hover over the bar (picture coordinates)
  void point(int x, int y);
  // performs the pending action; false when none is pending
  bool runAction();
  // F1 … F12 (1 … 12)
  void functionKey(int number);

  // Added for the graphics engine (do nothing until this subsystem lands).
  // the bar and the gauge: 0 onto the screen layer and the picture area, 1 also into the window
  // background and its cached copy, 2 only into those two
  void drawQuickButtons(int target);
};

}  // namespace zorvel
