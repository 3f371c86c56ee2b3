// "config" opens the configuration screen from a script, so a title menu can offer 設定 among
// its choices. The screen holds the script while it is open (as it does when the tool strip
// opens it), so the line after "config" runs once the player has closed it.
#include "script/commands/commands.h"

namespace zorvel {

CommandResult configCommand(CommandContext& c, std::string_view) {
  if (c.openSettings) c.openSettings();
  return CommandResult::EndStep;
}

}  // namespace zorvel
