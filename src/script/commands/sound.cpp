// The sound commands: music, effects and looping effects, voices and the wait for a voice's end,
// and movies beside the game.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "audio/audio.h"
#include "base/files.h"
#include "base/log.h"
#include "formats/archive_set.h"
#include "script/commands/commands.h"
#include "state/engine_state.h"
#include "state/settings.h"
#include "state/variables.h"
#include "text/backlog.h"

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

// A movie name from the script names a file in the game directory (or below it), never one
// outside: no absolute paths, no "..".
bool plainGameFileName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return name.find(':') == std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

CommandResult musicCommand(CommandContext& c, std::string_view argument) {
  c.audio.requestMusic(argument);
  return CommandResult::GoOn;
}

CommandResult seCommand(CommandContext& c, std::string_view argument) {
  if (c.wait.skipMode != SkipMode::Off && c.settings.skipCutsEffects != 0)
    return CommandResult::GoOn;
  std::string name = upperAscii(argument);
  int category = effectCategory(name);
  if (category >= 0 && c.settings.effectCategories[size_t(category)] == 0)
    return CommandResult::GoOn;
  if (c.audio.playSound(name) != 0) logWarn("se ", name, ": no archive holds it");
  return CommandResult::GoOn;
}

CommandResult seloopCommand(CommandContext& c, std::string_view argument) {
  std::string name = upperAscii(argument);
  int category = effectCategory(name);
  if (category >= 0 && c.settings.effectCategories[size_t(category)] == 0)
    return CommandResult::GoOn;
  if (category == 4 && name.size() >= 11) {
    // Character 9 picks a level setting ('1' the first); its value moves character 11 up, to
    // the louder or softer variant of the same loop.
    char selector = name[8];
    if (selector >= '1' && selector <= '5')
      name[10] = char(name[10] + c.settings.loopEffectLevels[size_t(selector - '1')]);
  }
  if (c.audio.playSound(name) != 0) logWarn("seloop ", name, ": no archive holds it");
  return CommandResult::GoOn;
}

CommandResult seoffCommand(CommandContext& c, std::string_view) {
  c.audio.stopLoopEffect();
  return CommandResult::GoOn;
}

CommandResult cvCommand(CommandContext& c, std::string_view argument) {
  std::string name(argument);
  if (c.vars.s(Sys::NamesChanged) != 0) {
    // Lines that speak the player's default name have a variant without it.
    std::string variant = name + "X";
    if (c.archives.voiceNameExists(variant)) {
      logDebug("cv ", name, ": the player's name differs, playing ", variant);
      name = variant;
    }
  }
  c.backlog.addPageVoice(name);
  if (c.wait.skipMode == SkipMode::Off && c.audio.playSound(name) != 0)
    logWarn("cv ", name, ": no archive holds it");
  c.audio.rememberLastVoice(name);
  c.backlog.appendToLine("@" + name);
  c.backlog.commitLine();
  return CommandResult::GoOn;
}

CommandResult waitVEndCommand(CommandContext& c, std::string_view) {
  if (c.host.soundDevice) c.wait.voiceEndWait = true;
  return CommandResult::EndStep;
}

CommandResult movieCommand(CommandContext& c, std::string_view argument) {
  std::string_view name = trimmed(argument);
  if (!plainGameFileName(name)) {
    logWarn("movie ", name, ": not a file name inside the game directory");
    return CommandResult::GoOn;
  }
  std::optional<std::filesystem::path> path = findNoCase(c.gameDir, name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) {
    logWarn("movie ", name, ": no such file beside the game");
    return CommandResult::GoOn;
  }
  c.audio.playMovie(*path);
  return CommandResult::GoOn;
}

}  // namespace zorvel
