// The picture viewer: gallery of unlocked pictures, scene replays and music pages.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace zorvel {

class Viewer {
 public:
  // Added for the script engine and input routing (do nothing until this subsystem lands).
  // one idle pass in screen mode 6
  void step();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  // a scene replay started from the viewer ends
  void endReplay();

  // Added for the graphics engine (do nothing until this subsystem lands).
  // the position of an upper-cased picture name on the gallery list, or -1
  int galleryIndex(std::string_view upperName) const;
  // the number of names on the gallery list
  int galleryCount() const;
};

}  // namespace zorvel
