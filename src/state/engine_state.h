// State that several subsystems read and write: the wait state of the message display, the host's
// flags and counters. The engine holds one of each.
#pragma once

#include <cstdint>

namespace zorvel {

// Screen modes: only mode 0 lets the script advance.
enum class ScreenMode : int {
  Game = 0,
  WindowHidden = 1,
  CreditsRoll = 3,
  StaffScroll = 5,
  Viewer = 6,
  PictureScroll = 7,
  Recollection = 8,
  PageReview = 9,
};

// The choice kinds that hold the script until a selection.
enum class ChoiceKind : int {
  None = 0,
  Window = 1,
  FullScreenText = 2,
  ClickMap = 4,
  SelectionTree = 6
};

// What a pending wait is and what its release does (a click, the automatic mode or, for the page
// waits, the skip mode).
enum class WaitState : int {
  None = 0,
  PageEnd = 1,          // `\` and ▼: the window is cleared, then the script goes on
  SamePage = 2,         // `=` and 〓: the script goes on on the same page
  ChoicePicture = 3,    // the screen from before the choice is restored
  PageKeepVoice = 4,    // `~`: as a page end, but the click does not stop the voice
  PageNoIndicator = 5,  // `+`: as a page end, without the click-wait indicator
};

// How the story is being skipped. Every mode but `Off` passes the waits.
enum class SkipMode : int {
  Off = 0,
  On = 1,              // the player's skip (Ctrl, the skip button, the right-click action)
  WithoutDrawing = 2,  // a replay that loads and draws no pictures
  PictureBehind = 3,   // the picture falls behind and is rebuilt before the story shows again
};

// The yes/no question shown in the band; its answer decides what is done.
enum class PromptKind : int { None = 0, QuickLoad = 1, ReturnToTitle = 3, QuickSave = 4 };

// The scene replay in progress, which decides where the end of the replayed script returns to.
enum class ReplayKind : int { None = 0, GalleryViewer = 1, Recollection = 2 };

// What the script waits for. The main loop, the timer and the input handlers read and release it.
struct WaitStatus {
  WaitState waitState = WaitState::None;
  int waitTicks = 0;       // timer ticks still to wait before the next step
  int charDelay = 1;       // pause after each character, in ticks plus one; 0 no pause
  bool clickFast = false;  // show the rest of the message without per-character pauses
  ChoiceKind choiceKind = ChoiceKind::None;
  bool voiceEndWait = false;
  int sleepCounter = 0;  // idle passes to wait; −1 waits for a click
  SkipMode skipMode = SkipMode::Off;
  int autoWaitTicks = 0;  // the auto-mode countdown of a pending wait
};

// Sets a flag for a scope and puts back the value it had before. Long operations nest (a load
// from a menu inside a transition, a transition inside a load): each must leave the flag as the
// operation around it expects, whatever way it ends.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag, bool value = true) : flag_(flag), saved_(flag) { flag_ = value; }
  ~ScopedFlag() { flag_ = saved_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

struct HostState {
  bool quitFlag = false;
  bool firstIdle = false;
  bool soundDevice = false;  // the machine has a sound output
  ScreenMode screenMode = ScreenMode::Game;
  bool busy = false;  // a long command runs: input records clicks instead of acting
  bool effectRunning = false;
  bool transitionRunning = false;
  bool backlogActive = false;
  PromptKind promptKind = PromptKind::None;  // a yes/no band is shown
  bool modalBand = false;                    // a notice or prompt band freezes the commands
  bool popupOpen = false;
  bool wheelGuard = false;
  int debounce = 0;
  uint32_t idlePasses = 0;
  uint32_t timerTicks = 0;
  int mouseX = 0, mouseY = 0;
  bool pointerMoved = false;  // since the last timer tick
  // A change in the settings dialog that the text window must be rebuilt for (font, size,
  // weight, drawing, background colour); the apply step reads it when the dialog closes.
  bool textSettingsChanged = false;
};

}  // namespace zorvel
