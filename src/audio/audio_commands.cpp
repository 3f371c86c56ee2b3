// Effects, looping effects and voices as the script asks for them, and the voice replay.
#include <string>

#include "audio/audio.h"
#include "base/log.h"
#include "host/engine.h"

namespace zorvel {
namespace {

std::string upperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

// The effect category of an upper-cased name: "SEH" and a digit 0–4, else none (−1).
int effectCategory(std::string_view upper) {
  if (upper.size() < 4 || upper.substr(0, 3) != "SEH") return -1;
  char d = upper[3];
  return d >= '0' && d <= '4' ? d - '0' : -1;
}

}  // namespace

int Audio::commandSe(std::string_view argument) {
  if (engine_.wait.skipMode != SkipMode::Off && engine_.settings.skipCutsEffects != 0) return 0;
  std::string name = upperAscii(argument);
  int category = effectCategory(name);
  if (category >= 0 && engine_.settings.effectCategories[size_t(category)] == 0) return 0;
  if (playSound(name) != 0) logWarn("se ", name, ": no archive holds it");
  return 0;
}

int Audio::commandSeloop(std::string_view argument) {
  std::string name = upperAscii(argument);
  int category = effectCategory(name);
  if (category >= 0 && engine_.settings.effectCategories[size_t(category)] == 0) return 0;
  if (category == 4 && name.size() >= 11) {
    // Character 9 picks a level setting ('1' the first); its value moves character 11 up, to
    // the louder or softer variant of the same loop.
    char selector = name[8];
    if (selector >= '1' && selector <= '5')
      name[10] = char(name[10] + engine_.settings.loopEffectLevels[size_t(selector - '1')]);
  }
  if (playSound(name) != 0) logWarn("seloop ", name, ": no archive holds it");
  return 0;
}

int Audio::commandSeoff(std::string_view) {
  stopLoopEffect();
  return 0;
}

int Audio::commandCv(std::string_view argument) {
  std::string name(argument);
  if (engine_.vars.s(Sys::NamesChanged) != 0) {
    // Lines that speak the player's default name have a variant without it.
    std::string variant = name + "X";
    if (engine_.archives.voiceNameExists(variant)) {
      logDebug("cv ", name, ": the player's name differs, playing ", variant);
      name = variant;
    }
  }
  engine_.backlog.addPageVoice(name);
  if (engine_.wait.skipMode == SkipMode::Off && playSound(name) != 0)
    logWarn("cv ", name, ": no archive holds it");
  lastVoice_ = name;
  engine_.backlog.appendToLine("@" + name);
  engine_.backlog.commitLine();
  return 0;
}

int Audio::commandWaitVEnd(std::string_view) {
  if (engine_.host.soundDevice) engine_.wait.voiceEndWait = true;
  return 1;
}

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
