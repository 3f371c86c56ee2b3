// The system pictures every game of ours starts from: the message window's shape, the choice
// buttons, the click-wait mark, the quick-button bar, the auto-mode gauge and the backlog's
// scroll bar.
#include "art/system_pictures.h"

#include <cmath>
#include <tuple>

namespace art {

namespace look {

// The header's extern declarations are seen first and give these constants external linkage;
// without them the colours would be private to this file.
const Rgb kNight = hex(0x1a2648), kDeep = hex(0x0f1630), kRim = hex(0xa9bce8);
const Rgb kLamp = hex(0xf2b25e), kEmber = hex(0x9a5326), kLampRim = hex(0xffe7b4);

Paint solid(Rgb c) {
  return [c](double, double) { return c; };
}

// The share of c1 is (y - y0) / (y1 - y0), clamped: with y0 = 0 and y1 = 6, a y of 3 gives an even
// mix and 8 gives plain c1. y0 and y1 must differ, as their difference is the divisor.
Paint vertical(double y0, Rgb c0, double y1, Rgb c1) {
  return [=](double, double y) { return mix(c0, c1, clamp01(float((y - y0) / (y1 - y0)))); };
}

// Both polygons are rasterized for the same w × h canvas and subtracted as fractions, which keeps
// the edges smooth: a pixel covered 1.0 by `outer` and 0.3 by `inner` keeps 0.7.
Coverage ringOf(const Polygon& outer, const Polygon& inner, int w, int h) {
  Coverage a = rasterize(Shape{outer}, w, h);
  const Coverage b = rasterize(Shape{inner}, w, h);
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      // `a` stores its values from its own origin (x0, y0), so this index is local while the
      // lookup in `b` needs canvas coordinates. The clamp gives 0 where `inner` covers more than
      // `outer`.
      float& v = a.a[size_t(y) * size_t(a.w) + size_t(x)];
      v = clamp01(v - b.at(a.x0 + x, a.y0 + y));
    }
  return a;
}

}  // namespace look

namespace {

using namespace look;

Polygon diamond(double cx, double cy, double r) {
  return {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}};
}

// A rounded button of the canvas' size less `margin`, filled and rimmed.
void button(Canvas& c, double mx, double my, double radius, bool lit, float opacity) {
  const int w = c.width(), h = c.height();
  const Polygon outer = roundedRect(mx, my, w - 2 * mx, h - 2 * my, radius);
  // Inset by 1.6 on each side, with the radius less by the same amount so that the rim keeps one
  // thickness around the corners.
  const Polygon inner =
      roundedRect(mx + 1.6, my + 1.6, w - 2 * mx - 3.2, h - 2 * my - 3.2, radius - 1.6);
  c.fill(rasterize(Shape{outer}, w, h),
         lit ? vertical(my, kLamp, h - my, kEmber) : vertical(my, hex(0x2c3c6c), h - my, kDeep),
         opacity);
  c.fill(ringOf(outer, inner, w, h), solid(lit ? kLampRim : kRim));
  // The sheen is 38 % of the button's height, inset by 3: on the 50-row choice button with my = 4
  // it starts at y 7 and is 42 × 0.38 = 15.96 high. `radius` has to stay above 3 for its corners.
  const Polygon sheen =
      roundedRect(mx + 3, my + 3, w - 2 * mx - 6, (h - 2 * my) * 0.38, radius - 3);
  c.fill(rasterize(Shape{sheen}, w, h), solid(hex(0xffffff)), lit ? 0.18f : 0.08f);
}

}  // namespace

using namespace look;

zorvel::Bitmap windowFrame(int width, int height) {
  zorvel::Bitmap mask(width, height);
  const Polygon outer = roundedRect(0.5, 0.5, width - 1, height - 1, 16);
  const Polygon inner = roundedRect(3, 3, width - 6, height - 6, 13.5);
  const Coverage body = rasterize(Shape{outer}, width, height);
  const Coverage rim = ringOf(outer, inner, width, height);
  const Coverage line =
      ringOf(roundedRect(8, 8, width - 16, height - 16, 10),
             roundedRect(9.2, 9.2, width - 18.4, height - 18.4, 9), width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Lighter at the top so the scene shows through, denser where the text sits.
      float v = body.at(x, y) * (0.80f + 0.14f * smoothstep(0, float(height) * 0.5f, float(y)));
      v = std::max(v, rim.at(x, y));
      // The inner line adds to what is there. In the lower half 0.94 + 0.12 passes 1, and without
      // the cap 1.06 × 255 = 270 would wrap to 14 in the byte below.
      v = std::min(1.f, v + line.at(x, y) * 0.12f);
      const uint8_t m = uint8_t(std::lround(v * 255));
      uint8_t* p = mask.row(y) + 3 * x;
      p[0] = p[1] = p[2] = m;
    }
  return mask;
}

zorvel::Bitmap choiceButton(bool lit) {
  Canvas c(420, 50, false);
  button(c, 10, 4, 12, lit, lit ? 0.95f : 0.84f);
  for (double x : {30.0, 390.0})
    c.fill(rasterize(Shape{diamond(x, 25, 5)}, 420, 50),
           solid(lit ? hex(0xfff4d6) : hex(0xcddcff)));
  if (lit) c.glow(210, 25, 120, hex(0xffd890), 0.12f);
  return topBottom(c);
}

zorvel::Bitmap fullScreenChoice(bool lit) {
  Canvas c(420, 32, false);
  button(c, 10, 2, 7, lit, lit ? 0.92f : 0.72f);
  for (double x : {26.0, 394.0})
    c.fill(rasterize(Shape{diamond(x, 16, 4)}, 420, 32),
           solid(lit ? hex(0xfff4d6) : hex(0xcddcff)));
  return topBottom(c);
}

// One wide canvas holds the frames, frame i starting at column size × i. The arrow's half-width is
// a fixed 6.5 pixels, so a `size` under 13 would let it spill over the edges of its frame.
zorvel::Bitmap clickWaitFrames(int size, int frames) {
  Canvas c(size * frames, size, false);
  for (int i = 0; i < frames; ++i) {
    // Dividing by `frames` makes the loop seamless, since the step from the last frame back to the
    // first equals the others. With 4 frames the bob is 0, 2.5, 0, -2.5 and the pulse 1, 0.65,
    // 0.3, 0.65.
    const double phase = 2 * M_PI * i / frames;
    const double cx = size * i + size / 2.0, bob = 2.5 * std::sin(phase);
    const float pulse = float(0.65 + 0.35 * std::cos(phase));
    const Coverage halo =
        blurred(rasterize(Shape{ellipse(cx, size * 0.5 + bob, 6, 6)}, c.width(), c.height()), 2,
                c.width(), c.height());
    c.fill(halo, solid(hex(0xffb050)), 0.55f * pulse);
    const Polygon arrow = {
        {cx - 6.5, size * 0.33 + bob}, {cx + 6.5, size * 0.33 + bob}, {cx, size * 0.72 + bob}};
    c.fill(rasterize(Shape{arrow}, c.width(), c.height()),
           vertical(size * 0.33, hex(0xfff6dc), size * 0.72, kLamp));
  }
  return topBottom(c);
}

zorvel::Bitmap quickButtons(Font& gothic) {
  // Bar offsets 0, 25 … 125: backlog, quick save, quick load, skip, auto, hide window.
  const char* labels[] = {"履歴", "Q保存", "Q読込", "早送", "自動", "消去"};
  // Colour goes in the left 40 columns and the mask in the right 40. A look takes 145 rows, six
  // buttons of 20 rows set 25 apart, so three looks fill the 435.
  zorvel::Bitmap out(80, 435);
  for (int look = 0; look < 3; ++look)
    for (int b = 0; b < 6; ++b) {
      Canvas c(40, 20, false);
      const Polygon shape = roundedRect(1, 1, 38, 18, 4.5);
      const Polygon inner = roundedRect(2.3, 2.3, 35.4, 15.4, 3.4);
      const Rgb fill[] = {hex(0x18223e), hex(0x34508a), kLamp};
      const Rgb rim[] = {hex(0x6c80b0), hex(0xd6e4ff), kLampRim};
      const Rgb ink[] = {hex(0xdfe6ff), hex(0xffffff), hex(0x2a1608)};
      const float opacity[] = {0.72f, 0.9f, 0.95f};
      c.fill(rasterize(Shape{shape}, 40, 20), solid(fill[look]), opacity[look]);
      c.fill(ringOf(shape, inner, 40, 20), solid(rim[look]));
      const int px = 11;
      const double w = gothic.measure(labels[b], px);
      c.fill(gothic.text(labels[b], px, (40 - w) / 2, 14.5, 40, 20), solid(ink[look]));
      const zorvel::Bitmap colour = c.picture(), mask = c.mask();
      // Button 3 in look 2 lands at 25 × 3 + 145 × 2 = 365; the 5 rows between two buttons receive
      // nothing.
      const int y = 25 * b + 145 * look;
      out.copyFrom(colour, {0, 0, 40, 20}, 0, y);
      out.copyFrom(mask, {0, 0, 40, 20}, 40, y);
    }
  return out;
}

zorvel::Bitmap autoGaugeFrame() {
  Canvas c(24, 150, false);
  const Polygon outer = roundedRect(0.5, 0.5, 23, 149, 6);
  c.fill(rasterize(Shape{outer}, 24, 150), solid(kDeep), 0.7f);
  c.fill(ringOf(outer, roundedRect(2, 2, 20, 146, 4.5), 24, 150), solid(kRim));
  c.glow(12, 10, 3.5, hex(0xffe0a0), 1.0f);
  c.fill(rasterize(Shape{ellipse(12, 10, 3.2, 3.2)}, 24, 150), solid(hex(0xffe6b0)));
  return halfSplit(c);
}

zorvel::Bitmap autoGaugeSegment() {
  Canvas c(16, 6);
  c.fillAll(vertical(0, hex(0xffe2a4), 6, kEmber));
  return c.picture();
}

// The backlog's scroll bar: 32 columns per look (normal, pointed, pressed) and the mask, an up
// arrow in rows 0–17, a down arrow in rows 554–573 and the track between them. The track is opaque
// in the track colour, so that the cursor (copied without a mask) sits in it seamlessly.
namespace {
const Rgb kTrack = hex(0x0b1226);
// The down arrow's top, 554, plus its 20 rows; backlogBar() has both written out, so they have to
// follow a change here.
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
      // Rows grow downwards, so the up arrow has its tip at the smaller y: with cy = 9 the base is
      // at 11.475 and the tip at 6.075.
      const double cy = top + h / 2, s = 4.5;
      const Polygon arrow =
          up ? Polygon{{16 - s, cy + s * 0.55}, {16 + s, cy + s * 0.55}, {16, cy - s * 0.65}}
             : Polygon{{16 - s, cy - s * 0.55}, {16 + s, cy - s * 0.55}, {16, cy + s * 0.65}};
      c.fill(rasterize(Shape{arrow}, 32, kBlBarHeight), solid(inks[look]));
    }
    const zorvel::Bitmap colour = c.picture();
    out.copyFrom(colour, {0, 0, 32, kBlBarHeight}, 32 * look, 0);
    // One mask serves the three looks because they differ in colours alone; a look with its own
    // shape or opacity would need a mask of its own.
    if (look == 0) out.copyFrom(c.mask(), {0, 0, 32, kBlBarHeight}, 96, 0);
  }
  return out;
}

zorvel::Bitmap backlogCursor() {
  Canvas c(22, 22);
  // Laid down first, so the corners around the rounded thumb show the track's colour.
  c.fillAll(solid(kTrack));
  const Polygon thumb = roundedRect(2, 1, 18, 20, 6);
  c.fill(rasterize(Shape{thumb}, 22, 22), vertical(1, kLampRim, 21, kLamp));
  c.fill(ringOf(thumb, roundedRect(3.2, 2.2, 15.6, 17.6, 5), 22, 22), solid(kEmber), 0.8f);
  for (double y : {8.0, 11.0, 14.0})
    c.fill(rasterize(Shape{rect(7, y - 0.6, 8, 1.2)}, 22, 22), solid(kEmber), 0.7f);
  return c.picture();
}

}  // namespace art
