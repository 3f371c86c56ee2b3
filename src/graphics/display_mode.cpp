/*
 * Asks the platform for a kind of display and, on entering, reads back what it really set before
 * recording it; at most one of the two flags is on.
 */
#include "graphics/display_mode.h"

#include "base/log.h"
#include "platform/platform.h"

namespace zorvel {

void DisplayMode::enterFullScreen(int smode) {
  if (fullScreen_ || smode == 0) return;
  if (smode != 1) {
    platform_.setDisplayKind(DisplayKind::Borderless);
    // fullScreen_ stays off here, so a later SMode 1 can still go to full screen.
    frameless_ = platform_.displayKind() == DisplayKind::Borderless;
    return;
  }
  platform_.setDisplayKind(DisplayKind::FullScreen);
  if (platform_.displayKind() != DisplayKind::FullScreen) {
    // The platform has put the window back as it was.
    logWarn("the display refused full screen: the game stays in its window");
    return;
  }
  fullScreen_ = true;
  frameless_ = false;
}

void DisplayMode::leaveFullScreen() {
  if (!fullScreen_) return;
  platform_.setDisplayKind(DisplayKind::Window);
  fullScreen_ = false;
}

}  // namespace zorvel
