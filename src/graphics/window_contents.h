// What the message window holds besides its graphics: the message text and the quick buttons.
// Graphics draws the window and must ask for its contents to be drawn again; the engine forwards
// these to the text display and the quick buttons, which live above graphics.
#pragma once

namespace zorvel {

class WindowContents {
 public:
  virtual ~WindowContents() = default;

  // The message text drawn again onto the `ScreenLayer` (after the scene under it changed).
  virtual void redrawMessageText() = 0;
  // The page counts as empty: the window has just opened or closed.
  virtual void markPageEmpty() = 0;
  // The text position back at the start of the window, with normal spacing and colour 0.
  virtual void resetTextPosition() = 0;
  // The quick-button bar and the auto gauge: 0 onto the screen layer and the picture area, 1 also
  // into the window background and its cached copy, 2 only into those two.
  virtual void drawQuickButtons(int target) = 0;
};

}  // namespace zorvel
