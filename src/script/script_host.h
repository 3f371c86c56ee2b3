// What the interpreter, saving and the screens ask of the parts above them: the engine that owns
// them (loading a script with its side effects, the menu's enabled states) and the screens that
// the step reaches (the quick buttons, the recollection replay, the selection tree). The engine
// implements both by forwarding to its own parts.
#pragma once

#include <string_view>

#include "script/script_store.h"

namespace zorvel {

class ScriptHost {
 public:
  // Loads a script into a buffer with the engine's side effects (the backto position reset for
  // the run buffer); false when no archive holds it.
  virtual bool loadScript(std::string_view name, ScriptTarget target) = 0;
  // Recomputes the enabled state of the save, load and settings commands.
  virtual void refreshCommands() = 0;

 protected:
  ~ScriptHost() = default;
};

class ScriptScreens {
 public:
  // The quick-button bar and the auto gauge follow the skip and auto state.
  virtual void refreshQuickButtons() = 0;
  // A recollection replay has reached its end.
  virtual void endRecollectionReplay() = 0;
  // A choice pending in the selection tree: the pointer (picture coordinates) and a click.
  virtual void hoverSelectionTree(int x, int y) = 0;
  virtual void chooseInSelectionTree() = 0;

 protected:
  ~ScriptScreens() = default;
};

}  // namespace zorvel
