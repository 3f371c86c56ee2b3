/*
 * Plays timed picture changes (transitions, crossfades and effect sequences) on one shared frame
 * clock. Each run starts the clock first and then calls waitFrame, which moves it on by whole
 * periods; without a fresh start the first wait would count from an old run. Transitions and
 * crossfades clear skipRequest_ when they begin, so a click or close request from before does not
 * count; an effect sequence does not look at it and plays to its end.
 */
#include "graphics/effects.h"

#include <string>

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/effect_sequence.h"
#include "graphics/layers.h"
#include "graphics/picture_filters.h"
#include "platform/platform.h"
#include "state/settings.h"
#include "state/variables.h"

namespace zorvel {

// ---- Flags and records ----

Effects::RunningScope::RunningScope(Effects& fx)
    : busy_(fx.p_.host.busy),
      effectRunning_(fx.p_.host.effectRunning),
      transitionRunning_(fx.p_.host.transitionRunning) {}

void Effects::recordClick() {
  // A close request outranks a click: the close must still be asked about afterwards.
  if (skipRequest_ == 0) skipRequest_ = 1;
}

// Replaces a recorded click, so the result is 2 in whichever order the two arrive.
void Effects::recordCloseRequest() { skipRequest_ = 2; }

void Effects::show(const Bitmap& layer) { showLayer(p_.platform, p_.layers, layer); }

// ---- The frame clock ----

void Effects::startFrameClock() { frameClock_ = p_.platform.ticks(); }

// Returns how many periods have gone by, so a late caller can jump ahead. With the clock at 1000
// and a period of 50, a call at 1020 sleeps until 1050 and returns 1; a call at 1130 gives 130 /
// 50 + 1 = 3, sleeps until 1150 and returns 3.
int Effects::waitFrame(int periodMs) {
  if (periodMs < 1) {
    // Scripts and effect definitions can give 0; dividing by it is not an option.
    logWarn("frame period ", periodMs, " counts as 1 ms");
    periodMs = 1;
  }
  Platform& p = p_.platform;
  // Handled before the clock is read, so the time messages take counts as part of the frame.
  p.processMessages();
  const uint32_t period = uint32_t(periodMs);
  const uint32_t elapsed = p.ticks() - frameClock_;
  const uint32_t frames = elapsed < period ? 1 : elapsed / period + 1;
  const uint32_t target = frameClock_ + frames * period;
  const uint32_t now = p.ticks();
  // The signed difference stays right when the tick counter wraps, and a target already passed
  // gives no sleep.
  if (int32_t(target - now) > 0) p.sleep(target - now);
  // The planned time, not the actual one, so small delays do not add up.
  frameClock_ = target;
  return int(frames);
}

// Leaves the frame clock alone; a deadline already passed still gets its messages handled.
void Effects::waitUntil(uint32_t deadline) {
  Platform& p = p_.platform;
  const int32_t left = int32_t(deadline - p.ticks());
  if (left > 0) p.sleep(uint32_t(left));
  p.processMessages();
}

// ---- Transitions ----

void Effects::runTransition(int n) {
  {
    RunningScope running(*this);
    skipRequest_ = 0;
    // Cleared before the run, so a 1 afterwards means that this transition was cut short.
    p_.vars.setS(Sys::CutShort, 0);
    if (n < 0 || p_.settings.fastGraphics != 0 || p_.wait.skipMode != SkipMode::Off) n = 0;
    startFrameClock();
    transition(n);
  }
  if (p_.vars.s(Sys::FullScreenText) != 0)
    p_.layers.previous.copyFrom(p_.layers.screen, kScreenRect, 0, 0);
}

void Effects::showNewAfterSkip() {
  show(p_.layers.screen);
  p_.vars.setS(Sys::CutShort, 1);
}

// The weight runs from 0 to 256. With step 16 and no delay that is 17 pictures; a wait that took
// three periods adds 48 at once, which keeps the fade's length in time.
void Effects::crossfade(int step, int periodMs) {
  Layers& l = p_.layers;
  if (step < 1) step = 1;  // a fade that never advances would never end
  ensureScreenSize(l.effect);
  startFrameClock();
  {
    RunningScope running(*this);
    skipRequest_ = 0;
    for (int sum = 0; sum < 257;) {
      l.pixels.blendScreens(l.screen, l.previous, sum, l.effect, l.weights);
      show(l.effect);
      if (cutShort()) break;
      sum += step * waitFrame(periodMs);
    }
  }
  // Shown after a cut as well, so the fade ends on the full new picture either way.
  show(l.screen);
}

// ---- Effect sequences ----

void Effects::playSequence(std::string_view argument) {
  // The name ends at the first zero byte, and blanks after it are dropped.
  std::string_view name = argument.substr(0, argument.find('\0'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  const std::optional<ByteView> definition = p_.definitions.loadEffectDefinition();
  if (!definition) {
    logWarn("effect ", name, ": the game has no \"effect\" definition");
    return;
  }
  EffectSequence seq = readEffectSequence(*definition, name);
  if (!seq.found) {
    logWarn("effect ", name, " is not in the \"effect\" definition");
    return;
  }
  for (const std::string& problem : seq.problems) logWarn("effect ", name, ": ", problem);
  if (seq.failed) return;

  Layers& l = p_.layers;
  Platform& p = p_.platform;
  // Lets a flicker compute the negative once and show it again; BlendColour overwrites the effect
  // layer and so clears the flag.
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
        flushPaintBox(p_.platform, p_.layers);
        break;
      case EffectKind::BlendColour:
        ensureScreenSize(l.previous);
        ensureScreenSize(l.effect);
        l.previous.fill(e.colour);
        l.effect.fill(e.colour);
        // The first picture gains with the level, as the new screen does in crossfade, so a higher
        // level shows more colour. The previous layer holds the plain colour afterwards.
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
    // The frame count is ignored, so a delay skips no entry; a duration of 0 counts as 1 ms.
    waitFrame(e.duration);
  }
  // Whatever the last entry was, the normal picture and the window's own place come back.
  show(l.screen);
  p.setWindowOffset(0, 0);
}

}  // namespace zorvel
