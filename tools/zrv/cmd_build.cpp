// zrv build: a game directory from the game's source tree.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/files.h"
#include "base/log.h"
#include "commands.h"
#include "game_build.h"

namespace zrv {

namespace {

// Turns a command line into BuildOptions, hands them to buildGame and reports the BuildResult that
// comes back. Errors go to standard error in every mode, while the summary on standard output is a
// text line, one JSON object or, with quiet alone, nothing. Both summaries take their sums from
// totalsOf, so their figures agree. The depfile and then the stamp are written last, and only
// after a build without errors, so that a build tool relying on them does not take a failed run
// for a finished one.
constexpr const char* kBuildHelp =
    "usage: zrv build [-q] [--json] [--archive NAME]... [--depfile FILE] [--stamp FILE]\n"
    "                 SRC_DIR... OUT_DIR\n"
    "Builds the game directory OUT_DIR from source trees that hold one folder per archive:\n"
    "  zr_data/ zr_data2/       UTF-8 scripts and definition scripts, NAME.txt -> entry NAME\n"
    "  zr_gra/ zr_gra2/ zr_gra3/  PNG pictures, stored as packed pictures\n"
    "  zr_gjp/                  JPEG pictures, stored as they are\n"
    "  zr_anim/ zr_anim2/       animations: a container stored as it is, or a folder NAME/ of\n"
    "                           numbered PNG or JPEG frames built into entry NAME, with an\n"
    "                           optional anim.ini (period=MS, size=WxH, sound=FILE.wav,\n"
    "                           stream=1, partial=1; see zrv anim --help)\n"
    "  zr_se0/ zr_se1/ zr_se2/  WAV effects, WADY block coding (zr_se2 loops its effects)\n"
    "  zr_bgm/                  WAV music, WADY byte coding; NAME.loop holds the frame where\n"
    "                           the music goes on after its end (default: its start)\n"
    "  zr_ogg1/ … zr_ogg3/ zr_ogm/  Ogg Vorbis voices and music, stored as they are\n"
    "  zr_wav1/ … zr_wav5/      WAV voices, stored as they are\n"
    "  loose/                   copied into OUT_DIR as it is (panic.bmp, icon/, movies)\n"
    "Entry names are the file names without their extension. Several SRC_DIRs are merged\n"
    "folder by folder; other folders (tools, notes) are left alone. An archive or file whose\n"
    "bytes did not change is not written again. Every error names its source file (and line).\n"
    "--archive NAME  build only this archive (its folder name, e.g. zr_gra) or \"loose\";\n"
    "                may be repeated\n"
    "--depfile FILE  write the files and folders read as a Makefile dependency line\n"
    "--stamp FILE    write FILE (empty) after a successful build; the depfile's target\n"
    "-q, --quiet     print nothing but errors\n"
    "--json          print the summary as one JSON object on standard output: ok, out,\n"
    "                archives [{name, entries, bytes, written}], archivesWritten,\n"
    "                archivesUnchanged, entries, bytes, seconds, errors\n"
    "On a terminal a line shows the files done of the total and the archive being made.\n";

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // Where char is signed, a UTF-8 byte such as 0xE3 would be negative, pass the test below 0x20
    // and index kDigits out of range; the cast prevents that.
    const auto u = uint8_t(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char kDigits[] = "0123456789abcdef";
      out += "\\u00";
      out += kDigits[u >> 4];
      out += kDigits[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

struct Totals {
  size_t written = 0, unchanged = 0, entries = 0;
  uint64_t bytes = 0;
};

// Only names ending in .zrv count as archives written or unchanged. Entries and bytes are summed
// over all built items, so the loose files are part of those two sums without counting as an
// archive.
Totals totalsOf(const BuildResult& result) {
  Totals t;
  for (const BuiltFile& f : result.built) {
    if (f.name.ends_with(".zrv")) ++(f.written ? t.written : t.unchanged);
    t.entries += f.entries;
    t.bytes += f.bytes;
  }
  return t;
}

// Also used for a failed build: ok is then false and errors lists the messages, beside whatever
// was built. The text is put together by hand, so any new string value must go through jsonString.
std::string jsonSummary(const BuildResult& result, const fs::path& out, double seconds) {
  const Totals t = totalsOf(result);
  std::string json = "{\"ok\":" + std::string(result.ok() ? "true" : "false") +
                     ",\"out\":" + jsonString(out.string()) + ",\"archives\":[";
  // The comma goes before each element but the first, so an empty list gives [] and no comma
  // trails.
  for (size_t i = 0; i < result.built.size(); ++i) {
    const BuiltFile& f = result.built[i];
    json += std::string(i ? "," : "") + "{\"name\":" + jsonString(f.name) +
            ",\"entries\":" + std::to_string(f.entries) + ",\"bytes\":" + std::to_string(f.bytes) +
            ",\"written\":" + (f.written ? "true" : "false") + "}";
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", seconds);
  json += "],\"archivesWritten\":" + std::to_string(t.written) +
          ",\"archivesUnchanged\":" + std::to_string(t.unchanged) +
          ",\"entries\":" + std::to_string(t.entries) + ",\"bytes\":" + std::to_string(t.bytes) +
          ",\"seconds\":" + time + ",\"errors\":[";
  for (size_t i = 0; i < result.errors.size(); ++i)
    json += std::string(i ? "," : "") + jsonString(result.errors[i]);
  return json + "]}";
}

// "OUT: 2 archives written, 1 unchanged, 4 loose files; 45 entries, 1.2 MB in 0.8 s".
std::string textSummary(const BuildResult& result, const fs::path& out, double seconds) {
  const Totals t = totalsOf(result);
  const auto count = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text = out.string() + ": " + count(t.written, "archive", "archives") + " written";
  if (t.unchanged) text += ", " + std::to_string(t.unchanged) + " unchanged";
  for (const BuiltFile& f : result.built)
    if (f.name == kLooseFolder) text += ", " + count(f.entries, "loose file", "loose files");
  // Units step at 1024: 1536 bytes print as "1.5 KB" and 1300000 bytes as "1.2 MB", while 1023
  // still prints as plain bytes.
  char size[64];
  if (t.bytes >= 1024 * 1024)
    std::snprintf(size, sizeof size, "%.1f MB", double(t.bytes) / (1024 * 1024));
  else if (t.bytes >= 1024)
    std::snprintf(size, sizeof size, "%.1f KB", double(t.bytes) / 1024);
  else
    std::snprintf(size, sizeof size, "%llu bytes", static_cast<unsigned long long>(t.bytes));
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  return text + "; " + count(t.entries, "entry", "entries") + ", " + size + " in " + time;
}

}  // namespace

// Options and paths may be mixed in any order; the paths keep their order, and the last one is the
// output directory. Returns 0 on success and 1 when the build reports errors; usage and write
// failures return what fail gives.
int cmdBuild(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kBuildHelp, stdout);
    return 0;
  }
  BuildOptions options;
  std::string depfile, stamp;
  std::vector<std::string> paths;
  bool quiet = false, json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-q" || a == "--quiet") {
      quiet = true;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--archive" || a == "--depfile" || a == "--stamp") {
      if (i + 1 == args.size()) return fail("build: " + a + " needs a value");
      // Stepping i here keeps the loop from reading the value as an option or path. The name a
      // still refers to the option itself, so the comparisons below hold.
      const std::string& value = args[++i];
      if (a == "--archive")
        options.only.insert(value);
      else if (a == "--depfile")
        depfile = value;
      else
        stamp = value;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is not caught here and counts as a path.
      return fail("build: unknown option '" + a + "'");
    } else {
      paths.push_back(a);
    }
  }
  if (paths.size() < 2) return fail("build: expects SRC_DIR... OUT_DIR (zrv build --help)");
  options.out = paths.back();
  paths.pop_back();
  options.sources.assign(paths.begin(), paths.end());

  // The decoders that check pictures and sounds log what they refuse; the build names the file
  // itself.
  zorvel::setLogLevel(zorvel::LogLevel::Error);
  // The progress line is rewritten in place, so it is only for a person watching a terminal.
  const bool showProgress = !quiet && isatty(STDERR_FILENO);
  // The callback sets this by reference, so the line is erased later only if one was really drawn.
  // Both locals outlive the buildGame call that runs the callback.
  bool progressShown = false;
  if (showProgress)
    options.progress = [&](size_t done, size_t total, const std::string& archive) {
      // The carriage return goes back to column one and ESC [K clears to the end of the line, so a
      // shorter archive name leaves no remains of a longer one.
      std::fprintf(stderr, "\r\033[K%zu/%zu files  %s", done, total, archive.c_str());
      std::fflush(stderr);
      progressShown = true;
    };
  // A steady clock, so that setting the system time during a build cannot distort the seconds
  // shown.
  const auto start = std::chrono::steady_clock::now();
  BuildResult result = buildGame(options);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Clears the progress line before errors or the summary are printed, or they would start behind
  // its text.
  if (progressShown) std::fputs("\r\033[K", stderr);
  for (const std::string& e : result.errors) std::fprintf(stderr, "zrv: build: %s\n", e.c_str());
  // Printed before the check for failure, so a caller that asked for JSON gets its object for a
  // failed build too.
  if (json) std::printf("%s\n", jsonSummary(result, options.out, seconds).c_str());
  if (!result.ok()) return 1;
  if (!json && !quiet) std::printf("%s\n", textSummary(result, options.out, seconds).c_str());

  if (!depfile.empty()) {
    // The stamp is the preferred target because its name is fixed. Without one the target is the
    // first file written, else the first left unchanged, else the output directory, so it can
    // differ between runs.
    const fs::path target = !stamp.empty()              ? fs::path(stamp)
                            : !result.written.empty()   ? result.written.front()
                            : !result.unchanged.empty() ? result.unchanged.front()
                                                        : options.out;
    const std::string text = depfileText(target, result.inputs);
    if (!zorvel::writeFileAtomic(
            depfile, zorvel::ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
      return fail("build: cannot write the depfile " + depfile);
  }
  // Comes after the depfile: if that cannot be written, the function has already returned and the
  // stamp is left untouched.
  if (!stamp.empty() && !zorvel::writeFileAtomic(stamp, {}))
    return fail("build: cannot write the stamp " + stamp);
  return 0;
}

}  // namespace zrv
