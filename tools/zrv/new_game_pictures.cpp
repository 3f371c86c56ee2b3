/*
 * Paints three pictures in code: a moonlit title screen, a bay at sunset and a standing figure.
 * Each painter builds its canvas from back to front, so the order of the calls decides what hides
 * what. The two landscapes share the sky and sea routine and the 800 by 600 size, while the figure
 * uses a 300 by 600 canvas with no backdrop. Noise and stars take fixed seeds, and positions are
 * plain pixel coordinates with y growing downwards.
 */
#include "new_game_pictures.h"

#include <cmath>

#include "art/system_pictures.h"

namespace zrv {

using namespace art;
using namespace art::look;

namespace {

constexpr int kW = 800, kH = 600;

// The mask is made for a given canvas size, by default the full screen, so a picture of another
// size needs its own width and height here.
Coverage cover(const Polygon& p, int w = kW, int h = kH) { return rasterize(Shape{p}, w, h); }

// Sky from `top` to `low` above the horizon, a darkening sea below with soft ripples, and the
// glitter of a light at `lightX`.
void skyAndSea(Canvas& c, double horizon, Rgb top, Rgb low, Rgb seaTop, Rgb seaDeep, double lightX,
               Rgb glitter, uint32_t seed) {
  // The exponent 1.4 holds the top colour longer: halfway down the sky the mix is about 0.38, not
  // 0.5. The square root does the reverse for the sea, which is already half way to its deep
  // colour a quarter of the way down. The horizon must lie strictly between 0 and kH, since both
  // parts divide by their height.
  c.fillAll([&](double, double y) {
    if (y < horizon) return mix(top, low, float(std::pow(y / horizon, 1.4)));
    const float d = float((y - horizon) / (kH - horizon));
    return mix(seaTop, seaDeep, std::sqrt(d));
  });
  for (int y = int(horizon); y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Distance below the horizon stands in for nearness to the viewer. The added 4 keeps it
      // positive on the first row, even when a fractional horizon is cut to an int.
      const double depth = (y - horizon) + 4;
      // Ripples stretch sideways as they come nearer: with the horizon at 400 the noise scale
      // across is about 10 pixels at the top of the sea and about 130 at the bottom.
      const float ripple = smoothstep(0.55f, 0.8f, fbm(x / (8 + depth * 0.6), y / 1.6, 3, seed));
      // The light's path widens the same way, from about 45 pixels at the horizon to about 300 at
      // the bottom edge. Ripples far from it still keep the 0.08 base strength.
      const double d = (x - lightX) / (40 + depth * 1.3);
      c.at(x, y) = c.at(x, y) + glitter * (ripple * (0.08f + 0.5f * float(std::exp(-d * d))));
    }
}

// Stars fade in a straight line towards `below`, so one at half that height has half its drawn
// strength and none ends abruptly above the sea.
void stars(Canvas& c, uint32_t seed, int count, double below) {
  Random r(seed);
  for (int i = 0; i < count; ++i) {
    const double x = r.range(0, kW), y = r.range(0, below);
    const float fade = float(1 - y / below);
    c.glow(x, y, r.range(0.5, 1.2), hex(0xe6ecff), float(r.range(0.3, 1.0)) * fade);
  }
}

}  // namespace

// The title is left out when there is no usable font, and the rest of the picture is painted just
// the same.
Canvas paintTemplateTitle(const std::string& title, Font* font) {
  Canvas c(kW, kH);
  const double horizon = 400;
  // The light at x 600 has to match the moon's centre below, or the glitter would not lie under
  // it.
  skyAndSea(c, horizon, hex(0x040820), hex(0x2a3a70), hex(0x1c2a58), hex(0x04081a), 600,
            hex(0xdfe6ff), 31);
  stars(c, 32, 420, horizon - 30);
  // The moon low over the sea, and its light.
  c.glow(600, 352, 90, hex(0x8090c8), 0.35f);
  // The gradient runs from 330 to 374, the exact top and bottom of a disc of radius 22 centred at
  // 352; move both together. The wide glow goes under the disc, the small one over it.
  c.fill(cover(ellipse(600, 352, 22, 22)), vertical(330, hex(0xfffbea), 374, hex(0xe8dcc0)));
  c.glow(600, 352, 30, hex(0xfff0d0), 0.25f);
  // Headlands on both sides, dark against the water.
  c.fill(cover(smoothLoop({{-40, 640}, {-40, 380}, {60, 372}, {170, 388}, {250, 412}, {300, 640}})),
         [](double x, double y) {
           return hex(0x05070f) * (0.8f + 0.4f * fbm(x / 24, y / 24, 3, 33));
         });
  c.fill(cover(smoothLoop({{640, 640}, {700, 404}, {760, 390}, {840, 384}, {840, 640}})),
         solid(hex(0x05070f)));
  if (font && font->ok()) {
    const int px = 58;
    // The same spacing goes to measuring and drawing, otherwise the centring would be off. A title
    // 500 pixels wide starts at x 150; one wider than the canvas gets a negative start and is cut
    // on both sides.
    const double spacing = 6, w = font->measure(title, px, spacing);
    const Coverage text = font->text(title, px, (kW - w) / 2, 112, kW, kH, spacing);
    // The blurred copy makes a halo and must come before the sharp letters, which would otherwise
    // be washed out by it.
    c.addLight(blurred(text, 8, kW, kH), solid(hex(0x9fb4ff)), 0.7f);
    c.fill(text, vertical(60, hex(0xffffff), 120, hex(0xdfe4ff)));
  }
  c.vignette(0.35f);
  return c;
}

Canvas paintTemplateBay() {
  Canvas c(kW, kH);
  const double horizon = 360;
  skyAndSea(c, horizon, hex(0x3a3c78), hex(0xf0a070), hex(0x8a6a88), hex(0x1a2040), 250,
            hex(0xffd0a0), 41);
  // Long clouds lit from below.
  for (int y = 40; y < int(horizon); ++y)
    for (int x = 0; x < kW; ++x) {
      // Noise is scaled 160 across but 22 down, which draws the clouds out into long flat bands.
      const float cloud = smoothstep(0.55f, 0.75f, fbm(x / 160.0, y / 22.0, 4, 42));
      // Clouds brighten towards the horizon, with a factor of 0.95 at y 180, and cover at most 0.6
      // of the sky so that its colours show through.
      c.at(x, y) =
          mix(c.at(x, y), hex(0xf4b890) * (0.7f + 0.5f * float(y / horizon)), cloud * 0.6f);
    }
  // The sun touching the sea.
  c.glow(250, horizon, 120, hex(0xffb070), 0.45f);
  // Centred 8 above the horizon with radius 30, the disc dips 22 pixels into the sea, and its x of
  // 250 matches the glitter.
  c.fill(cover(ellipse(250, horizon - 8, 30, 30)), solid(hex(0xfff0c8)));
  // A shore of rocks and a low wall in the front.
  c.fill(
      cover(smoothLoop({{480, 640}, {520, 420}, {620, 380}, {760, 370}, {840, 372}, {840, 640}})),
      [](double x, double y) {
        return mix(hex(0x2a1e30), hex(0x100c18), float((y - 370) / 270)) *
               (0.8f + 0.4f * fbm(x / 18, y / 18, 4, 43));
      });
  c.fill(cover(rect(0, 540, kW, 60)), vertical(540, hex(0x4a3a48), 600, hex(0x1c1422)));
  // Painted after the wall, this lighter strip covers its top two rows and stands four above them,
  // forming a lit edge.
  c.fill(cover(rect(0, 536, kW, 6)), solid(hex(0x8a6a70)));
  c.vignette(0.3f);
  return c;
}

Canvas paintTemplateGuide() {
  Canvas c(300, 600, false);
  // Masks here must have the figure's 300 by 600 size, not the screen size that `cover` assumes by
  // default.
  const auto fig = [](const Polygon& p) { return rasterize(Shape{p}, 300, 600); };
  // A long coat, a scarf, the head and her hair: flat shapes with light from the left.
  const Polygon coat = smoothLoop({{150, 250},
                                   {200, 258},
                                   {226, 282},
                                   {236, 360},
                                   {252, 600},
                                   {48, 600},
                                   {64, 360},
                                   {74, 282},
                                   {100, 258}},
                                  10);
  c.fill(fig(coat), vertical(250, hex(0x3c5a8c), 600, hex(0x1c2a4a)));
  // Shading only the right side puts the light on the left; the points at (236, 360) and (252,
  // 600) are shared with the coat so that the edges meet.
  c.shade(fig(smoothLoop({{160, 270}, {210, 268}, {236, 360}, {252, 600}, {170, 600}}, 8)),
          hex(0x6070a0), 0.5f);
  const Polygon neck = rect(136, 218, 28, 40);
  c.fill(fig(neck), solid(hex(0xe8c4a8)));
  const Polygon scarf =
      smoothLoop({{100, 262}, {150, 244}, {200, 262}, {196, 292}, {150, 282}, {104, 292}}, 8);
  c.fill(fig(scarf), vertical(244, hex(0xd8584a), 292, hex(0x9a2e2e)));
  // The hanging end starts at y 280, inside the scarf's lower edge at 292, so no gap shows between
  // them.
  c.fill(fig(smoothLoop({{168, 280}, {186, 284}, {180, 372}, {160, 368}}, 6)),
         vertical(280, hex(0xc84a40), 372, hex(0x8a2828)));
  const Polygon face = ellipse(150, 176, 46, 56);
  // Drawn after the neck, which starts at 218, so the chin at 232 overlaps it.
  c.fill(fig(face), vertical(120, hex(0xf4d8c0), 232, hex(0xe2b89c)));
  // Hair: a cap over the head and two locks down to the shoulders.
  const Polygon hair = smoothLoop({{96, 200},
                                   {94, 140},
                                   {120, 106},
                                   {150, 98},
                                   {182, 106},
                                   {206, 140},
                                   {204, 200},
                                   {196, 250},
                                   {184, 190},
                                   {170, 140},
                                   {150, 150},
                                   {124, 146},
                                   {112, 190},
                                   {104, 250}},
                                  8);
  c.fill(fig(hair), vertical(98, hex(0x4a3028), 250, hex(0x2a1a18)));
  const Polygon fringe = smoothLoop({{100, 162},
                                     {104, 124},
                                     {130, 104},
                                     {170, 104},
                                     {196, 124},
                                     {200, 162},
                                     {184, 140},
                                     {164, 150},
                                     {146, 138},
                                     {124, 150}},
                                    8);
  // The hair outline turns back across the forehead to leave the face open, and this later,
  // lighter piece covers that inner edge.
  c.fill(fig(fringe), vertical(104, hex(0x5a3a30), 160, hex(0x3a2420)));
  // Eyes and a small smile.
  for (double x : {132.0, 168.0}) {
    c.fill(fig(ellipse(x, 182, 6, 8)), solid(hex(0x3a2a30)));
    // Both highlights shift left by 1.5 instead of mirroring each other, in keeping with the light
    // from the left.
    c.fill(fig(ellipse(x - 1.5, 179, 2, 2.4)), solid(hex(0xffffff)));
  }
  Path smile;
  // Two curves share their end points and differ only in how far they sag, 212 against 210.5 in
  // the middle, which leaves lips 1.5 pixels thick there.
  smile.moveTo(140, 208).quadTo(150, 216, 160, 208).quadTo(150, 213, 140, 208).close();
  c.fill(rasterize(smile.shape(), 300, 600), solid(hex(0xb0605a)));
  // The cheeks sit 26 pixels either side of the face's centre at x 150, at 0.35 strength so that
  // the skin shading stays visible.
  c.fill(fig(ellipse(124, 198, 9, 5)), solid(hex(0xf0a090)), 0.35f);
  c.fill(fig(ellipse(176, 198, 9, 5)), solid(hex(0xf0a090)), 0.35f);
  return c;
}

}  // namespace zrv
