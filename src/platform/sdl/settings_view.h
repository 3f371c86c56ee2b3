// The settings dialog drawn with Dear ImGui in the SDL window: its pages as tabs, each control
// giving the reply its change means, so the window and the headless replies share one path.
#pragma once

#include <optional>
#include <string>

#include "platform/sdl/ui_overlay.h"

namespace zorvel {

class SettingsView final : public SdlDialogView {
 public:
  std::optional<std::string> draw(ModalDialog& dialog, const Rect& picture, int uiScale) override;
  bool keyboardNavigation() const override { return true; }
};

}  // namespace zorvel
