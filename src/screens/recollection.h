// Recollection mode: unlocked scenes, previews, replays and play lists.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace zorvel {

class Recollection {
 public:
  // Added for the script engine and input routing (do nothing until this subsystem lands).
  // every timer tick in screen mode 8
  void tick();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  void onMouseUp(int x, int y, MouseButton button);
  // a recollection replay ends
  void endReplay();
};

}  // namespace zorvel
