// The pictures the engine loads by name beyond those of art/system_pictures: the backlog's bar,
// cursor and voice marker, in the colours of the night sea and the lamp.
#include <cmath>
#include <tuple>

#include "pictures.h"

namespace demo {

namespace {

const Rgb kNight = hex(0x1a2648), kDeep = hex(0x0f1630), kRim = hex(0xa9bce8);
const Rgb kLamp = hex(0xf2b25e), kEmber = hex(0x9a5326), kLampRim = hex(0xffe7b4);

Paint solid(Rgb c) {
  return [c](double, double) { return c; };
}

Paint vertical(double y0, Rgb c0, double y1, Rgb c1) {
  return [=](double, double y) { return mix(c0, c1, clamp01(float((y - y0) / (y1 - y0)))); };
}

Coverage ringOf(const Polygon& outer, const Polygon& inner, int w, int h) {
  Coverage a = rasterize(Shape{outer}, w, h);
  const Coverage b = rasterize(Shape{inner}, w, h);
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      float& v = a.a[size_t(y) * size_t(a.w) + size_t(x)];
      v = clamp01(v - b.at(a.x0 + x, a.y0 + y));
    }
  return a;
}

}  // namespace

zorvel::Bitmap quickButtons(Fonts& fonts) { return art::quickButtons(fonts.gothic); }

// The backlog's scroll bar: 32 columns per look (normal, pointed, pressed) and the mask, an up
// arrow in rows 0–17, a down arrow in rows 554–573 and the track between them. The track is opaque
// in the track colour, so that the cursor (copied without a mask) sits in it seamlessly.
namespace {
const Rgb kTrack = hex(0x0b1226);
constexpr int kBlBarHeight = 574;
}  // namespace

zorvel::Bitmap backlogBar() {
  zorvel::Bitmap out(128, kBlBarHeight);
  const Rgb fills[] = {hex(0x22325c), hex(0x3c5a9c), kLamp};
  const Rgb rims[] = {kRim, hex(0xe4ecff), kLampRim};
  const Rgb inks[] = {hex(0xcddcff), hex(0xffffff), hex(0x2a1608)};
  for (int look = 0; look < 3; ++look) {
    Canvas c(32, kBlBarHeight, false);
    // The track: a slim rounded trough from below the up arrow to above the down arrow.
    const Polygon trough = roundedRect(5, 20, 22, 532, 8);
    c.fill(rasterize(Shape{trough}, 32, kBlBarHeight), solid(kTrack));
    c.fill(ringOf(trough, roundedRect(6.2, 21.2, 19.6, 529.6, 7), 32, kBlBarHeight),
           solid(hex(0x3a4a78)));
    for (const auto& [top, h, up] : {std::tuple{0.0, 18.0, true}, std::tuple{554.0, 20.0, false}}) {
      const Polygon box = roundedRect(1.5, top + 0.5, 29, h - 1, 5);
      c.fill(rasterize(Shape{box}, 32, kBlBarHeight), vertical(top, fills[look], top + h, kDeep),
             0.95f);
      c.fill(ringOf(box, roundedRect(2.7, top + 1.7, 26.6, h - 3.4, 4), 32, kBlBarHeight),
             solid(rims[look]));
      const double cy = top + h / 2, s = 4.5;
      const Polygon arrow =
          up ? Polygon{{16 - s, cy + s * 0.55}, {16 + s, cy + s * 0.55}, {16, cy - s * 0.65}}
             : Polygon{{16 - s, cy - s * 0.55}, {16 + s, cy - s * 0.55}, {16, cy + s * 0.65}};
      c.fill(rasterize(Shape{arrow}, 32, kBlBarHeight), solid(inks[look]));
    }
    const zorvel::Bitmap colour = c.picture();
    out.copyFrom(colour, {0, 0, 32, kBlBarHeight}, 32 * look, 0);
    if (look == 0) out.copyFrom(c.mask(), {0, 0, 32, kBlBarHeight}, 96, 0);
  }
  return out;
}

zorvel::Bitmap backlogCursor() {
  Canvas c(22, 22);
  c.fillAll(solid(kTrack));
  const Polygon thumb = roundedRect(2, 1, 18, 20, 6);
  c.fill(rasterize(Shape{thumb}, 22, 22), vertical(1, kLampRim, 21, kLamp));
  c.fill(ringOf(thumb, roundedRect(3.2, 2.2, 15.6, 17.6, 5), 22, 22), solid(kEmber), 0.8f);
  for (double y : {8.0, 11.0, 14.0})
    c.fill(rasterize(Shape{rect(7, y - 0.6, 8, 1.2)}, 22, 22), solid(kEmber), 0.7f);
  return c.picture();
}

zorvel::Bitmap voiceMarker(Fonts& fonts, bool lit) {
  // Drawn without a mask over the darkened scene: the corners take the darkness of the list.
  Canvas c(62, 18);
  c.fillAll(solid(hex(0x06080e)));
  const Polygon pill = roundedRect(0.5, 0.5, 61, 17, 8.5);
  c.fill(rasterize(Shape{pill}, 62, 18),
         lit ? vertical(0, kLamp, 18, kEmber) : vertical(0, hex(0x2c3c6c), 18, kDeep));
  c.fill(ringOf(pill, roundedRect(1.7, 1.7, 58.6, 14.6, 7.3), 62, 18),
         solid(lit ? kLampRim : kRim));
  // A small speaker: a box and a cone, and two arcs of sound.
  const Rgb ink = lit ? hex(0x2a1608) : hex(0xdfe6ff);
  c.fill(rasterize(Shape{rect(8, 7, 3, 4)}, 62, 18), solid(ink));
  c.fill(rasterize(Shape{Polygon{{11, 7}, {15, 4}, {15, 14}, {11, 11}}}, 62, 18), solid(ink));
  for (double r : {3.2, 5.8}) {
    Polygon arc;
    for (int i = 0; i <= 12; ++i) {
      const double a = -0.9 + 1.8 * i / 12;
      arc.push_back({16 + (r + 0.6) * std::cos(a), 9 + (r + 0.6) * std::sin(a)});
    }
    for (int i = 12; i >= 0; --i) {
      const double a = -0.9 + 1.8 * i / 12;
      arc.push_back({16 + (r - 0.6) * std::cos(a), 9 + (r - 0.6) * std::sin(a)});
    }
    c.fill(rasterize(Shape{arc}, 62, 18), solid(ink), 0.9f);
  }
  const int px = 11;
  const double w = fonts.gothic.measure("音声", px);
  c.fill(fonts.gothic.text("音声", px, 26 + (32 - w) / 2, 13, 62, 18), solid(ink));
  return c.picture();
}

}  // namespace demo
