// The engine's side of what the backlog views and the quick-button bar ask of the parts above
// them: sounds, the quick buttons, the menus and the settings dialog.
#pragma once

#include <string_view>

#include "screens/quick_buttons.h"
#include "text/backlog_views.h"

namespace zorvel {

class Engine;

class ViewLinks final : public BacklogLinks, public QuickButtonLinks {
 public:
  explicit ViewLinks(Engine& engine) : engine_(engine) {}

  // BacklogLinks.
  void playVoice(std::string_view name) override;
  void playSystemSound(std::string_view name) override;
  void stopVoice() override;
  void pauseSound() override;
  void resumeSound() override;
  void refreshQuickButtons() override;
  void suspendMenus(bool suspended) override;

  // QuickButtonLinks.
  void openSettingsDialog() override;

 private:
  Engine& engine_;
};

}  // namespace zorvel
