// The pictures of the game `zrv new` writes: its title screen, one background, one character
// with her mask, and the system pictures, painted by the shared painter.
#pragma once

#include <string>

#include "art/paint.h"

namespace zrv {

// The title screen (800 × 600) with `title` in the upper third; without a font it has the
// scene but no lettering.
art::Canvas paintTemplateTitle(const std::string& title, art::Font* font);
// The first scene's background (800 × 600): a bay at dusk.
art::Canvas paintTemplateBay();
// The one character, on a clear canvas of 300 × 600, standing on its bottom edge.
art::Canvas paintTemplateGuide();

}  // namespace zrv
