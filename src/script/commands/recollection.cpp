// "kaisou" opens recollection mode over the script; "seltree N" shows selection tree N as the
// pending choice.
#include "screens/recollection.h"

#include "base/decimal.h"
#include "graphics/scene_control.h"
#include "screens/selection_tree.h"
#include "script/commands/commands.h"
#include "script/script_engine.h"
#include "state/engine_state.h"

namespace zorvel {

CommandResult kaisouCommand(CommandContext& c, std::string_view) {
  if (c.recollection) c.recollection->open();
  return CommandResult::EndStep;
}

CommandResult seltreeCommand(CommandContext& c, std::string_view argument) {
  // The fastest skip leaves the picture behind; the tree is drawn over the scene as it is now.
  if (c.wait.skipMode == SkipMode::PictureBehind) c.scene.redrawScene(0);
  c.script.breakOnSelect();
  if (c.selectionTree) c.selectionTree->show(leadingInt(argument));
  return CommandResult::EndStep;
}

}  // namespace zorvel
