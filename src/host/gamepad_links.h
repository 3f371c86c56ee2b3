// The engine's side of the game controller: the hit areas of whatever the player sees now, and
// the pad's commands carried out as the keys that do the same would.
#pragma once

#include <vector>

#include "platform/gamepad.h"

namespace zorvel {

class Engine;

class GamepadLinks final : public GamepadTargets {
 public:
  explicit GamepadLinks(Engine& engine) : engine_(engine) {}

  std::vector<Rect> hitAreas() override;
  void padCommand(PadAction action, bool pressed) override;

 private:
  Engine& engine_;
};

}  // namespace zorvel
