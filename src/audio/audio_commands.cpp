// Voices of text lines, the voice replay and the engine's own sounds.
#include <string>

#include "audio/audio.h"
#include "base/log.h"

namespace zorvel {
void Audio::playVoice(std::string_view name) {
  if (playSound(name) != 0) logWarn("voice ", name, ": no archive holds it");
}

void Audio::rememberLastVoice(std::string_view name) { lastVoice_ = std::string(name); }

void Audio::replayLastVoice() {
  if (!lastVoice_.empty()) playSound(lastVoice_);
}

void Audio::playSystemSound(std::string_view name) {
  if (playSound(name) != 0) logDebug("system sound ", name, ": the game has none");
}

}  // namespace zorvel
