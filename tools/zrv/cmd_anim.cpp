// zrv anim: animation containers from numbered frames, and what a container holds.
#include <charconv>
#include <cstdio>
#include <string>

#include "anim_build.h"
#include "base/files.h"
#include "commands.h"
#include "formats/animation_container.h"

namespace zrv {

namespace {

using namespace zorvel;

constexpr const char* kUsage =
    "usage: zrv anim build OUT FRAMES_DIR [--period MS] [--size WxH] [--sound FILE.wav "
    "[--stream]]\n"
    "                      [--partial]\n"
    "       zrv anim info ENTRY\n"
    "\n"
    "build  a container from the PNG and JPEG frames of FRAMES_DIR, in the order of the numbers\n"
    "       in their names. Every frame is a JPEG key frame; with --partial a frame that changed\n"
    "       in less than half of the picture keeps only its changed rectangle, and an unchanged\n"
    "       frame becomes a catch-up marker. --period: milliseconds per frame (default 33; 33 and\n"
    "       15 are exact thirds for animq). --size: the frames' size, checked (default: the first\n"
    "       frame's). --sound: a WAV played with the movie, once (or streamed with --stream, and\n"
    "       always when its WADY coding reaches 4,000,000 bytes).\n"
    "info   the header and one line per record (kind, x, y, data offset, data size).\n";

// The whole text has to be a decimal number: "33ms", " 33" and an empty value are refused, and so
// is one too large for int64_t.
bool parseNumber(const std::string& text, int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

int build(const Args& args) {
  // JPEG quality has no option here and stays at the struct's default.
  AnimBuildOptions options;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--period" || a == "--size" || a == "--sound") {
      if (i + 1 >= args.size()) return fail("anim build: " + a + " needs a value");
      // The value is taken as it stands, even when it starts with "--", and ++i keeps the loop
      // from reading it again as an argument.
      const std::string& v = args[++i];
      int64_t n = 0, h = 0;
      if (a == "--period") {
        if (!parseNumber(v, n) || n < 1 || n > 60000)
          return fail("anim build: --period is 1 to 60000 milliseconds");
        options.periodMs = uint32_t(n);
      } else if (a == "--size") {
        // "640x480" splits at index 3 into "640" and "480"; both are checked against 1 to 4096
        // before the casts to int.
        const size_t x = v.find_first_of("xX");
        if (x == std::string::npos || !parseNumber(v.substr(0, x), n) ||
            !parseNumber(v.substr(x + 1), h) || n < 1 || h < 1 || n > 4096 || h > 4096)
          return fail("anim build: --size is WxH");
        options.width = int(n);
        options.height = int(h);
      } else {
        options.sound = v;
      }
    } else if (a == "--stream") {
      options.streamSound = true;
    } else if (a == "--partial") {
      options.partial = true;
    } else if (a.starts_with("--")) {
      // A single dash does not make an option here, so "-out" counts as a path.
      return fail("anim build: unknown option " + a);
    } else {
      paths.push_back(a);
    }
  }
  // These two checks wait for the end of the loop because options and paths may come in any order,
  // so --stream can stand before --sound.
  if (paths.size() != 2) return fail("anim build: expects OUT FRAMES_DIR (zrv anim --help)");
  if (options.streamSound && options.sound.empty())
    return fail("anim build: --stream needs --sound");
  std::string error;
  auto container = buildAnimation(paths[1], options, error);
  if (!container) return fail("anim build: " + error);
  // The file is written once the whole container exists, so a failed build leaves OUT untouched.
  if (!writeFileAtomic(paths[0], *container)) return fail("anim build: cannot write " + paths[0]);
  return 0;
}

int info(const Args& args) {
  if (args.size() != 1) return fail("anim info: expects ENTRY (zrv anim --help)");
  auto bytes = readFile(args[0]);
  if (!bytes) return fail("anim info: cannot read " + args[0]);
  std::string error;
  auto c = readAnimationContainer(*bytes, &error);
  if (!c) return fail("anim info: " + args[0] + ": " + error);
  std::printf("records %zu\nperiod %u ms\nsize %ux%u\n", c->records.size(), c->periodMs, c->width,
              c->height);
  // The size of a streamed sound is measured through animationSoundData(), whereas a sound played
  // once has its size in soundField.
  if (!c->hasSound())
    std::printf("sound none\n");
  else if (c->streamedSound())
    std::printf("sound streamed from %u (%zu bytes)\n", c->soundOffset,
                animationSoundData(*bytes, *c).size());
  else
    std::printf("sound once, %u bytes at %u\n", c->soundField, c->soundOffset);
  static const char* kKinds[] = {"key", "partial", "catch-up"};
  for (size_t i = 0; i < c->records.size(); ++i) {
    const AnimationRecord& r = c->records[i];
    // The range is checked before the lookup, so a kind outside 0 to 2 prints as "unknown" instead
    // of reading past the three names.
    const char* kind = r.kind >= 0 && r.kind <= 2 ? kKinds[r.kind] : "unknown";
    std::printf("%zu %s %d %d %u %u\n", i, kind, r.x, r.y, r.offset, r.size);
  }
  return 0;
}

}  // namespace

int cmdAnim(const Args& args) {
  // Help that was asked for goes to stdout with exit code 0; a bare "zrv anim" gets the same text
  // on stderr with 1. Handling the empty case here also keeps begin() + 1 and args[0] below valid.
  if (args.empty() || wantsHelp(args)) {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 1 : 0;
  }
  const Args rest(args.begin() + 1, args.end());
  if (args[0] == "build") return build(rest);
  if (args[0] == "info") return info(rest);
  return fail("anim: unknown sub-command " + args[0] + " (build, info)");
}

}  // namespace zrv
