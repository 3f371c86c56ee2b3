// Checks a built game for what its author wants to hear before a player does: unknown commands,
// jumps and calls to labels or scripts that do not exist, pictures and sounds no archive holds,
// lines the engine cannot read whole, and text that runs past the message window.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zrv {

struct LintFinding {
  std::string file;  // the script's source file as the game's source tree names it
  int line = 0;      // 1-based
  std::string message;
  std::string text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

struct LintResult {
  std::vector<LintFinding> findings;  // in script order, then line order
  std::string fatal;                  // set when the game could not be checked at all
};

LintResult lintGame(const std::filesystem::path& gameDir);

}  // namespace zrv
