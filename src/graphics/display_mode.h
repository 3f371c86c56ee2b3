// Window or full screen. On Linux full screen is a borderless window over the whole current
// display at the desktop's own resolution (the platform scales the 800 × 600 picture into it);
// the display's mode is never changed. SMode 2 is the frameless window at the screen's origin.
#pragma once

namespace zorvel {

class Platform;

class DisplayMode {
 public:
  explicit DisplayMode(Platform& platform) : platform_(platform) {}

  // Full screen for SMode 1, the frameless window for any other non-zero SMode; nothing when full
  // screen is already on or SMode is 0. A display that refuses full screen leaves the window as
  // it was (logged).
  void enterFullScreen(int smode);
  // Back to the window, at the size and place it had before; nothing unless full screen is on
  // (the frameless window of SMode 2 stays).
  void leaveFullScreen();

  bool fullScreen() const { return fullScreen_; }
  // What is shown: 0 window, 1 full screen, 2 the frameless window.
  int kindInForce() const { return fullScreen_ ? 1 : frameless_ ? 2 : 0; }

 private:
  Platform& platform_;
  bool fullScreen_ = false;
  bool frameless_ = false;
};

}  // namespace zorvel
