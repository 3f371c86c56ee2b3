// The idle pass and the 55 ms timer: the two clocks that move the script, its waits and the
// countdowns of the screens.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/start_timeline.h"
#include "host/engine.h"

namespace zorvel {

void Engine::paceFrom(uint32_t t0, uint32_t minimumMs) {
  const uint32_t elapsed = platform.ticks() - t0;
  if (elapsed < minimumMs) platform.sleep(minimumMs - elapsed);
}

void Engine::onIdle() {
  ++host.idlePasses;
  // Set when this pass only waited: the page, a choice, a timed or a voice wait, all of which the
  // timer or input move on.
  bool onlyWaited = false;
  const uint32_t t0 = platform.ticks();
  if (host.debounce > 0) --host.debounce;
  if (host.backlogActive || host.promptKind != PromptKind::None) {
    paceFrom(t0, 20);
    return;
  }
  if (host.screenMode == ScreenMode::Game) {
    if (host.firstIdle) {
      host.firstIdle = false;
      startScript();
    } else if (!host.busy) {
      random.next();  // one draw per pass keeps the sequence moving with real time
      if (host.quitFlag) {
        quit();
        return;
      }
      // Skipping passes every wait, the ones without clearing (〓, "=") too: a player who skips
      // expects to stop nowhere. Page waits clear the window first.
      if (wait.skipMode != SkipMode::Off && wait.waitState != WaitState::None) {
        if (wait.waitState == WaitState::PageEnd || wait.waitState == WaitState::PageKeepVoice ||
            wait.waitState == WaitState::PageNoIndicator)
          text.clearTextWindow();
        else if (wait.waitState == WaitState::SamePage)
          text.eraseClickWaitIndicator();  // drawn while the wait stood before skipping began
        wait.waitState = WaitState::None;
      }
      if (wait.choiceKind == ChoiceKind::None && wait.waitTicks == 0 &&
          wait.waitState == WaitState::None && !wait.voiceEndWait) {
        if (wait.sleepCounter == 0) {
          // The first passes belong to the start-up timeline of the debug log.
          if (host.idlePasses < 6)
            markStartPhase("script step of idle pass " + std::to_string(host.idlePasses));
          if (scripts.run().scriptRunning) script.step();
          const int level = vars.s(Sys::AutoLevel);
          if (level > 0) {
            // Automatic reading paces every step by its level instead of the plain 20 ms.
            paceFrom(t0, uint32_t(4 * int64_t(std::min(level, 1 << 20)) + 15));
            return;
          }
        } else if (wait.sleepCounter > 0) {
          --wait.sleepCounter;
        }
      } else {
        onlyWaited = host.debounce == 0 && !animations.backgroundLoaded();
      }
    } else {
      paceFrom(t0, 20);
      return;
    }
  } else if (host.screenMode == ScreenMode::Viewer) {
    viewer.step();
  }
  animations.advanceBackground(host.idlePasses);
  if (onlyWaited) {
    const uint32_t elapsed = platform.ticks() - t0;
    if (elapsed < 20) platform.restWhileWaiting(20 - elapsed);
    return;
  }
  paceFrom(t0, 20);
}

void Engine::onTimer() {
  ++host.timerTicks;
  audio.housekeeping();
  if (audio.movieRunning()) {
    audio.movieTick();
    return;
  }
  animations.timerDuties();
  if (host.screenMode == ScreenMode::Recollection) {
    recollection.tick();
    return;
  }
  if (host.screenMode != ScreenMode::Game || host.backlogActive || host.busy ||
      host.promptKind != PromptKind::None)
    return;
  if (wait.choiceKind != ChoiceKind::None) {
    script.choiceTimerTick();
    return;
  }
  if (wait.voiceEndWait && !audio.isVoicePlaying()) wait.voiceEndWait = false;
  if (wait.waitTicks > 0) {
    --wait.waitTicks;
    return;
  }
  if (host.pointerMoved) {
    host.pointerMoved = false;
    quickButtons.point(host.mouseX, host.mouseY);
  }
  audio.deferredMusicTick();
  if (wait.waitState == WaitState::None) return;
  if (vars.s(Sys::AutoLevel) > 0) {
    // The automatic mode holds the page while the voice still speaks.
    const bool speaking = audio.isVoicePlaying();
    if (wait.autoWaitTicks > 1 || (wait.autoWaitTicks == 1 && !speaking)) --wait.autoWaitTicks;
    if (wait.autoWaitTicks > 0 || speaking) return;
    script.releaseWait(true);
  } else if (wait.waitState != WaitState::PageNoIndicator) {
    text.drawClickWaitIndicator();
  }
}

}  // namespace zorvel
