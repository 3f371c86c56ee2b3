// The text commands: the message window shown or hidden, the text layout (window or full screen).
#include "base/decimal.h"
#include "base/log.h"
#include "graphics/scene_control.h"
#include "graphics/window_graphics.h"
#include "script/commands/commands.h"
#include "script/script_engine.h"
#include "script/script_store.h"
#include "state/variables.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

// Each handler takes its argument from the context's parts, changes window or text state, and
// tells the caller whether the step goes on. Sys::FullScreenText is the shared state: modeCommand
// flips it, and winCloseCommand reads it to decide whether there is a window to close.
constexpr Colour kWhite = makeColour(255, 255, 255);

}  // namespace

CommandResult modeCommand(CommandContext& c, std::string_view argument) {
  const int n = leadingInt(argument);
  c.vars.setS(Sys::TextColour, int32_t(kWhite));
  c.text.resetTextColour();
  // The argument only decides whether to flip the stored 0 or 1. With 0 stored, "mode 1" stores 1
  // and rebuilds the window background before repainting; a second "mode 1" skips all this and
  // only resets the colour.
  if (n != c.vars.s(Sys::FullScreenText)) {
    c.text.clearTextGrid();
    const bool entering = c.vars.s(Sys::FullScreenText) == 0;
    c.vars.setS(Sys::FullScreenText, entering ? 1 : 0);
    if (entering) {
      c.windowGraphics.invalidateWindowBackground();
      c.windowGraphics.recomputeWindowBackground();
      c.text.repaintMessageWindow();
    }
    c.scene.redrawScene(6);
  }
  c.scripts.run().needNewLine = true;
  return CommandResult::EndStep;
}

CommandResult twSetCommand(CommandContext& c, std::string_view argument) {
  c.text.clearTextGrid();
  c.windowGraphics.setWindowShown(leadingInt(argument) != 0);
  return CommandResult::GoOn;
}

CommandResult winOpenCommand(CommandContext& c, std::string_view) {
  c.windowGraphics.openWindow();
  return CommandResult::GoOn;
}

CommandResult winCloseCommand(CommandContext& c, std::string_view) {
  if (c.vars.s(Sys::FullScreenText) == 0) c.windowGraphics.closeWindow();
  return CommandResult::GoOn;
}

}  // namespace zorvel
