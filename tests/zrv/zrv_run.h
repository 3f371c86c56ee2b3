// Running the built zrv tool from tests, and the small file helpers its tests share.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace zorvel::test {

// Runs the zrv tool through the shell and gives back its exit status and both output streams as
// text. Each run writes its output to the same two files in the test's folder and reads them back
// before returning, so runs that share a folder must follow one another. The file helpers work on
// raw bytes.
struct ZrvRun {
  int status = -1;
  std::string out, err;
};

// A single quote closes the string, adds an escaped quote and opens it again: a'b becomes
// 'a'\''b'.
inline std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const fs::path& p, std::string_view data) {
  // Lets tests name files in folders that don't exist yet.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(data.data(), std::streamsize(data.size()));
}

inline ZrvRun runZrv(const TempDir& dir, const std::vector<std::string>& args) {
  std::string cmd = shellQuoted((binDir() / "zrv").string());
  for (const auto& a : args) cmd += " " + shellQuoted(a);
  cmd += " >" + shellQuoted((dir / "zrv.out").string()) + " 2>" +
         shellQuoted((dir / "zrv.err").string());
  ZrvRun r;
  const int raw = std::system(cmd.c_str());
  // Stays -1 when the command didn't exit normally, which no expected status matches.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(dir / "zrv.out");
  r.err = slurp(dir / "zrv.err");
  return r;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace zorvel::test
