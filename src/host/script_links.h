// The engine's side of the ways up from the script, saving and screens folders: the script
// loader with its side effects, the menu refresh, and the screens the step reaches.
#pragma once

#include "script/script_host.h"

namespace zorvel {

class Engine;

class ScriptLinks final : public ScriptHost, public ScriptScreens {
 public:
  explicit ScriptLinks(Engine& engine) : engine_(engine) {}

  bool loadScript(std::string_view name, ScriptTarget target) override;
  void refreshCommands() override;

  void refreshQuickButtons() override;
  void endRecollectionReplay() override;
  void hoverSelectionTree(int x, int y) override;
  void chooseInSelectionTree() override;

 private:
  Engine& engine_;
};

}  // namespace zorvel
