// zrv lint: script checks of a built game, one line per finding.
#include <cstdio>

#include "commands.h"
#include "game_lint.h"

namespace zrv {

namespace {

constexpr const char* kLintHelp =
    "usage: zrv lint GAME_DIR\n"
    "Checks the scripts of the game in GAME_DIR and prints one line per finding,\n"
    "FILE:LINE: message, FILE being the script's source file (zr_data/NAME.txt):\n"
    "  unknown commands; go, call, chain and if jumps to labels or scripts that do not\n"
    "  exist; pictures (bg, gra, grb, spr and their masks, ovr, partsload, direct), sounds\n"
    "  (se, seloop, cv), music tracks (M01…), movies and effects that the game does not\n"
    "  hold; lines longer than 2047 bytes; choice texts too long to be offered; text that\n"
    "  runs past the message window's rows (MOJI_MAX_X bytes a row, MOJI_MAX_Y rows) or\n"
    "  those of the full-screen layout.\n"
    "Exit status: 0 when nothing was found, 1 otherwise.\n";

}  // namespace

int cmdLint(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kLintHelp, stdout);
    return 0;
  }
  if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
    return fail("lint: expects GAME_DIR (zrv lint --help)");
  LintResult result = lintGame(args[0]);
  if (!result.fatal.empty()) return fail("lint: " + result.fatal);
  for (const LintFinding& f : result.findings) std::printf("%s\n", f.text().c_str());
  return result.findings.empty() ? 0 : 1;
}

}  // namespace zrv
