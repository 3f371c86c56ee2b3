// The save and load list drawn with Dear ImGui in the SDL window: the slot table with its
// Japanese headers, sorting by header clicks, the comment box and the buttons.
#pragma once

#include <optional>
#include <string>

#include "platform/sdl/ui_overlay.h"

namespace zorvel {

class SaveLoadView final : public SdlDialogView {
 public:
  std::optional<std::string> draw(ModalDialog& dialog, const Rect& picture, int uiScale) override;

 private:
  // The comment box as UTF-8 for ImGui; synchronised from the dialog when the row changes.
  char comment_[256] = {};
  int commentRow_ = -2;
  std::string syncedComment_;  // the dialog's comment box (Shift-JIS) that `comment_` shows
  const void* dialog_ = nullptr;
};

}  // namespace zorvel
