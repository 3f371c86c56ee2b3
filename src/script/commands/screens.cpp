// The commands of the screens that take over from the story: the map (the picture viewer's are in
// viewer.cpp, the recollection's and the selection tree's in recollection.cpp, the meter's
// "chgprm" in meter.cpp).
#include "graphics/window_graphics.h"
#include "script/commands/commands.h"
#include "script/script_engine.h"

namespace zorvel {

// Before a click map drawn over the whole screen: the window is put out of the scene, so the
// picture built next leaves it out and the next text opens it again. Only the flag changes; what
// is on the screen now stays until that picture replaces it.
CommandResult mapCommand(CommandContext& c, std::string_view) {
  c.script.breakOnSelect();
  c.windowGraphics.setWindowShown(false);
  return CommandResult::EndStep;
}

}  // namespace zorvel
