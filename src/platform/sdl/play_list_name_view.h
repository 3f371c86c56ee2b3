// The play-list naming dialog drawn with Dear ImGui in the SDL window: the label, the name box
// (with the input method's composition) and OK and Cancel; the window's close box keeps the text.
#pragma once

#include <optional>
#include <string>

#include "platform/sdl/imgui_text_box.h"
#include "platform/sdl/ui_overlay.h"

namespace zorvel {

class PlayListNameView final : public SdlDialogView {
 public:
  std::optional<std::string> draw(ModalDialog& dialog, const Rect& picture, int uiScale) override;

 private:
  ImGuiTextBox box_;
  const void* dialog_ = nullptr;
};

}  // namespace zorvel
