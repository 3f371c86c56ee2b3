// The pixel routines on 800 × 600 layers: the vector paths side by side with the scalar reference,
// and the masked routines also against a plain per-byte loop of the formula (no 8-byte groups, no
// all-zero shortcut), a memcpy of the same bytes, and pixman doing the nearest operation it has
// (OVER through a constant or a per-channel mask, on its own 32-bit pixels). Prints tables of
// ratios at the end.
#include "graphics/pixel_ops.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_report.h"

#if ZORVEL_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace zorvel {
namespace {

// Times each pixel routine on every path this machine offers, all over one shared set of pictures,
// and turns the times into ratio tables. cases() lists the routines; main registers each as a
// benchmark named "routine/path", adding a plain loop where there is one, and then memcpy and
// pixman as outside yardsticks. The reporter finds a time again by rebuilding that same text, so
// the names used at registration and at lookup must stay equal. The benchmarks write to a shared
// output layer, so its contents carry over from one to the next. printBaselines has to run before
// printSummary, which prints the pixman ratios it gathered.
constexpr int kW = 800, kH = 600;

// Layers shared by every benchmark, made once.
struct Scene {
  Bitmap first{kW, kH}, second{kW, kH}, out{kW, kH};
  Bitmap spriteMask{kW, kH};  // a soft-edged opaque ellipse in a transparent frame, like a sprite
  Bitmap opaqueMask{kW, kH};
  Bitmap rule{kW, kH};  // grey levels everywhere, like the star transition's mask
  // Double-sized layers holding a picture and its mask together: picture left and mask right, or
  // picture above and mask below.
  Bitmap halfSplit{2 * kW, kH}, topBottom{kW, 2 * kH};

  Scene() {
    // The fixed seed gives the same noise in every run, so the times of separate runs cover the
    // same bytes.
    std::mt19937 rng(42);
    for (Bitmap* b : {&first, &second, &out, &halfSplit, &topBottom})
      for (auto& v : b->bytes()) v = uint8_t(rng());
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Centre (400, 330) with radii 220 and 260 keeps the ellipse within x 180 to 620 and y 70
        // to 590, which leaves a fully transparent border on all sides.
        const double dx = (x - 400) / 220.0, dy = (y - 330) / 260.0, d = dx * dx + dy * dy;
        // The edge falls from 255 at d = 0.9 to 0 at d = 1.0 without a jump, since 0.1 × 2550 =
        // 255; at d = 0.95 it gives 127.
        const int m = d < 0.9 ? 255 : d < 1.0 ? int((1.0 - d) * 2550) : 0;
        spriteMask.setPixel(x, y, makeColour(uint8_t(m), uint8_t(m), uint8_t(m)));
      }
    }
    opaqueMask.fill(makeColour(255, 255, 255));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The largest sum is 799 + 599 = 1398, which gives 233, so the grey level never wraps
        // round in its byte.
        const uint8_t g = uint8_t((x + y) / 6);
        rule.setPixel(x, y, makeColour(g, g, g));
      }
    for (int y = 0; y < kH; ++y) {
      // A source row is 3 × 800 bytes, so the same offset in the double-width row is where its
      // right half begins. The left half keeps its noise as the picture.
      std::copy(spriteMask.row(y), spriteMask.row(y) + 3 * kW, halfSplit.row(y) + 3 * kW);
      std::copy(spriteMask.row(y), spriteMask.row(y) + 3 * kW, topBottom.row(kH + y));
    }
  }
};

// Built on the first call. The benchmarks call it ahead of their timed loop, so making the
// pictures is not counted.
Scene& scene() {
  static Scene s;
  return s;
}

// The formula one byte at a time over whole rows: what the group routines are measured against.
void plainMasked(const Bitmap& bg, const Bitmap& pic, const Bitmap& mask, Bitmap& out) {
  const uint8_t *b = bg.data(), *p = pic.data(), *m = mask.data();
  uint8_t* o = out.data();
  // The length comes from the output alone, so the other three bitmaps must hold at least as many
  // bytes.
  for (size_t i = 0, n = out.byteSize(); i < n; ++i)
    o[i] = uint8_t((b[i] * (255u - m[i]) + p[i] * unsigned(m[i])) >> 8);
}

using Routine = std::function<void(const PixelOps&, Scene&)>;

struct Case {
  // Also the first part of the benchmark names and the key into the reporter's times; kBaselines
  // repeats some of these texts.
  const char* name;
  Routine routine;
  std::function<void(Scene&)> plain;  // empty when the routine has no per-byte counterpart
};

std::vector<Case> cases() {
  // The routines below capture this helper by value because they outlive the call to cases().
  auto rows = [](const PixelOps& ops, Scene& s, const Bitmap& mask) {
    for (int y = 0; y < kH; ++y)
      ops.blendMasked({s.first.row(y), 3 * kW}, {s.second.row(y), 3 * kW}, 300,
                      {mask.row(y), 3 * kW}, {s.out.row(y), 3 * kW});
  };
  return {
      {"blendRows",
       [](const PixelOps& ops, Scene& s) {
         BlendWeights w;
         // Set once ahead of the row loop, so its cost is spread over 600 rows but still counted
         // in every iteration.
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
         // Steps of 60 and 80 give 10 × 10 = 100 calls in each iteration.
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
         // The output is also the background, so each pass draws over the result of the pass
         // before.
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

// ---- Baselines: a plain copy of the same bytes, and pixman ----

void BM_Memcpy(benchmark::State& st) {
  Scene& s = scene();
  for (auto _ : st) {
    std::memcpy(s.out.data(), s.first.data(), s.first.byteSize());
    // Together with the clobber below, this makes the compiler treat the copied bytes as used;
    // otherwise it could drop the repeated copies.
    benchmark::DoNotOptimize(s.out.data());
    benchmark::ClobberMemory();
  }
  // The cast comes first so that the product is formed in 64 bits: at 1,440,000 bytes a pass,
  // 1,492 passes already exceed a signed 32-bit integer.
  st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 3);
}

#if ZORVEL_HAVE_PIXMAN
// pixman works on 32-bit pixels; the same pictures widened to x8r8g8b8 (and the sprite mask to a
// per-channel a8r8g8b8 mask), so each call covers the same 480,000 pixels.
struct PixmanScene {
  // These own the pixels that the images below only point to, so they must not be resized or
  // replaced once the images exist.
  std::vector<uint32_t> src, dst, mask, opaque;
  pixman_image_t *srcImage, *dstImage, *maskImage, *opaqueImage, *constant;

  static std::vector<uint32_t> widen(const Bitmap& b, bool alphaFromBlue) {
    std::vector<uint32_t> out(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = b.row(y) + 3 * x;
        // The masks are grey, so the first byte stands for all three channels.
        const uint32_t a = alphaFromBlue ? p[0] : 0xFF;
        // Bytes 10 20 30 (hex) with alpha FF become 0xFF302010.
        out[size_t(y) * kW + x] = a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
    return out;
  }
  static pixman_image_t* image(pixman_format_code_t f, std::vector<uint32_t>& px) {
    return pixman_image_create_bits(f, kW, kH, px.data(), kW * 4);
  }

  PixmanScene() {
    Scene& s = scene();
    // All four vectors are filled before any image is made, since assigning to one later would
    // leave its image with a stale pointer.
    src = widen(s.second, false);
    dst = widen(s.first, false);
    mask = widen(s.spriteMask, true);
    opaque = widen(s.opaqueMask, true);
    srcImage = image(PIXMAN_x8r8g8b8, src);
    dstImage = image(PIXMAN_x8r8g8b8, dst);
    maskImage = image(PIXMAN_a8r8g8b8, mask);
    opaqueImage = image(PIXMAN_a8r8g8b8, opaque);
    // Makes pixman weight each colour channel by the mask's own channel instead of by its alpha
    // alone, as the per-byte formula does.
    pixman_image_set_component_alpha(maskImage, 1);
    pixman_image_set_component_alpha(opaqueImage, 1);
    // pixman colours have 16 bits a channel; multiplying by 257 maps 0..255 exactly onto 0..65535,
    // so 100 becomes 25700, the same fraction of full scale.
    const pixman_color_t weight{0, 0, 0, uint16_t(100 * 257)};
    constant = pixman_image_create_solid_fill(&weight);
  }
};

PixmanScene& pixmanScene() {
  static PixmanScene s;
  return s;
}

void pixmanOver(benchmark::State& st, pixman_image_t* mask) {
  PixmanScene& p = pixmanScene();
  for (auto _ : st) {
    // The source has no alpha and counts as opaque, so the mask alone sets the mix. The
    // destination is read and written, and so drifts towards the source over the passes.
    pixman_image_composite32(PIXMAN_OP_OVER, p.srcImage, mask, p.dstImage, 0, 0, 0, 0, 0, 0, kW,
                             kH);
    benchmark::DoNotOptimize(p.dst.data());
    benchmark::ClobberMemory();
  }
  // Counted as 3 bytes a pixel although pixman's pixels take 4, so that the throughput compares
  // pixel for pixel with the other benchmarks.
  st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 3);
}
#endif

// The routines measured against the baselines, with the baseline each is compared with in pixman.
struct Baseline {
  const char* routine;
  const char* pixman;  // name of the pixman benchmark, or nullptr
};
constexpr Baseline kBaselines[] = {
    {"blendMasked/sprite", "pixman/over-channel-mask/sprite"},
    {"blendMasked/opaque", "pixman/over-channel-mask/opaque"},
    {"blendScreens", "pixman/over-constant"},
    {"blendRows", "pixman/over-constant"},
    {"blendByRule", "pixman/over-channel-mask/sprite"},
    {"drawMaskedSprite", "pixman/over-channel-mask/sprite"},
};

// Takes the place of a path name, both when main registers the loop and when printRatios looks it
// up.
const char* const kPlain = "plain-per-byte";

// The ratio tables of the pixel routines, over the times the base reporter keeps.
class RatioReporter : public TimesReporter {
 public:
  // The lines for the summary of `make bench`: each routine's reference over its fastest path,
  // and the fastest path over pixman.
  void printSummary(const std::vector<Case>& all, const std::vector<PixelPath>& fast) const {
    std::printf("\n");
    for (const Case& c : all) {
      double best = 0;
      for (PixelPath p : fast) {
        const double t = time(c.name, PixelOps::pathName(p));
        // Zero in best means nothing found yet; a time that is not positive counts as not
        // measured.
        if (t > 0 && (best == 0 || t < best)) best = t;
      }
      const double ref = time(c.name, PixelOps::pathName(PixelPath::kReference));
      printRatioLine(std::string(c.name) + " reference / fastest path",
                     best > 0 && ref > 0 ? ref / best : 0, ">= 1");
    }
    for (const auto& [what, value] : summary_) printRatioLine(what, value, "<= 1");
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
      // The base is the outer loop so that the columns follow the header: all the ref/ ones first,
      // then all the plain/ ones.
      for (const char* base : {PixelOps::pathName(PixelPath::kReference), kPlain}) {
        const double num = time(c.name, base);
        for (PixelPath p : fast) {
          const double den = time(c.name, PixelOps::pathName(p));
          if (num > 0 && den > 0) {
            // 17 characters and the "x" fill the same 18 columns as the header and the dash.
            std::printf(" %17.2fx", num / den);
          } else {
            std::printf(" %18s", "-");
          }
        }
      }
      std::printf("\n");
    }
  }
  // Each routine's fastest path against memcpy of the same bytes and against pixman.
  void printBaselines(const std::vector<PixelPath>& fast) {
    std::printf(
        "\nFastest vector path over memcpy of the same 1,440,000 bytes, and over pixman:\n");
    std::printf("%-22s %12s %14s %14s\n", "routine", "path", "time/memcpy", "time/pixman");
    const double copy = timeOf("memcpy");
    for (const Baseline& b : kBaselines) {
      double best = 0;
      const char* bestPath = "-";
      for (PixelPath p : fast) {
        const double t = time(b.routine, PixelOps::pathName(p));
        if (t > 0 && (best == 0 || t < best)) best = t, bestPath = PixelOps::pathName(p);
      }
      const double pix = b.pixman ? timeOf(b.pixman) : 0;
      std::printf("%-22s %12s", b.routine, bestPath);
      if (best > 0 && copy > 0) {
        std::printf(" %13.2fx", best / copy);
      } else {
        std::printf(" %14s", "-");
      }
      if (best > 0 && pix > 0) {
        std::printf(" %13.2fx\n", best / pix);
        // Kept for printSummary; below 1 means faster than pixman, so 2 ms against 4 ms gives 0.5.
        // Calling this method twice would list the ratios twice.
        summary_.push_back({std::string(b.routine) + " fastest path / pixman", best / pix});
      } else {
        std::printf(" %14s\n", "-");
      }
    }
  }

 private:
  double timeOf(const std::string& name) const { return seconds(name); }
  std::vector<std::pair<std::string, double>> summary_;
  double time(const std::string& routine, const std::string& path) const {
    return seconds(routine + "/" + path);
  }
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
    // The reference goes only into this copy; fast stays free of it, because the reporter picks
    // the fastest path from that list.
    paths.insert(paths.begin(), PixelPath::kReference);
    for (PixelPath p : paths) {
      const std::string name = std::string(c.name) + "/" + PixelOps::pathName(p);
      // The routine and path are captured by value because the body runs later, from
      // RunSpecifiedBenchmarks, when this loop's variables are gone.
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
    // An empty function tests false, so these routines get no plain benchmark and show a dash in
    // the plain/ columns.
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

  benchmark::RegisterBenchmark("memcpy", BM_Memcpy);
#if ZORVEL_HAVE_PIXMAN
  // The pixman pictures are fetched inside the lambda, so they are widened only if one of these
  // benchmarks really runs.
  benchmark::RegisterBenchmark(
      "pixman/over-constant", [](benchmark::State& st) { pixmanOver(st, pixmanScene().constant); });
  benchmark::RegisterBenchmark("pixman/over-channel-mask/sprite", [](benchmark::State& st) {
    pixmanOver(st, pixmanScene().maskImage);
  });
  benchmark::RegisterBenchmark("pixman/over-channel-mask/opaque", [](benchmark::State& st) {
    pixmanOver(st, pixmanScene().opaqueImage);
  });
#endif

  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so anything left over ends the program before a
  // benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(all, fast);
  reporter.printBaselines(fast);
  reporter.printSummary(all, fast);
  benchmark::Shutdown();
  return 0;
}
