#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <utility>

#include "base/files.h"
#include "base/log.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "base/start_timeline.h"
#include "platform/sdl/ime_text_box.h"
#include "platform/sdl/imgui_text_box.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/ui_font.h"
#include "platform/sdl/x11_title.h"

namespace zorvel {
namespace {

volatile std::sig_atomic_t gTerminationSignal = 0;

void onTerminationSignal(int signal) { gTerminationSignal = signal; }

void installTerminationHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onTerminationSignal;
  sigemptyset(&sa.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &sa, nullptr);
}

bool terminationRequested() { return gTerminationSignal != 0; }

}  // namespace

namespace {

constexpr uint32_t kTimerPeriod = 55;

class SdlTime final : public TimeSource {
 public:
  uint32_t now() override { return SDL_GetTicks(); }
  void sleep(uint32_t ms) override { SDL_Delay(ms); }
  void waitForInput(uint32_t ms) override { SDL_WaitEventTimeout(nullptr, int(ms)); }
};

TimeSource& sdlTime() {
  static SdlTime time;
  return time;
}

// ALSA prints its own lines to the terminal when it finds no card, before SDL reports the
// failure and we fall back to the dummy driver (the one line the player needs). Its messages go
// to our debug log instead. SDL loads libasound itself at run time, so the library is looked up
// the same way rather than linked: no build dependency, and nothing to do where it is missing.
extern "C" void alsaErrorToDebugLog(const char* file, int line, const char* function, int err,
                                    const char* format, ...) {
  if (logLevel() < LogLevel::Debug) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  logDebug("ALSA ", file ? file : "?", ":", line, " (", function ? function : "?", "): ", text,
           err ? " (" + std::string(std::strerror(err < 0 ? -err : err)) + ")" : std::string());
}

void quietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // Kept loaded for good, so the handler stays in force whenever SDL opens and closes ALSA.
  static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
    set(&alsaErrorToDebugLog);
}

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

Rect intersect(Rect a, Rect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect unite(Rect a, Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

PicturePoint clampToPicture(int x, int y) {
  return {std::clamp(x, 0, kPictureWidth - 1), std::clamp(y, 0, kPictureHeight - 1)};
}

std::optional<MouseButton> buttonFromSdl(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<MessageResult> messageReplyFromAnswer(std::string_view answer,
                                                    MessageButtons buttons) {
  if (answer == "ok" || answer == "yes") return MessageResult::Ok;
  if (answer == "cancel" || answer == "no")
    return buttons == MessageButtons::OkCancel ? MessageResult::Cancel : MessageResult::Ok;
  return std::nullopt;
}

std::unique_ptr<SdlPlatform> SdlPlatform::open(const SdlOptions& options) {
  // Without a display SDL would try drivers that cannot work (or a console framebuffer); say
  // plainly what is missing instead.
  if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    logError("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses also counts
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // SIGTERM and SIGINT (a session ending, Ctrl+C) close the game without asking; SDL's own
  // handlers would turn them into a close request that waits for the player's answer.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  installTerminationHandlers();
  // The menu font needs no window: it is found, read and rasterised while the display and the
  // window open.
  std::future<UiFontStart> uiFont =
      std::async(std::launch::async, [file = options.fontFile]() mutable {
        UiFontStart font = prepareUiFont(file.empty() ? findJapaneseUiFont() : std::move(file));
        markStartPhase("menu font prepared on its helper thread");
        return font;
      });
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logError("cannot open the display: ", SDL_GetError());
    return nullptr;
  }
  markStartPhase("SDL video ready");
  std::unique_ptr<SdlPlatform> p(new SdlPlatform(options));
  p->uiFont_ = std::move(uiFont);
  if (!p->create()) return nullptr;
  return p;
}

std::unique_ptr<Platform> makeSdlPlatform(const SdlOptions& options) {
  return SdlPlatform::open(options);
}

SdlPlatform::SdlPlatform(const SdlOptions& options)
    : options_(options),
      time_(options.time ? options.time : &sdlTime()),
      glyphs_(options.fontFile) {
  scripted_.assign(options.events.begin(), options.events.end());
  options_.events.clear();
}

SdlPlatform::~SdlPlatform() {
  logDebug("the window drew ", frameStats_.full, " whole frames and ", frameStats_.partial,
           " changed rectangles, and built the strip ", frameStats_.ui, " times");
  closeSound();
  cursors_.reset();  // SDL's cursors go before its video
  ui_.reset();       // ImGui's font texture belongs to the renderer
  scaler_.release();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlPlatform::create() {
  scale_ = options_.scale;
  if (scale_ <= 0) scale_ = fittingScale(0);
  window_ = SDL_CreateWindow("Zorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kPictureWidth * scale_, (kPictureHeight + kStripHeight) * scale_,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    logError("cannot open the window: ", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kPictureWidth / 2, (kPictureHeight + kStripHeight) / 2);
  markStartPhase("window created");

  const char* driver = SDL_GetCurrentVideoDriver();
  const RendererChoice choice = chooseRenderer(probeRendererFacts(window_, options_.software));
  // No vsync: the engine paces itself, and a present that waits for the display would slow
  // every effect loop down to the refresh rate.
  if (choice.accelerated) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) {
    // Straight into the window's own surface: with acceleration SDL would put a GL renderer
    // behind that surface and load OpenGL after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    logError("cannot draw in the window: ", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    softwareRenderer_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    logInfo("window on the ", driver ? driver : "?", " video driver, ", info.name, " renderer (",
            choice.reason, ")");
  }
  markStartPhase("renderer made");
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                               kPictureWidth, kPictureHeight);
  if (!texture_) {
    logError("cannot make the picture texture: ", SDL_GetError());
    return false;
  }

  UiFontStart uiFont = uiFont_.get();
  const std::string font = uiFont.file;
  if (font.empty())
    logWarn("no Japanese font found (install fonts-ipafont-gothic); menu labels cannot show");
  ui_ = std::make_unique<UiOverlay>();
  ui_->init(renderer_, std::move(uiFont));
  if (!font.empty() && ui_->missingGlyphs(menuItemLabel(MenuItem::StripQuit)) > 0)
    logWarn("the font ", font, " cannot show the menu labels");
  markStartPhase("menu font ready");

  shown_.resize(kPictureWidth, kPictureHeight);
  dirty_ = {0, 0, kPictureWidth, kPictureHeight};
  SDL_StopTextInput();  // started only while a text field wants it, so keys never open the IME
  relayout();
  if (options_.display != DisplayKind::Window) setDisplayKind(options_.display);
  render();
  markStartPhase("empty window drawn");
  openSound();
  // The clock starts once the window is up, so the set-up (the font atlas above all) does not
  // eat into the times of the events file or the first timer tick.
  start_ = time_->now();
  lastFrame_ = 0;
  clock_ = TickClock(kTimerPeriod, 0);
  return true;
}

void SdlPlatform::openSound() {
  auto mixer = std::make_unique<SoundMixer>(SoundMixer::kDefaultRate);
  mixer_ = mixer.get();
  sound_ = std::move(mixer);
  if (options_.time) {
    virtualSound_ = true;
    logInfo("sound mixed on the window's own clock, not played");
    return;
  }
  mixer_->setStartListener([this] { wakeSound(); });
  // Every SDL call the helper makes is its own (the audio subsystem and its device); the window's
  // are on this thread, and its subsystems were all started before.
  soundOpener_ = std::thread([this] {
    openDevice(opening_);
    markStartPhase("sound device opened on its helper thread");
    SDL_TLSCleanup();  // SDL's error text of this thread: SDL frees it only for its own threads
    soundOpened_.store(true, std::memory_order_release);
  });
}

uint32_t SdlPlatform::openPausedDevice(int& rate) {
  // The callback only ever sees a mixer: the device opens paused and is started once adopted.
  auto callback = [](void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlPlatform*>(user);
    self->mixer_->mix(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
  };
  SDL_AudioSpec want{}, have{};
  want.freq = SoundMixer::kDefaultRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = callback;
  want.userdata = this;
  const uint32_t device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device != 0) rate = have.freq;
  return device;
}

void SdlPlatform::openDevice(SoundOpening& out) {
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    out.device = openPausedDevice(out.rate);
    if (out.device != 0) {
      out.viaSubsystem = true;
    } else {
      out.firstError = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  } else {
    out.firstError = SDL_GetError();
  }
  // No sound card: the dummy driver still runs the callback at the real rate, so voices end
  // when they would have been heard to end. Named here rather than through the driver hint,
  // which the window's thread reads meanwhile; a driver the environment named that failed is
  // not tried again.
  if (out.device == 0 && SDL_AudioInit("dummy") == 0) {
    out.device = openPausedDevice(out.rate);
    if (out.device == 0) SDL_AudioQuit();
  }
  if (out.device == 0) return;
  if (const char* driver = SDL_GetCurrentAudioDriver()) out.driver = driver;
}

void SdlPlatform::adoptSound(bool wait) {
  if (!soundOpener_.joinable()) return;
  if (!wait && !soundOpened_.load(std::memory_order_acquire)) return;
  soundOpener_.join();
  const SoundOpening& o = opening_;
  if (o.device == 0) {
    // Not even the dummy driver: the sounds move on with the clock, as a device would move them,
    // so that nothing waits for the end of a voice forever.
    logInfo("no sound device (", o.firstError, "): the game runs silently");
    virtualSound_ = true;
    mixedFrames_ = uint64_t(ticks()) * uint64_t(mixer_->deviceRate()) / 1000;
    return;
  }
  audioDevice_ = o.device;
  audioViaSubsystem_ = o.viaSubsystem;
  mixer_->setDeviceRate(o.rate);
  soundResting_ = false;
  SDL_PauseAudioDevice(audioDevice_, 0);
  if (audioDriverUp_) return;  // opened again after a silence: said once is enough
  audioDriverUp_ = true;
  const bool silent = o.driver == "dummy";
  logInfo("sound on the ", o.driver.empty() ? "?" : o.driver, " audio driver at ", o.rate, " Hz",
          silent
              ? (o.firstError.empty() ? " (no output)" : " (no sound card: " + o.firstError + ")")
              : std::string());
}

void SdlPlatform::closeSound() {
  adoptSound(true);
  if (!audioDriverUp_) return;
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);  // waits for a running callback
  audioDevice_ = 0;
  audioDriverUp_ = false;
  if (audioViaSubsystem_)
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  else
    SDL_AudioQuit();
  mixer_ = nullptr;
  sound_ = std::make_unique<NullSoundDevice>();
}

uint32_t SdlPlatform::ticks() { return time_->now() - start_; }

void SdlPlatform::sleep(uint32_t ms) {
  // A picture presented just before a pause goes on screen before it, not after: the idle pass
  // sleeps out its 20 ms after every step, and would hold back each new picture by as much (the
  // first page's among them). The pause keeps its length.
  if (canShowPictureNow()) {
    const uint32_t t0 = time_->now();
    render(true);
    ms -= std::min(ms, time_->now() - t0);
  }
  time_->sleep(ms);
  mixToNow();
}

bool SdlPlatform::canShowPictureNow() const {
  // Modal loops draw their own frames; the virtual clock of tests keeps its frames where they
  // were.
  return !options_.time && !closed_ && !hidden_ && !dirty_.empty() && modalDepth_ == 0 &&
         !inPaint_ && pendingShots_.empty() && !captureTarget_;
}

void SdlPlatform::restWhileWaiting(uint32_t ms) {
  // On a virtual clock (tests) and while an animated cursor needs its frames, a plain sleep.
  if (options_.time || cursors_->animating()) {
    sleep(ms);
    return;
  }
  // Until the timer's next tick (what moves the waits and the click-wait mark), or an event.
  const int32_t untilTick = int32_t(clock_.due() - ticks());
  const uint32_t rest = std::max<int32_t>(int32_t(ms), std::min<int32_t>(untilTick, 100));
  time_->waitForInput(rest);
}

void SdlPlatform::mixToNow() {
  if (!virtualSound_) return;
  // Nothing hears this sound: the buffers only move on, as mixing would move them.
  const uint64_t target = uint64_t(ticks()) * uint64_t(mixer_->deviceRate()) / 1000;
  if (mixedFrames_ < target) mixer_->advance(size_t(target - mixedFrames_));
  mixedFrames_ = std::max(mixedFrames_, target);
}

void SdlPlatform::relayout() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_GetWindowSize(window_, &winW_, &winH_);
  winW_ = std::max(winW_, 1);
  winH_ = std::max(winH_, 1);
  outW_ = w;
  outH_ = h;
  layout_ = layoutWindow(w, h, kind_ == DisplayKind::Window);
  needRender_ = true;
  uiLayoutStale_ = true;
}

PixelPoint SdlPlatform::windowToPixel(int x, int y) const {
  // Window coordinates differ from output pixels on high-density displays.
  return {double(x) * outW_ / winW_, double(y) * outH_ / winH_};
}

bool SdlPlatform::overStrip(PixelPoint p) const {
  const Rect& s = layout_.strip;
  bool reserved = kind_ == DisplayKind::Window;
  if (!reserved && !ui_->stripVisible()) return false;
  return p.x >= s.x && p.y >= s.y && p.x < s.x + s.w && p.y < s.y + s.h;
}

// ---------------------------------------------------------------------------------------------
// The loop.

int SdlPlatform::run() {
  if (!handlers_) {
    logError("the window has no engine to run");
    return 1;
  }
  while (!closed_) {
    processMessages();
    if (closed_) break;
    handlers_->onIdle();
  }
  return 0;
}

void SdlPlatform::processMessages() {
  if (closed_) return;
  adoptSound(false);
  if (!deferredActions_.empty()) dispatch(std::exchange(deferredActions_, {}));
  if (closed_) return;
  if (!options_.time) mixToNow();  // only when no device opened at all
  pumpInput();
  handleClose();
  if (closed_) return;
  serviceTimerAndPaint();
  cursors_->animate(ticks());
  if (needsRender()) render();
  restSoundWhenSilent();
  // Controller support (a few milliseconds of device scanning) starts once the game's first
  // pictures are up rather than before them; pads already plugged in arrive as added events.
  if (!gamepads_ && ticks() >= kGamepadsFromMs) {
    gamepads_ = std::make_unique<SdlGamepads>();
    markStartPhase("game controllers ready");
  }
}

void SdlPlatform::restSoundWhenSilent() {
  if (audioDevice_ == 0) return;
  if (!soundResting_) {
    if (mixer_->anyPlaying()) return;
    SDL_PauseAudioDevice(audioDevice_, 1);
    soundResting_ = true;
    restingSince_ = ticks();
    return;
  }
  // A paused device still wakes SDL's sound thread to feed silence to the driver some forty
  // times a second, and keeps the sound server and the card awake with it; after a longer
  // silence it is closed, and opened again when a sound starts.
  if (ticks() - restingSince_ < options_.closeSilentSoundAfterMs) return;
  SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  soundClosedForSilence_ = true;
}

void SdlPlatform::wakeSound() {
  if (soundClosedForSilence_) {
    // Opened on the helper thread, as at start: a sound server can take a while to answer. The
    // sound waits in the mixer meanwhile and starts when the device is adopted.
    soundClosedForSilence_ = false;
    soundOpened_.store(false, std::memory_order_relaxed);
    soundOpener_ = std::thread([this] {
      opening_.device = openPausedDevice(opening_.rate);
      if (opening_.device == 0) opening_.firstError = SDL_GetError();
      SDL_TLSCleanup();
      soundOpened_.store(true, std::memory_order_release);
    });
    return;
  }
  if (audioDevice_ == 0 || !soundResting_) return;
  SDL_PauseAudioDevice(audioDevice_, 0);
  soundResting_ = false;
}

void SdlPlatform::registerCursor(int number, const CursorAnimation& cursor) {
  cursors_->add(number, cursor);
}

void SdlPlatform::setCursor(int number) { cursors_->use(number, ticks()); }

void SdlPlatform::pumpInput() {
  if (terminationRequested() && !forcedQuit_) {
    logInfo("asked to terminate: closing without the confirmation");
    forcedQuit_ = true;
    closePending_ = true;
  }
  SDL_Event e;
  while (!closed_ && SDL_PollEvent(&e)) handleSdlEvent(e);
  while (!closed_ && !scripted_.empty() && int32_t(ticks() - scripted_.front().time) >= 0) {
    ScriptedEvent ev = std::move(scripted_.front());
    scripted_.pop_front();
    deliverScripted(ev);
  }
}

void SdlPlatform::serviceTimerAndPaint() {
  if (!handlers_ || closed_) return;
  // Neither handler is entered again from a loop it runs itself.
  if (!inTimer_ && clock_.take(ticks())) {
    inTimer_ = true;
    handlers_->onTimer();
    inTimer_ = false;
  }
  if (paintPending_ && !inPaint_ && !closed_) {
    paintPending_ = false;
    inPaint_ = true;
    handlers_->onPaint();
    inPaint_ = false;
  }
}

void SdlPlatform::askClose() {
  // The close box does nothing while a box or dialog is open, as with any owned modal window.
  if (modalDepth_ > 0) return;
  closePending_ = true;
}

void SdlPlatform::handleClose() {
  if (!closePending_ || closed_ || inCloseQuery_ || modalDepth_ > 0 || !handlers_) return;
  closePending_ = false;
  inCloseQuery_ = true;
  bool allowed = handlers_->onCloseQuery();
  inCloseQuery_ = false;
  // An events-file quit closes even when the engine refuses (it still got to save first).
  if (!allowed && !forcedQuit_) return;
  closed_ = true;
  handlers_->onDestroy();
}

template <typename Done>
void SdlPlatform::modalLoop(Done done) {
  ++modalDepth_;
  needRender_ = true;
  while (!closed_ && !done()) {
    pumpInput();
    serviceTimerAndPaint();
    if (needsRender()) render();
    if (done()) break;
    waitForWork();
  }
  --modalDepth_;
  needRender_ = true;
  if (modalDepth_ == 0 && handlers_) {
    // Releases that happened meanwhile, so a held Ctrl or button is not left pressed.
    auto ups = std::move(deferredUps_);
    deferredUps_.clear();
    for (const DeferredUp& up : ups) {
      if (up.isKey)
        handlers_->onKeyUp(up.key);
      else
        handlers_->onMouseUp(pointer_.x, pointer_.y, up.button);
    }
  }
}

void SdlPlatform::waitForWork() {
  uint32_t now = ticks();
  int timeout = needsRender() ? 5 : 100;
  timeout = std::min(timeout, std::max(1, int(int32_t(clock_.due() - now))));
  if (!scripted_.empty())
    timeout = std::min(timeout, std::max(0, int(int32_t(scripted_.front().time - now))));
  if (timeout > 0) time_->waitForInput(uint32_t(timeout));
  mixToNow();
}

std::optional<std::string> SdlPlatform::takeAnswer() {
  if (answers_.empty()) return std::nullopt;
  std::string a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

// ---------------------------------------------------------------------------------------------
// Input routing.

void SdlPlatform::handleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      askClose();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          askClose();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          paintPending_ = true;
          needRender_ = true;
          hidden_ = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          hidden_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          hidden_ = false;
          needRender_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          relayout();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          ui_->pointerMoved(-1e9f, -1e9f);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          const bool changed = gained != focused_;
          focused_ = gained;
          if (changed && handlers_) handlers_->onFocusChanged(gained);
          break;
        }
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION: {
      PixelPoint px = windowToPixel(e.motion.x, e.motion.y);
      pointerMove(px, pixelToPicture(layout_, px.x, px.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      auto b = buttonFromSdl(e.button.button);
      if (!b) break;
      PixelPoint px = windowToPixel(e.button.x, e.button.y);
      PicturePoint pic = pixelToPicture(layout_, px.x, px.y);
      ui_->pointerMoved(float(px.x), float(px.y));
      pointerButton(px, pic, *b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      double y = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      wheelNotches(lastPixel_, y);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      ui_->key(e.key.keysym.scancode, down, e.key.keysym.mod);
      if (down && e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
        // Alt+Enter switches between the window and full screen; the engine decides, as the
        // Enter of it is no click.
        if (!e.key.repeat && handlers_ && modalDepth_ == 0) handlers_->onToggleFullScreen();
        break;
      }
      if (down && e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) {
        // A window manager usually turns Alt+F4 into a close request itself; without one it
        // arrives as keys.
        if (!e.key.repeat) askClose();
        break;
      }
      auto key = keyFromSdl(e.key.keysym.sym);
      if (!key) break;
      if (down)
        keyDown(*key, e.key.repeat != 0);
      else
        keyUp(*key);
      break;
    }
    case SDL_TEXTINPUT:
      setImeComposition({});
      ui_->text(e.text.text);
      break;
    case SDL_TEXTEDITING:
      setImeComposition(e.edit.text);
      ui_->text("");  // another frame, so the box shows the composition
      break;
    default:
      if (gamepads_) gamepads_->handle(e, handlers_, modalDepth_ == 0);
      break;
  }
}

void SdlPlatform::deliverScripted(const ScriptedEvent& ev) {
  auto moveTo = [&](int x, int y) {
    PixelPoint px = pictureToPixel(layout_, x, y);
    PicturePoint pic = clampToPicture(x, y);
    // A real pointer is where it clicks before it clicks.
    if (px.x != lastPixel_.x || px.y != lastPixel_.y) pointerMove(px, pic);
    return std::make_pair(px, pic);
  };
  switch (ev.verb) {
    case EventVerb::Move: {
      PixelPoint px = pictureToPixel(layout_, ev.x, ev.y);
      pointerMove(px, clampToPicture(ev.x, ev.y));
      break;
    }
    case EventVerb::Click: {
      auto [px, pic] = moveTo(ev.x, ev.y);
      pointerButton(px, pic, ev.button, true);
      if (!closed_) pointerButton(px, pic, ev.button, false);
      break;
    }
    case EventVerb::Down:
    case EventVerb::Up: {
      auto [px, pic] = moveTo(ev.x, ev.y);
      pointerButton(px, pic, ev.button, ev.verb == EventVerb::Down);
      break;
    }
    case EventVerb::Wheel:
      if (modalDepth_ > 0 || ui_->menuOpen() || overStrip(lastPixel_)) {
        ui_->wheel(float(ev.delta) / 120.0f);
      } else if (handlers_ && ev.delta != 0) {
        handlers_->onWheel(ev.delta);
      }
      break;
    case EventVerb::Key:
      keyDown(ev.key, false);
      if (!closed_) keyUp(ev.key);
      break;
    case EventVerb::KeyDown:
      keyDown(ev.key, false);
      break;
    case EventVerb::KeyUp:
      keyUp(ev.key);
      break;
    case EventVerb::Shot:
      pendingShots_.push_back(ev.text);
      render();
      break;
    case EventVerb::Wav:
      logDebug("events file line ", ev.line, ": the window plays its sound, it records none");
      break;
    case EventVerb::Dump:
      if (handlers_) {
        std::string json = handlers_->dumpState();
        if (!writeFileAtomic(ev.text,
                             ByteView(reinterpret_cast<const uint8_t*>(json.data()), json.size())))
          logWarn("events file line ", ev.line, ": cannot write ", ev.text);
      }
      break;
    case EventVerb::Answer:
      answers_.push_back(ev.text);
      break;
    case EventVerb::Quit:
      forcedQuit_ = true;
      closePending_ = true;
      break;
    case EventVerb::Menu: {
      // As a click on the item would: only an item shown and enabled, a strip that is not
      // frozen, and no box or dialog open.
      const MenuItemState state = ui_->item(ev.item);
      const bool onStrip = int(ev.item) <= int(MenuItem::StripLoad);
      if (modalDepth_ > 0 || !handlers_ || !state.enabled || !state.visible ||
          (onStrip && ui_->stripFrozen()))
        break;
      ui_->closeMenus();
      handlers_->onMenu(ev.item);
      if (ev.item == MenuItem::StripQuit && !closed_) ui_->openQuitMenu();
      break;
    }
    case EventVerb::Close:
      askClose();
      break;
    case EventVerb::Resize:
      // As the window manager's resize: the window takes the size (SDL keeps it within the
      // minimum), and the layout follows from the size-change event it sends. A full-screen
      // window has no frame to drag.
      if (kind_ != DisplayKind::Window) break;
      SDL_SetWindowSize(window_, ev.x, ev.y);
      break;
    case EventVerb::FullScreen:
      // As Alt+Enter.
      if (handlers_ && modalDepth_ == 0) handlers_->onToggleFullScreen();
      break;
    case EventVerb::Pad:
    case EventVerb::PadDown:
    case EventVerb::PadUp:
      if (!handlers_ || modalDepth_ > 0) break;
      if (ev.verb != EventVerb::PadUp) handlers_->onPadButton(ev.padButton, true);
      if (ev.verb != EventVerb::PadDown && !closed_) handlers_->onPadButton(ev.padButton, false);
      break;
    case EventVerb::PadAxis:
      if (handlers_ && modalDepth_ == 0) handlers_->onPadAxis(ev.padAxis, ev.delta);
      break;
    case EventVerb::Focus:
      if (ev.focusIn == focused_) break;
      focused_ = ev.focusIn;
      if (handlers_) handlers_->onFocusChanged(focused_);
      break;
  }
}

void SdlPlatform::pointerMove(PixelPoint px, PicturePoint pic) {
  lastPixel_ = px;
  pointer_ = pic;
  ui_->pointerMoved(float(px.x), float(px.y));
  // Over a menu, a box or the strip the picture does not see the pointer.
  if (modalDepth_ > 0 || ui_->menuOpen() || overStrip(px) || !handlers_) return;
  handlers_->onMouseMove(pic.x, pic.y);
}

void SdlPlatform::pointerButton(PixelPoint px, PicturePoint pic, MouseButton button, bool down) {
  unsigned bit = 1u << unsigned(button);
  if (!down) {
    ui_->pointerButton(int(button), false);
    if (engineButtons_ & bit) {
      engineButtons_ &= ~bit;
      if (modalDepth_ > 0)
        deferredUps_.push_back({false, Key::Enter, button});
      else if (handlers_)
        handlers_->onMouseUp(pic.x, pic.y, button);
    }
    return;
  }
  if (modalDepth_ > 0) {
    ui_->pointerButton(int(button), true);
    return;
  }
  if (ui_->menuOpen()) {
    if (ui_->insideMenu(float(px.x), float(px.y))) {
      ui_->pointerButton(int(button), true);
    } else {
      // A press outside an open menu only closes it.
      ui_->closeMenus();
      if (handlers_) handlers_->onPopupClosed();
    }
    return;
  }
  if (overStrip(px)) {
    ui_->pointerButton(int(button), true);
    return;
  }
  if (!handlers_) return;
  engineButtons_ |= bit;
  pointer_ = pic;
  handlers_->onMouseDown(pic.x, pic.y, button);
}

void SdlPlatform::wheelNotches(PixelPoint px, double notches) {
  if (modalDepth_ > 0 || ui_->menuOpen() || overStrip(px)) {
    ui_->wheel(float(notches));
    return;
  }
  // One engine wheel event (±120, a notch) per whole notch; smooth-scrolling devices send
  // fractions that add up.
  wheelRest_ += notches;
  while (wheelRest_ >= 1.0 && handlers_ && !closed_) {
    wheelRest_ -= 1.0;
    handlers_->onWheel(120);
  }
  while (wheelRest_ <= -1.0 && handlers_ && !closed_) {
    wheelRest_ += 1.0;
    handlers_->onWheel(-120);
  }
}

void SdlPlatform::keyDown(Key key, bool repeat) {
  if (modalDepth_ > 0) {
    if (ui_->messageOpen() && !repeat && messageResult_ &&
        (key == Key::Enter || key == Key::Escape))
      *messageResult_ = ui_->messageKeyReply(key == Key::Escape);
    return;
  }
  if (ui_->menuOpen()) {
    if (key == Key::Escape && !repeat) {
      ui_->closeMenus();
      if (handlers_) handlers_->onPopupClosed();
    }
    return;
  }
  if (repeat && !keyRepeats(key)) return;
  if (!handlers_) return;
  engineKeys_.set(size_t(key));
  handlers_->onKeyDown(key);
}

void SdlPlatform::keyUp(Key key) {
  if (!engineKeys_.test(size_t(key))) return;
  engineKeys_.reset(size_t(key));
  if (modalDepth_ > 0) {
    deferredUps_.push_back({true, key, MouseButton::Left});
    return;
  }
  if (handlers_) handlers_->onKeyUp(key);
}

void SdlPlatform::postEvent(ScriptedEvent event) {
  auto at =
      std::upper_bound(scripted_.begin(), scripted_.end(), event.time,
                       [](uint32_t t, const ScriptedEvent& e) { return int32_t(t - e.time) < 0; });
  scripted_.insert(at, std::move(event));
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void SdlPlatform::present(const Bitmap& paintBox, Rect area) {
  Rect r = intersect(intersect(area, {0, 0, kPictureWidth, kPictureHeight}),
                     {0, 0, paintBox.width(), paintBox.height()});
  if (r.empty()) return;
  shown_.copyFrom(paintBox, r, r.x, r.y);
  dirty_ = unite(dirty_, r);
  if (timelinePictures_ < 4)
    markStartPhase("picture " + std::to_string(++timelinePictures_) + " presented");
}

bool SdlPlatform::needsRender() const {
  // Out of sight nothing is drawn: what is presented meanwhile waits in shown_ and dirty_ for
  // the window to come back, and the loop sleeps between timer ticks.
  if (hidden_) return !pendingShots_.empty();
  return needRender_ || !dirty_.empty() || ui_->wantsFrame() || !pendingShots_.empty();
}

bool SdlPlatform::canDrawPart() const {
  // Only the software renderer keeps the window's pixels between presents (its target is the
  // window surface itself), and only a whole-number scale maps a changed rectangle onto whole
  // window pixels that no neighbour's filtering reaches into.
  return softwareRenderer_ && !needRender_ && !ui_->wantsFrame() && modalDepth_ == 0 &&
         !ui_->coversPicture(layout_) && layout_.sharp && offsetX_ == 0 && offsetY_ == 0 &&
         !layout_.picture.empty();
}

void SdlPlatform::render(bool deferActions) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w != outW_ || h != outH_) relayout();
  const bool readBack = !pendingShots_.empty() || captureTarget_;
  const bool part = canDrawPart();
  // Nothing changed: a read-back takes the window surface as it is.
  const bool nothing = part && dirty_.empty();
  needRender_ = false;

  const Rect changed = dirty_;
  if (!dirty_.empty()) {
    SDL_Rect r{dirty_.x, dirty_.y, dirty_.w, dirty_.h};
    SDL_UpdateTexture(texture_, &r, shown_.row(dirty_.y) + size_t(dirty_.x) * 3, shown_.stride());
    dirty_ = {};
  }

  const Rect& p = layout_.picture;
  std::vector<UiAction> actions;
  SDL_Rect partRect{};
  if (nothing) {
  } else if (part) {
    // Only the changed rectangle, drawn where the full picture would put it.
    const int k = p.w / kPictureWidth;
    SDL_Rect src{changed.x, changed.y, changed.w, changed.h};
    partRect = {p.x + changed.x * k, p.y + changed.y * k, changed.w * k, changed.h * k};
    SDL_RenderSetClipRect(renderer_, &partRect);
    SDL_RenderCopy(renderer_, texture_, &src, &partRect);
    SDL_RenderSetClipRect(renderer_, nullptr);
    ++frameStats_.partial;
  } else {
    // The tool strip and menus are built again only when something of theirs changed; the
    // picture drawn again under them reuses the frame built last.
    if (ui_->wantsFrame() || !ui_->built() || uiLayoutStale_) {
      uiLayoutStale_ = false;
      uint32_t now = ticks();
      float dt = float(now - lastFrame_) / 1000.0f;
      lastFrame_ = now;
      actions = ui_->frame(layout_, dt);
      ++frameStats_.ui;
      bool wantsText = ui_->wantsTextInput();
      if (wantsText != textInput_) {
        textInput_ = wantsText;
        if (wantsText) {
          SDL_StartTextInput();
        } else {
          SDL_StopTextInput();
          setImeComposition({});
        }
      }
      if (wantsText && imeBoxArea().shown) {
        // The input method's candidate list opens under the box being typed into.
        const ImeBoxArea& a = imeBoxArea();
        SDL_Rect r{a.x, a.y, a.w, a.h};
        SDL_SetTextInputRect(&r);
      }
    }

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (!p.empty()) {
      // A shake moves the picture inside its area; what it uncovers stays black.
      SDL_Rect clip{p.x, p.y, p.w, p.h};
      SDL_Rect dst{p.x + offsetX_ * p.w / kPictureWidth, p.y + offsetY_ * p.h / kPictureHeight, p.w,
                   p.h};
      scaler_.draw(renderer_, texture_, kPictureWidth, kPictureHeight, dst, &clip);
    }
    ui_->draw();
    ++frameStats_.full;
  }

  if (readBack && !p.empty()) {
    Bitmap shot(p.w, p.h);
    SDL_Rect r{p.x, p.y, p.w, p.h};
    bool ok =
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_BGR24, shot.data(), shot.stride()) == 0;
    if (!ok) logWarn("cannot read the window back: ", SDL_GetError());
    for (const std::string& path : pendingShots_) {
      if (!ok || !writePng(path, shot)) logWarn("cannot write the shot ", path);
    }
    if (captureTarget_ && ok) *captureTarget_ = std::move(shot);
  } else {
    for (const std::string& path : pendingShots_)
      logWarn("no picture is shown (the window is minimised); no shot written to ", path);
  }
  pendingShots_.clear();
  captureTarget_ = nullptr;
  if (part && !nothing) {
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, &partRect, 1);
  } else if (!nothing) {
    SDL_RenderPresent(renderer_);
  }
  if (!nothing && timelineFrames_ < 6)
    markStartPhase("frame " + std::to_string(++timelineFrames_) + " on screen");
  if (deferActions)
    deferredActions_.insert(deferredActions_.end(), actions.begin(), actions.end());
  else
    dispatch(actions);
}

void SdlPlatform::dispatch(const std::vector<UiAction>& actions) {
  for (const UiAction& a : actions) {
    if (closed_) return;
    switch (a.kind) {
      case UiAction::Kind::Menu:
        if (!handlers_) break;
        handlers_->onMenu(a.item);
        if (a.item == MenuItem::StripQuit && !closed_) ui_->openQuitMenu();
        break;
      case UiAction::Kind::PopupClosed:
        if (handlers_) handlers_->onPopupClosed();
        break;
      case UiAction::Kind::Message:
        if (messageResult_) *messageResult_ = a.result;
        break;
      case UiAction::Kind::DialogReply:
        if (dialogReplies_) dialogReplies_->push_back(a.reply);
        break;
    }
  }
}

std::optional<Bitmap> SdlPlatform::capturePicture() {
  std::optional<Bitmap> out;
  captureTarget_ = &out;
  render();
  captureTarget_ = nullptr;
  return out;
}

std::optional<Rect> SdlPlatform::itemArea(MenuItem item) const {
  auto r = ui_->itemArea(item);
  const Rect& p = layout_.picture;
  if (!r || p.empty()) return std::nullopt;
  auto toX = [&](int px) { return int(std::floor(double(px - p.x) * kPictureWidth / p.w)); };
  auto toY = [&](int py) { return int(std::floor(double(py - p.y) * kPictureHeight / p.h)); };
  int x0 = toX(r->x), y0 = toY(r->y), x1 = toX(r->x + r->w), y1 = toY(r->y + r->h);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------------------------------------
// The window.

void SdlPlatform::setCaption(std::string_view sjis) {
  const std::string title = sjisToUtf8(sjis);
  SDL_SetWindowTitle(window_, title.c_str());
  setX11LegacyTitle(window_, title);
}

void SdlPlatform::setWindowOffset(int dx, int dy) {
  if (dx == offsetX_ && dy == offsetY_) return;
  offsetX_ = dx;
  offsetY_ = dy;
  needRender_ = true;
}

void SdlPlatform::setPointerPosition(int x, int y) {
  pointer_ = clampToPicture(x, y);
  PixelPoint px = pictureToPixel(layout_, pointer_.x, pointer_.y);
  lastPixel_ = px;
  SDL_WarpMouseInWindow(window_, int(px.x * winW_ / std::max(outW_, 1)),
                        int(px.y * winH_ / std::max(outH_, 1)));
}

void SdlPlatform::pointerPosition(int& x, int& y) const {
  x = pointer_.x;
  y = pointer_.y;
}

void SdlPlatform::setMenuItem(MenuItem item, MenuItemState state) {
  if (int(item) < 0 || int(item) >= kMenuItemCount) return;
  ui_->setItem(item, state);
}

void SdlPlatform::openPopupMenu(int x, int y) {
  if (modalDepth_ > 0) return;
  const Rect& p = layout_.picture;
  ui_->openPopup(float(p.x + double(x) * p.w / kPictureWidth),
                 float(p.y + double(y) * p.h / kPictureHeight));
}

void SdlPlatform::closePopupMenu() { ui_->closeMenus(); }

void SdlPlatform::setToolStripVisible(bool visible) { ui_->setStripVisible(visible); }

void SdlPlatform::setToolStripFrozen(bool frozen) { ui_->setStripFrozen(frozen); }

// ---------------------------------------------------------------------------------------------
// Modal windows.

void SdlPlatform::closeMenusForModal() {
  if (!ui_->menuOpen()) return;
  ui_->closeMenus();
  if (handlers_) handlers_->onPopupClosed();
}

MessageResult SdlPlatform::messageBox(std::string_view sjisText, std::string_view sjisCaption,
                                      MessageButtons buttons, MessageIcon icon) {
  if (forcedQuit_ || closed_) return MessageResult::Ok;
  closeMenusForModal();
  ui_->showMessage(sjisToUtf8(sjisText), sjisToUtf8(sjisCaption), buttons, icon);
  messageTexts_.emplace_back(sjisText);
  ++messageBoxes_;
  std::optional<MessageResult> result;
  auto* outer = messageResult_;
  messageResult_ = &result;
  modalLoop([&] {
    while (!result && !answers_.empty()) {
      std::string a = *takeAnswer();
      result = messageReplyFromAnswer(a, buttons);
      if (!result) logWarn("the answer '", a, "' does not fit a message box");
    }
    if (!result && forcedQuit_) result = MessageResult::Ok;
    return result.has_value();
  });
  messageResult_ = outer;
  messageTexts_.pop_back();
  ui_->hideMessage();
  return result.value_or(MessageResult::Cancel);
}

void SdlPlatform::setDialogView(std::string kind, std::unique_ptr<SdlDialogView> view) {
  views_[std::move(kind)] = std::move(view);
}

void SdlPlatform::runModal(ModalDialog& dialog) {
  std::string outerKind = std::exchange(modalKind_, std::string(dialog.kind()));
  struct RestoreKind {
    std::string& kind;
    std::string outer;
    ~RestoreKind() { kind = std::move(outer); }
  } restoreKind{modalKind_, std::move(outerKind)};
  auto it = views_.find(dialog.kind());
  if (it == views_.end()) {
    while (!dialog.closed()) {
      std::string reply;
      if (auto a = takeAnswer()) {
        reply = std::move(*a);
      } else {
        logWarn("the '", dialog.kind(), "' dialog cannot be shown yet; answering cancel");
        reply = "cancel";
      }
      dialog.answer(reply);
      if (!dialog.closed() && reply == "cancel") break;  // never hang on a dialog that refuses
    }
    return;
  }
  closeMenusForModal();
  ui_->setDialog(&dialog, it->second.get());
  std::vector<std::string> replies;
  auto* outer = dialogReplies_;
  dialogReplies_ = &replies;
  bool gaveUp = false;
  modalLoop([&] {
    for (size_t i = 0; i < replies.size() && !dialog.closed(); ++i) dialog.answer(replies[i]);
    replies.clear();
    while (!dialog.closed() && !answers_.empty()) dialog.answer(*takeAnswer());
    if (forcedQuit_ && !dialog.closed()) {
      dialog.answer("cancel");
      gaveUp = !dialog.closed();
    }
    return dialog.closed() || gaveUp;
  });
  dialogReplies_ = outer;
  ui_->setDialog(nullptr, nullptr);
}

}  // namespace zorvel
