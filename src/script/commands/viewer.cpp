// The picture viewer's command: the viewer of the named "view" block takes over until the player
// leaves it, and the script then goes on with the next line.
#include "graphics/viewer.h"

#include "script/commands/commands.h"
#include "script/script_engine.h"

namespace zorvel {

CommandResult viewerCommand(CommandContext& c, std::string_view argument) {
  c.script.stopSkipAndAuto();
  c.viewer.open(argument);
  return CommandResult::EndStep;
}

}  // namespace zorvel
