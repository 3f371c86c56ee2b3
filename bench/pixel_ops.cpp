// The pixel routines on 800 × 600 layers: the vector paths side by side with the scalar reference,
// and the masked routines also against a plain per-byte loop of the formula (no 8-byte groups, no
// all-zero shortcut). Prints a table of ratios at the end.
#include "graphics/pixel_ops.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zorvel {
namespace {

constexpr int kW = 800, kH = 600;

// Layers shared by every benchmark, made once.
struct Scene {
  Bitmap first{kW, kH}, second{kW, kH}, out{kW, kH};
  Bitmap spriteMask{kW, kH};  // a soft-edged opaque ellipse in a transparent frame, like a sprite
  Bitmap opaqueMask{kW, kH};
  Bitmap rule{kW, kH};  // grey levels everywhere, like the star transition's mask
  Bitmap halfSplit{2 * kW, kH}, topBottom{kW, 2 * kH};

  Scene() {
    std::mt19937 rng(42);
    for (Bitmap* b : {&first, &second, &out, &halfSplit, &topBottom})
      for (auto& v : b->bytes()) v = uint8_t(rng());
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const double dx = (x - 400) / 220.0, dy = (y - 330) / 260.0, d = dx * dx + dy * dy;
        const int m = d < 0.9 ? 255 : d < 1.0 ? int((1.0 - d) * 2550) : 0;
        spriteMask.setPixel(x, y, makeColour(uint8_t(m), uint8_t(m), uint8_t(m)));
      }
    }
    opaqueMask.fill(makeColour(255, 255, 255));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t g = uint8_t((x + y) / 6);
        rule.setPixel(x, y, makeColour(g, g, g));
      }
    for (int y = 0; y < kH; ++y) {
      std::copy(spriteMask.row(y), spriteMask.row(y) + 3 * kW, halfSplit.row(y) + 3 * kW);
      std::copy(spriteMask.row(y), spriteMask.row(y) + 3 * kW, topBottom.row(kH + y));
    }
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// The formula one byte at a time over whole rows: what the group routines are measured against.
void plainMasked(const Bitmap& bg, const Bitmap& pic, const Bitmap& mask, Bitmap& out) {
  const uint8_t *b = bg.data(), *p = pic.data(), *m = mask.data();
  uint8_t* o = out.data();
  for (size_t i = 0, n = out.byteSize(); i < n; ++i)
    o[i] = uint8_t((b[i] * (255u - m[i]) + p[i] * unsigned(m[i])) >> 8);
}

using Routine = std::function<void(const PixelOps&, Scene&)>;

struct Case {
  const char* name;
  Routine routine;
  std::function<void(Scene&)> plain;  // empty when the routine has no per-byte counterpart
};

std::vector<Case> cases() {
  auto rows = [](const PixelOps& ops, Scene& s, const Bitmap& mask) {
    for (int y = 0; y < kH; ++y)
      ops.blendMasked({s.first.row(y), 3 * kW}, {s.second.row(y), 3 * kW}, 300,
                      {mask.row(y), 3 * kW}, {s.out.row(y), 3 * kW});
  };
  return {
      {"blendRows",
       [](const PixelOps& ops, Scene& s) {
         BlendWeights w;
         setBlendWeights(w, 100);
         for (int y = 0; y < kH; ++y)
           ops.blendRows({s.first.row(y), 3 * kW}, {s.second.row(y), 3 * kW}, 300,
                         {s.out.row(y), 3 * kW}, w);
       },
       {}},
      {"blendMasked/sprite", [rows](const PixelOps& ops, Scene& s) { rows(ops, s, s.spriteMask); },
       [](Scene& s) { plainMasked(s.first, s.second, s.spriteMask, s.out); }},
      {"blendMasked/opaque", [rows](const PixelOps& ops, Scene& s) { rows(ops, s, s.opaqueMask); },
       [](Scene& s) { plainMasked(s.first, s.second, s.opaqueMask, s.out); }},
      {"blendScreens",
       [](const PixelOps& ops, Scene& s) {
         BlendWeights w;
         ops.blendScreens(s.first, s.second, 100, s.out, w);
       },
       {}},
      {"blendBlock/all100",
       [](const PixelOps& ops, Scene& s) {
         BlendWeights w;
         for (int by = 0; by < kH; by += 60)
           for (int bx = 0; bx < kW; bx += 80)
             ops.blendBlock(s.first, s.second, s.out, bx, by, 100, w);
       },
       {}},
      {"blendByRule",
       [](const PixelOps& ops, Scene& s) { ops.blendByRule(s.first, s.second, s.rule, s.out); },
       [](Scene& s) { plainMasked(s.first, s.second, s.rule, s.out); }},
      {"scalePicture",
       [](const PixelOps& ops, Scene& s) { ops.scalePicture(s.first, s.out, 160); },
       {}},
      {"drawMaskedSprite",
       [](const PixelOps& ops, Scene& s) {
         ops.drawMaskedSprite(s.out, s.second, 0, 0, s.spriteMask);
       },
       [](Scene& s) { plainMasked(s.out, s.second, s.spriteMask, s.out); }},
      {"drawHalfSplit",
       [](const PixelOps& ops, Scene& s) { ops.drawHalfSplit(s.out, 0, s.halfSplit, 0); },
       {}},
      {"drawTopBottom",
       [](const PixelOps& ops, Scene& s) { ops.drawTopBottom(s.out, 0, s.topBottom, 0); },
       {}},
  };
}

const char* const kPlain = "plain-per-byte";

// Keeps the time per iteration of every run so the ratios can be printed afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void printRatios(const std::vector<Case>& all, const std::vector<PixelPath>& fast) const {
    std::printf(
        "\nTime of the reference (and of the plain per-byte loop) over each vector path:\n");
    std::printf("%-22s", "routine");
    for (PixelPath p : fast)
      std::printf(" %18s", (std::string("ref/") + PixelOps::pathName(p)).c_str());
    for (PixelPath p : fast)
      std::printf(" %18s", (std::string("plain/") + PixelOps::pathName(p)).c_str());
    std::printf("\n");
    for (const Case& c : all) {
      std::printf("%-22s", c.name);
      for (const char* base : {PixelOps::pathName(PixelPath::kReference), kPlain}) {
        const double num = time(c.name, base);
        for (PixelPath p : fast) {
          const double den = time(c.name, PixelOps::pathName(p));
          if (num > 0 && den > 0) {
            std::printf(" %17.2fx", num / den);
          } else {
            std::printf(" %18s", "-");
          }
        }
      }
      std::printf("\n");
    }
  }

 private:
  double time(const std::string& routine, const std::string& path) const {
    auto it = times_.find(routine + "/" + path);
    return it == times_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  using namespace zorvel;
  const std::vector<Case> all = cases();
  std::vector<PixelPath> fast;
  for (PixelPath p : {PixelPath::kSse2, PixelPath::kAvx2})
    if (PixelOps::pathAvailable(p)) fast.push_back(p);

  for (const Case& c : all) {
    std::vector<PixelPath> paths = fast;
    paths.insert(paths.begin(), PixelPath::kReference);
    for (PixelPath p : paths) {
      const std::string name = std::string(c.name) + "/" + PixelOps::pathName(p);
      benchmark::RegisterBenchmark(name.c_str(), [routine = c.routine, p](benchmark::State& st) {
        const PixelOps ops(p);
        Scene& s = scene();
        for (auto _ : st) {
          routine(ops, s);
          benchmark::DoNotOptimize(s.out.data());
          benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 3);
      });
    }
    if (c.plain) {
      const std::string name = std::string(c.name) + "/" + kPlain;
      benchmark::RegisterBenchmark(name.c_str(), [plain = c.plain](benchmark::State& st) {
        Scene& s = scene();
        for (auto _ : st) {
          plain(s);
          benchmark::DoNotOptimize(s.out.data());
          benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 3);
      });
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(all, fast);
  benchmark::Shutdown();
  return 0;
}
