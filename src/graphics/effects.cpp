#include "graphics/effects.h"

#include <string>

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/effect_sequence.h"
#include "graphics/layers.h"
#include "graphics/picture_filters.h"
#include "graphics/scene_arguments.h"
#include "host/engine.h"

namespace zorvel {
namespace {

constexpr Colour kWhite = 0x00FFFFFF;

// The E flags whose share "special 6" shows.
struct FlagRange {
  int first, last;
};
constexpr FlagRange kCompletionFlags[] = {{1, 38},    {101, 131}, {201, 250}, {301, 337},
                                          {401, 444}, {501, 521}, {601, 607}};

}  // namespace

// ---- Flags and records ----

void Effects::setRunning(bool busy, bool effectRunning) {
  engine_.host.busy = busy;
  engine_.host.effectRunning = effectRunning;
  engine_.host.transitionRunning = effectRunning;
}

void Effects::recordClick() {
  // A close request outranks a click: the close must still be asked about afterwards.
  if (skipRequest_ == 0) skipRequest_ = 1;
}

void Effects::recordCloseRequest() { skipRequest_ = 2; }

void Effects::show(const Bitmap& layer) { showLayer(engine_, layer); }

// ---- The frame clock ----

void Effects::startFrameClock() { frameClock_ = engine_.platform.ticks(); }

int Effects::waitFrame(int periodMs) {
  if (periodMs < 1) {
    // Scripts and effect definitions can give 0; dividing by it is not an option.
    logWarn("frame period ", periodMs, " counts as 1 ms");
    periodMs = 1;
  }
  Platform& p = engine_.platform;
  p.processMessages();
  const uint32_t period = uint32_t(periodMs);
  const uint32_t elapsed = p.ticks() - frameClock_;
  const uint32_t frames = elapsed < period ? 1 : elapsed / period + 1;
  const uint32_t target = frameClock_ + frames * period;
  const uint32_t now = p.ticks();
  if (int32_t(target - now) > 0) p.sleep(target - now);
  frameClock_ = target;
  return int(frames);
}

void Effects::waitUntil(uint32_t deadline) {
  Platform& p = engine_.platform;
  const int32_t left = int32_t(deadline - p.ticks());
  if (left > 0) p.sleep(uint32_t(left));
  p.processMessages();
}

// ---- Transitions ----

void Effects::runTransition(int n) {
  setRunning(true, true);
  skipRequest_ = 0;
  engine_.vars.setS(Sys::CutShort, 0);
  if (n < 0 || engine_.settings.fastGraphics != 0 || engine_.wait.skipMode != SkipMode::Off) n = 0;
  startFrameClock();
  transition(n);
  if (engine_.vars.s(Sys::FullScreenText) != 0)
    engine_.layers.previous.copyFrom(engine_.layers.screen, kScreenRect, 0, 0);
  setRunning(false, false);
}

void Effects::showNewAfterSkip() {
  show(engine_.layers.screen);
  engine_.vars.setS(Sys::CutShort, 1);
}

void Effects::crossfade(int step, int periodMs) {
  Layers& l = engine_.layers;
  if (step < 1) step = 1;  // a fade that never advances would never end
  ensureScreenSize(l.effect);
  startFrameClock();
  setRunning(true, true);
  skipRequest_ = 0;
  for (int sum = 0; sum < 257;) {
    l.pixels.blendScreens(l.screen, l.previous, sum, l.effect, l.weights);
    show(l.effect);
    if (cutShort()) break;
    sum += step * waitFrame(periodMs);
  }
  setRunning(false, false);
  show(l.screen);
}

// ---- "effect" ----

int Effects::commandEffect(std::string_view argument) {
  if (engine_.wait.skipMode != SkipMode::Off && engine_.settings.skipCutsEffects != 0) return 1;
  playSequence(argument);
  return 1;
}

void Effects::playSequence(std::string_view argument) {
  std::string_view name = argument.substr(0, argument.find('\0'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  if (!engine_.loadScript("effect", ScriptTarget::Definition)) {
    logWarn("effect ", name, ": the game has no \"effect\" definition");
    return;
  }
  EffectSequence seq = readEffectSequence(engine_.scripts.definition().script(), name);
  if (!seq.found) {
    logWarn("effect ", name, " is not in the \"effect\" definition");
    return;
  }
  for (const std::string& problem : seq.problems) logWarn("effect ", name, ": ", problem);
  if (seq.failed) return;

  Layers& l = engine_.layers;
  Platform& p = engine_.platform;
  bool negativeReady = false;  // the effect layer holds the negative of the screen
  startFrameClock();
  for (const EffectEntry& e : seq.entries) {
    switch (e.kind) {
      case EffectKind::MoveWindow:
        p.setWindowOffset(e.x, e.y);
        break;
      case EffectKind::ShowScreen:
        show(l.screen);
        break;
      case EffectKind::FillColour:
        l.paintBox.fill(e.colour);
        flushPaintBox(engine_);
        break;
      case EffectKind::BlendColour:
        ensureScreenSize(l.previous);
        ensureScreenSize(l.effect);
        l.previous.fill(e.colour);
        l.effect.fill(e.colour);
        l.pixels.blendScreens(l.previous, l.screen, e.level, l.effect, l.weights);
        show(l.effect);
        negativeReady = false;
        break;
      case EffectKind::Negative:
        if (!negativeReady) negativePicture(l.screen, l.effect);
        negativeReady = true;
        show(l.effect);
        break;
    }
    waitFrame(e.duration);
  }
  show(l.screen);
  p.setWindowOffset(0, 0);
}

// ---- "shake" ----

int Effects::commandShake(std::string_view argument) {
  if (engine_.wait.skipMode != SkipMode::Off && engine_.settings.skipCutsEffects != 0) return 1;
  const std::string_view text = argument.substr(0, argument.find('\0'));
  const std::vector<int> fields = commaNumbers(text);
  const int kind = fields.empty() ? 0 : fields[0];
  const int amplitude = fields.size() > 1 && leadingNumber(commaField(text, 1)) ? fields[1] : 20;
  const int period = fields.size() > 2 && leadingNumber(commaField(text, 2)) ? fields[2] : 50;
  Platform& p = engine_.platform;
  startFrameClock();
  for (int a = amplitude; a > 0; a -= 2 * waitFrame(period)) {
    int dx = 0, dy = 0;
    const int sign = (a & 2) != 0 ? 1 : -1;
    switch (kind) {
      case 0:
        dy = sign * a;
        break;
      case 1:
        dx = sign * a;
        break;
      case 2: {
        // 0 up, then clockwise in steps of 45 degrees.
        static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        static constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        const int d = engine_.random.next() & 7;
        dx = kDx[d] * a;
        dy = kDy[d] * a;
        break;
      }
      default:
        break;
    }
    p.setWindowOffset(dx, dy);
  }
  p.setWindowOffset(0, 0);
  return 1;
}

// ---- "special " ----

int Effects::commandSpecial(std::string_view argument) {
  if (engine_.wait.skipMode != SkipMode::Off && engine_.settings.skipCutsEffects != 0) return 1;
  const std::string_view text = argument.substr(0, argument.find('\0'));
  if (text.empty()) return 1;
  Layers& l = engine_.layers;
  Platform& p = engine_.platform;
  switch (text[0]) {
    case '0': {  // white flashes
      ensureScreenSize(l.effect);
      l.effect.copyFrom(l.paintBox, kScreenRect, 0, 0);
      for (int i = 0; i < 7; ++i) {
        l.paintBox.fill(kWhite);
        flushPaintBox(engine_);
        p.sleep(20);
        show(l.effect);
        p.sleep(20);
      }
      break;
    }
    case '1': {  // a vertical shake
      for (int a = 20; a >= 2; a -= 2) {
        p.setWindowOffset(0, (a & 2) != 0 ? 20 : -20);
        flushPaintBox(engine_);
        p.sleep(50);
      }
      p.setWindowOffset(0, 0);
      break;
    }
    case '2': {  // darkened bands above and below
      std::string_view rest = text.substr(1);
      if (!rest.empty() && (rest.front() == ',' || rest.front() == ' ')) rest.remove_prefix(1);
      const std::vector<int> v = commaNumbers(rest);
      if (v.size() < 3 || !leadingNumber(commaField(rest, 2))) {
        logWarn("special 2 needs three numbers: \"", text, "\"");
        break;
      }
      darkenBands(l.screen, v[0], v[1], v[2]);
      presentScreen(engine_);
      break;
    }
    case '3':
    case '4': {  // the scene turns sepia and fades in
      sepiaPicture(l.scene);
      l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
      engine_.scene.pasteTextWindow();
      ensureScreenSize(l.effect);
      engine_.host.busy = true;
      startFrameClock();
      for (int a = 48; a < 256; a += 8 * waitFrame(20)) {
        l.pixels.blendScreens(l.screen, l.previous, a, l.effect, l.weights);
        show(l.effect);
      }
      show(l.screen);
      engine_.host.busy = false;
      break;
    }
    case '5':
      engine_.credits.runStaffRoll("endroll");
      break;
    case '6': {  // how much of the game has been seen, in per cent
      int count = 0, total = 0;
      for (const FlagRange& r : kCompletionFlags)
        for (int n = r.first; n <= r.last; ++n, ++total) count += engine_.vars.e.test(n) ? 1 : 0;
      const std::string percent = std::to_string(count * 100 / total);
      engine_.text.drawRightAlignedString(l.paintBox, 570, 12, percent, kWhite, 32);
      flushPaintBox(engine_);
      break;
    }
    default:
      break;
  }
  return 1;
}

}  // namespace zorvel
