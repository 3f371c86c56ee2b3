// What zrv build tells its author: the summary (as text, as JSON, or nothing with -q) and the
// error for a script that is not UTF-8.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/png_io.h"
#include "zrv/zrv_run.h"

namespace zorvel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class ZrvBuildReport : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path src() const { return dir / "src"; }
  fs::path out() const { return dir / "game"; }
  void SetUp() override {
    spit(src() / "zr_data/main.txt", ":start\n灯りが見える。\n\\\n");
    spit(src() / "zr_data/_config.txt", "TITLE:テスト\nEND\n");
    Bitmap picture(6, 4);
    picture.fill(makeColour(10, 20, 30));
    const Bytes png = encodePng(picture);
    spit(src() / "zr_gra/A01.png", std::string(png.begin(), png.end()));
    spit(src() / "loose/panic.bmp", "BM-not-checked");
  }
  ZrvRun build(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(src().string());
    args.push_back(out().string());
    return runZrv(dir, args);
  }
  std::string archiveJson(const std::string& name, int entries, bool written) const {
    return "{\"name\":\"" + name + "\",\"entries\":" + std::to_string(entries) +
           ",\"bytes\":" + std::to_string(fs::file_size(out() / name)) +
           ",\"written\":" + (written ? "true" : "false") + "}";
  }
};

TEST_F(ZrvBuildReport, JsonSummaryNamesEachArchiveAndTheTotals) {
  ZrvRun first = build({"--json"});
  ASSERT_EQ(first.status, 0) << first.err;
  const uint64_t total = fs::file_size(out() / "zr_data.zrv") +
                         fs::file_size(out() / "zr_gra.zrv") + fs::file_size(out() / "panic.bmp");
  EXPECT_THAT(first.out, StartsWith("{\"ok\":true,\"out\":\"" + out().string() + "\","));
  EXPECT_THAT(first.out, HasSubstr("\"archives\":[" + archiveJson("zr_data.zrv", 2, true) + "," +
                                   archiveJson("zr_gra.zrv", 1, true) +
                                   ",{\"name\":\"loose\",\"entries\":1,\"bytes\":14," +
                                   "\"written\":true}],"));
  EXPECT_THAT(first.out, HasSubstr("\"archivesWritten\":2,\"archivesUnchanged\":0,\"entries\":4,"
                                   "\"bytes\":" +
                                   std::to_string(total) + ",\"seconds\":"));
  EXPECT_THAT(first.out, HasSubstr("\"errors\":[]}"));
  EXPECT_EQ(lines(first.out).size(), 1u);

  // Nothing changed: the same archives are reported, none of them written.
  ZrvRun again = build({"--json"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr(archiveJson("zr_gra.zrv", 1, false)));
  EXPECT_THAT(again.out, HasSubstr("\"archivesWritten\":0,\"archivesUnchanged\":2,"));

  // A failed build still answers in JSON, with the errors the terminal gets.
  spit(src() / "zr_gra/A02.png", "not a picture");
  ZrvRun failed = build({"--json"});
  EXPECT_EQ(failed.status, 1);
  const std::string error = (src() / "zr_gra/A02.png").string() + ": not a PNG picture";
  EXPECT_THAT(failed.out, StartsWith("{\"ok\":false,"));
  EXPECT_THAT(failed.out, HasSubstr("\"errors\":[\"" + error + "\"]}"));
  EXPECT_EQ(failed.err, "zrv: build: " + error + "\n");
}

TEST_F(ZrvBuildReport, TextSummaryUnlessQuiet) {
  ZrvRun r = build({});
  ASSERT_EQ(r.status, 0) << r.err;
  // Not a terminal: no progress line on standard error.
  EXPECT_EQ(r.err, "");
  EXPECT_THAT(r.out,
              StartsWith(out().string() + ": 2 archives written, 1 loose file; 4 entries, "));
  EXPECT_EQ(lines(r.out).size(), 1u);

  for (const char* quiet : {"-q", "--quiet"}) {
    fs::remove_all(out());
    ZrvRun q = build({quiet});
    EXPECT_EQ(q.status, 0) << q.err;
    EXPECT_EQ(q.out, "") << quiet;
    EXPECT_EQ(q.err, "") << quiet;
    EXPECT_TRUE(fs::exists(out() / "zr_gra.zrv")) << quiet;
  }
  // Quiet keeps the errors.
  spit(src() / "zr_gra/A02.png", "not a picture");
  ZrvRun failed = build({"-q"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_THAT(failed.err, HasSubstr("A02.png: not a PNG picture"));
}

TEST_F(ZrvBuildReport, OnATerminalOneLineCountsTheFilesRewrittenInPlace) {
  if (std::system("command -v script >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "script (util-linux) is needed to give zrv a terminal";
  // `script` runs the build on a pseudo-terminal and keeps what it wrote there.
  const std::string build = shellQuoted((binDir() / "zrv").string()) + " build " +
                            shellQuoted(src().string()) + " " + shellQuoted(out().string());
  const std::string cmd = "script -qec " + shellQuoted(build) + " " +
                          shellQuoted((dir / "typescript").string()) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "typescript");
  const std::string screen = slurp(dir / "typescript");
  // Three source files become entries; each finished one rewrites the line, the last one says
  // 3/3, and the line is cleared before the summary.
  EXPECT_THAT(screen, HasSubstr("\r\033[K1/3 files  zr_"));
  EXPECT_THAT(screen, HasSubstr("\r\033[K3/3 files  zr_"));
  EXPECT_THAT(screen, HasSubstr("\r\033[K" + out().string() + ": 2 archives written"));
  EXPECT_EQ(screen.find("4/3"), std::string::npos);
}

TEST_F(ZrvBuildReport, ScriptNotInUtf8IsNamedWithTheWayToConvertIt) {
  // "灯り" in Shift-JIS on the second line; also a lone continuation byte, a cut sequence at the
  // end of the file and an encoded surrogate, none of which is UTF-8.
  const std::vector<std::pair<std::string, int>> cases = {
      {":start\n\x93\x94\x82\xe8\n\\\n", 2},
      {"ok\n\x80\n", 2},
      {"ok\nok\n\xe7\x81", 3},
      {"\xed\xa0\x80\n", 1},
  };
  for (const auto& [text, line] : cases) {
    spit(src() / "zr_data/scene.txt", text);
    ZrvRun r = build({});
    EXPECT_EQ(r.status, 1);
    const std::string file = (src() / "zr_data/scene.txt").string();
    EXPECT_EQ(r.err, "zrv: build: " + file + ":" + std::to_string(line) +
                         ": the file is not UTF-8 text; if it is Shift-JIS, convert it with "
                         "iconv -f CP932 -t UTF-8 " +
                         file + " > scene.utf8.txt and put that in its place\n")
        << line;
  }
}

}  // namespace
}  // namespace zorvel::test
