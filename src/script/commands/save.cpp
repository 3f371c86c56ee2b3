// The save and load commands: the save and load list opened from the script.
#include "graphics/scene_control.h"
#include "saving/saves.h"
#include "script/commands/commands.h"
#include "script/script_engine.h"
#include "state/engine_state.h"

namespace zorvel {

CommandResult saveCommand(CommandContext& c, std::string_view) {
  c.script.breakOnSelect();
  c.saves.showSaveLoadList(SaveLoadMode::Save);
  return CommandResult::EndStep;
}

CommandResult loadCommand(CommandContext& c, std::string_view) {
  c.script.breakOnSelect();
  if (c.wait.skipMode == SkipMode::PictureBehind) c.scene.redrawScene(kLoadTransition);
  c.saves.showSaveLoadList(SaveLoadMode::Load);
  return CommandResult::EndStep;
}

}  // namespace zorvel
