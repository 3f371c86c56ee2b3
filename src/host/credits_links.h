// The engine's side of what the credits ask of the parts above them: their definition scripts,
// the music, and the menus they keep shut while they own the window.
#pragma once

#include "text/credits.h"

namespace zorvel {

class Engine;

class CreditsLinks final : public CreditsHost {
 public:
  explicit CreditsLinks(Engine& engine) : engine_(engine) {}

  std::optional<ByteView> loadDefinition(std::string_view name) override;
  void music(std::string_view argument) override;
  void suspendMenus() override;
  void restoreMenus() override;

 private:
  Engine& engine_;
};

}  // namespace zorvel
