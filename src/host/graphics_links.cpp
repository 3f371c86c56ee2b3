/*
 * Carries graphics' requests up through the one engine reference and keeps no state of its own;
 * labels bypass the message text display and are drawn straight with the platform's glyphs.
 */
#include "host/graphics_links.h"

#include "host/engine.h"
#include "text/plain_text.h"

namespace zorvel {

void GraphicsLinks::redrawMessageText() { engine_.text.redrawMessageText(); }

void GraphicsLinks::markPageEmpty() { engine_.text.markPageEmpty(); }

// Spacing and colour go back with the cursor, so the next text inherits neither from what came
// before.
void GraphicsLinks::resetTextPosition() {
  TextDisplay& text = engine_.text;
  text.resetCursor();
  text.setWideSpacing(false);
  text.setTextColour(0);
}

void GraphicsLinks::drawQuickButtons(int target) { engine_.quickButtons.drawQuickButtons(target); }

uint32_t GraphicsLinks::currentLineStart() const { return engine_.scripts.run().lineStart; }

int GraphicsLinks::galleryIndex(std::string_view upperName) const {
  return engine_.viewer.galleryIndex(upperName);
}

// The load fills the definition buffer that is then read, so it must come first; it also has
// loadScript's side effects. Empty when no archive holds "effect".
std::optional<ByteView> GraphicsLinks::loadEffectDefinition() {
  if (!engine_.loadScript("effect", ScriptTarget::Definition)) return std::nullopt;
  return engine_.scripts.definition().script();
}

int GraphicsLinks::textRow() const { return engine_.text.textRow(); }

void GraphicsLinks::drawCentredString(Bitmap& surface, int xc, int y, std::string_view sjis,
                                      int colour) {
  engine_.text.drawCentredString(surface, xc, y, sjis, colour);
}

namespace {

// Shared by measuring and drawing, so both use the face set at that moment.
PlainTextStyle labelStyle(const Engine& engine, int pixelHeight, Colour colour) {
  PlainTextStyle style;
  style.face = engine.settings.fontName;
  style.pixelHeight = pixelHeight;
  style.colour = colour;
  return style;
}

}  // namespace

int GraphicsLinks::labelWidth(std::string_view sjis, int pixelHeight) {
  // Nothing is drawn here, so the colour 0 is only a filler; pass drawLabel the same height for
  // the width to fit.
  return plainTextWidth(engine_.platform.glyphs(), sjis, labelStyle(engine_, pixelHeight, 0));
}

void GraphicsLinks::drawLabel(Bitmap& surface, int x, int y, std::string_view sjis, int pixelHeight,
                              Colour colour) {
  drawPlainText(engine_.platform.glyphs(), surface, x, y, sjis,
                labelStyle(engine_, pixelHeight, colour));
}

}  // namespace zorvel
