#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "base/log.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "platform/freetype_glyph_source.h"

namespace zorvel {
namespace {

constexpr uint32_t kTimerPeriod = 55;
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// 16-bit stereo PCM as a canonical WAV file.
bool writeStereoWav(const std::filesystem::path& path, const std::vector<int16_t>& samples,
                    uint32_t rate) {
  const uint32_t channels = 2;
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  ByteWriter w;
  w.bytes(ByteView(reinterpret_cast<const uint8_t*>("RIFF"), 4));
  w.u32(36 + dataBytes);
  w.bytes(ByteView(reinterpret_cast<const uint8_t*>("WAVEfmt "), 8));
  w.u32(16);
  w.u16(1);
  w.u16(uint16_t(channels));
  w.u32(rate);
  w.u32(rate * channels * 2);
  w.u16(uint16_t(channels * 2));
  w.u16(16);
  w.bytes(ByteView(reinterpret_cast<const uint8_t*>("data"), 4));
  w.u32(dataBytes);
  for (int16_t v : samples) w.u16(uint16_t(v));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(w.buffer().data()), std::streamsize(w.size()));
  return bool(out);
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)),
      shown_(kPictureWidth, kPictureHeight),
      sound_(std::make_unique<SoundMixer>()),
      glyphs_(std::make_unique<FreeTypeGlyphSource>(options_.fontFile)) {
  for (const ScriptedEvent& ev : options_.events) wavsLeft_ += ev.verb == EventVerb::Wav;
  recordSound_ = options_.recordSound || wavsLeft_ > 0;
}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::sleep(uint32_t ms) {
  // An event falls due at its own time even while a long command sleeps between its frames: the
  // sleep stops there, the event is delivered, and the rest of the sleep follows. Timer ticks
  // and close requests still wait for the next processMessages, as they would in the window.
  const uint32_t target = now_ + ms;
  while (handlers_ && !stopped_ && nextEvent_ < options_.events.size() &&
         int32_t(options_.events[nextEvent_].time - target) < 0) {
    const uint32_t due = options_.events[nextEvent_].time;
    if (int32_t(due - now_) > 0) advanceClock(due - now_);
    deliverDueEvents();
  }
  if (int32_t(target - now_) > 0) advanceClock(target - now_);
}

void HeadlessPlatform::deliverDueEvents() {
  while (!stopped_ && nextEvent_ < options_.events.size() &&
         options_.events[nextEvent_].time <= now_) {
    // A copy: a handler may post more events, and the list may move.
    const ScriptedEvent ev = options_.events[nextEvent_++];
    deliver(ev);
  }
}

void HeadlessPlatform::postEvent(ScriptedEvent event) {
  auto first = options_.events.begin() + ptrdiff_t(nextEvent_);
  auto at = std::upper_bound(first, options_.events.end(), event.time,
                             [](uint32_t t, const ScriptedEvent& e) { return t < e.time; });
  // A wav posted while the recording still runs keeps it running; one posted after it stopped
  // writes what there is, as the recording cannot be made again.
  if (event.verb == EventVerb::Wav && recordSound_) ++wavsLeft_;
  options_.events.insert(at, std::move(event));
}

void HeadlessPlatform::advanceClock(uint32_t ms) {
  now_ += ms;
  // Mix in slices so a long sleep needs no large scratch buffer.
  const uint64_t target = uint64_t(now_) * uint64_t(sound_->deviceRate()) / 1000;
  while (mixedFrames_ < target) {
    size_t n = size_t(std::min<uint64_t>(target - mixedFrames_, 4096));
    if (recordSound_) {
      mixScratch_.resize(n * 2);
      sound_->mix(mixScratch_.data(), n);
      recording_.insert(recording_.end(), mixScratch_.begin(), mixScratch_.end());
    } else {
      sound_->advance(n);
    }
    mixedFrames_ += n;
  }
}

bool HeadlessPlatform::finished() const {
  if (options_.until) return now_ >= *options_.until;
  return nextEvent_ >= options_.events.size();
}

int HeadlessPlatform::run() {
  if (!handlers_) return 1;
  while (!stopped_) {
    processMessages();
    if (stopped_ || finished()) break;
    uint32_t before = now_;
    handlers_->onIdle();
    // The engine paces its passes by sleeping; make sure time moves even if a pass did not.
    if (now_ == before) sleep(1);
  }
  if (!stopped_) {
    stopped_ = true;
    handlers_->onDestroy();
  }
  return 0;
}

void HeadlessPlatform::deliverTimerTicks() {
  if (now_ < nextTick_) return;
  handlers_->onTimer();
  nextTick_ += kTimerPeriod;
  // Ticks are not queued up: after a late tick the next one comes a full period later.
  if (now_ >= nextTick_) nextTick_ = now_ + kTimerPeriod;
}

void HeadlessPlatform::processMessages() {
  if (!handlers_ || stopped_) return;
  deliverDueEvents();
  if (stopped_) return;
  if (closeRequested_) {
    closeRequested_ = false;
    if (handlers_->onCloseQuery()) {
      stopped_ = true;
      handlers_->onDestroy();
      return;
    }
  }
  deliverTimerTicks();
}

void HeadlessPlatform::deliver(const ScriptedEvent& ev) {
  // While a message box or dialog is open, input goes to it, not to the engine.
  bool toEngine = !inModal_;
  switch (ev.verb) {
    case EventVerb::Move:
      pointerX_ = ev.x;
      pointerY_ = ev.y;
      if (toEngine) handlers_->onMouseMove(ev.x, ev.y);
      break;
    case EventVerb::Click:
      pointTo(ev.x, ev.y, toEngine);
      if (toEngine) {
        handlers_->onMouseDown(ev.x, ev.y, ev.button);
        handlers_->onMouseUp(ev.x, ev.y, ev.button);
      }
      break;
    case EventVerb::Down:
      pointTo(ev.x, ev.y, toEngine);
      if (toEngine) handlers_->onMouseDown(ev.x, ev.y, ev.button);
      break;
    case EventVerb::Up:
      pointTo(ev.x, ev.y, toEngine);
      if (toEngine) handlers_->onMouseUp(ev.x, ev.y, ev.button);
      break;
    case EventVerb::Wheel:
      if (toEngine) handlers_->onWheel(ev.delta);
      break;
    case EventVerb::Key:
      if (toEngine) {
        handlers_->onKeyDown(ev.key);
        handlers_->onKeyUp(ev.key);
      }
      break;
    case EventVerb::KeyDown:
      if (toEngine) handlers_->onKeyDown(ev.key);
      break;
    case EventVerb::KeyUp:
      if (toEngine) handlers_->onKeyUp(ev.key);
      break;
    case EventVerb::Shot:
      if (!writeShot(ev.text)) logError("events line ", ev.line, ": cannot write ", ev.text);
      break;
    case EventVerb::Wav:
      if (!writeStereoWav(ev.text, recording_, uint32_t(sound_->deviceRate())))
        logError("events line ", ev.line, ": cannot write ", ev.text);
      if (wavsLeft_ > 0 && --wavsLeft_ == 0 && !options_.recordSound) recordSound_ = false;
      break;
    case EventVerb::Dump: {
      std::ofstream out(ev.text, std::ios::binary);
      out << handlers_->dumpState() << '\n';
      if (!out) logError("events line ", ev.line, ": cannot write ", ev.text);
      break;
    }
    case EventVerb::Answer:
      answers_.push_back(ev.text);
      break;
    case EventVerb::Quit:
      // As the close box with the question answered yes, so the engine synchronises its system
      // data; the run ends even when the engine refuses (busy in a long command).
      quitting_ = true;
      handlers_->onCloseQuery();
      stopped_ = true;
      handlers_->onDestroy();
      break;
    case EventVerb::Menu: {
      // Only what the player could click: an item shown and enabled, the strip not frozen.
      const MenuItemState state = menu_[size_t(ev.item)];
      const bool onStrip = int(ev.item) <= int(MenuItem::StripLoad);
      if (!toEngine || !state.enabled || !state.visible || (onStrip && stripFrozen_)) break;
      popupOpen_ = false;  // choosing an item closes the menu it was in
      handlers_->onMenu(ev.item);
      break;
    }
    case EventVerb::Close:
      // As in the window, the close box does nothing while a box or dialog is open.
      if (toEngine) closeRequested_ = true;
      break;
    case EventVerb::Resize:
      break;  // no window around the picture: nothing changes size
    case EventVerb::FullScreen:
      // As Alt+Enter in the window: the engine decides and switches.
      if (toEngine) handlers_->onToggleFullScreen();
      break;
    case EventVerb::Pad:
      if (toEngine) {
        handlers_->onPadButton(ev.padButton, true);
        handlers_->onPadButton(ev.padButton, false);
      }
      break;
    case EventVerb::PadDown:
    case EventVerb::PadUp:
      if (toEngine) handlers_->onPadButton(ev.padButton, ev.verb == EventVerb::PadDown);
      break;
    case EventVerb::PadAxis:
      if (toEngine) handlers_->onPadAxis(ev.padAxis, ev.delta);
      break;
    case EventVerb::Focus:
      // Focus moves whether or not a box is open; the engine hears of it either way.
      if (focused_ != ev.focusIn) {
        focused_ = ev.focusIn;
        handlers_->onFocusChanged(focused_);
      }
      break;
  }
}

void HeadlessPlatform::setDisplayKind(DisplayKind kind) {
  if (kind == DisplayKind::FullScreen && options_.refuseFullScreen) {
    logWarn("the display cannot show the window full screen");
    return;
  }
  if (kind == display_) return;
  display_ = kind;
  displayChanges_.push_back({now_, kind, windowArea()});
  setToolStripVisible(kind == DisplayKind::Window);
}

void HeadlessPlatform::setToolStripVisible(bool visible) {
  if (visible == stripVisible_) return;
  stripVisible_ = visible;
  stripChanges_.push_back({now_, visible});
}

Rect HeadlessPlatform::windowArea() const {
  switch (display_) {
    case DisplayKind::FullScreen:
      return {0, 0, 1920, 1080};
    case DisplayKind::Borderless:
      return {0, 0, 800, 600};
    case DisplayKind::Window:
      break;
  }
  return placement_;
}

void HeadlessPlatform::pointTo(int x, int y, bool toEngine) {
  // A real pointer is where it clicks before it clicks: a button event elsewhere moves it first.
  if (x == pointerX_ && y == pointerY_) return;
  pointerX_ = x;
  pointerY_ = y;
  if (toEngine) handlers_->onMouseMove(x, y);
}

bool HeadlessPlatform::advanceToNextEvent() {
  if (nextEvent_ >= options_.events.size() || stopped_) return false;
  // Timer ticks and repaints go on while a modal window waits; a handler may post an earlier
  // event meanwhile, so the next event is looked up again after every tick.
  while (!stopped_ && nextEvent_ < options_.events.size() &&
         now_ < options_.events[nextEvent_].time) {
    const uint32_t target = options_.events[nextEvent_].time;
    uint32_t step = std::min(target - now_, nextTick_ > now_ ? nextTick_ - now_ : 1u);
    advanceClock(step);
    deliverTimerTicks();
  }
  processMessages();
  return true;
}

std::optional<std::string> HeadlessPlatform::takeAnswer() {
  if (answers_.empty()) return std::nullopt;
  std::string a = answers_.front();
  answers_.pop_front();
  return a;
}

void HeadlessPlatform::present(const Bitmap& paintBox, Rect area) {
  if (!options_.keepFrames) return;
  shown_.copyFrom(paintBox, area, area.x, area.y);
  if (presentObserver_) presentObserver_(shown_, now_);
}

bool HeadlessPlatform::writeShot(const std::filesystem::path& path) const {
  if (offsetX_ == 0 && offsetY_ == 0) return writePng(path, shown_);
  Bitmap shifted(shown_.width(), shown_.height());
  shifted.copyFrom(shown_, {0, 0, shown_.width(), shown_.height()}, offsetX_, offsetY_);
  return writePng(path, shifted);
}

void HeadlessPlatform::setMenuItem(MenuItem item, MenuItemState state) {
  size_t i = size_t(item);
  if (i < menu_.size()) menu_[i] = state;
}

void HeadlessPlatform::openPopupMenu(int x, int y) {
  popupOpen_ = true;
  pointerX_ = x;
  pointerY_ = y;
}

MessageResult HeadlessPlatform::messageBox(std::string_view sjisText, std::string_view sjisCaption,
                                           MessageButtons buttons, MessageIcon) {
  logInfo("message box \"", sjisToUtf8(sjisCaption), "\": ", sjisToUtf8(sjisText));
  if (quitting_) return MessageResult::Ok;
  const bool outerModal = std::exchange(inModal_, true);
  std::string outerText = std::exchange(messageText_, std::string(sjisText));
  ++messageBoxes_;
  std::optional<MessageResult> result;
  bool eventsLeft = true;
  while (!result && eventsLeft) {
    if (std::optional<std::string> reply = takeAnswer()) {
      // As in the window: a reply meant for a dialog (one left over, say) does not press a button.
      if (*reply == "ok" || *reply == "yes")
        result = MessageResult::Ok;
      else if (*reply == "cancel" || *reply == "no")
        result = buttons == MessageButtons::OkCancel ? MessageResult::Cancel : MessageResult::Ok;
      else
        logWarn("the answer '", *reply, "' does not fit a message box");
      continue;
    }
    eventsLeft = advanceToNextEvent();
  }
  messageText_ = std::move(outerText);
  inModal_ = outerModal;
  if (!result) logInfo("message box answered ok (no scripted answer)");
  return result.value_or(MessageResult::Ok);
}

void HeadlessPlatform::runModal(ModalDialog& dialog) {
  const bool outerModal = std::exchange(inModal_, true);
  std::string outerKind = std::exchange(modalKind_, std::string(dialog.kind()));
  while (!dialog.closed()) {
    if (auto reply = takeAnswer()) {
      dialog.answer(*reply);
      continue;
    }
    if (!advanceToNextEvent()) {
      logInfo("dialog ", dialog.kind(), " cancelled (no scripted answer)");
      dialog.answer("cancel");
      break;
    }
  }
  modalKind_ = std::move(outerKind);
  inModal_ = outerModal;
}

}  // namespace zorvel
