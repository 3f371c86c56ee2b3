// The name entry drawn with Dear ImGui in the SDL window: the instruction and hint, the name box
// that shows the input method's composition, "デフォルト" and "ＯＫ". It has no close box.
#pragma once

#include <optional>
#include <string>

#include "platform/sdl/ui_overlay.h"

namespace zorvel {

class NameEntryView final : public SdlDialogView {
 public:
  std::optional<std::string> draw(ModalDialog& dialog, const Rect& picture, int uiScale) override;
  bool keyboardNavigation() const override { return true; }

 private:
  char box_[128] = {};
  std::string synced_;  // the dialog's box (Shift-JIS) that `box_` shows
  const void* dialog_ = nullptr;
};

}  // namespace zorvel
