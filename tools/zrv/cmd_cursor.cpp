// zrv cursor: animated mouse cursors from PNG frames, for a game's icon/ folder.
#include <cstdio>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/files.h"
#include "base/png_io.h"
#include "commands.h"
#include "formats/animated_cursor.h"

namespace zrv {

using namespace zorvel;

namespace {

// Packs PNG files into one animated cursor: cmdCursor picks the subcommand, and build parses the
// options, decodes and checks each picture, and writes the result. One rate and one hot spot apply
// to all frames. Nothing is written until every frame has passed, so a bad PNG leaves an existing
// output file as it was.
constexpr const char* kHelp =
    "usage: zrv cursor build OUT.ani FRAME.png... [--rate JIFFIES] [--hotspot X,Y]\n"
    "build  writes an animated cursor whose frames are the PNGs in the order given (each at\n"
    "       most 256 x 256; fully transparent pixels are see-through), every frame shown for\n"
    "       JIFFIES sixtieths of a second (default 6), the hot spot at X,Y (default 0,0).\n"
    "       Games look for icon/MSCUR01.ani ... icon/MSCUR12.ani.\n";

// Accepts one to six decimal digits and nothing else, so signs and spaces are refused and the
// largest value, 999999, fits an int. On failure out keeps its old value.
bool readNumber(const std::string& text, int& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
    return false;
  out = leadingInt(text);
  return true;
}

int build(const Args& args) {
  std::vector<std::string> files;
  int rate = 6, hotX = 0, hotY = 0;
  // Starts at 1 because args[0] is the word "build".
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--rate" || a == "--hotspot") {
      if (i + 1 >= args.size()) return fail("cursor build: " + a + " needs a value");
      const std::string value = args[++i];
      if (a == "--rate") {
        if (!readNumber(value, rate) || rate < 1)
          return fail("cursor build: --rate wants a whole number of jiffies above 0");
      } else {
        // Splits at the first comma: "3,4" gives 3 and 4, while "3," and "3,4,5" fail because
        // readNumber refuses an empty text and "4,5".
        const size_t comma = value.find(',');
        if (comma == std::string::npos || !readNumber(value.substr(0, comma), hotX) ||
            !readNumber(value.substr(comma + 1), hotY))
          return fail("cursor build: --hotspot wants X,Y");
      }
    } else if (a.starts_with("--")) {
      return fail("cursor build: unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() < 2) return fail("cursor build: expected OUT.ani and at least one FRAME.png");
  AnimatedCursor cursor;
  for (size_t i = 1; i < files.size(); ++i) {
    const std::optional<Bytes> data = readFile(files[i]);
    // A file that cannot be read and one that does not decode both end as nullopt and share the
    // message below.
    std::optional<RgbaPicture> png = data ? decodePngRgba(*data) : std::nullopt;
    if (!png) return fail("cursor build: cannot read '" + files[i] + "' as a PNG");
    if (png->width > kMaxCursorSide || png->height > kMaxCursorSide)
      return fail("cursor build: '" + files[i] + "' is larger than 256 x 256");
    // Checked per frame because sizes may differ. Coordinates count from 0, so a frame 32 wide
    // allows X from 0 to 31.
    if (hotX >= png->width || hotY >= png->height)
      return fail("cursor build: the hot spot lies outside '" + files[i] + "'");
    cursor.frames.push_back({png->width, png->height, hotX, hotY, std::move(png->rgba)});
    // files[0] is the output, so picture i is frame i - 1, the one just added; each frame gets one
    // step.
    cursor.steps.push_back({int(i - 1), rate});
  }
  if (!writeFileAtomic(files[0], writeAnimatedCursor(cursor)))
    return fail("cursor build: cannot write '" + files[0] + "'");
  return 0;
}

}  // namespace

int cmdCursor(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!args.empty() && args[0] == "build") return build(args);
  return fail("cursor: expected build (see --help)");
}

}  // namespace zrv
