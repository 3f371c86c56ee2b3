// The four characters and the letter: layered shapes with light from the upper left, a fine
// dark line around every part, and faces drawn feature by feature.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace demo {

namespace {

// Default canvas size of a Figure. The sheen steps in paintYoungMan and paintToko pass 300 and 600
// to blurred as plain numbers, so those must change together with these two constants.
constexpr int kSpriteWidth = 300;
constexpr int kSpriteHeight = 600;
const Rgb kLine = hex(0x1d1620);

using art::look::solid;

// Light from the left: brighter on the left of [x0, x1], darker on the right.
Paint lit(Rgb base, double x0, double x1, float light = 0.22f, float dark = 0.32f) {
  // t runs from 0 at x0 to 1 at x1 and is clamped outside, so a part slightly wider than its range
  // keeps the end tones. With the defaults the factor is 1.22 at x0, 1 + 0.055 - 0.08 = 0.975
  // halfway and 0.68 at x1. The two ends must differ, as the width is a divisor. Capturing by
  // value lets the paint outlive this call.
  return [=](double x, double) {
    const float t = clamp01(float((x - x0) / (x1 - x0)));
    return base * (1 + light * (1 - t) * (1 - t) - dark * t * t);
  };
}

// Multiplies the two coverages pixel by pixel, so soft edges stay soft: half covered by both gives
// a quarter. The result keeps a's box, and b is read at the same canvas position through a's
// offset x0, y0, so the two boxes need not match. It serves here to clip one shape to another.
Coverage intersect(const Coverage& a, const Coverage& b) {
  Coverage c = a;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      c.a[size_t(y) * size_t(c.w) + size_t(x)] *= b.at(c.x0 + x, c.y0 + y);
  return c;
}

// A painter that draws every part with a thin dark line around it.
class Figure {
 public:
  // Parts are laid down back to front: whatever is drawn later covers what lies under it, so the
  // order of the calls in the paint functions decides what is in front.
  explicit Figure(int w = kSpriteWidth, int h = kSpriteHeight) : c(w, h, false) {}
  Coverage cover(const Shape& s) const { return rasterize(s, c.width(), c.height()); }
  Coverage cover(const Polygon& p) const { return cover(Shape{p}); }
  // The parameter line is the opacity of the dark edge, and 0 leaves the edge out. The edge is
  // drawn first and the paint over it, so what remains visible is the rim that the blur pushes
  // outside the shape. In the other order the dark colour would cover the part itself.
  void part(const Shape& s, const Paint& paint, float line = 0.9f) {
    const Coverage inner = cover(s);
    if (line > 0) {
      Coverage edge = blurred(inner, 1, c.width(), c.height());
      // Strengthens the thin blurred rim: a value of 0.4 becomes 0.6, and from about 0.67 upwards
      // it is full.
      for (float& a : edge.a) a = clamp01(a * 1.5f);
      c.fill(edge, solid(kLine), line);
    }
    c.fill(inner, paint);
  }
  void part(const Polygon& p, const Paint& paint, float line = 0.9f) {
    part(Shape{p}, paint, line);
  }
  // Without the dark edge, for marks lying on a part, such as seams, blush or lantern bars, where
  // an outline would make them look like separate pieces.
  void plain(const Shape& s, const Paint& paint, float opacity = 1) {
    c.fill(cover(s), paint, opacity);
  }
  void plain(const Polygon& p, const Paint& paint, float opacity = 1) {
    plain(Shape{p}, paint, opacity);
  }
  // A stroke along a curve: a thin band of the given width.
  void stroke(const std::vector<Point>& pts, double width, Rgb colour, float opacity = 1) {
    // The band is one closed polygon: the first loop walks the points forwards and offsets them to
    // one side, the second walks back and offsets them to the other. It needs at least two points,
    // because t divides by the count less one.
    Polygon band;
    for (size_t i = 0; i < pts.size(); ++i) {
      // The direction at a point is taken from its two neighbours; at either end the missing
      // neighbour is replaced by the point itself.
      const Point a = pts[i == 0 ? 0 : i - 1], b = pts[std::min(i + 1, pts.size() - 1)];
      // The lower bound on len keeps the division finite when the neighbours coincide.
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::max(1e-6, std::hypot(dx, dy));
      const double t = double(i) / double(pts.size() - 1);
      // The stroke swells in the middle and thins to about 0.51 of its width at the ends, since
      // the clamp stops the sine at sin(0.08π) ≈ 0.25 and 0.35 + 0.65 × 0.25 ≈ 0.51. A stroke of
      // just two points is sampled at its ends alone, so it comes out evenly at about half the
      // width asked for: 1.4 gives about 0.7.
      const double w = width * (0.35 + 0.65 * std::sin(M_PI * std::clamp(t, 0.08, 0.92)));
      band.push_back({pts[i].x - dy / len * w / 2, pts[i].y + dx / len * w / 2});
    }
    // Counting down with the test before the decrement visits index 0 and still stops, which a
    // plain i >= 0 test on an unsigned index would not. The width formula must stay the same as in
    // the first loop, or the band becomes lopsided.
    for (size_t i = pts.size(); i-- > 0;) {
      const Point a = pts[i == 0 ? 0 : i - 1], b = pts[std::min(i + 1, pts.size() - 1)];
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::max(1e-6, std::hypot(dx, dy));
      const double t = double(i) / double(pts.size() - 1);
      const double w = width * (0.35 + 0.65 * std::sin(M_PI * std::clamp(t, 0.08, 0.92)));
      band.push_back({pts[i].x + dy / len * w / 2, pts[i].y - dx / len * w / 2});
    }
    c.fill(cover(band), solid(colour), opacity);
  }
  // A quadratic curve sampled into points for stroke().
  static std::vector<Point> curve(Point a, Point ctrl, Point b, int n = 12) {
    // Gives n + 1 points, with a and b exactly at the ends. The curve does not reach ctrl: halfway
    // it lies midway between ctrl and the middle of a and b. Ends at y 208 with a control at 214
    // therefore sag to 211, so a control point has to be set twice as far out as the bow wanted.
    std::vector<Point> out;
    for (int i = 0; i <= n; ++i) {
      const double t = double(i) / n, u = 1 - t;
      out.push_back({u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x,
                     u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y});
    }
    return out;
  }
  // Public because the paint functions also fill and shade clipped coverages on it directly, and
  // hand it to outlined at the end.
  Canvas c;
};

// paintToko fills this by position, so the order of the fields is part of its use: moving or
// inserting one would silently shift the values there. paintYoungMan gives the iris colour and
// takes the defaults for the rest.
struct EyeStyle {
  Rgb iris;
  double width = 9.5, height = 6.5;  // sclera radii
  // Radii as well. The iris is taller than the white of the eye and sits a little low, so its
  // lower edge is cut off by the clipping in eye().
  double irisWidth = 6, irisHeight = 7;
  double lid = 2.6;  // upper lid thickness
  bool lashes = false;
  bool smiling = false;  // lower lid raised
};

// Here left means left in the picture, and x, y is the centre of the white. The white's coverage
// is kept as the mask for the iris, pupil and lid shadow, and the lids are stroked last to hide
// the upper rim.
void eye(Figure& f, double x, double y, bool left, const EyeStyle& s) {
  const Coverage sclera = f.cover(ellipse(x, y, s.width, s.height));
  f.c.fill(sclera, solid(hex(0xfbf7f2)));
  // Moves each iris 1.2 pixels towards the nose: eyes at 133 and 167 get irises at 134.2 and
  // 165.8.
  const double ix = x + (left ? 1.2 : -1.2);
  f.c.fill(intersect(f.cover(ellipse(ix, y + 0.8, s.irisWidth, s.irisHeight)), sclera),
           [&](double, double py) {
             // The iris goes from 0.55 of its colour at the top to 1.25 at the bottom, which gives
             // it depth under the lid.
             return mix(s.iris * 0.55f, s.iris * 1.25f,
                        smoothstep(float(y - s.irisHeight), float(y + s.irisHeight), float(py)));
           });
  f.c.fill(intersect(f.cover(ellipse(ix, y + 1.2, s.irisWidth * 0.45, s.irisHeight * 0.5)), sclera),
           solid(hex(0x140e14)));
  // Both highlights sit at the same offsets in either eye rather than mirrored, because they stand
  // for one light from the upper left. They are not clipped to the white.
  f.c.fill(f.cover(ellipse(ix - 2.2, y - 2.2, 1.9, 1.9)), solid(hex(0xffffff)));
  f.c.fill(f.cover(ellipse(ix + 2.4, y + 3.2, 1.0, 1.0)), solid(hex(0xffffff)), 0.8f);
  // The upper lid, its shadow on the eye, and lashes at the outer corner.
  const double out = left ? -1 : 1;
  // The ellipse is centred near the top of the white, so after clipping just its lower part
  // remains, as a soft shadow below the lid.
  f.c.fill(
      intersect(f.cover(ellipse(x, y - s.height * 0.9, s.width * 1.2, s.height * 0.6)), sclera),
      solid(hex(0x8a6e70)), 0.35f);
  // With the default height of 6.5 the middle of this curve lies about 5.8 above y, and the 2.6
  // thick stroke there covers the white's upper edge at 6.5.
  f.stroke(Figure::curve({x - s.width * 1.15, y + 0.5}, {x, y - s.height * 1.85},
                         {x + s.width * 1.15, y + 0.5}),
           s.lid, kLine);
  if (s.lashes)
    f.stroke({{x + out * s.width * 0.9, y - 1},
              {x + out * (s.width * 1.3), y - 3.5},
              {x + out * (s.width * 1.55), y - 5}},
             2.0, kLine);
  // Smiling, the line bows upwards, from 0.9 of the height at its ends to 0.6 in the middle, drawn
  // over the lower part of the eye. Otherwise it sags below the white, from 1.05 to about 1.18.
  if (s.smiling)
    f.stroke(Figure::curve({x - s.width * 0.9, y + s.height * 0.9}, {x, y + s.height * 0.3},
                           {x + s.width * 0.9, y + s.height * 0.9}),
             1.2, hex(0x6a4a4a), 0.8f);
  else
    f.stroke(Figure::curve({x - s.width * 0.6, y + s.height * 1.05}, {x, y + s.height * 1.3},
                           {x + s.width * 0.6, y + s.height * 1.05}),
             0.9, hex(0x8a6a6a), 0.6f);
}

// The horizontal positions are fixed to legs standing on either side of x 150. The soles lie 14
// below y, so y must stay under about 586 on a sprite 600 high. Call it after the legs, whose
// lower ends it covers.
void shoes(Figure& f, double y, Rgb colour) {
  f.part(smoothLoop({{108, y}, {146, y - 2}, {150, y + 12}, {104, y + 14}, {100, y + 8}}, 6),
         lit(colour, 100, 150));
  f.part(smoothLoop({{154, y - 2}, {192, y}, {200, y + 8}, {196, y + 14}, {150, y + 12}}, 6),
         lit(colour, 150, 200));
}

// The fine dark line around the whole figure.
Canvas outlined(const Canvas& figure) {
  // Builds a coverage from the finished figure's alpha, blurs and strengthens it, fills it with
  // the line colour and lays the figure back on top. The line thus follows the outer silhouette,
  // while the edges inside the figure come from Figure::part. It has to be the last step, since
  // parts added afterwards would lack it.
  Canvas out(figure.width(), figure.height(), false);
  Coverage a;
  a.w = figure.width();
  a.h = figure.height();
  a.a.resize(size_t(a.w) * size_t(a.h));
  Canvas copy = figure;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) a.a[size_t(y) * size_t(a.w) + size_t(x)] = copy.alphaAt(x, y);
  Coverage edge = blurred(a, 1, a.w, a.h);
  for (float& v : edge.a) v = clamp01(v * 1.7f);
  out.fill(edge, solid(kLine));
  out.composite(figure, 0, 0);
  return out;
}

}  // namespace

namespace {

// What tells the two young men apart: colours, and the fisherman's knitted cap over the fringe.
struct YoungMan {
  // Both callers use designated initialisers, which must follow the order of declaration, so
  // reordering these fields means reordering the callers too.
  Rgb skin, coat, hair, scarf, eyes;
  bool cap = false;
  // Read only when cap is set.
  Rgb capColour{};
};

// Geometry shared by paintMinato and paintFisherman: a change of shape here alters both sprites.
// The head and body are built around x 150, and the painting runs from the back of the hair
// forwards to the cap.
Canvas paintYoungMan(const YoungMan& look) {
  Figure f;
  const Rgb skin = look.skin, coat = look.coat, hair = look.hair;
  // Back of the hair, then legs and coat.
  f.part(smoothLoop({{104, 168},
                     {98, 124},
                     {112, 92},
                     {142, 78},
                     {172, 80},
                     {196, 96},
                     {204, 128},
                     {198, 172}},
                    8),
         solid(hair));
  // The legs start at y 500, above the coat's hem at 516 to 526, so the coat drawn next overlaps
  // them and no gap can open.
  f.part(rect(114, 500, 32, 84), lit(hex(0x25272f), 114, 146));
  f.part(rect(154, 500, 32, 84), lit(hex(0x25272f), 154, 186));
  shoes(f, 582, hex(0x4a3226));
  const Polygon body = smoothLoop({{104, 232},
                                   {150, 222},
                                   {196, 232},
                                   {222, 262},
                                   {228, 330},
                                   {232, 460},
                                   {238, 516},
                                   {150, 526},
                                   {62, 516},
                                   {68, 460},
                                   {72, 330},
                                   {78, 262}},
                                  6);
  f.part(body, lit(coat, 64, 236));
  // The hood lying on the shoulders and the coat's toggles and pockets.
  f.part(smoothLoop({{100, 238}, {150, 222}, {200, 238}, {188, 258}, {150, 250}, {112, 258}}, 6),
         lit(coat * 0.8f, 96, 204));
  f.plain(rect(149, 256, 2, 262), solid(hex(0x141a2a)));
  // Toggles at y 290, 346 and 402, laid over the front seam. The cords end at x 142 and 158,
  // exactly the toggle's sides.
  for (int i = 0; i < 3; ++i) {
    const double y = 290 + i * 56;
    f.part(roundedRect(142, y, 16, 7, 3), solid(hex(0xc9b089)), 0.7f);
    f.stroke({{130, y + 3}, {142, y + 3}}, 1.4, hex(0xa89070));
    f.stroke({{158, y + 3}, {170, y + 3}}, 1.4, hex(0xa89070));
  }
  f.stroke({{90, 420}, {128, 424}}, 2, hex(0x161c2c));
  f.stroke({{172, 424}, {210, 420}}, 2, hex(0x161c2c));
  // Arms and hands.
  f.part(smoothLoop({{82, 252},
                     {100, 270},
                     {96, 330},
                     {92, 410},
                     {86, 440},
                     {64, 438},
                     {60, 410},
                     {62, 330},
                     {68, 268}},
                    6),
         lit(coat, 58, 102, 0.3f, 0.1f));
  // The arm on the right takes no highlight and a deeper shade than the one on the left (0.0 and
  // 0.4 against 0.3 and 0.1), in keeping with the light from the left.
  f.part(smoothLoop({{218, 252},
                     {232, 268},
                     {238, 330},
                     {240, 410},
                     {236, 438},
                     {214, 440},
                     {208, 410},
                     {204, 330},
                     {200, 270}},
                    6),
         lit(coat, 198, 242, 0.0f, 0.4f));
  // The tops of the hands reach y 439, just into the cuffs.
  f.part(ellipse(75, 452, 10, 13), lit(skin, 64, 86));
  f.part(ellipse(225, 452, 10, 13), lit(skin * 0.92f, 214, 236));
  // Neck, scarf and its hanging end.
  f.part(rect(137, 186, 26, 40), [&](double, double y) { return skin * (y < 204 ? 0.78f : 0.9f); });
  const Rgb scarf = look.scarf;
  // Fine noise gives the wool its grain, and the last factor falls from 1.1 at x 110 to about 0.83
  // at x 190. The paint goes by canvas position, so the wrap and the hanging end drawn with it
  // match where they meet.
  const Paint wool = [scarf](double x, double y) {
    return scarf * (0.85f + 0.25f * fbm(x / 3.0, y / 3.0, 3, 7)) * (1.1f - float((x - 110) / 300));
  };
  f.part(smoothLoop({{114, 214}, {150, 206}, {186, 214}, {190, 236}, {150, 244}, {110, 236}}, 6),
         wool);
  f.part(smoothLoop({{122, 236}, {150, 238}, {148, 300}, {144, 334}, {118, 332}, {120, 290}}, 6),
         wool);
  for (int i = 0; i < 5; ++i)
    f.stroke({{121 + i * 5.5, 332}, {120 + i * 5.5, 344}}, 1.6, scarf * 0.85f);
  // Face: ears, the face itself with its shade, features.
  f.part(ellipse(111, 162, 6, 11), lit(skin, 104, 118));
  f.part(ellipse(189, 162, 6, 11), lit(skin * 0.9f, 182, 196));
  const Polygon face = smoothLoop({{113, 138},
                                   {117, 174},
                                   {134, 194},
                                   {150, 201},
                                   {166, 194},
                                   {183, 174},
                                   {187, 138},
                                   {180, 112},
                                   {150, 102},
                                   {120, 112}},
                                  8);
  f.part(face, lit(skin, 112, 188, 0.08f, 0.16f));
  // The ellipse is wider than the face, so it is clipped to keep the shade of the hair off the
  // ears and background. It goes on before the eyes and brows so that they are not tinted.
  f.c.shade(intersect(f.cover(ellipse(150, 118, 48, 20)), f.cover(face)), hex(0xc09080), 0.5f);
  EyeStyle es{look.eyes};
  eye(f, 133, 160, true, es);
  eye(f, 167, 160, false, es);
  f.stroke(Figure::curve({121, 145}, {131, 139}, {143, 143}), 2.6, hex(0x241c22));
  f.stroke(Figure::curve({157, 143}, {169, 139}, {179, 145}), 2.6, hex(0x241c22));
  f.stroke({{153, 168}, {151, 176}, {148, 180}}, 1.4, hex(0xb88670));
  f.stroke(Figure::curve({143, 189}, {150, 190.5}, {157, 188.5}), 1.6, hex(0xa05a50));
  // Fringe over the forehead, with its sheen.
  const Polygon fringe = {{104, 150}, {102, 118}, {116, 92},  {144, 80},  {176, 84},  {198, 102},
                          {202, 136}, {194, 150}, {188, 126}, {180, 146}, {172, 128}, {163, 152},
                          {154, 130}, {143, 153}, {135, 131}, {126, 150}, {118, 128}, {112, 160}};
  // The bare polygon is not smoothed, unlike the other hair, so its zigzag lower edge stays as
  // pointed locks. The tone darkens to the right and brightens slightly downwards: 1.15 at (100,
  // 90), 1.02 at (200, 150).
  f.part(fringe, [&](double x, double y) {
    return hair * (1.15f - float((x - 100) / 400) + float((y - 90) / 500));
  });
  // The crescent is blurred first and clipped to the fringe afterwards, so the sheen is soft
  // inside the hair yet never spills past its edge.
  f.c.fill(intersect(blurred(f.cover(Path()
                                         .moveTo(118, 104)
                                         .quadTo(140, 88, 166, 90)
                                         .lineTo(164, 95)
                                         .quadTo(140, 94, 121, 109)
                                         .close()
                                         .shape()),
                             2, 300, 600),
                     f.cover(fringe)),
           solid(hex(0x6a7498)), 0.45f);
  // Drawn after the fringe and its sheen, so the cap hides the crown while the tips of the locks
  // still hang out below the brim at y 138.
  if (look.cap) {
    const Rgb cap = look.capColour;
    f.part(
        smoothLoop(
            {{100, 138}, {102, 104}, {124, 80}, {150, 73}, {176, 80}, {198, 104}, {200, 138}}, 8),
        [&](double x, double) {
          // Knitted ribs 7 pixels apart, of which 2.8 are dark: x 100 leaves 2 and is dark, x 103
          // leaves 5 and is light.
          return cap * (std::fmod(x, 7.0) < 2.8 ? 0.82f : 1.05f) * (1.1f - float((x - 100) / 400));
        });
    // The brim uses the same rib spacing and phase as the cap, so the ribs run on through the
    // fold.
    f.part(roundedRect(98, 118, 104, 20, 6), [&](double x, double) {
      return cap * (std::fmod(x, 7.0) < 2.8 ? 0.75f : 0.95f) * (1.12f - float((x - 98) / 300));
    });
  }
  return outlined(f.c);
}

}  // namespace

Canvas paintMinato() {
  return paintYoungMan({.skin = hex(0xf1d3bd),
                        .coat = hex(0x2d3856),
                        .hair = hex(0x1f2233),
                        .scarf = hex(0x80868f),
                        .eyes = hex(0x3a4c72)});
}

Canvas paintFisherman() {
  // Sun and salt: a darker skin, the yellow oilskin of the harbour's boats, a red cap.
  return paintYoungMan({.skin = hex(0xd9ad8a),
                        .coat = hex(0xc8962a),
                        .hair = hex(0x2a2220),
                        .scarf = hex(0x4f6f6a),
                        .eyes = hex(0x4a3a2c),
                        .cap = true,
                        .capColour = hex(0xa8392e)});
}

// The flag changes the lower lids and the mouth and nothing else, so the two looks line up exactly
// when one replaces the other.
Canvas paintToko(bool smiling) {
  Figure f;
  const Rgb skin = hex(0xf6dccb), coat = hex(0xece0cc), hair = hex(0x1b1928), scarf = hex(0xcf4e38);
  const Polygon backHair = smoothLoop({{106, 150},
                                       {114, 124},
                                       {150, 112},
                                       {186, 124},
                                       {194, 150},
                                       {204, 210},
                                       {212, 290},
                                       {222, 366},
                                       {204, 388},
                                       {150, 380},
                                       {96, 388},
                                       {78, 366},
                                       {88, 290},
                                       {96, 210}},
                                      8);
  // Broad strands: the sine repeats about every 44 pixels and varies the tone by 0.075 either way,
  // while the second factor darkens the hair towards its tips, from 1.1 at y 110 to about 0.79 at
  // y 388.
  f.part(backHair, [&](double x, double y) {
    return hair * (1.1f + 0.25f * float(std::sin(x / 7.0)) * 0.3f) *
           (1.1f - float((y - 110) / 900));
  });
  // Tights, boots, the long coat.
  f.part(rect(124, 508, 22, 62), lit(hex(0x2c2632), 124, 146));
  f.part(rect(154, 508, 22, 62), lit(hex(0x2c2632), 154, 176));
  f.part(smoothLoop({{120, 556}, {148, 556}, {150, 594}, {116, 596}, {114, 586}}, 5),
         lit(hex(0x5b3b2a), 114, 150));
  f.part(smoothLoop({{152, 556}, {180, 556}, {186, 586}, {184, 596}, {150, 594}}, 5),
         lit(hex(0x5b3b2a), 150, 186));
  const Polygon body = smoothLoop({{110, 252},
                                   {150, 244},
                                   {190, 252},
                                   {208, 278},
                                   {214, 350},
                                   {226, 470},
                                   {234, 516},
                                   {150, 524},
                                   {66, 516},
                                   {74, 470},
                                   {86, 350},
                                   {92, 278}},
                                  6);
  f.part(body, lit(coat, 66, 234, 0.1f, 0.28f));
  f.plain(rect(149, 262, 2, 258), solid(hex(0xb0a08a)));
  // Buttons at y 286, 334, 382 and 430, set to the right of the seam. The sleeves and mittens
  // follow later and lie over whatever they reach.
  for (int i = 0; i < 4; ++i)
    f.part(ellipse(158, 286 + i * 48, 3.4, 3.4), solid(hex(0x6a4a34)), 0.6f);
  // Sleeves bending in to the hands held together, red mittens.
  f.part(smoothLoop({{98, 262},
                     {114, 276},
                     {114, 340},
                     {132, 380},
                     {146, 392},
                     {138, 408},
                     {112, 396},
                     {90, 360},
                     {86, 300}},
                    6),
         lit(coat, 84, 150, 0.25f, 0.05f));
  f.part(smoothLoop({{202, 262},
                     {214, 300},
                     {210, 360},
                     {188, 396},
                     {162, 408},
                     {154, 392},
                     {168, 380},
                     {186, 340},
                     {186, 276}},
                    6),
         lit(coat, 150, 216, 0.0f, 0.35f));
  // The mittens overlap between x 148 and 153, with the second one in front, so the hands look
  // clasped.
  f.part(ellipse(142, 400, 11, 12), lit(hex(0xc24634), 130, 154));
  f.part(ellipse(159, 401, 11, 12), lit(hex(0xc24634), 148, 170));
  // Neck and the thick scarf with a hanging end.
  f.part(rect(139, 206, 22, 36), [&](double, double y) { return skin * (y < 222 ? 0.8f : 0.92f); });
  const Paint knit = [&](double x, double y) {
    // A dark stripe takes 3 of every 14 pixels down the scarf. The x * 0.1 term tilts it, raising
    // the stripe one pixel for each ten to the right.
    const bool stripe = std::fmod(y + x * 0.1, 14.0) < 3.0;
    return (stripe ? scarf * 0.72f : scarf) * (0.9f + 0.2f * fbm(x / 3.0, y / 3.0, 3, 9)) *
           (1.15f - float((x - 100) / 260));
  };
  f.part(smoothLoop({{112, 232}, {150, 222}, {188, 232}, {194, 258}, {150, 268}, {106, 258}}, 6),
         knit);
  f.part(smoothLoop({{110, 252}, {136, 258}, {132, 300}, {126, 340}, {100, 336}, {104, 296}}, 6),
         knit);
  for (int i = 0; i < 5; ++i)
    f.stroke({{102 + i * 5.5, 336}, {101 + i * 5.5, 348}}, 1.6, scarf * 0.7f);
  // Face.
  const Polygon face = smoothLoop({{117, 166},
                                   {121, 198},
                                   {136, 216},
                                   {150, 222},
                                   {164, 216},
                                   {179, 198},
                                   {183, 166},
                                   {176, 140},
                                   {150, 130},
                                   {124, 140}},
                                  8);
  f.part(face, lit(skin, 116, 184, 0.06f, 0.14f));
  f.c.shade(intersect(f.cover(ellipse(150, 146, 44, 20)), f.cover(face)), hex(0xc8988c), 0.5f);
  f.plain(ellipse(128, 200, 9, 5), solid(hex(0xf29a9a)), 0.32f);
  f.plain(ellipse(172, 200, 9, 5), solid(hex(0xf29a9a)), 0.32f);
  // By position: iris colour, white 10.5 × 8.2, iris 7.2 × 8.6, lid 3.0, lashes on, then the
  // smile. Larger than the default eye on both counts.
  EyeStyle es{hex(0x7a3e26), 10.5, 8.2, 7.2, 8.6, 3.0, true, smiling};
  eye(f, 135, 184, true, es);
  eye(f, 165, 184, false, es);
  f.stroke(Figure::curve({124, 168}, {134, 164}, {144, 167}), 1.8, hex(0x2a1e22));
  f.stroke(Figure::curve({156, 167}, {166, 164}, {176, 168}), 1.8, hex(0x2a1e22));
  f.stroke({{151, 194}, {149.5, 200}}, 1.2, hex(0xc49080));
  if (smiling)
    f.stroke(Figure::curve({142, 208}, {150, 214}, {158, 208}), 1.8, hex(0xb0564e));
  else
    f.stroke(Figure::curve({145, 209}, {150, 210.5}, {155, 209}), 1.6, hex(0xb0564e));
  // Fringe and the long locks framing the face, with a sheen across the crown.
  const Polygon fringe = {{108, 176}, {108, 146}, {120, 124}, {150, 114}, {180, 124}, {192, 146},
                          {192, 176}, {184, 158}, {178, 170}, {172, 150}, {163, 172}, {156, 150},
                          {148, 174}, {140, 150}, {132, 170}, {126, 152}, {118, 168}};
  // Shared by the fringe and the two long locks. It depends on canvas position alone, so the tone
  // does not jump where they meet.
  const Paint hairLight = [&](double x, double y) {
    return hair * (1.15f - float((x - 100) / 500) + float((y - 110) / 600));
  };
  f.part(fringe, hairLight);
  // The locks hang down to y 300, in front of the scarf and coat, which is why they are drawn
  // after both.
  f.part(smoothLoop({{108, 160}, {118, 170}, {120, 230}, {116, 290}, {104, 300}, {100, 240}}, 6),
         hairLight);
  f.part(smoothLoop({{192, 160}, {200, 240}, {196, 300}, {184, 290}, {180, 230}, {182, 170}}, 6),
         hairLight);
  f.c.fill(intersect(blurred(f.cover(Path()
                                         .moveTo(120, 134)
                                         .quadTo(140, 118, 164, 120)
                                         .lineTo(162, 125)
                                         .quadTo(140, 124, 123, 139)
                                         .close()
                                         .shape()),
                             2, 300, 600),
                     f.cover(fringe)),
           solid(hex(0x6a7498)), 0.5f);
  return outlined(f.c);
}

Canvas paintKeeper() {
  Figure f;
  const Rgb skin = hex(0xdcb08e), knit = hex(0xb8ae9a), beard = hex(0xd6d3cc), cap = hex(0x2a3452);
  // Trousers, boots, the heavy sweater.
  f.part(rect(110, 496, 36, 86), lit(hex(0x2b2f3a), 110, 146));
  f.part(rect(154, 496, 36, 86), lit(hex(0x2b2f3a), 154, 190));
  shoes(f, 580, hex(0x1e1c1e));
  const Polygon body = smoothLoop({{100, 258},
                                   {150, 248},
                                   {200, 258},
                                   {232, 284},
                                   {236, 350},
                                   {238, 470},
                                   {226, 502},
                                   {150, 508},
                                   {74, 502},
                                   {62, 470},
                                   {64, 350},
                                   {68, 284}},
                                  6);
  f.part(body, [&](double x, double y) {
    // Cables down the front: braids every 24 pixels, ribbing at the hem.
    const double cx = std::fmod(x - 138, 24.0);
    // Factor on the plain knit, 1 where there is no pattern. Inside a braid it swings between 0.82
    // and 1.07, and the cx term slants the bumps so that they look twisted.
    float k = 1;
    if (cx > 0 && cx < 12) k = 0.82f + 0.25f * float(std::abs(std::sin((y + cx * 1.5) / 6.0)));
    // Multiplies onto the braid's factor rather than replacing it, so the ribs of the hem run
    // across the cables.
    if (y > 478) k *= std::fmod(x, 6.0) < 2.5 ? 0.8f : 1.0f;
    // Builds the ordinary side light and samples it at this pixel, so the pattern is shaded like
    // the sleeves.
    return lit(knit, 62, 238)(x, y) * k;
  });
  // Arms: the right one holds a lantern.
  f.part(smoothLoop({{72, 270},
                     {98, 286},
                     {96, 350},
                     {94, 420},
                     {88, 446},
                     {62, 444},
                     {56, 410},
                     {58, 340},
                     {62, 290}},
                    6),
         lit(knit, 54, 100, 0.25f, 0.05f));
  f.part(smoothLoop({{228, 270},
                     {240, 296},
                     {244, 360},
                     {238, 422},
                     {226, 446},
                     {204, 436},
                     {206, 380},
                     {204, 320},
                     {202, 286}},
                    6),
         lit(knit, 200, 246, 0.0f, 0.4f));
  f.part(ellipse(76, 456, 11, 13), lit(skin, 64, 88));
  // The lantern and its warm light.
  f.stroke(Figure::curve({204, 472}, {216, 446}, {228, 472}), 2.2, hex(0x3a3028));
  f.part(roundedRect(200, 470, 32, 8, 3), solid(hex(0x4a3a2a)), 0.8f);
  // The glass glows from cream at its top, y 478, to orange at its foot, y 518. These limits
  // repeat the rectangle's own and have to move with it.
  f.part(roundedRect(203, 478, 26, 40, 4), [](double, double y) {
    return mix(hex(0xfff2c0), hex(0xffb050), smoothstep(478, 518, float(y)));
  });
  for (int i = 0; i < 3; ++i) f.plain(rect(208 + i * 8, 478, 1.6, 40), solid(hex(0x3a3028)));
  f.part(roundedRect(198, 516, 36, 8, 3), solid(hex(0x4a3a2a)), 0.8f);
  // The hand follows the lantern so that it closes over the handle, whose top is at y 459, within
  // the hand's 440 to 464.
  f.part(ellipse(216, 452, 12, 12), lit(skin * 0.9f, 204, 228));
  // Head: ears, face, beard, features, cap.
  f.part(ellipse(109, 176, 7, 12), lit(skin, 102, 116));
  f.part(ellipse(191, 176, 7, 12), lit(skin * 0.88f, 184, 198));
  const Polygon face = smoothLoop({{110, 150},
                                   {114, 192},
                                   {134, 214},
                                   {150, 220},
                                   {166, 214},
                                   {186, 192},
                                   {190, 150},
                                   {180, 124},
                                   {150, 116},
                                   {120, 124}},
                                  8);
  f.part(face, lit(skin, 110, 190, 0.08f, 0.2f));
  // The noise is stretched to twice the length downwards, so it looks like strands of hair rather
  // than wool.
  const Paint grey = [&](double x, double y) {
    return beard * (0.88f + 0.2f * fbm(x / 2.5, y / 5.0, 3, 13)) * (1.08f - float((x - 110) / 400));
  };
  f.part(smoothLoop({{112, 180},
                     {122, 204},
                     {136, 212},
                     {150, 206},
                     {164, 212},
                     {178, 204},
                     {188, 180},
                     {194, 214},
                     {182, 248},
                     {150, 266},
                     {118, 248},
                     {106, 214}},
                    8),
         grey);
  // The moustache has the same paint as the beard, so its outline is what sets it apart; the
  // weaker line of 0.5 keeps that soft.
  f.part(smoothLoop({{130, 198}, {150, 192}, {170, 198}, {176, 208}, {150, 204}, {124, 208}}, 6),
         grey, 0.5f);
  // Kind, narrowed eyes under bushy brows; the lines of the years.
  for (double ex : {134.0, 166.0}) {
    f.stroke(Figure::curve({ex - 9, 178}, {ex, 171}, {ex + 9, 178}), 2.4, kLine);
    f.plain(ellipse(ex, 178.5, 3.2, 2.2), solid(hex(0x2a2420)));
    f.stroke(Figure::curve({ex - 12, 164}, {ex, 157}, {ex + 12, 163}), 5.0, hex(0xbdb9b2));
  }
  f.stroke({{112, 182}, {118, 186}}, 1.0, hex(0xa07e66), 0.8f);
  f.stroke({{188, 182}, {182, 186}}, 1.0, hex(0xa07e66), 0.8f);
  f.stroke({{154, 176}, {153, 190}, {146, 194}}, 2.0, hex(0xa87c60));
  // The knitted cap with its folded brim.
  f.part(
      smoothLoop(
          {{106, 150}, {110, 118}, {130, 100}, {150, 96}, {170, 100}, {190, 118}, {194, 150}}, 8),
      [&](double x, double) {
        return cap * (std::fmod(x, 7.0) < 2.8 ? 0.82f : 1.05f) * (1.1f - float((x - 106) / 400));
      });
  // The brim spans y 136 to 154 and so covers the cap's lower edge at 150. It must stay above the
  // brows, whose middle is near 160.
  f.part(roundedRect(104, 136, 92, 18, 6), [&](double x, double) {
    return cap * (std::fmod(x, 7.0) < 2.8 ? 0.75f : 0.95f) * (1.12f - float((x - 104) / 300));
  });
  return outlined(f.c);
}

Canvas paintLetter(Fonts& fonts) {
  const int w = 380, h = 300;
  Canvas c(w, h, false);
  // In radians, about 1.4 degrees. As y grows downwards, the negative angle lifts the right-hand
  // side. The paper, the fold and the lines of writing all use it, so they stay parallel.
  const double angle = -0.025;
  // Turns the points about the centre of the canvas; the polygon is taken by value, so the
  // caller's copy is unchanged.
  const auto turn = [&](Polygon p) {
    for (Point& q : p) {
      const double x = q.x - w / 2.0, y = q.y - h / 2.0;
      q = {w / 2.0 + x * std::cos(angle) - y * std::sin(angle),
           h / 2.0 + x * std::sin(angle) + y * std::cos(angle)};
    }
    return p;
  };
  const Polygon paper = turn(rect(20, 16, 340, 264));
  // The shadow is the paper's own outline moved right and down and blurred. It has to come before
  // the paper, which covers all but its edge.
  c.fill(blurred(rasterize(Shape{translated(paper, 6, 8)}, w, h), 5, w, h), solid(hex(0x000000)),
         0.45f);
  c.fill(rasterize(Shape{paper}, w, h), [&](double x, double y) {
    // Two scales of noise: fibre is seven times longer down the sheet than across, and age makes
    // wide blotches that mix in the darker tone.
    const float fibre = fbm(x / 2.0, y / 14.0, 3, 30), age = fbm(x / 60.0, y / 60.0, 4, 31);
    Rgb p = mix(hex(0xf6eedb), hex(0xe2cfa8), age * 0.6f) * (0.96f + 0.06f * fibre);
    // Height above or below the tilted line through the centre, using the angle itself as the
    // slope, which is close enough at this size. Within 1.5 pixels the crease is dark, from there
    // to 5 it is slightly raised and bright, so the narrower test must come first.
    const double fold = std::abs(y - h / 2.0 - (x - w / 2.0) * angle);
    if (fold < 1.5)
      p = p * 0.9f;
    else if (fold < 5)
      p = p * 1.03f;
    return p;
  });
  const char* lines[] = {"みなとへ",
                         "おとなになったら",
                         "はるが くるまえに",
                         "とうだいの あかりを",
                         "いっしょに みにいこうね。",
                         "やくそく だよ。",
                         "　　　　　　とうこ"};
  // A fixed seed, so the unevenness repeats on each run. Each character draws its size, its height
  // and its advance in that order; an extra draw would change the look of what follows it.
  Random r(32);
  for (int i = 0; i < 7; ++i) {
    double x = 48;
    // Baselines from 62 to 254 in steps of 32, which keeps the seven lines on the sheet.
    const double y = 62 + i * 32;
    // One character at a time, a little uneven, as a child writes.
    std::string text = lines[i];
    for (size_t k = 0; k < text.size();) {
      const uint8_t b = uint8_t(text[k]);
      // The lead byte of a UTF-8 character tells its length: み starts with 0xE3, below 0xF0, so
      // three bytes are taken. This works as long as k stands on a lead byte, which adding n
      // ensures. The wide spaces before the signature pass through the same way and push it to the
      // right.
      const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      const std::string ch = text.substr(k, n);
      k += n;
      const int px = 22 + int(r.next() % 4);
      // A wobble of up to 2 pixels plus the sheet's tilt: at x 48 the baseline drops by 142 ×
      // 0.025 = 3.55, and right of the centre it rises. The characters themselves stay upright.
      const double dy = r.range(-2, 2) + (x - w / 2.0) * angle;
      c.fill(fonts.mincho.text(ch, px, x, y + dy, w, h), solid(hex(0x2c2a44)), 0.92f);
      // The advance uses this character's own size, with a random change that on average widens
      // the spacing by half a pixel.
      x += fonts.mincho.measure(ch, px) + r.range(-0.5, 1.5);
    }
  }
  return c;
}

}  // namespace demo
