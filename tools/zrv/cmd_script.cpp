// zrv script: script text (UTF-8, one line per line) to and from the stored form of a script
// (Shift-JIS lines ending in NUL, not negated: that is how a script archive entry reads once
// restored, and what "zrv pack --script --raw" takes).
#include <cstdio>
#include <string>

#include "base/files.h"
#include "commands.h"
#include "formats/script_text.h"
#include "script/script_store.h"

namespace zrv {

using namespace zorvel;

namespace {

constexpr const char* kScriptHelp =
    "usage: zrv script compile IN.txt OUT\n"
    "       zrv script decompile IN OUT.txt\n"
    "compile    UTF-8 text (LF or CRLF line ends) to the stored form: Shift-JIS, every line\n"
    "           ending in NUL. Fails, naming line and column, on a character that has no\n"
    "           Shift-JIS form, on a line of more than 2047 bytes and on a script of more\n"
    "           than 262144 bytes (the engine could not load it).\n"
    "decompile  the stored form back to UTF-8 text, one line per line; warns about lines that\n"
    "           would not compile back to the same bytes.\n";

// Borrows the string's memory without copying, so the view must not outlive `s` or a change to it.
ByteView asBytes(const std::string& s) {
  return ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

int cmdScript(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kScriptHelp, stdout);
    return 0;
  }
  // Exactly three arguments are taken, so the two file names can be read by position and there is
  // no option parsing.
  if (args.size() != 3 || (args[0] != "compile" && args[0] != "decompile"))
    return fail("script: expects compile IN.txt OUT or decompile IN OUT.txt (zrv script --help)");
  const std::string& in = args[1];
  const std::string& out = args[2];
  auto data = readFile(in);
  if (!data) return fail("script: cannot read '" + in + "'");

  if (args[0] == "compile") {
    // The view points into `data`, which has to stay alive until the compile call has returned.
    std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    CompiledScript compiled = compileScriptText(text);
    // A column of 0 means the error concerns the whole line and is left out: "a.txt:12: ..."
    // against "a.txt:12:5: ...".
    if (!compiled.ok)
      return fail("script: " + in + ":" + std::to_string(compiled.line) +
                  (compiled.column ? ":" + std::to_string(compiled.column) : "") + ": " +
                  compiled.error);
    // The limit applies to the stored bytes, not to the UTF-8 input, so it can only be tested
    // after compiling. A script of exactly kScriptBufferSize bytes passes.
    if (compiled.bytes.size() > kScriptBufferSize)
      return fail("script: " + in + " is " + std::to_string(compiled.bytes.size()) +
                  " bytes once compiled; a script buffer holds at most " +
                  std::to_string(kScriptBufferSize));
    if (!writeFileAtomic(out, compiled.bytes)) return fail("script: cannot write '" + out + "'");
    return 0;
  }
  DecompiledScript text = decompileScript(*data);
  // Lossy lines only give warnings: the text is still written and the exit status stays 0.
  for (size_t line : text.lossyLines)
    std::fprintf(stderr, "zrv: warning: %s line %zu does not convert back to the same bytes\n",
                 in.c_str(), line);
  if (!writeFileAtomic(out, asBytes(text.text))) return fail("script: cannot write '" + out + "'");
  return 0;
}

}  // namespace zrv
