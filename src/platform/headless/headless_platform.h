// The platform for tests and `zorvel --headless`: a virtual clock that only sleep() advances,
// input from an events file, frames captured to PNG, state dumps, scripted dialog replies. A run
// of ten virtual minutes takes a fraction of a second and gives the same result every time.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_script.h"
#include "platform/platform.h"
#include "platform/sound_mixer.h"

namespace zorvel {

struct HeadlessOptions {
  std::vector<ScriptedEvent> events;
  std::optional<uint32_t> until;  // stop at this virtual time; default: after the last event
  std::string fontFile;           // used for every face when set
  // Keep the whole mix. Without it the sound is mixed only until the last wav event has written
  // it; after that (and all along when no event writes one) the clock only moves the buffers on.
  bool recordSound = false;
  bool refuseFullScreen = false;  // a display that cannot show the game full screen
  // Copy every presented frame into shownPicture() (and hand it to the present observer). A step
  // fuzzer that never looks at the picture turns it off: the copy is the platform's, not the
  // engine's, and a whole screen per frame is most of what a transition costs it.
  bool keepFrames = true;
};

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(HeadlessOptions options);
  ~HeadlessPlatform() override;

  uint32_t ticks() override { return now_; }
  void sleep(uint32_t ms) override;

  void attach(EngineHandlers& handlers) override { handlers_ = &handlers; }
  int run() override;
  void processMessages() override;
  void requestClose() override { closeRequested_ = true; }

  void present(const Bitmap& paintBox, Rect area) override;
  void setCaption(std::string_view sjis) override { caption_ = std::string(sjis); }
  void setWindowOffset(int dx, int dy) override {
    offsetX_ = dx;
    offsetY_ = dy;
  }
  // Full screen covers a 1920 × 1080 desktop; leaving it puts the placement back.
  void setDisplayKind(DisplayKind kind) override;
  DisplayKind displayKind() const override { return display_; }
  int desktopWidth() const override { return 1920; }
  std::optional<Rect> windowPlacement() const override { return placement_; }
  void setWindowPlacement(Rect r) override { placement_ = r; }
  // Where the window stands now (the whole desktop while full screen).
  Rect windowArea() const;
  bool toolStripVisible() const { return stripVisible_; }
  // Every change of the display kind and of the strip's visibility, at its virtual time (a run
  // ends by leaving full screen, so tests read what happened before from here).
  struct DisplayChange {
    uint32_t time;
    DisplayKind kind;
    Rect area;  // where the window stood afterwards
  };
  struct StripChange {
    uint32_t time;
    bool visible;
  };
  const std::vector<DisplayChange>& displayChanges() const { return displayChanges_; }
  const std::vector<StripChange>& stripChanges() const { return stripChanges_; }
  void setPointerPosition(int x, int y) override {
    pointerX_ = x;
    pointerY_ = y;
  }
  void pointerPosition(int& x, int& y) const override {
    x = pointerX_;
    y = pointerY_;
  }

  void registerCursor(int number, const CursorAnimation& cursor) override {
    if (number > 0) cursors_[number] = cursor;
  }
  void setCursor(int number) override { cursor_ = cursors_.count(number) ? number : 0; }
  void setMenuItem(MenuItem item, MenuItemState state) override;
  void openPopupMenu(int x, int y) override;
  void closePopupMenu() override { popupOpen_ = false; }
  void setToolStripVisible(bool visible) override;
  void setToolStripFrozen(bool frozen) override { stripFrozen_ = frozen; }

  MessageResult messageBox(std::string_view sjisText, std::string_view sjisCaption,
                           MessageButtons buttons, MessageIcon icon) override;
  void runModal(ModalDialog& dialog) override;
  bool focused() const override { return focused_; }
  std::string_view modalKind() const override { return modalKind_; }
  // Tests put another program in front with false.
  void setFocused(bool focused) { focused_ = focused; }
  // Queues an event as if it stood in the events file (at or after the current time, in order).
  void postEvent(ScriptedEvent event);
  // Events not yet delivered.
  size_t pendingEvents() const { return options_.events.size() - nextEvent_; }
  // Forgets every event, delivered or not: for a harness that posts its own for each run.
  void dropEvents() {
    options_.events.clear();
    nextEvent_ = 0;
  }
  // Whether the window was closed (the game quit, or a quit event); a harness that goes on
  // playing the same engine afterwards opens it again, timers and events running as before.
  bool stopped() const { return stopped_; }
  void reopen() {
    stopped_ = false;
    closeRequested_ = false;
    quitting_ = false;
  }
  // The text of the message box being shown (Shift-JIS; empty when none), and how many boxes
  // have been shown so far.
  const std::string& messageText() const { return messageText_; }
  int messageBoxes() const { return messageBoxes_; }
  // Answers delivered that no box or dialog has taken yet.
  size_t pendingAnswers() const { return answers_.size(); }

  SoundDevice& sound() override { return *sound_; }
  GlyphSource& glyphs() override { return *glyphs_; }

  // What a test may look at.
  const Bitmap& shownPicture() const { return shown_; }
  // The cursor in force (0 the default arrow) and the pictures registered under a number.
  int cursor() const { return cursor_; }
  const CursorAnimation* registeredCursor(int number) const {
    auto it = cursors_.find(number);
    return it == cursors_.end() ? nullptr : &it->second;
  }
  // Called after every flush with the picture as shown and the virtual time (tests that follow an
  // animation frame by frame).
  void setPresentObserver(std::function<void(const Bitmap& shown, uint32_t time)> observer) {
    presentObserver_ = std::move(observer);
  }
  const std::string& caption() const { return caption_; }
  MenuItemState menuItem(MenuItem item) const { return menu_[size_t(item)]; }
  bool popupOpen() const { return popupOpen_; }
  // Writes the picture area as it is shown (with a shake offset applied) to a PNG.
  bool writeShot(const std::filesystem::path& path) const;
  // Everything mixed since the run began (when recorded): 16-bit stereo at soundRate().
  const std::vector<int16_t>& recordedSound() const { return recording_; }
  int soundRate() const { return sound_->deviceRate(); }

 private:
  void deliver(const ScriptedEvent& ev);
  void deliverTimerTicks();
  // Delivers every scripted event whose time has come.
  void deliverDueEvents();
  // Puts the pointer at (x, y), telling the engine of the move when it went somewhere new.
  void pointTo(int x, int y, bool toEngine);
  bool finished() const;
  // Advances the clock to the next scripted event and delivers it; false when none is left.
  bool advanceToNextEvent();
  std::optional<std::string> takeAnswer();
  // Moves the virtual clock on; the sound device mixes the time that passed.
  void advanceClock(uint32_t ms);

  HeadlessOptions options_;
  EngineHandlers* handlers_ = nullptr;
  uint32_t now_ = 0;
  uint32_t nextTick_ = 55;
  size_t nextEvent_ = 0;
  bool closeRequested_ = false;
  bool stopped_ = false;
  bool quitting_ = false;  // an events-file quit: every box is answered yes
  bool inModal_ = false;
  std::deque<std::string> answers_;
  Bitmap shown_;
  std::string caption_;
  int offsetX_ = 0, offsetY_ = 0;
  int pointerX_ = 0, pointerY_ = 0;
  DisplayKind display_ = DisplayKind::Window;
  Rect placement_{560, 228, 800, 624};  // centred on the desktop
  std::array<MenuItemState, kMenuItemCount> menu_{};
  bool popupOpen_ = false;
  bool focused_ = true;
  std::string modalKind_;
  std::string messageText_;
  int messageBoxes_ = 0;
  bool stripVisible_ = true;
  std::vector<DisplayChange> displayChanges_;
  std::vector<StripChange> stripChanges_;
  bool stripFrozen_ = false;
  std::unique_ptr<SoundMixer> sound_;
  bool recordSound_ = false;
  size_t wavsLeft_ = 0;  // wav events not yet delivered
  uint64_t mixedFrames_ = 0;
  std::vector<int16_t> recording_;
  std::vector<int16_t> mixScratch_;
  std::unique_ptr<GlyphSource> glyphs_;
  std::map<int, CursorAnimation> cursors_;
  int cursor_ = 0;
  std::function<void(const Bitmap&, uint32_t)> presentObserver_;
};

}  // namespace zorvel
