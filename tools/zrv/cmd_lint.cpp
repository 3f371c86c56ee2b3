// zrv lint: script checks of a built game, one line per finding.
#include <cstdio>

#include "commands.h"
#include "game_lint.h"

namespace zrv {

namespace {

// Runs lintGame on one game directory, prints its findings to standard output in the order they
// come, and turns their levels into an exit status. A fatal result is reported through fail in
// place of any findings.
constexpr const char* kLintHelp =
    "usage: zrv lint [--werror] GAME_DIR\n"
    "Checks the game in GAME_DIR and prints one line per finding, FILE:LINE: LEVEL: message,\n"
    "FILE being the script's source file (zr_data/NAME.txt) and LEVEL one of:\n"
    "  error    what the player will meet as a fault: unknown commands (with the nearest\n"
    "           known one); go, call, chain and if jumps to labels or scripts that do not\n"
    "           exist; pictures, sounds, music tracks (M01…), movies and effects that the game\n"
    "           does not hold (with the nearest name it holds); sprites without their mask\n"
    "           (B01 needs M01, unless TACHI_TYPE:1); lines longer than 2047 bytes;\n"
    "           choice texts too long to be offered; definition-script lines that stop a\n"
    "           reader (\"_config\" integers, effects, viewers, credits scripts, endroll)\n"
    "  warning  what will look wrong: text past the message window's rows (MOJI_MAX_X bytes a\n"
    "           row, MOJI_MAX_Y rows) or those of the full-screen layout; system pictures\n"
    "           that the scripts need (sys_tw1, sys_clickw, sys_qbtn for text, sys_sw and\n"
    "           sys_sw2 for choices, sys_sw_m1 and sys_sw_m1om in full-screen mode, sys_meter,\n"
    "           ss_kaiso) and the configuration pictures; definition-script lines a reader\n"
    "           passes over (unknown \"_config\" keys, click maps, recollection, seltree, sroll)\n"
    "  note     what may be meant: labels nothing jumps to, V and F variables read but never set\n"
    "Exit status: 1 when there is an error (or, with --werror, a warning), 0 otherwise.\n";

}  // namespace

int cmdLint(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kLintHelp, stdout);
    return 0;
  }
  bool werror = false;
  std::vector<std::string> rest;
  // Arguments other than --werror are all collected, mistyped options included; the check after
  // the loop sorts them out.
  for (const std::string& a : args) {
    if (a == "--werror")
      werror = true;
    else
      rest.push_back(a);
  }
  // Exactly one argument must remain, and it may not look like an option: "--weror" alone is
  // refused here, and "--weror game" fails on the count. A lone "-" passes as a directory name.
  if (rest.size() != 1 || (rest[0].size() > 1 && rest[0][0] == '-'))
    return fail("lint: expects [--werror] GAME_DIR (zrv lint --help)");
  LintResult result = lintGame(rest[0]);
  if (!result.fatal.empty()) return fail("lint: " + result.fatal);
  for (const LintFinding& f : result.findings) std::printf("%s\n", f.text().c_str());
  const int errors = result.count(LintLevel::Error);
  const int warnings = result.count(LintLevel::Warning);
  // The conditional applies to the whole "or" expression. With no errors and two warnings the
  // status is 0, or 1 under --werror; notes never change it.
  return errors > 0 || (werror && warnings > 0) ? 1 : 0;
}

}  // namespace zrv
