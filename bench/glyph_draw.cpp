// One full message page (3 rows of 40 characters, kana and kanji mixed) drawn with the glyph
// renderer onto an 800 × 600 layer: from a warm glyph cache against straight from the font with
// the cache off. Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/bitmap.h"
#include "base/sjis.h"
#include "bench_report.h"
#include "platform/freetype_glyph_source.h"
#include "text/glyph_renderer.h"

namespace zorvel {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kRows = 3;
constexpr int kColumns = 40;

// 120 characters of ordinary story text, split into characters.
std::vector<std::string> pageCharacters() {
  const std::string text = sjisFromUtf8Literal(
      "「今日はいい天気だね。どこかへ出かけようか？」彼女はそう言って、窓の外を見つめた。"
      "空は高く、雲ひとつない。遠くで鳥が鳴いている。僕は少し考えてから、うなずいた。"
      "駅前の喫茶店で待ち合わせることにして、それぞれ支度を始める。時計は十時を少し");
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < text.size() && out.size() < size_t(kRows * kColumns); i += 2)
    out.push_back(text.substr(i, 2));
  while (out.size() < size_t(kRows * kColumns)) out.push_back(out[out.size() % 40]);
  return out;
}

void drawPage(GlyphRenderer& r, Bitmap& layer, const std::vector<std::string>& page) {
  for (size_t i = 0; i < page.size(); ++i) {
    const int row = int(i) / kColumns, column = int(i) % kColumns;
    if (r.renderCharacter(page[i])) r.drawGlyph(layer, 20 + column * 19, 460 + row * 30);
  }
}

void pageBenchmark(benchmark::State& st, bool cached) {
  FreeTypeGlyphSource source(kFont);
  GlyphRenderer r(source);
  r.setFont(FontRequest{"", 19, false});
  r.setTextColour(8, 0);
  r.rebuildGlyphCache();
  r.setCacheEnabled(cached);
  const std::vector<std::string> page = pageCharacters();
  Bitmap layer(800, 600);
  layer.fill(makeColour(40, 50, 90));
  drawPage(r, layer, page);  // warms the cache with the page's kanji
  for (auto _ : st) {
    drawPage(r, layer, page);
    benchmark::DoNotOptimize(layer.data());
    benchmark::ClobberMemory();
  }
  st.counters["glyphs/s"] = benchmark::Counter(double(st.iterations()) * double(page.size()),
                                               benchmark::Counter::kIsRate);
  st.counters["cached"] = double(r.cache().size());
}

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  using namespace zorvel;
  if (!std::filesystem::exists(kFont)) {
    std::fprintf(stderr, "bench_glyph_draw: %s is missing\n", kFont);
    return 1;
  }
  benchmark::RegisterBenchmark("page/warm-cache",
                               [](benchmark::State& st) { pageBenchmark(st, true); });
  benchmark::RegisterBenchmark("page/no-cache",
                               [](benchmark::State& st) { pageBenchmark(st, false); });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  printRatioLine("glyph page no-cache / warm-cache",
                 reporter.ratio("page/no-cache", "page/warm-cache"), ">= 1");
  benchmark::Shutdown();
  return 0;
}
