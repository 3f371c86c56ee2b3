// The commands of the screens that take over from the story: the map and its meter (the picture
// viewer's is in viewer.cpp, the recollection's and the selection tree's in recollection.cpp).
// Not built yet: they are recognised and do nothing until their subsystems land.
#include "base/log.h"
#include "script/commands/commands.h"
#include "script/script_engine.h"

namespace zorvel {

CommandResult mapCommand(CommandContext& c, std::string_view) {
  c.script.breakOnSelect();
  logDebug("map: ", "not built yet");
  return CommandResult::EndStep;
}

CommandResult chgprmCommand(CommandContext&, std::string_view) {
  logDebug("chgprm: ", "not built yet");
  return CommandResult::EndStep;
}

}  // namespace zorvel
