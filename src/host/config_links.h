// The engine's side of what the configuration screen asks: the settings dialog and the display.
#pragma once

#include "screens/config_screen.h"

namespace zorvel {

class Engine;

class ConfigLinks final : public ConfigScreenLinks {
 public:
  explicit ConfigLinks(Engine& engine) : engine_(engine) {}

  void showSettingsDialog() override;
  int displayInForce() const override;
  void applyDisplayMode() override;

 private:
  Engine& engine_;
};

}  // namespace zorvel
