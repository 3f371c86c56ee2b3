/*
 * Passes calls on to the engine and its parts, keeping no state here.
 */
#include "host/textaudio_links.h"

#include "graphics/scene_control.h"
#include "host/engine.h"

namespace zorvel {

void TextAudioLinks::repaintAfterMovie() { engine_.onPaint(); }

void TextAudioLinks::refreshCommands() { engine_.refreshCommands(); }

void TextAudioLinks::refreshQuickButtons() { engine_.quickButtons.refresh(); }

void TextAudioLinks::forgetSpeaker() { engine_.script.stepState.speaker.fill(0); }

// Background name first, then the sprite line, joined by a comma that stays even when either is
// empty.
std::string TextAudioLinks::pagePicture() const {
  return engine_.scene.backgroundName() + "," + engine_.scene.spriteLine();
}

}  // namespace zorvel
