// The commands of the screens that take over from the story: the map (the picture viewer's are in
// viewer.cpp, the recollection's and the selection tree's in recollection.cpp, the meter's
// "chgprm" in meter.cpp). Not built yet: "map" is recognised and does nothing until it lands.
#include "base/log.h"
#include "script/commands/commands.h"
#include "script/script_engine.h"

namespace zorvel {

CommandResult mapCommand(CommandContext& c, std::string_view) {
  c.script.breakOnSelect();
  logDebug("map: ", "not built yet");
  return CommandResult::EndStep;
}

}  // namespace zorvel
