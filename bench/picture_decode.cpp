// Packed pictures on 800 × 600 game-like content: our decoder side by side with libpng decoding
// the same pixels, the encoder's time, and (printed first) the encoder's sizes against zlib at
// level 6 over the same raw BGR bytes for a few kinds of picture.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/bitmap.h"
#include "base/png_io.h"
#include "bench_report.h"
#include "formats/packed_picture.h"
#include "formats/packed_picture_encoder.h"

namespace zorvel {
namespace {

constexpr int kW = 800, kH = 600;

// Multiplies before dividing, since the integer division drops the fraction: 90 at 3/4 is 270 / 4
// = 67. num must not exceed den, or a bright channel would pass 255 and wrap in uint8_t.
Colour shade(Colour c, int num, int den) {
  return makeColour(uint8_t(colourRed(c) * num / den), uint8_t(colourGreen(c) * num / den),
                    uint8_t(colourBlue(c) * num / den));
}

// A sky gradient (a new colour every few rows) with flat clouds that have a lighter rim.
void drawSky(Bitmap& b, int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    // t runs from 0 to at most 255 down the band, so bottom must be greater than top. Halfway down
    // a 600-row sky t is 128 and the colour is (135, 165, 225).
    const int t = (y - top) * 256 / (bottom - top);
    b.fillRect({0, y, kW, 1}, makeColour(uint8_t(60 + 150 * t / 256), uint8_t(110 + 110 * t / 256),
                                         uint8_t(200 + 50 * t / 256)));
  }
  struct Cloud {
    int x, y, r;
  };
  const Cloud clouds[] = {{150, 120, 60}, {210, 110, 45}, {260, 130, 50},
                          {520, 80, 70},  {600, 95, 50},  {460, 100, 40}};
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < kW; ++x) {
      double nearest = 1e9;
      // Distance to the nearest cloud's edge, negative inside; stretching y by 1.8 flattens the
      // circles. The minimum merges overlapping clouds, so no rim crosses them: (206, 120) is 4
      // inside the first edge but 26.6 inside the second, and so counts as body.
      for (const Cloud& c : clouds)
        nearest = std::min(nearest, std::hypot(x - c.x, (y - c.y) * 1.8) - c.r);
      if (nearest < 0)
        b.setPixel(x, y, nearest > -6 ? makeColour(225, 230, 240) : makeColour(250, 250, 252));
    }
}

double valueNoise(double x, double y, uint32_t seed) {
  auto at = [seed](int ix, int iy) {
    // The products wrap modulo 2^32, which is defined for unsigned values; the same in int would
    // be undefined overflow.
    uint32_t v = uint32_t(ix) * 374761393u + uint32_t(iy) * 668265263u + seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return double(v >> 8) / double(1 << 24);
  };
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  double fx = x - ix, fy = y - iy;
  // Smoothstep flattens the slope at both ends of a cell, so neighbouring cells join without a
  // visible crease; 0.25 becomes 0.156.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const double top = at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx;
  const double bottom = at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Painted earth: three octaves of noise mapped onto a palette of eight earth tones. With
// `grain`, every pixel is also moved by up to ±6 (scanned or photographic texture), which is
// what the format is least suited to.
void drawGround(Bitmap& b, int top, int bottom, bool grain) {
  static const Colour palette[] = {makeColour(92, 70, 44),   makeColour(104, 80, 50),
                                   makeColour(118, 92, 58),  makeColour(130, 104, 66),
                                   makeColour(84, 96, 52),   makeColour(98, 112, 60),
                                   makeColour(140, 118, 80), makeColour(70, 56, 38)};
  std::mt19937 rng(7);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < kW; ++x) {
      // The weights add up to 1, so n stays in the 0 to 1 range of valueNoise, and the different
      // seeds keep the octaves from repeating one pattern. n = 0.4 gives int(3.2), palette entry
      // 3.
      const double n = 0.5 * valueNoise(x / 32.0, y / 32.0, 1) +
                       0.3 * valueNoise(x / 12.0, y / 12.0, 2) +
                       0.2 * valueNoise(x / 5.0, y / 5.0, 3);
      Colour c = palette[std::clamp(int(n * 8), 0, 7)];
      if (grain) {
        // The cast comes before the subtraction because rng() is unsigned and 0 - 6 would wrap.
        // One draw moves all three channels together, so grain changes brightness more than hue.
        const int g = int(rng() % 13) - 6;
        auto move = [g](int v) { return uint8_t(std::clamp(v + g, 0, 255)); };
        c = makeColour(move(colourRed(c)), move(colourGreen(c)), move(colourBlue(c)));
      }
      b.setPixel(x, y, c);
    }
}

// A flat-shaded figure: ellipses in a few colours, each with a shadow side and a dark outline.
void drawCharacter(Bitmap& b) {
  struct Part {
    double cx, cy, rx, ry;
    Colour c;
  };
  const Part parts[] = {{400, 620, 210, 260, makeColour(60, 70, 140)},
                        {400, 250, 120, 140, makeColour(250, 215, 190)},
                        {400, 170, 135, 110, makeColour(90, 50, 30)},
                        {350, 260, 18, 24, makeColour(255, 255, 255)},
                        {450, 260, 18, 24, makeColour(255, 255, 255)},
                        {350, 264, 9, 12, makeColour(40, 90, 160)},
                        {450, 264, 9, 12, makeColour(40, 90, 160)},
                        {400, 330, 30, 8, makeColour(200, 90, 90)}};
  // The parts are tried from the last, which lies in front, to the first, and the first hit ends
  // the search: at (350, 264) entry 5 is found before entries 3, 2 and 1, which also cover it. k
  // has to be signed, or k >= 0 would never fail. A pixel outside all parts keeps what was drawn
  // before.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int k = int(std::size(parts)) - 1; k >= 0; --k) {
        const Part& p = parts[k];
        const double d = std::hypot((x - p.cx) / p.rx, (y - p.cy) / p.ry);
        if (d > 1) continue;
        Colour c = p.c;
        // 1 - d times the shorter radius is about the distance to the edge in pixels, exact only
        // along the shorter axis; the 30 x 8 part is outlined where d exceeds 1 - 2.5 / 8 =
        // 0.6875.
        if ((1 - d) * std::min(p.rx, p.ry) < 2.5) {
          c = makeColour(30, 20, 20);
        } else if ((x - p.cx) + (y - p.cy) * 0.5 > p.rx * 0.35) {
          c = shade(c, 3, 4);
        }
        b.setPixel(x, y, c);
        break;
      }
}

struct Sample {
  const char* name;
  Bitmap picture;
};

std::vector<Sample> samples() {
  Bitmap sky(kW, kH), ground(kW, kH), grainy(kW, kH), character(kW, kH), scene(kW, kH);
  drawSky(sky, 0, kH);
  drawGround(ground, 0, kH, false);
  drawGround(grainy, 0, kH, true);
  character.fill(makeColour(200, 220, 235));
  drawCharacter(character);
  drawSky(scene, 0, 400);
  drawGround(scene, 400, kH, false);
  drawCharacter(scene);
  std::vector<Sample> out;
  out.push_back({"gradient sky", sky});
  out.push_back({"textured ground", ground});
  out.push_back({"flat-shaded character", character});
  out.push_back({"grainy ground", grainy});
  // main takes the scene with all.back(), so it has to stay last.
  out.push_back({"scene (all three)", scene});
  return out;
}

size_t zlibSize(const Bitmap& b) {
  uLongf size = compressBound(uLong(b.byteSize()));
  std::vector<Bytef> out(size);
  if (compress2(out.data(), &size, b.data(), uLong(b.byteSize()), 6) != Z_OK) return 0;
  return size;
}

void printSizes(const std::vector<Sample>& all) {
  std::printf("Packed picture (automatic stages) against zlib level 6 of the raw BGR bytes:\n");
  std::printf("%-24s %10s %10s %8s  %s\n", "picture", "packed", "zlib-6", "ratio", "stages");
  for (const Sample& s : all) {
    const Bytes packed = encodePackedPicture(s.picture).value_or(Bytes{});
    const auto header = parsePackedPictureHeader(packed);
    const size_t z = zlibSize(s.picture);
    std::string stages = "LZ";
    if (header && header->hasRunStage()) stages += "+run";
    if (header && header->hasDeltaStage()) stages += "+delta";
    std::printf("%-24s %10zu %10zu %8.3f  %s\n", s.name, packed.size(), z,
                double(packed.size()) / double(z), stages.c_str());
  }
  std::printf("(ratio = packed / zlib; below 1 the packed picture is smaller)\n\n");
}

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  using namespace zorvel;
  const std::vector<Sample> all = samples();
  printSizes(all);

  // The lambdas below hold references to scene, packed, png and the elements of all, and run only
  // inside RunSpecifiedBenchmarks, so these must stay alive and unchanged until then.
  const Bitmap& scene = all.back().picture;
  const Bytes packed = encodePackedPicture(scene).value_or(Bytes{});
  const Bytes png = encodePng(scene);
  std::printf("The scene: packed %zu bytes, PNG %zu bytes\n\n", packed.size(), png.size());

  benchmark::RegisterBenchmark("decode/packed", [&](benchmark::State& st) {
    for (auto _ : st) {
      auto b = decodePackedPicture(packed);
      benchmark::DoNotOptimize(b);
    }
    // Counts decoded bytes, not compressed ones, so the rates of both decoders can be compared.
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(scene.byteSize()));
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/png", [&](benchmark::State& st) {
    for (auto _ : st) {
      auto b = decodePng(png);
      benchmark::DoNotOptimize(b);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(scene.byteSize()));
  })->Unit(benchmark::kMillisecond);
  for (const Sample& s : all) {
    const std::string name = std::string("encode/") + s.name;
    benchmark::RegisterBenchmark(name.c_str(), [&s](benchmark::State& st) {
      for (auto _ : st) {
        auto b = encodePackedPicture(s.picture);
        benchmark::DoNotOptimize(b);
      }
    })->Unit(benchmark::kMillisecond);
  }

  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows; anything left over ends the program here, after the
  // sizes are printed but before a benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // The names must match the registered ones exactly, or the ratio is 0 and prints as "-", as it
  // does when a filter leaves out either side. Above 1 the packed decoder is faster.
  printRatioLine("800 x 600 scene decode, libpng / packed",
                 reporter.ratio("decode/png", "decode/packed"), ">= 1");
  benchmark::Shutdown();
  return 0;
}
