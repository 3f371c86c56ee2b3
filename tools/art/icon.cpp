#include "art/icon.h"

#include <cmath>

#include "art/system_pictures.h"

namespace art {

using namespace look;

Canvas paintIcon(int size) {
  Canvas c(size, size, false);
  // Everything is laid out on a 256-unit square.
  const double k = size / 256.0;
  const auto cover = [&](const Polygon& p) { return rasterize(Shape{p}, size, size); };
  const auto scaled = [&](Polygon p) {
    for (Point& q : p) q = {q.x * k, q.y * k};
    return p;
  };
  const Polygon tile = scaled(roundedRect(8, 8, 240, 240, 44));
  const Coverage inside = cover(tile);
  const double horizon = 176 * k;
  c.fill(inside, [&](double, double y) {
    return y < horizon ? mix(hex(0x050a24), hex(0x2a3c74), float(y / horizon))
                       : mix(hex(0x142050), hex(0x060b1e), float((y - horizon) / (size - horizon)));
  });
  // Stars, fewer at the small sizes where they would only be noise.
  Random random(7);
  const int stars = size < 64 ? 4 : 18;
  for (int i = 0; i < stars; ++i) {
    const double x = random.range(30, 150) * k, y = random.range(28, 150) * k;
    c.glow(x, y, std::max(0.6, 1.1 * k), hex(0xdfe6ff), float(random.range(0.5, 1.0)));
  }
  // The beam, fanning out to the left over the sea.
  const Point lamp{178 * k, 74 * k};
  const Polygon beam = {lamp, {16 * k, 40 * k}, {16 * k, 112 * k}};
  Coverage light = blurred(cover(beam), std::max(1, int(3 * k)), size, size);
  for (int y = 0; y < light.h; ++y)
    for (int x = 0; x < light.w; ++x) {
      const double dx = (light.x0 + x - lamp.x) / (160 * k);
      light.a[size_t(y) * size_t(light.w) + size_t(x)] *=
          float(std::exp(-dx * dx * 1.6)) * inside.at(light.x0 + x, light.y0 + y);
    }
  c.addLight(light, solid(hex(0xffdca0)), 0.55f);
  // The lamp's glitter on the water.
  for (int i = 0; i < 6; ++i) {
    const double y = horizon + (6 + i * 11) * k, w = (10 + i * 7) * k;
    c.fill(cover(rect(74 * k - w / 2, y, w, std::max(1.0, 2.2 * k))), solid(kLamp),
           0.35f - 0.04f * float(i));
  }
  // The rock and the tower, dark against the sky; the lantern room lit.
  const Polygon rock = scaled(smoothLoop(
      {{120, 250}, {132, 196}, {158, 176}, {200, 168}, {236, 176}, {252, 200}, {252, 250}}, 8));
  Coverage rockCover = cover(rock);
  for (int y = 0; y < rockCover.h; ++y)
    for (int x = 0; x < rockCover.w; ++x)
      rockCover.a[size_t(y) * size_t(rockCover.w) + size_t(x)] *=
          inside.at(rockCover.x0 + x, rockCover.y0 + y);
  c.fill(rockCover, solid(hex(0x03050c)));
  const Polygon tower = scaled({{164, 176}, {170, 92}, {186, 92}, {192, 176}});
  c.fill(cover(tower), vertical(92 * k, hex(0xe9e2d2), 176 * k, hex(0x8a8a9a)));
  for (double band : {118.0, 148.0})
    c.fill(cover(scaled({{168.4 - (band - 92) * 0.07, band},
                         {187.6 + (band - 92) * 0.07, band},
                         {188.6 + (band + 12 - 92) * 0.07, band + 12},
                         {167.4 - (band + 12 - 92) * 0.07, band + 12}})),
           solid(hex(0xa8323a)));
  c.fill(cover(scaled(rect(166, 86, 24, 7))), solid(hex(0x1a1c28)));
  c.fill(cover(scaled(rect(170, 66, 16, 20))), vertical(66 * k, kLampRim, 86 * k, kLamp));
  c.fill(cover(scaled({{164, 66}, {178, 52}, {192, 66}})), solid(hex(0x1a1c28)));
  c.glow(lamp.x, lamp.y, 14 * k, hex(0xffc870), 0.9f);
  // A thin rim, so the tile holds on a light desktop too.
  c.fill(ringOf(tile, scaled(roundedRect(10.5, 10.5, 235, 235, 41.5)), size, size), solid(kRim),
         0.6f);
  return c;
}

}  // namespace art
