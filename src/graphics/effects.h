// Numbered transitions, the frame clock and the effect sequences of the "effect" definition,
// with the flags through which a click or a close request cuts a running effect short.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "state/engine_state.h"

namespace zorvel {

class Platform;
class Random;
class VariableBanks;
struct Layers;
struct Settings;

// The numbered transitions; any other number above the last draws nothing.
inline constexpr int kTransitionCount = 25;

// Where the effect sequences come from: the scripts live above graphics, so the engine hands the
// definition over.
class EffectDefinitions {
 public:
  virtual ~EffectDefinitions() = default;
  // Loads the "effect" definition script and gives its bytes (valid until the next script is
  // loaded), or nothing when the game has none.
  virtual std::optional<ByteView> loadEffectDefinition() = 0;
};

// What the transitions and effects work on.
struct EffectsParts {
  Platform& platform;
  Layers& layers;
  VariableBanks& vars;
  const Settings& settings;
  const WaitStatus& wait;
  HostState& host;
  Random& random;
  EffectDefinitions& definitions;
};

class Effects {
 public:
  explicit Effects(const EffectsParts& parts) : p_(parts) {}

  // Plays effect `name` of the "effect" definition script ("effect"); a name the definition
  // lacks, or one it describes wrongly, is logged and shows nothing.
  void playSequence(std::string_view name);
  // a close was asked for while a transition runs
  void recordCloseRequest();
  // a click while a transition runs
  void recordClick();

  // 0 none, 1 a click, 2 a close request arrived during the last transition or effect
  int skipRequest() const { return skipRequest_; }
  void clearSkipRequest() { skipRequest_ = 0; }

  // --- The frame clock ---
  // The reference time becomes now.
  void startFrameClock();
  // Processes pending messages, then sleeps to the next frame boundary of `periodMs` after the
  // reference and moves the reference there; returns the frames elapsed (at least 1). A period
  // below 1 counts as 1.
  int waitFrame(int periodMs);
  // Sleeps until the tick count `deadline` (when it lies ahead), then processes pending messages.
  void waitUntil(uint32_t deadline);

  // --- Transitions ---
  // Shows the `ScreenLayer` (new) coming from the `PreviousScreen` (old) through transition n.
  void runTransition(int n);
  // The full-screen cross-fade: sum rises by step × frames from 0 while below 257.
  void crossfade(int step, int periodMs);

  // The busy and effect-running flags of a long command for its duration (the transition-running
  // flag follows the effect-running one); the values in force before come back at its end.
  class RunningScope {
   public:
    explicit RunningScope(Effects& fx);

   private:
    ScopedFlag busy_, effectRunning_, transitionRunning_;
  };
  // Shows a whole layer on the picture area (copy and flush).
  void show(const Bitmap& layer);

 private:
  // One transition: true when the skip request cut it short (S019 is then the caller's).
  bool cutShort() const { return skipRequest_ != 0; }
  void showNewAfterSkip();
  void transition(int n);
  void blinds(bool columns, int periodMs);
  void softColumnWipe();
  void iris();
  void randomBlocks();
  void quickCrossfade();
  void interlacedClose(bool columns, int periodMs);
  void growingSquares(int cell, int steps, int offset);
  void softWipe();
  void randomHalfRows();
  void dissolveByApproach();
  void slantedStrips();
  void checkeredFade();
  void halvesSlideIn();
  void push();
  void mosaic();
  void zoomFade();
  void slideFade(bool leftwards);
  void star();

  EffectsParts p_;
  uint32_t frameClock_ = 0;
  int skipRequest_ = 0;
};

}  // namespace zorvel
