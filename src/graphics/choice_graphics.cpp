#include "graphics/choice_graphics.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: choices are offered and taken, but not drawn, until the graphics land.
void ChoiceGraphics::present(ChoiceTable&) { logDebug("choice drawing: not built yet"); }
void ChoiceGraphics::highlight(const ChoiceTable&, int, int) {}
void ChoiceGraphics::blink(const ChoiceTable&, int, int) {}
void ChoiceGraphics::restore() {}

}  // namespace zorvel
