// zrv picture: packed pictures to and from PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/png_io.h"
#include "commands.h"
#include "formats/packed_picture.h"
#include "formats/packed_picture_encoder.h"

namespace zrv {

using namespace zorvel;

namespace {

constexpr const char* kHelp =
    "usage: zrv picture encode IN.png OUT [--run|--no-run] [--delta|--no-delta]\n"
    "       zrv picture decode IN OUT.png\n"
    "encode  makes a packed picture of a PNG (any colour type; alpha is dropped).\n"
    "        Without options each of the run and delta stages is used when it makes the\n"
    "        file smaller; --run/--no-run and --delta/--no-delta decide it instead.\n"
    "decode  writes a packed picture (the whole file, or its start) as a 24-bit PNG.\n";

// Sets `choice` from a --NAME / --no-NAME pair; false when both are given.
bool stageOption(const std::string& arg, const std::string& name, StageChoice& choice,
                 bool& matched) {
  // Automatic doubles as the sign that the argument is neither spelling of this option: the
  // function then returns true with `matched` untouched, so the caller can try the next name.
  const StageChoice wanted = arg == "--" + name      ? StageChoice::On
                             : arg == "--no-" + name ? StageChoice::Off
                                                     : StageChoice::Automatic;
  if (wanted == StageChoice::Automatic) return true;
  matched = true;
  // Repeating the same spelling is harmless. With "--run --no-run" the first sets On, and the
  // second asks for Off, finds On and returns false.
  if (choice != StageChoice::Automatic && choice != wanted) return false;
  choice = wanted;
  return true;
}

// Every check comes before the write, so a failed read or a picture that is too large leaves OUT
// as it was.
int encode(const std::vector<std::string>& files, PackOptions options) {
  if (files.size() != 2) return fail("picture encode: expected IN.png and OUT (see --help)");
  const auto picture = readPng(files[0]);
  if (!picture) return fail("picture encode: cannot read '" + files[0] + "' as a PNG");
  const auto packed = encodePackedPicture(*picture, options);
  if (!packed) return fail("picture encode: '" + files[0] + "' is too large for a packed picture");
  if (!writeFileAtomic(files[1], *packed))
    return fail("picture encode: cannot write '" + files[1] + "'");
  return 0;
}

int decode(const std::vector<std::string>& files) {
  if (files.size() != 2) return fail("picture decode: expected IN and OUT.png (see --help)");
  const auto data = readFile(files[0]);
  if (!data) return fail("picture decode: cannot read '" + files[0] + "'");
  // Filled by the decoder and used only in the failure message.
  std::string why;
  const auto picture = decodePackedPicture(*data, &why);
  if (!picture) return fail("picture decode: '" + files[0] + "' is not a packed picture: " + why);
  if (!writePng(files[1], *picture)) return fail("picture decode: cannot write '" + files[1] + "'");
  return 0;
}

}  // namespace

int cmdPicture(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (args.empty()) return fail("picture: expected encode or decode (see --help)");
  const std::string& verb = args[0];
  // The verb is settled before the options are read, so everything below can take "not encode" to
  // mean decode.
  if (verb != "encode" && verb != "decode")
    return fail("picture: unknown subcommand '" + verb + "' (see --help)");
  PackOptions options;
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The length test guards `a[0]` against an empty argument and lets a lone "-" count as a file
    // name.
    if (a.size() < 2 || a[0] != '-') {
      files.push_back(a);
      continue;
    }
    bool matched = false;
    // Both names share one `matched` flag, so the argument is known if either call claims it. For
    // decode the left side of && is false, neither call runs, and every option ends as unknown
    // below.
    if (verb == "encode" && (!stageOption(a, "run", options.run, matched) ||
                             !stageOption(a, "delta", options.delta, matched)))
      return fail("picture encode: " + a + " contradicts an earlier option");
    if (!matched) return fail("picture " + verb + ": unknown option '" + a + "' (see --help)");
  }
  return verb == "encode" ? encode(files, options) : decode(files);
}

}  // namespace zrv
