// What the engine needs of the machine it runs on. The engine talks only to this interface; the
// SDL implementation gives a real window and sound, the headless one a virtual clock, scripted
// input and captured frames, so the engine never knows which one it runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "platform/gamepad.h"
#include "platform/glyph_source.h"
#include "platform/input.h"
#include "platform/sound_device.h"

namespace zorvel {

// The engine's side of the platform: the platform calls these on the one thread.
class EngineHandlers {
 public:
  virtual ~EngineHandlers() = default;
  virtual void onIdle() = 0;   // one idle pass (paces itself)
  virtual void onTimer() = 0;  // every 55 ms
  virtual void onPaint() = 0;  // the picture area must be drawn again
  virtual void onMouseDown(int x, int y, MouseButton button) = 0;  // picture coordinates
  virtual void onMouseMove(int x, int y) = 0;
  virtual void onMouseUp(int x, int y, MouseButton button) = 0;
  virtual void onWheel(int delta) = 0;  // positive: turned away from the user
  virtual void onKeyDown(Key key) = 0;
  virtual void onKeyUp(Key key) = 0;
  virtual void onMenu(MenuItem item) = 0;  // tool strip button or popup item chosen
  virtual void onPopupClosed() = 0;        // the popup menu closed without a choice
  // Alt+Enter (or the events file's `fullscreen`): the player asks for the other display kind.
  virtual void onToggleFullScreen() {}
  // A game controller: a button pressed or let go, an axis moved (SDL's range), and every
  // controller gone (what they held is let go).
  virtual void onPadButton(PadButton /*button*/, bool /*down*/) {}
  virtual void onPadAxis(PadAxis /*axis*/, int /*value*/) {}
  virtual void onPadRemoved() {}
  // The main window gained or lost the input focus.
  virtual void onFocusChanged(bool /*focused*/) {}
  virtual bool onCloseQuery() = 0;  // true allows the main window to close
  virtual void onDestroy() = 0;     // the main window is going away
  // The state dump of the headless platform (JSON).
  virtual std::string dumpState() = 0;
};

enum class MessageButtons { Ok, OkCancel };
enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageResult { Ok, Cancel };

// A modal dialog: the platform shows it and routes input to it until it closes. The dialog's
// logic lives in the engine; each platform knows how to present each kind.
class ModalDialog {
 public:
  virtual ~ModalDialog() = default;
  virtual std::string_view kind() const = 0;
  // A reply given as text (the headless `answer` event, or a test); true when it closed the dialog.
  virtual bool answer(std::string_view command) = 0;
  virtual bool closed() const = 0;
};

// One picture of an animated mouse cursor: straight (not premultiplied) RGBA bytes, rows
// top-down, and the hot spot inside it.
struct CursorFrame {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<uint8_t> rgba;
};

// An animated mouse cursor: its pictures, and the order they show in with how long each stays
// (in 1/60 s). A single step never changes.
struct CursorAnimation {
  struct Step {
    int frame = 0;
    int jiffies = 0;
  };
  std::vector<CursorFrame> frames;
  std::vector<Step> steps;
};

enum class DisplayKind { Window = 0, FullScreen = 1, Borderless = 2 };

class Platform {
 public:
  virtual ~Platform() = default;

  // Time.
  virtual uint32_t ticks() = 0;  // milliseconds
  virtual void sleep(uint32_t ms) = 0;
  // The rest after an idle pass in which the engine only waited (a page waiting for a click):
  // at least `ms` as a plain sleep. A window on the real clock may rest until its next timer tick
  // instead, or less when input arrives, so that a waiting game wakes only when something is due.
  virtual void restWhileWaiting(uint32_t ms) { sleep(ms); }

  // The event loop. `run` delivers events to the handlers and runs idle passes until the main
  // window closes, and returns the exit status. `processMessages` delivers pending input, due
  // timer ticks and paint requests without running an idle pass (long commands call it).
  virtual void attach(EngineHandlers& handlers) = 0;
  virtual int run() = 0;
  virtual void processMessages() = 0;
  // Asks the main window to close; the close goes through EngineHandlers::onCloseQuery.
  virtual void requestClose() = 0;

  // The picture area (800 × 600).
  virtual void present(const Bitmap& paintBox, Rect area) = 0;
  virtual void setCaption(std::string_view sjis) = 0;
  virtual void setWindowOffset(int dx, int dy) = 0;  // shakes move the picture
  virtual void setDisplayKind(DisplayKind kind) = 0;
  virtual DisplayKind displayKind() const = 0;
  virtual int desktopWidth() const = 0;
  // The main window's place and size on the desktop, in the window's own units (while full
  // screen: those it goes back to); nothing when the platform has no window. A placement given
  // is taken at once in a window, or kept for the return from full screen.
  virtual std::optional<Rect> windowPlacement() const { return std::nullopt; }
  virtual void setWindowPlacement(Rect) {}
  // The window's size as a multiple of 800 × 624, as large as asked but within the desktop's
  // usable area; a size the player gave on the command line stays.
  virtual void setWindowScale(int) {}
  virtual void setPointerPosition(int x, int y) = 0;  // picture coordinates
  virtual void pointerPosition(int& x, int& y) const = 0;
  // The mouse cursors: `registerCursor` makes cursor `number` (above 0) from its pictures, and
  // `setCursor` puts cursor `number` in force over the picture area (0, or a number never
  // registered, is the default arrow). The platform animates it at its rates.
  virtual void registerCursor(int /*number*/, const CursorAnimation& /*cursor*/) {}
  virtual void setCursor(int /*number*/) {}

  // Tool strip and right-click menu.
  virtual void setMenuItem(MenuItem item, MenuItemState state) = 0;
  virtual void openPopupMenu(int x, int y) = 0;  // picture coordinates
  virtual void closePopupMenu() = 0;
  virtual void setToolStripVisible(bool visible) = 0;
  virtual void setToolStripFrozen(bool frozen) = 0;

  // Modal windows.
  virtual MessageResult messageBox(std::string_view sjisText, std::string_view sjisCaption,
                                   MessageButtons buttons, MessageIcon icon) = 0;
  virtual void runModal(ModalDialog& dialog) = 0;
  // Whether one of the program's windows has the input focus (false while another program is
  // in front), and the kind of the modal dialog being shown (empty when none).
  virtual bool focused() const { return true; }
  virtual std::string_view modalKind() const { return {}; }

  // Devices.
  virtual SoundDevice& sound() = 0;
  virtual GlyphSource& glyphs() = 0;
};

}  // namespace zorvel
