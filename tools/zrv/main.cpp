// zrv: the authoring and modding tool for games of the engine.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "commands.h"

namespace zrv {

// Gives back 1 so that a caller can print the message and end with a failing exit status in one
// step, as main does with `return zrv::fail(...)`.
int fail(const std::string& message) {
  std::fprintf(stderr, "zrv: %s\n", message.c_str());
  return 1;
}

// Looks at every argument, not just the first, so `-h` counts even after file names; a file called
// exactly `-h` would count too.
bool wantsHelp(const Args& args) {
  for (auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

namespace {

// One row ties the word typed on the command line to its handler, whose return value becomes the
// exit status of the process.
struct Command {
  std::string_view name;
  int (*run)(const Args&);
  std::string_view summary;
};

// Both the dispatch in main and the help text read this table, so a new row is enough to make a
// command callable and listed.
constexpr Command kCommands[] = {
    {"list", cmdList,
     "list ARCHIVE                      one line per entry: index, name, offset, size"},
    {"extract", cmdExtract, "extract [--convert] ARCHIVE DIR [NAME...]  write entries as files"},
    {"pack", cmdPack,
     "pack --script|--media [--width W] [--raw] OUT.zrv FILE...  build an archive"},
    {"script", cmdScript, "script compile IN.txt OUT | decompile IN OUT.txt"},
    {"picture", cmdPicture, "picture encode IN.png OUT | decode IN OUT.png"},
    {"wady", cmdWady, "wady encode --block|--byte IN.wav OUT | decode --block|--byte IN OUT.wav"},
    {"anim", cmdAnim, "anim build OUT FRAMES_DIR [options] | info ENTRY"},
    {"cursor", cmdCursor, "cursor build OUT.ani FRAME.png... [--rate J] [--hotspot X,Y]"},
    {"build", cmdBuild, "build SRC_DIR OUT_DIR               a whole game from its source tree"},
    {"lint", cmdLint, "lint GAME_DIR                      script checks for game authors"},
    {"new", cmdNew, "new [--title TEXT] DIR             a small playable game to start from"},
};

// The summaries are string views, which carry a length and promise no closing zero, hence `%.*s`
// with the size cast to the int that printf expects.
void usage(FILE* out) {
  std::fprintf(out,
               "usage: zrv COMMAND [ARGS...]   (zrv COMMAND --help for details)\n\ncommands:\n");
  for (auto& c : kCommands) std::fprintf(out, "  %.*s\n", int(c.summary.size()), c.summary.data());
}

}  // namespace
}  // namespace zrv

int main(int argc, char** argv) {
  if (argc < 2) {
    zrv::usage(stderr);
    return 1;
  }
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    zrv::usage(stdout);
    return 0;
  }
  // The argc check above makes `argv + 2` valid here; with the command name alone the range is
  // empty.
  zrv::Args args(argv + 2, argv + argc);
  for (auto& c : zrv::kCommands) {
    if (c.name == name) {
      try {
        return c.run(args);
      } catch (const std::exception& e) {
        return zrv::fail(std::string(name) + ": " + e.what());
      }
    }
  }
  return zrv::fail("unknown command '" + std::string(name) + "' (zrv --help lists them)");
}
