/*
 * Turns the argument list into options in one pass from left to right, stopping with an error text
 * at the first argument it cannot accept. An option that needs a value consumes the argument after
 * it, and a plain argument is the game directory. Repeating an option overwrites its earlier
 * value, while a second directory is an error. Options read before an error stay in the result, so
 * callers must look at the error text first.
 */
#include "host/command_line.h"

#include <charconv>
#include <string>

namespace zorvel {
namespace {

// The whole string has to be a number. `from_chars` stops at the first character it cannot use, so
// "12x" fails on the end pointer, while "" and "+5" fail on the error code.
bool toNumber(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult res;
  CommandLine& o = res.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advancing `i` here keeps the loop from reading the value as an option. The value is not
    // inspected: "--save-dir --headless" names a directory "--headless".
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        res.error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.showHelp = true;
    } else if (a == "--version") {
      o.showVersion = true;
    } else if (a == "--fullscreen") {
      o.fullScreen = true;
    } else if (a == "--window") {
      o.fullScreen = false;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--software") {
      o.software = true;
    } else if (a == "--scale") {
      auto v = value("a number");
      long long n = 0;
      if (!v) return res;
      if (!toNumber(*v, n) || n < 1 || n > kMaxWindowScale) {
        res.error = "--scale needs a whole number from 1 to " + std::to_string(kMaxWindowScale);
        return res;
      }
      o.scale = int(n);
    } else if (a == "--config-dir") {
      auto v = value("a directory");
      if (!v) return res;
      o.configDir = *v;
    } else if (a == "--save-dir") {
      auto v = value("a directory");
      if (!v) return res;
      o.saveDir = *v;
    } else if (a == "--log") {
      auto v = value("a level");
      if (!v) return res;
      if (!parseLogLevel(*v, o.logLevel)) {
        res.error = "--log takes error, warn, info or debug";
        return res;
      }
    } else if (a == "--events") {
      auto v = value("a file");
      if (!v) return res;
      o.eventsFile = *v;
    } else if (a == "--until") {
      auto v = value("a time in milliseconds");
      long long n = 0;
      if (!v) return res;
      // The range is checked while the number is still wide, since the cast below would turn
      // 4294967296 into 0.
      if (!toNumber(*v, n) || n < 0 || n > 0xFFFFFFFFLL) {
        res.error = "--until needs a time in milliseconds";
        return res;
      }
      o.until = uint32_t(n);
    } else if (a == "--font") {
      auto v = value("a font file");
      if (!v) return res;
      o.fontFile = *v;
    } else if (!a.empty() && a[0] == '-') {
      // This test follows the known options, so a lone "-" is refused too. An empty argument
      // passes it and counts as the game directory.
      res.error = "unknown option " + a;
      return res;
    } else if (o.gameDirGiven) {
      res.error = "only one game directory can be given";
      return res;
    } else {
      o.gameDir = a;
      o.gameDirGiven = true;
    }
  }
  // This amounts to --until with neither --headless nor --events. It waits for the end of the loop
  // because either may come after --until.
  if ((o.eventsFile || o.until) && !o.headless && !o.eventsFile) {
    res.error = "--until needs --headless or --events";
  }
  return res;
}

// The scale range is written out in this text, so a change to `kMaxWindowScale` must be repeated
// here.
std::string commandLineHelp() {
  return "usage: zorvel [options] [GAME_DIR]\n"
         "Plays the game whose archives (zr_data.zrv, ...) lie in GAME_DIR (default: the\n"
         "current directory, or the installed demo when it holds no game).\n\n"
         "  --fullscreen, --window   display choice, kept as the SMode setting\n"
         "  --scale N                window size as a multiple of 800 x 624 (1 to 16)\n"
         "  --software               draw without the GPU (the default where it has none)\n"
         "  --config-dir DIR         where settings.ini is kept\n"
         "  --save-dir DIR           where saves and system data are kept\n"
         "  --log LEVEL              error, warn (default), info or debug\n"
         "  --headless               no display or sound card; virtual clock\n"
         "  --events FILE            scripted input (MS VERB ARGS... per line)\n"
         "  --until MS               stop at this virtual time (headless)\n"
         "  --font FILE              use this font file for every face\n"
         "  --version, --help\n";
}

}  // namespace zorvel
