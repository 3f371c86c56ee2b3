// "chgprm": the status meter shows a change of its level by blinking between the two.
#include "graphics/status_meter.h"
#include "script/commands/commands.h"

namespace zorvel {

CommandResult chgprmCommand(CommandContext& c, std::string_view) {
  c.meter.changeLevel();
  return CommandResult::EndStep;
}

}  // namespace zorvel
