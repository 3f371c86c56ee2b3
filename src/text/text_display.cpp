#include "text/text_display.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int TextDisplay::commandMode(std::string_view) {
  logDebug("mode: ", "not built yet");
  return 1;
}

int TextDisplay::commandTwSet(std::string_view) {
  logDebug("tw_set: ", "not built yet");
  return 0;
}

void TextDisplay::outputCharacter(std::string_view) {
}

void TextDisplay::clearTextWindow() {
}

void TextDisplay::nextRow() {
}

void TextDisplay::showSpeaker(std::string_view) {
}

void TextDisplay::drawRuby(std::string_view) {
}

void TextDisplay::setWideSpacing(bool) {
}

void TextDisplay::setTextColour(int) {
}

int TextDisplay::charactersOnPage() const {
  return 0;
}

}  // namespace zorvel
