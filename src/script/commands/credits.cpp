// The closing credits' commands: the credits roll of a credits script and the staff scroll.
#include "text/credits.h"

#include "script/commands/commands.h"
#include "script/script_engine.h"

namespace zorvel {

CommandResult rollCommand(CommandContext& c, std::string_view argument) {
  c.script.stopSkipAndAuto();
  // The name ends at the line's end; blanks an author left after it are not part of it.
  while (!argument.empty() &&
         (argument.back() == ' ' || argument.back() == '\t' || argument.back() == '\r'))
    argument.remove_suffix(1);
  c.credits.runCreditsScript(argument);
  return CommandResult::EndStep;
}

CommandResult srollCommand(CommandContext& c, std::string_view) {
  c.credits.runStaffScroll();
  return CommandResult::EndStep;
}

}  // namespace zorvel
