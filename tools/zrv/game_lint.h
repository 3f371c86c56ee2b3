// Checks a built game for what its author wants to hear before a player does: unknown commands,
// jumps and calls to labels or scripts that do not exist, pictures and sounds no archive holds,
// lines the engine cannot read whole, text that runs past the message window, the system
// pictures the scripts will need, the grammar of every definition script, and the variables and
// labels that nothing uses.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zrv {

// Errors are what the player will meet as a fault, warnings what will look or sound wrong,
// notes what may be meant (a label nothing jumps to, a variable nothing sets).
enum class LintLevel { Error, Warning, Note };

const char* lintLevelName(LintLevel level);

struct LintFinding {
  std::string file;  // the script's source file as the game's source tree names it
  int line = 0;      // 1-based
  LintLevel level = LintLevel::Error;
  std::string message;
  std::string text() const {
    return file + ":" + std::to_string(line) + ": " + lintLevelName(level) + ": " + message;
  }
};

struct LintResult {
  std::vector<LintFinding> findings;  // in file order, then line order
  std::string fatal;                  // set when the game could not be checked at all
  int count(LintLevel level) const;
};

LintResult lintGame(const std::filesystem::path& gameDir);

// The candidate nearest to `word` by edit distance (letter case ignored), when it is near enough
// to be a misspelling of it; empty otherwise. Ties go to the earlier candidate.
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace zrv
