#include "audio/audio.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Audio::commandMusic(std::string_view) {
  logDebug("music: ", "not built yet");
  return 0;
}

int Audio::commandCv(std::string_view) {
  logDebug("cv: ", "not built yet");
  return 0;
}

int Audio::commandWaitVEnd(std::string_view) {
  logDebug("wait_v_end: ", "not built yet");
  return 1;
}

int Audio::commandMovie(std::string_view) {
  logDebug("movie: ", "not built yet");
  return 0;
}

int Audio::commandSe(std::string_view) {
  logDebug("se: ", "not built yet");
  return 0;
}

int Audio::commandSeloop(std::string_view) {
  logDebug("seloop: ", "not built yet");
  return 0;
}

int Audio::commandSeoff(std::string_view) {
  logDebug("seoff: ", "not built yet");
  return 0;
}

void Audio::initSound() {
}

void Audio::housekeeping() {
}

void Audio::playVoice(std::string_view) {
}

void Audio::stopVoice() {
}

bool Audio::isVoicePlaying() const {
  return false;
}

void Audio::playSystemSound(std::string_view) {
}

void Audio::stopMusic() {
}

}  // namespace zorvel
