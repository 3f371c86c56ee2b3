// The pictures that move: the frames of the coast at dusk with the lighthouse's beam sweeping
// round (a background animation that runs while the text is read), the falling snow laid over the
// night field (an effect animation of masked frames), the small "!" that blinks over a
// character's head, and the frames of the status meter that blinks to a new level.
#include <algorithm>
#include <cmath>

#include "extras_pictures.h"

namespace demo {

namespace {

using art::look::solid;
using art::look::vertical;

// The lamp of the lighthouse on the cape of paintCoastAtDusk.
constexpr Point kLamp{118, 145.4};

}  // namespace

Canvas paintBeamFrame(int k) {
  Canvas c = paintCoastAtDusk();
  // Frame 0: the beam turned away (only the lamp glows); frames 1 to 6 sweep it down across the
  // sea towards the viewer; frame 7 is the moment it faces the viewer, a flash at the lamp.
  if (k == 0) {
    c.glow(kLamp.x, kLamp.y, 14, hex(0xfff2c8), 0.4f);
    return c;
  }
  if (k == 7) {
    c.glow(kLamp.x, kLamp.y, 22, hex(0xfff6dc), 1.4f);
    c.glow(kLamp.x, kLamp.y, 90, hex(0xffc870), 0.6f);
    return c;
  }
  const double angle = -0.21 + 0.05 * k, spread = 0.07 + 0.02 * k, length = 760;
  const Polygon wedge = {kLamp,
                         {kLamp.x + std::cos(angle - spread / 2) * length,
                          kLamp.y + std::sin(angle - spread / 2) * length},
                         {kLamp.x + std::cos(angle + spread / 2) * length,
                          kLamp.y + std::sin(angle + spread / 2) * length}};
  c.addLight(
      blurred(rasterize(Shape{wedge}, kWidth, kHeight), 5, kWidth, kHeight),
      [=](double x, double y) {
        const double d = std::hypot(x - kLamp.x, y - kLamp.y) / length;
        const float haze = 0.7f + 0.3f * fbm(x / 80.0, y / 30.0, 3, 500 + uint32_t(k));
        return hex(0xffe2a8) * float((1 - d) * (1 - d) * haze);
      },
      0.25f + 0.07f * float(k));
  c.glow(kLamp.x, kLamp.y, 10 + 2 * k, hex(0xfff2c8), 0.5f + 0.1f * float(k));
  return c;
}

zorvel::Bitmap snowFrame(int k) {
  // The same flakes in every frame, each falling at its own speed and swaying.
  Canvas c(kWidth, kHeight, false);
  Random r(600);
  for (int i = 0; i < 260; ++i) {
    const double x0 = r.range(0, kWidth), y0 = r.range(0, kHeight);
    const double near = std::pow(r.uniform(), 3.0);
    const double speed = 6 + near * 22, sway = r.range(0, 6.28);
    const double radius = 1 + near * 3;
    const double y = std::fmod(y0 + speed * k, kHeight + 10) - 5;
    const double x = x0 + 6 * std::sin(sway + k * 0.4);
    c.fill(blurred(rasterize(Shape{ellipse(x, y, radius, radius)}, kWidth, kHeight),
                   near > 0.5 ? 1 : 0, kWidth, kHeight),
           solid(hex(0xf4f8ff)), float(0.45 + 0.5 * near));
  }
  return halfSplit(c);
}

zorvel::Bitmap surpriseMark(Fonts& fonts) {
  constexpr int kSize = 56;
  Canvas c(kSize, kSize, false);
  c.fill(rasterize(Shape{ellipse(28, 28, 25, 25)}, kSize, kSize), solid(hex(0xfffaf0)));
  Coverage inner = rasterize(Shape{ellipse(28, 28, 22.5, 22.5)}, kSize, kSize);
  Coverage rim = rasterize(Shape{ellipse(28, 28, 25, 25)}, kSize, kSize);
  for (int y = 0; y < rim.h; ++y)
    for (int x = 0; x < rim.w; ++x) {
      float& v = rim.a[size_t(y) * size_t(rim.w) + size_t(x)];
      v = clamp01(v - inner.at(rim.x0 + x, rim.y0 + y));
    }
  c.fill(rim, solid(hex(0x9a5326)));
  const double w = fonts.gothic.measure("！", 34);
  c.fill(fonts.gothic.text("！", 34, 28 - w / 2, 41, kSize, kSize), solid(hex(0xb8372e)));
  return halfSplit(c);
}

}  // namespace demo

namespace demo {

zorvel::Bitmap statusMeter(Fonts& fonts) {
  // Eleven half-split frames of 120 × 95 stacked top to bottom: level k lights k of the ten
  // flames under the label.
  constexpr int kW = 120, kH = 95;
  zorvel::Bitmap sheet(2 * kW, 11 * kH);
  for (int level = 0; level <= 10; ++level) {
    Canvas c(kW, kH, false);
    const auto cover = [&](const Polygon& p) { return rasterize(Shape{p}, kW, kH); };
    c.fill(cover(roundedRect(2, 8, kW - 4, 62, 10)), vertical(8, hex(0x1a2648), 70, hex(0x0b1228)),
           0.82f);
    const double w = fonts.gothic.measure("こころの灯り", 14);
    c.fill(fonts.gothic.text("こころの灯り", 14, (kW - w) / 2, 30, kW, kH), solid(hex(0xe4ebff)));
    for (int i = 0; i < 10; ++i) {
      const double x = 14 + i * 10, y = 50;
      const bool lit = i < level;
      c.fill(cover(ellipse(x, y, 3.6, 6)), solid(lit ? hex(0xf2b25e) : hex(0x2c3c6c)));
      if (lit) c.glow(x, y - 1, 6, hex(0xffc870), 0.5f);
    }
    const zorvel::Bitmap frame = halfSplit(c);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < 2 * kW; ++x) sheet.setPixel(x, level * kH + y, frame.pixel(x, y));
  }
  return sheet;
}

}  // namespace demo

namespace demo {

Canvas paintLensFrame(int k, int count) {
  // A close-up (twice as near) of the lamp room's lens, around its core at (400, 284): dark at
  // first, brightening frame by frame to the look of the lit room, with a bloom that grows.
  static const Canvas room = paintLampRoom();
  Canvas c(kWidth, kHeight);
  const double lit = double(k) / (count - 1);
  Canvas& source = const_cast<Canvas&>(room);
  c.forEach([&](int x, int y, Rgb& p, float&) {
    const double sx = 400 + (x - 400) / 2.0, sy = 284 + (y - 300) / 2.0;
    const int ix = std::clamp(int(sx), 0, kWidth - 2), iy = std::clamp(int(sy), 0, kHeight - 2);
    const float fx = float(sx - ix), fy = float(sy - iy);
    const Rgb top = mix(source.at(ix, iy), source.at(ix + 1, iy), fx);
    const Rgb bottom = mix(source.at(ix, iy + 1), source.at(ix + 1, iy + 1), fx);
    p = mix(top, bottom, fy) * float(0.25 + 0.75 * lit);
  });
  c.glow(400, 300, 40 + 160 * lit, hex(0xffe7b0), float(0.9 * lit * lit));
  c.glow(400, 300, 16 + 20 * lit, hex(0xfff6dc), float(1.2 * lit));
  return c;
}

}  // namespace demo
