// The lighthouse seen from the foot of its rock, 800 × 1,000: the story scrolls up it as the two
// climb the hundred and twenty steps, and the gallery pans over it. Night sky with the beam at
// the top, the white tower with its red bands in the middle, surf on black rocks at the bottom.
#include <cmath>

#include "extras_pictures.h"

namespace demo {

namespace {

constexpr int kTallH = 1000;

using art::look::solid;

}  // namespace

Canvas paintTallLighthouse() {
  Canvas c(kWidth, kTallH);
  const auto cover = [&](const Polygon& p) { return rasterize(Shape{p}, kWidth, kTallH); };
  c.fillAll([](double x, double y) {
    const float t = clamp01(float(y / 820));
    Rgb sky = mix(hex(0x060b1e), hex(0x23335e), t);
    return sky * (0.9f + 0.2f * fbm(x / 180.0, y / 120.0, 4, 301));
  });
  Random stars(303);
  for (int i = 0; i < 220; ++i) {
    const double x = stars.range(0, kWidth), y = stars.range(0, 700);
    c.glow(x, y, stars.range(0.7, 1.7), hex(0xe6eeff), float(stars.range(0.15, 0.6)));
  }
  // The tower, widening towards its foot; lit from the left by the moon.
  const double cx = 400, top = 250, foot = 860, topW = 92, footW = 170;
  const Paint body = [=](double px, double py) {
    const double half = (topW + (footW - topW) * (py - top) / (foot - top)) / 2;
    const float side = clamp01(float((px - (cx - half)) / (2 * half)));
    Rgb base = hex(0xe8e6e0);
    const int band = int((foot - py) / ((foot - top) / 6));
    if (band == 1 || band == 3 || band == 5) base = hex(0xa8322a);
    return base * (0.35f + 0.55f * (1 - side) * (1 - side)) *
           (0.92f + 0.1f * fbm(px / 8.0, py / 30.0, 3, 305));
  };
  c.fill(cover({{cx - topW / 2, top},
                {cx + topW / 2, top},
                {cx + footW / 2, foot},
                {cx - footW / 2, foot}}),
         body);
  // Small windows up the stair.
  for (int i = 0; i < 5; ++i)
    c.fill(cover(rect(cx - 8 + (i % 2 ? 14 : -14), 330 + i * 105, 12, 20)), solid(hex(0xffd890)),
           0.85f);
  // Gallery, lantern and roof.
  c.fill(cover(rect(cx - 72, top - 22, 144, 22)), solid(hex(0x20242c)));
  c.fill(cover(rect(cx - 66, top - 30, 132, 4)), solid(hex(0x3a404c)));
  c.fill(cover(rect(cx - 40, top - 110, 80, 80)), solid(hex(0xfff0c0)));
  for (int i = 0; i < 4; ++i)
    c.fill(cover(rect(cx - 40 + i * 26, top - 110, 3, 80)), solid(hex(0x2a2e38)));
  c.fill(cover({{cx - 52, top - 110}, {cx + 52, top - 110}, {cx, top - 168}}),
         solid(hex(0x8a2a22)));
  c.glow(cx, top - 70, 60, hex(0xfff2c8), 1.1f);
  c.glow(cx, top - 70, 220, hex(0xffc870), 0.4f);
  // The beam, out over the sea to the left.
  const Point lamp{cx, top - 70};
  const double angle = 3.32, spread = 0.22, length = 900;
  const Polygon wedge = {lamp,
                         {lamp.x + std::cos(angle - spread / 2) * length,
                          lamp.y + std::sin(angle - spread / 2) * length},
                         {lamp.x + std::cos(angle + spread / 2) * length,
                          lamp.y + std::sin(angle + spread / 2) * length}};
  c.addLight(
      blurred(cover(wedge), 8, kWidth, kTallH),
      [=](double x, double y) {
        const double d = std::hypot(x - lamp.x, y - lamp.y) / length;
        return hex(0xffe2a8) * float((1 - d) * (1 - d));
      },
      0.7f);
  // Rocks under the tower, and the sea breaking white against their foot.
  for (int y = 930; y < kTallH; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double depth = (y - 930) / 70.0;
      const float streak = fbm(x / (30.0 + 40 * depth), y / 2.5, 4, 311);
      Rgb sea = mix(hex(0x1a2a4a), hex(0x0c1428), float(depth)) * (0.8f + 0.4f * streak);
      sea = sea + hex(0xdfe9f4) * (smoothstep(0.62f, 0.82f, streak) * 0.5f);
      c.at(x, y) = sea;
    }
  const Polygon rocks = smoothLoop({{-40, 980},
                                    {-40, 900},
                                    {120, 870},
                                    {250, 840},
                                    {330, 850},
                                    {470, 846},
                                    {600, 872},
                                    {720, 860},
                                    {840, 900},
                                    {840, 975},
                                    {700, 958},
                                    {560, 972},
                                    {400, 955},
                                    {240, 970},
                                    {90, 950}});
  c.fill(cover(rocks), [](double x, double y) {
    const float rough = fbm(x / 22.0, y / 14.0, 4, 307);
    return mix(hex(0x1c2234), hex(0x07090f), clamp01(float((y - 840) / 120))) *
           (0.65f + 0.7f * rough);
  });
  // Foam along the rocks' foot.
  Random foam(309);
  for (int i = 0; i < 90; ++i) {
    const double x = foam.range(-20, kWidth + 20);
    const double foot = 962 + 10 * std::sin(x / 57.0) + foam.range(-4, 8);
    c.fill(
        blurred(cover(ellipse(x, foot, foam.range(18, 46), foam.range(2, 5))), 3, kWidth, kTallH),
        solid(hex(0xe6eef8)), float(foam.range(0.25, 0.55)));
  }
  c.vignette(0.35f);
  return c;
}

}  // namespace demo
