// zrv wady: WAV ⇄ WADY for game authors (effects use the block coding, music and animation
// sounds the byte coding).
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "base/files.h"
#include "commands.h"
#include "formats/wady.h"
#include "formats/wady_encoder.h"
#include "formats/wav_file.h"

namespace zrv {

namespace {

using namespace zorvel;

constexpr const char* kUsage =
    "usage: zrv wady encode --block|--byte IN.wav OUT [--scale N] [--loop-start FRAME]\n"
    "       zrv wady decode [--block|--byte] IN OUT.wav\n"
    "\n"
    "encode  16-bit PCM WAV (mono or stereo) to WADY. --block: the coding of sound effects;\n"
    "        --byte: the coding of music and animation sounds, with --scale N (1-255; searched\n"
    "        for the least error when not given) and --loop-start FRAME, where streamed music\n"
    "        goes on after its end (default 0).\n"
    "decode  WADY to a WAV in the file's PCM format. The engine knows the coding from where a\n"
    "        file comes from; here --block or --byte names it, and without either it is taken\n"
    "        from the header (byte-coding fields set: byte coding; all zero: block coding).\n";

// Accepts decimal digits only and needs the whole text consumed: "12x" stops at the x and fails,
// as do an empty string, "-1" and 4294967296, which is one above the 32-bit range.
bool parseNumber(const std::string& text, uint32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

int encode(const Args& args) {
  // The optionals tell "not given" from a given value, so an explicit "--loop-start 0" still
  // counts as a byte-coding option in the check after the loop.
  std::optional<bool> block;
  std::optional<int> scale;
  std::optional<uint32_t> loopStart;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--block" || a == "--byte") {
      if (block && *block != (a == "--block"))
        return fail("wady encode: give --block or --byte, not both");
      block = a == "--block";
    } else if (a == "--scale" || a == "--loop-start") {
      uint32_t value = 0;
      // The bounds test comes first, so an option at the very end of the line is reported rather
      // than read past.
      if (i + 1 >= args.size() || !parseNumber(args[i + 1], value))
        return fail("wady encode: " + a + " needs a number");
      // Steps over the value, which would otherwise be taken for a file name in the next round.
      ++i;
      if (a == "--scale") {
        // Tested while still unsigned, so the conversion to int below cannot change the value.
        if (value < 1 || value > 255) return fail("wady encode: --scale must be 1 to 255");
        scale = int(value);
      } else {
        loopStart = value;
      }
    } else if (a.starts_with("--")) {
      return fail("wady encode: unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (!block) return fail("wady encode: say which coding: --block or --byte");
  if (files.size() != 2) return fail("wady encode: needs IN.wav and OUT");
  // Waits until all arguments are read because options may come in any order, such as --scale
  // before --block.
  if (*block && (scale || loopStart))
    return fail("wady encode: --scale and --loop-start belong to the byte coding (--byte)");

  auto bytes = readFile(files[0]);
  if (!bytes) return fail("wady encode: cannot read " + files[0]);
  auto wav = readWav(*bytes);
  if (!wav.sound) return fail("wady encode: " + files[0] + ": " + wav.error);
  const WavSound& s = *wav.sound;
  // Frames count from 0: in a sound of 1000 frames 999 is the last start accepted and 1000 is
  // refused. A sound without frames takes no loop start at all.
  if (loopStart && *loopStart >= s.frames())
    return fail("wady encode: --loop-start " + std::to_string(*loopStart) +
                " is not below the sound's " + std::to_string(s.frames()) + " frames");
  // An empty `scale` or `loopStart` is handed on as it is, which leaves the choice to the encoder.
  auto out = *block ? encodeWadyBlock(s.samples, s.channels, s.sampleRate)
                    : encodeWadyByte(s.samples, s.channels, s.sampleRate, scale, loopStart);
  if (!out) return fail("wady encode: the sound is too long for a WADY file");
  if (!writeFileAtomic(files[1], *out)) return fail("wady encode: cannot write " + files[1]);
  return 0;
}

int decode(const Args& args) {
  std::optional<bool> block;
  std::vector<std::string> files;
  for (const auto& a : args) {
    if (a == "--block" || a == "--byte") {
      if (block && *block != (a == "--block"))
        return fail("wady decode: give --block or --byte, not both");
      block = a == "--block";
    } else if (a.starts_with("--")) {
      return fail("wady decode: unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return fail("wady decode: needs IN and OUT.wav");
  auto bytes = readFile(files[0]);
  if (!bytes) return fail("wady decode: cannot read " + files[0]);
  auto header = parseWadyHeader(*bytes);
  if (!header) return fail("wady decode: " + files[0] + " is not a WADY file");
  // One nonzero field among the three is enough to choose the byte coding. A choice made on the
  // command line is kept whatever the header holds.
  if (!block) block = header->scale == 0 && header->channels == 0 && header->sampleRate == 0;

  auto decoded = *block ? decodeWadyBlock(*bytes) : decodeWadyByte(*bytes);
  if (!decoded)
    return fail("wady decode: " + files[0] + ": channel count " +
                std::to_string(*block ? header->format.channels : header->channels) +
                " is not 1 or 2 (" + (*block ? "block" : "byte") + " coding)");
  // A short file is still converted: the warning goes to standard error and the exit status stays
  // 0.
  if (!decoded->complete)
    std::fprintf(stderr, "zrv: wady decode: %s: the data ends early; the rest is %s\n",
                 files[0].c_str(), *block ? "silent" : "cut");

  // The WAV takes the format the device would be given; a byte-coded file with no usable
  // format falls back to its own channel count and rate.
  WavSound s;
  if (header->format.usable()) {
    s.channels = header->format.channels;
    s.sampleRate = header->format.samplesPerSecond;
  } else if (!*block && header->sampleRate != 0) {
    s.channels = header->channels;
    s.sampleRate = header->sampleRate;
  } else {
    return fail("wady decode: " + files[0] + " has no usable PCM format");
  }
  s.samples = pcmToSamples(decoded->pcm);
  // Cuts a last frame that lacks a channel: 7 stereo samples become 7 / 2 * 2 = 6. The division
  // has to come first for the rounding down to happen.
  s.samples.resize(s.samples.size() / size_t(s.channels) * size_t(s.channels));
  if (!writeFileAtomic(files[1], writeWav(s))) return fail("wady decode: cannot write " + files[1]);
  return 0;
}

}  // namespace

int cmdWady(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A bare "zrv wady" counts as a mistake, so the usage goes to standard error with status 1,
  // while a request for help prints it to standard output with status 0.
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  // Drops the subcommand, so both functions can read their arguments from index 0.
  const Args rest(args.begin() + 1, args.end());
  if (args[0] == "encode") return encode(rest);
  if (args[0] == "decode") return decode(rest);
  return fail("wady: unknown subcommand '" + args[0] + "' (encode or decode)");
}

}  // namespace zrv
