// The examples of the authors' documentation are real: every block marked ```zrv-script [NAME] or
// ```zrv-def NAME in docs/SCRIPTING.md and docs/ASSETS.md becomes a script of one small game, which
// is built with the pictures and sounds the documents say the examples use and must lint clean.
// A finding is reported at the document line it comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "base/png_io.h"
#include "formats/bmp_picture.h"
#include "formats/wav_file.h"
#include "zrv/zrv_run.h"

namespace zorvel::test {
namespace {

struct Example {
  std::string document;  // "SCRIPTING.md"
  int firstLine = 0;     // the document line of the example's first line
  int lineCount = 0;
};

// One script of the game: the examples joined in document order.
struct ExampleScript {
  std::string text;
  std::vector<Example> parts;
};

using ExampleScripts = std::map<std::string, ExampleScript>;

// The marked blocks of a document, added to `scripts`. Unnamed script examples get names of
// their own, numbered across the documents by `unnamed`.
void collectExamples(const std::string& document, const std::string& text, ExampleScripts& scripts,
                     int& unnamed) {
  const std::vector<std::string> all = lines(text);
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string& fence = all[i];
    const bool script = fence.rfind("```zrv-script", 0) == 0;
    const bool definition = fence.rfind("```zrv-def", 0) == 0;
    if (!script && !definition) continue;
    std::string name =
        fence.substr(fence.find_first_of(' ') == std::string::npos ? fence.size()
                                                                   : fence.find_first_of(' ') + 1);
    ASSERT_FALSE(definition && name.empty())
        << document << ":" << i + 1 << ": a zrv-def example names its definition script";
    if (name.empty()) {
      ++unnamed;
      name = (unnamed < 10 ? "docex0" : "docex") + std::to_string(unnamed);
    }
    Example example{document, int(i) + 2, 0};
    ExampleScript& target = scripts[name];
    size_t j = i + 1;
    for (; j < all.size() && all[j].rfind("```", 0) != 0; ++j) target.text += all[j] + "\n";
    ASSERT_LT(j, all.size()) << document << ":" << i + 1 << ": the example is never closed";
    example.lineCount = int(j - i - 1);
    target.parts.push_back(example);
    i = j;
  }
}

ExampleScripts documentedExamples() {
  ExampleScripts scripts;
  int unnamed = 0;
  for (const char* document : {"SCRIPTING.md", "ASSETS.md"})
    collectExamples(document, slurp(sourceDir() / "docs" / document), scripts, unnamed);
  return scripts;
}

// "zr_data/NAME.txt:LINE: message" as the document line the example line came from.
std::string inDocument(const std::string& finding, const ExampleScripts& scripts) {
  const std::string prefix = "zr_data/";
  const size_t colon = finding.find(".txt:");
  if (finding.rfind(prefix, 0) != 0 || colon == std::string::npos) return finding;
  const auto it = scripts.find(finding.substr(prefix.size(), colon - prefix.size()));
  if (it == scripts.end()) return finding;
  int line = std::atoi(finding.c_str() + colon + 5);
  const std::string message = finding.substr(finding.find(':', colon + 5));
  for (const Example& e : it->second.parts) {
    if (line <= e.lineCount)
      return e.document + ":" + std::to_string(e.firstLine + line - 1) + message;
    line -= e.lineCount;
  }
  return finding;
}

std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string flatPng(int w, int h, Colour c = makeColour(90, 110, 160)) {
  Bitmap b(w, h);
  b.fill(c);
  return asString(encodePng(b));
}

std::string tone() {
  WavSound s;
  s.sampleRate = 22050;
  for (int i = 0; i < 2205; ++i) s.samples.push_back(int16_t(3000 * std::sin(i / 6.0)));
  return asString(writeWav(s));
}

// The pictures and sounds SCRIPTING.md and ASSETS.md say their examples use, and the system
// pictures at the sizes ASSETS.md gives for the examples' _config (a 730 × 176 window, a
// click-wait mark of eight 24 × 24 frames).
void writeAssets(const TempDir& dir, const fs::path& src) {
  const fs::path gra = src / "zr_gra";
  const struct {
    const char* name;
    int w, h;
  } system[] = {{"sys_tw1", 730, 176},    {"sys_sw", 420, 100},     {"sys_sw2", 420, 100},
                {"sys_sw_m1", 420, 64},   {"sys_sw_m1om", 420, 64}, {"sys_clickw", 192, 48},
                {"sys_qbtn", 80, 435},    {"sys_autobar", 48, 150}, {"sys_auto", 16, 6},
                {"sys_bl_bar", 128, 574}, {"sys_bl_cur", 22, 22},   {"sys_blVR", 62, 18},
                {"sys_blVR2", 62, 18},    {"sys_meter", 240, 1045}, {"ss_kaiso", 800, 600},
                {"ss_kaiso2", 800, 600},  {"ss_kaiso_p", 40, 92},   {"treelv0", 720, 1140},
                {"tree1a", 276, 76},      {"tree1b", 276, 76},      {"tree2a", 276, 76},
                {"tree2b", 276, 76},      {"CFG_KNOB", 48, 24}};
  for (const auto& p : system) spit(gra / (std::string(p.name) + ".png"), flatPng(p.w, p.h));
  // Scene pictures are checked by name only; small ones keep the build quick.
  for (const char* name :
       {"A01",      "A02",      "A03",  "B01", "B02", "B03",   "B04",    "B05",      "M01",
        "M02",      "M03",      "M04",  "M05", "O01", "PARTS", "STAR",   "SWEAT",    "LONG",
        "SNOW_000", "SNOW_001", "CG01", "G1N", "G1H", "PLATE", "DIGITS", "CFG_BASE", "CFG_LIT"})
    spit(gra / (std::string(name) + ".png"), flatPng(16, 16));
  for (int frame = 0; frame < 2; ++frame)
    spit(src / "zr_anim" / "OPENING" / (std::to_string(frame) + ".png"), flatPng(16, 16));
  for (const char* name : {"M01", "M02"})
    spit(src / "zr_bgm" / (std::string(name) + ".wav"), tone());
  for (const char* name : {"SE01", "SSE01", "SSE02", "SSE05", "SSE06", "SSE07", "SSE09"})
    spit(src / "zr_se0" / (std::string(name) + ".wav"), tone());
  spit(src / "zr_se2" / "SEL01.wav", tone());
  // Voices are Ogg Vorbis; oggenc is among the packages the project's tests need.
  spit(dir / "voice.wav", tone());
  fs::create_directories(src / "zr_ogg1");
  const std::string oggenc = "oggenc -Q -q 2 -o " +
                             shellQuoted((src / "zr_ogg1" / "VT01.ogg").string()) + " " +
                             shellQuoted((dir / "voice.wav").string());
  ASSERT_EQ(std::system(oggenc.c_str()), 0) << "oggenc could not make the example voice";
  spit(src / "loose" / "op.mpg", "a movie file the examples name");
  spit(src / "loose" / "panic.bmp", asString(encodeBmpPicture(Bitmap(800, 600))));
  spit(dir / "cursor.png", flatPng(16, 16));
  fs::create_directories(src / "loose" / "icon");
  for (const char* cursor : {"MSCUR02.ani", "MSCUR07.ani"}) {
    const ZrvRun made = runZrv(dir, {"cursor", "build", (src / "loose" / "icon" / cursor).string(),
                                     (dir / "cursor.png").string()});
    ASSERT_EQ(made.status, 0) << made.err;
  }
}

// Builds a game of `scripts` and the documented assets and lints it; the findings as document
// lines.
std::vector<std::string> lintExamples(const ExampleScripts& scripts) {
  TempDir dir;
  const fs::path src = dir / "src", game = dir / "game";
  for (const auto& [name, script] : scripts) spit(src / "zr_data" / (name + ".txt"), script.text);
  writeAssets(dir, src);
  const ZrvRun built = runZrv(dir, {"build", src.string(), game.string()});
  EXPECT_EQ(built.status, 0) << built.err;
  const ZrvRun linted = runZrv(dir, {"lint", game.string()});
  EXPECT_TRUE(linted.err.empty()) << linted.err;
  std::vector<std::string> findings;
  for (const std::string& line : lines(linted.out)) findings.push_back(inDocument(line, scripts));
  EXPECT_EQ(linted.status == 0, findings.empty()) << linted.out;
  return findings;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(DocumentedExamples, LintClean) {
  const ExampleScripts scripts = documentedExamples();
  ASSERT_FALSE(HasFatalFailure());
  // The examples play with the documented definition and title menu.
  ASSERT_TRUE(scripts.count("_config")) << "SCRIPTING.md has no zrv-def _config example";
  ASSERT_TRUE(scripts.count("main")) << "SCRIPTING.md has no zrv-script main example";
  const std::vector<std::string> findings = lintExamples(scripts);
  EXPECT_TRUE(findings.empty()) << joined(findings);
}

// The same harness over the examples plus one that is wrong, as a documentation slip would be:
// lint must see it and the finding must lead back to the example's line.
TEST(DocumentedExamples, AWrongExampleIsFoundAtItsDocumentLine) {
  ExampleScripts scripts = documentedExamples();
  ASSERT_FALSE(HasFatalFailure());
  const std::string wrong =
      "An example\n```zrv-script slip\n*bg A01 9\n*spr B09\n*go nowhere\n```\n";
  int unnamed = 100;
  collectExamples("SLIP.md", wrong, scripts, unnamed);
  const std::vector<std::string> findings = lintExamples(scripts);
  bool mask = false, label = false;
  for (const std::string& f : findings) {
    EXPECT_EQ(f.rfind("SLIP.md:", 0), 0u) << "a finding outside the wrong example: " << f;
    mask = mask || f.rfind("SLIP.md:4: ", 0) == 0;
    label = label || f.rfind("SLIP.md:5: error: go: no label \"nowhere\"", 0) == 0;
  }
  EXPECT_TRUE(mask) << joined(findings);
  EXPECT_TRUE(label) << joined(findings);
}

}  // namespace
}  // namespace zorvel::test
