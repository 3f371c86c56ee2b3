// The commands of the screens that take over from the story: the selection tree, the map and its
// meter, the recollection and the picture viewer. Not built yet: they are recognised and do
// nothing until their subsystems land.
#include "base/log.h"
#include "script/commands/commands.h"
#include "script/script_engine.h"

namespace zorvel {

CommandResult seltreeCommand(CommandContext& c, std::string_view) {
  c.script.breakOnSelect();
  logDebug("seltree: ", "not built yet");
  return CommandResult::EndStep;
}

CommandResult mapCommand(CommandContext& c, std::string_view) {
  c.script.breakOnSelect();
  logDebug("map: ", "not built yet");
  return CommandResult::EndStep;
}

CommandResult kaisouCommand(CommandContext&, std::string_view) {
  logDebug("kaisou: ", "not built yet");
  return CommandResult::EndStep;
}

CommandResult viewerCommand(CommandContext& c, std::string_view) {
  c.script.stopSkipAndAuto();
  logDebug("viewer: ", "not built yet");
  return CommandResult::EndStep;
}

}  // namespace zorvel
