// The real window: SDL2 for the window, input and timing, Dear ImGui for the tool strip, menus
// and message boxes drawn over the picture, which is a CPU bitmap scaled into the window with
// its aspect kept. An events file can drive it like a person would (tests under the dummy
// video driver, or a real display).
#pragma once

#include <atomic>
#include <bitset>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/event_script.h"
#include "platform/freetype_glyph_source.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_cursors.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sharp_scaler.h"
#include "platform/sdl/tick_clock.h"
#include "platform/sdl/ui_overlay.h"
#include "platform/sdl/window_layout.h"
#include "platform/sound_mixer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace zorvel {

struct SdlOptions {
  DisplayKind display = DisplayKind::Window;  // how the window starts
  int scale = 0;  // window size as a multiple of 800 × 624; 0: the largest that fits the desktop
  std::vector<ScriptedEvent> events;  // delivered at their time like real input
  std::string fontFile;               // the UI font; empty: IPA Gothic through fontconfig
  // Outlives the window; default: SDL's real clock. With a clock of its own the window opens no
  // audio device (it would play at the real rate, so sounds would end at the wrong virtual time)
  // and mixes as the clock moves instead.
  TimeSource* time = nullptr;
  bool software = false;  // SDL's software renderer even where a GPU would draw
  // How long the audio device stays open, paused, once nothing plays; then it is closed until a
  // sound starts.
  uint32_t closeSilentSoundAfterMs = 3000;
};

// What the window has drawn, for tests and measurements.
struct FrameStats {
  int full = 0;     // the whole window drawn and presented
  int partial = 0;  // only a changed rectangle of the picture drawn and put on screen
  int ui = 0;       // the tool strip and menus built again
};

// The reply an events-file `answer` gives a message box: "ok"/"yes" or "cancel"/"no" (an OK-only
// box answers OK to both); nothing for any other text.
std::optional<MessageResult> messageReplyFromAnswer(std::string_view answer,
                                                    MessageButtons buttons);

class SdlPlatform final : public Platform {
 public:
  // Opens the window; nothing (after one error line in the log) when there is no display.
  static std::unique_ptr<SdlPlatform> open(const SdlOptions& options);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  uint32_t ticks() override;
  void sleep(uint32_t ms) override;
  void restWhileWaiting(uint32_t ms) override;

  void attach(EngineHandlers& handlers) override { handlers_ = &handlers; }
  int run() override;
  void processMessages() override;
  void requestClose() override { closePending_ = true; }

  void present(const Bitmap& paintBox, Rect area) override;
  void setCaption(std::string_view sjis) override;
  void setWindowOffset(int dx, int dy) override;
  void setDisplayKind(DisplayKind kind) override;
  DisplayKind displayKind() const override { return kind_; }
  int desktopWidth() const override;
  std::optional<Rect> windowPlacement() const override;
  void setWindowPlacement(Rect r) override;
  void setWindowScale(int scale) override;
  void setPointerPosition(int x, int y) override;
  void pointerPosition(int& x, int& y) const override;
  void registerCursor(int number, const CursorAnimation& cursor) override;
  void setCursor(int number) override;

  void setMenuItem(MenuItem item, MenuItemState state) override;
  void openPopupMenu(int x, int y) override;
  void closePopupMenu() override;
  void setToolStripVisible(bool visible) override;
  void setToolStripFrozen(bool frozen) override;

  MessageResult messageBox(std::string_view sjisText, std::string_view sjisCaption,
                           MessageButtons buttons, MessageIcon icon) override;
  void runModal(ModalDialog& dialog) override;
  bool focused() const override { return focused_; }
  std::string_view modalKind() const override { return modalKind_; }

  SoundDevice& sound() override { return *sound_; }
  GlyphSource& glyphs() override { return glyphs_; }

  // The view of a kind of modal dialog; kinds without one are answered "cancel".
  void setDialogView(std::string kind, std::unique_ptr<SdlDialogView> view);

  // For tests and tools.
  // Queues an event as if it stood in the events file (its time in ticks()).
  void postEvent(ScriptedEvent event);
  // Draws a frame and reads the picture area back as shown (shake offset and anything drawn
  // over it included), at the size it is shown.
  std::optional<Bitmap> capturePicture();
  // Where a strip button or an item of the open menu was drawn in the last frame, in picture
  // coordinates (the strip lies above the picture, at negative y).
  std::optional<Rect> itemArea(MenuItem item) const;
  bool popupMenuOpen() const { return ui_->popupOpen(); }
  bool quitMenuOpen() const { return ui_->menuOpen() && !ui_->popupOpen(); }
  bool messageBoxOpen() const { return ui_->messageOpen(); }
  // The text of the message box on top (Shift-JIS; empty when none), how many boxes have been
  // shown so far, and the answers delivered that no box or dialog has taken yet.
  std::string_view messageText() const {
    return messageTexts_.empty() ? std::string_view() : std::string_view(messageTexts_.back());
  }
  int messageBoxes() const { return messageBoxes_; }
  size_t pendingAnswers() const { return answers_.size(); }
  const WindowLayout& layout() const { return layout_; }
  const FrameStats& frameStats() const { return frameStats_; }
  bool softwareRenderer() const { return softwareRenderer_; }
  bool soundDeviceOpen() const { return audioDevice_ != 0; }
  // The game cursor in force (0 the arrow) and the SDL cursor of its frame shown now.
  const SdlCursors& cursors() const { return *cursors_; }
  // How many characters of a UTF-8 text the UI font cannot show.
  int missingUiGlyphs(std::string_view utf8) const { return ui_->missingGlyphs(utf8); }
  int unrasterisedUiGlyphsShown() const { return ui_->unrasterisedGlyphsShown(); }
  size_t rasterisedUiGlyphs() const { return ui_->rasterisedGlyphs(); }

 private:
  struct DeferredUp {
    bool isKey = false;
    Key key = Key::Enter;
    MouseButton button = MouseButton::Left;
  };

  explicit SdlPlatform(const SdlOptions& options);
  bool create();
  static int fittingScale(int display);
  void relayout();
  PixelPoint windowToPixel(int x, int y) const;
  bool overStrip(PixelPoint p) const;

  // Input, from SDL or the events file, routed to the open box or menu, the strip or the engine.
  void pumpInput();
  void handleSdlEvent(const SDL_Event& e);
  void deliverScripted(const ScriptedEvent& ev);
  void pointerMove(PixelPoint px, PicturePoint pic);
  void pointerButton(PixelPoint px, PicturePoint pic, MouseButton button, bool down);
  void wheelNotches(PixelPoint px, double notches);
  void keyDown(Key key, bool repeat);
  void keyUp(Key key);
  void askClose();

  void serviceTimerAndPaint();
  void handleClose();
  bool needsRender() const;
  bool canShowPictureNow() const;
  bool canDrawPart() const;
  // With `deferActions`, what the strip or a menu answered waits for the next pass through the
  // loop instead of reaching the engine from inside the call.
  void render(bool deferActions = false);
  std::vector<UiAction> deferredActions_;
  void dispatch(const std::vector<UiAction>& actions);
  void closeMenusForModal();
  template <typename Done>
  void modalLoop(Done done);
  void waitForWork();
  std::optional<std::string> takeAnswer();
  // With a virtual clock: mixes the sound up to the clock's time.
  void mixToNow();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlCursors> cursors_ = std::make_unique<SdlCursors>();
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SharpScaler scaler_;
  std::unique_ptr<UiOverlay> ui_;
  std::future<UiFontStart> uiFont_;  // being prepared while the window opens
  EngineHandlers* handlers_ = nullptr;

  SdlOptions options_;
  TimeSource* time_ = nullptr;
  int scale_ = 1;
  uint32_t start_ = 0;
  TickClock clock_{55, 0};
  uint32_t lastFrame_ = 0;

  Bitmap shown_;  // the last presented picture, so repaints never need the engine
  Rect dirty_;    // what of it the texture has not seen yet
  bool needRender_ = true;
  bool softwareRenderer_ = false;
  bool uiLayoutStale_ = true;
  bool hidden_ = false;  // minimised or hidden: nothing is drawn until it shows again  // the
                         // strip's last frame was built for another layout
  FrameStats frameStats_;
  int timelinePictures_ = 0;  // the first pictures and frames are marked on the start-up timeline
  int timelineFrames_ = 0;
  std::vector<std::string> pendingShots_;
  std::optional<Bitmap>* captureTarget_ = nullptr;

  WindowLayout layout_;
  int outW_ = 0, outH_ = 0, winW_ = 1, winH_ = 1;
  DisplayKind kind_ = DisplayKind::Window;
  Rect savedWindow_;
  int offsetX_ = 0, offsetY_ = 0;
  PicturePoint pointer_;
  PixelPoint lastPixel_;
  double wheelRest_ = 0;
  bool textInput_ = false;

  std::deque<ScriptedEvent> scripted_;
  std::deque<std::string> answers_;
  std::vector<std::string> messageTexts_;  // the boxes open, innermost last
  int messageBoxes_ = 0;

  bool closePending_ = false;
  bool forcedQuit_ = false;
  bool closed_ = false;
  bool inCloseQuery_ = false;
  bool inTimer_ = false;
  bool inPaint_ = false;
  bool paintPending_ = false;
  int modalDepth_ = 0;
  std::optional<MessageResult>* messageResult_ = nullptr;
  std::vector<std::string>* dialogReplies_ = nullptr;

  unsigned engineButtons_ = 0;  // buttons whose press went to the engine: their release follows
  std::bitset<64> engineKeys_;  // the same for keys
  std::vector<DeferredUp> deferredUps_;  // releases that came while a modal window was open

  std::map<std::string, std::unique_ptr<SdlDialogView>, std::less<>> views_;
  // The mixer when an audio device opened (its callback mixes under the mixer's lock), else a
  // device that does nothing.
  void openSound();
  void closeSound();
  // The device opens on a helper thread (ALSA and a missing sound server can take a tenth of a
  // second to give up), after the window is up; the mixer takes the game's sounds from the start
  // and they play once the device is adopted, at the next pass through the loop.
  struct SoundOpening {
    uint32_t device = 0;
    int rate = 0;
    bool viaSubsystem = false;  // SDL_InitSubSystem, else SDL_AudioInit of the dummy driver
    std::string driver;
    std::string firstError;
  };
  void openDevice(SoundOpening& out);    // on the helper thread
  uint32_t openPausedDevice(int& rate);  // on the driver already started; 0 when it fails
  void adoptSound(bool wait);
  std::thread soundOpener_;
  std::atomic<bool> soundOpened_{false};
  SoundOpening opening_;
  bool audioViaSubsystem_ = false;
  std::unique_ptr<SoundDevice> sound_ = std::make_unique<NullSoundDevice>();
  SoundMixer* mixer_ = nullptr;
  uint32_t audioDevice_ = 0;
  // The device rests (paused) while no buffer plays, and after the options' closing time of rest
  // it is closed: a page waiting for a click then costs nothing in the sound thread.
  bool soundResting_ = false;
  uint32_t restingSince_ = 0;
  bool soundClosedForSilence_ = false;
  bool audioDriverUp_ = false;  // a device was adopted and the driver is still started
  void restSoundWhenSilent();
  void wakeSound();
  bool virtualSound_ = false;  // mixed by mixToNow, not by a device
  uint64_t mixedFrames_ = 0;
  // Lost and gained with the window's input focus (the dummy driver never reports either).
  bool focused_ = true;
  std::unique_ptr<SdlGamepads> gamepads_;  // opened kGamepadsFromMs after the window
  static constexpr uint32_t kGamepadsFromMs = 250;
  std::string modalKind_;
  FreeTypeGlyphSource glyphs_;  // --font serves every face when given
};

// The factory `main` uses: the SDL platform, or nothing when no window can be opened.
std::unique_ptr<Platform> makeSdlPlatform(const SdlOptions& options);

}  // namespace zorvel
