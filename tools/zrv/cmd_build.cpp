// zrv build: a game directory from the game's source tree.
#include <cstdio>
#include <string>

#include "base/files.h"
#include "base/log.h"
#include "commands.h"
#include "game_build.h"

namespace zrv {

namespace {

constexpr const char* kBuildHelp =
    "usage: zrv build [--archive NAME]... [--depfile FILE] [--stamp FILE] SRC_DIR... OUT_DIR\n"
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
    "--stamp FILE    write FILE (empty) after a successful build; the depfile's target\n";

}  // namespace

int cmdBuild(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kBuildHelp, stdout);
    return 0;
  }
  BuildOptions options;
  std::string depfile, stamp;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--archive" || a == "--depfile" || a == "--stamp") {
      if (i + 1 == args.size()) return fail("build: " + a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--archive")
        options.only.insert(value);
      else if (a == "--depfile")
        depfile = value;
      else
        stamp = value;
    } else if (a.size() > 1 && a[0] == '-') {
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
  BuildResult result = buildGame(options);
  for (const std::string& e : result.errors) std::fprintf(stderr, "zrv: build: %s\n", e.c_str());
  if (!result.ok()) return 1;

  if (!depfile.empty()) {
    const fs::path target = !stamp.empty()              ? fs::path(stamp)
                            : !result.written.empty()   ? result.written.front()
                            : !result.unchanged.empty() ? result.unchanged.front()
                                                        : options.out;
    const std::string text = depfileText(target, result.inputs);
    if (!zorvel::writeFileAtomic(
            depfile, zorvel::ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
      return fail("build: cannot write the depfile " + depfile);
  }
  if (!stamp.empty() && !zorvel::writeFileAtomic(stamp, {}))
    return fail("build: cannot write the stamp " + stamp);
  return 0;
}

}  // namespace zrv
