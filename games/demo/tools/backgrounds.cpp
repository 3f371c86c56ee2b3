// The backgrounds: a northern coast in winter, from dusk to night to a snowy morning.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace demo {

namespace {

// A vertical gradient through colour stops (y, colour), y increasing.
Paint vertical(std::vector<std::pair<double, Rgb>> stops) {
  // The returned paint keeps its own copy of the stops, so it outlives the argument. front() and
  // back() need at least one stop, so the list must not be empty. Rows outside the list take the
  // nearest end colour.
  return [stops](double, double y) {
    if (y <= stops.front().first) return stops.front().second;
    // The first stop at or below y closes the segment. The previous stop has already failed the
    // same test, so y lies strictly past it and the division cannot meet a zero-height segment.
    for (size_t i = 1; i < stops.size(); ++i)
      if (y <= stops[i].first) {
        // For stops at 0 and 110, row 55 gives t = 0.5. The easing flattens the change near each
        // stop, which hides the joints between segments.
        const double t = (y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
        return mix(stops[i - 1].second, stops[i].second, smoothstep(0, 1, float(t)));
      }
    return stops.back().second;
  };
}

using art::look::solid;

// The mask carries its own origin and width (x0, y0, w), so code that walks its samples must add
// the origin before touching the canvas, as the rock rim and the crescent moon do.
Coverage cover(const Shape& s) { return rasterize(s, kWidth, kHeight); }
Coverage cover(const Polygon& p) { return rasterize(Shape{p}, kWidth, kHeight); }

void stars(Canvas& c, uint32_t seed, int count, double yMax, float brightness) {
  // One generator drives the whole field, so the order of draws is the picture: adding or removing
  // a draw shifts the stars after it.
  Random r(seed);
  for (int i = 0; i < count; ++i) {
    const double x = r.range(0, kWidth);
    // The exponent gathers stars towards the top: a draw of 0.5 becomes about 0.38, so with yMax
    // 300 the star sits at 114 and not at 150.
    const double y = yMax * std::pow(r.uniform(), 1.4);
    // Full brightness down to 60% of yMax, then a fall to nothing at yMax, so the field has no
    // hard lower edge. With yMax 300 the fading starts at 180.
    const float fade = 1 - smoothstep(float(yMax * 0.6), float(yMax), float(y));
    // The cube keeps bright stars rare: a middling draw of 0.5 gives only 0.25 + 0.75 * 0.125,
    // about 0.34 of full brightness.
    const float b = brightness * fade * float(0.25 + 0.75 * std::pow(r.uniform(), 3.0));
    const Rgb tint = mix(hex(0xcfd8ff), hex(0xfff1d6), float(r.uniform()));
    // About six stars in a hundred may grow to 1.75; the others stay below 0.95.
    const double size = 0.45 + r.uniform() * (r.uniform() < 0.06 ? 1.3 : 0.5);
    c.glow(x, y, size, tint, b * 1.6f);
    // A wide faint halo for the bright ones only. At brightness 1 and without fading, the limit
    // needs a draw above about 0.74, so roughly a quarter of the stars qualify.
    if (b > 0.55f) c.glow(x, y, size * 4, tint, b * 0.12f);
  }
}

// Falling snow: soft flakes, larger and fewer towards the viewer.
void snowfall(Canvas& c, uint32_t seed, int count, float opacity) {
  Random r(seed);
  for (int i = 0; i < count; ++i) {
    const double x = r.range(0, kWidth), y = r.range(0, kHeight);
    // The fourth power makes near flakes rare: a draw of 0.5 gives 0.06 and a radius of 1.0, and
    // it takes a draw above 0.84 to pass the 0.5 that switches the blur on below.
    const double near = std::pow(r.uniform(), 4.0);
    const double radius = 0.8 + near * 3.2;
    // Near flakes lose up to 40% of their opacity, so the large blurred ones do not hide the
    // scene.
    const float a = opacity * float(0.35 + 0.5 * r.uniform()) * float(1 - near * 0.4);
    c.fill(blurred(cover(ellipse(x, y, radius, radius)), near > 0.5 ? 2 : 0, kWidth, kHeight),
           solid(hex(0xf4f8ff)), a);
  }
}

// A lighthouse drawn from its base; `day` paints it white with red bands, otherwise as a
// silhouette with a lit lantern. Returns the lamp position.
Point lighthouse(Canvas& c, double x, double baseY, double height, bool day, Rgb silhouette) {
  // Every measure is a share of `height`, which is the tower alone. Gallery, lantern and dome rise
  // above it by another 23%, so a height of 150 reaches about 185 above the base.
  const double bw = height * 0.2, tw = height * 0.13;
  const double topY = baseY - height;
  const Polygon tower = {
      {x - bw / 2, baseY}, {x + bw / 2, baseY}, {x + tw / 2, topY}, {x - tw / 2, topY}};
  const double galleryY = topY - height * 0.04, lanternTop = galleryY - height * 0.13;
  // The middle of the lantern, worked out before the branch so that both looks return it. The
  // night scenes pass it to beam() as the source.
  const Point lamp{x, (galleryY + lanternTop) / 2};
  if (day) {
    const Paint body = [=](double px, double py) {
      // 0 at the left foot of the tower, 1 at the right foot; the factor below falls from 1.08 to
      // 0.78 across it, so the light comes from the left.
      const float side = float((px - (x - bw / 2)) / bw);
      Rgb base = hex(0xf2f0ea);
      // Five equal bands counted up from the base, the second and fourth red. At a height of 74
      // each is 14.8 tall, so the first red one spans 14.8 to 29.6 above the ground.
      const int band = int((baseY - py) / (height / 5));
      if (band == 1 || band == 3) base = hex(0xb8372e);
      return base * (0.78f + 0.3f * (1 - side));
    };
    c.fill(cover(tower), body);
    c.fill(cover(rect(x - tw * 0.75, galleryY, tw * 1.5, height * 0.04)), solid(hex(0x2b2d33)));
    c.fill(cover(rect(x - tw * 0.42, lanternTop, tw * 0.84, galleryY - lanternTop)),
           solid(hex(0x3b4250)));
    c.fill(cover(ellipse(x, lanternTop, tw * 0.5, height * 0.06)), solid(hex(0xa33229)));
  } else {
    c.fill(cover(tower), solid(silhouette));
    c.fill(cover(rect(x - tw * 0.75, galleryY, tw * 1.5, height * 0.04)), solid(silhouette));
    c.fill(cover(rect(x - tw * 0.42, lanternTop, tw * 0.84, galleryY - lanternTop)),
           solid(hex(0xffe7b0)));
    c.fill(cover(ellipse(x, lanternTop, tw * 0.5, height * 0.06)), solid(silhouette));
    // The glows come after the dark parts so that their light spills over the gallery and dome.
    c.glow(lamp.x, lamp.y, height * 0.05, hex(0xfff2c8), 1.2f);
    c.glow(lamp.x, lamp.y, height * 0.18, hex(0xffc870), 0.45f);
  }
  return lamp;
}

// A beam of light from `from` towards the angle `angle` (radians, 0 = right), widening.
void beam(Canvas& c, Point from, double angle, double length, double spread, Rgb colour,
          float strength, uint32_t seed) {
  // Rows grow downwards, so a positive angle near 0 dips below the horizontal and a negative one
  // rises. Near pi it is the reverse: pi + 0.2 points left and up.
  const double a0 = angle - spread / 2, a1 = angle + spread / 2;
  const Polygon wedge = {from,
                         {from.x + std::cos(a0) * length, from.y + std::sin(a0) * length},
                         {from.x + std::cos(a1) * length, from.y + std::sin(a1) * length}};
  // The blur softens the straight sides of the wedge, and also carries a little light beyond them.
  const Coverage wedgeCover = blurred(cover(wedge), 6, kWidth, kHeight);
  c.addLight(
      wedgeCover,
      [=](double x, double y) {
        // 0 at the source and 1 at `length`. The falloff below squares the remainder, so halfway
        // along a quarter of the light is left.
        const double d = std::hypot(x - from.x, y - from.y) / length;
        const double off = std::abs(std::atan2(y - from.y, x - from.x) - angle) / (spread / 2);
        const float haze = 0.6f + 0.4f * fbm(x / 90.0, y / 40.0, 3, seed);
        return colour * float((1 - d) * (1 - d) * (1 - std::min(1.0, off) * 0.6) * haze);
      },
      strength);
}

// A sea surface from the horizon down: reflected sky, wave streaks, and a glittering path under
// a light at (lightX, lightY).
void sea(Canvas& c, double horizon, Rgb nearHorizon, Rgb nearViewer, double lightX, Rgb lightColour,
         float lightStrength, uint32_t seed) {
  // This writes every pixel from the horizon down over the full width and keeps nothing of what
  // was there. Whatever stands in or before the water must be painted afterwards. No height of the
  // light is taken: the glitter runs straight down from lightX.
  for (int y = int(horizon); y < kHeight; ++y) {
    const double depth = (y - horizon) / (kHeight - horizon);  // 0 far, 1 near
    // The exponent brings the near colour in early: at half depth the mix is already about 0.62.
    const Rgb base = mix(nearHorizon, nearViewer, float(std::pow(depth, 0.7)));
    const double waveScale = 1 + depth * 6;
    for (int x = 0; x < kWidth; ++x) {
      // The noise is stretched more towards the viewer, which gives the perspective: a streak cell
      // is 40 wide and 1.2 high at the horizon, 280 wide and 6.2 high at the bottom.
      const float streak = fbm(x / (40.0 * waveScale), y / (1.2 + depth * 5), 4, seed);
      Rgb col = base * (0.86f + 0.28f * streak);
      // Half-width of the glittering path, from 6 at the horizon to 96 at the bottom.
      const double width = 6 + depth * 90;
      const double dx = (x - lightX) / width;
      // The path uses the same noise as the waves and shows only where it exceeds 0.52, so the
      // glitter breaks along the visible streaks and is not a solid column.
      const float path = float(std::exp(-dx * dx)) * smoothstep(0.52f, 0.78f, streak);
      col = col + lightColour * (path * lightStrength * float(1 - depth * 0.5));
      c.at(x, y) = col;
    }
  }
}

// Dry grass: thin bent blades from a ground line.
void grass(Canvas& c, uint32_t seed, double x0, double x1, double groundY, double height,
           Rgb colour, int count) {
  Random r(seed);
  Shape blades;
  for (int i = 0; i < count; ++i) {
    const double x = r.range(x0, x1), h = height * r.range(0.4, 1.0);
    // The lean is a share of the blade's own height, with a bias to the right as if under a steady
    // wind.
    const double lean = r.range(-0.5, 0.7) * h, w = r.range(1.2, 2.6);
    // Roots are scattered up to 16 below the ground line, so the blades do not start on a ruled
    // edge.
    const double gy = groundY + r.range(0, 16);
    Path p;
    // Up the left side to the tip at (x + lean, gy - h) and down the right side. Both curves meet
    // at the tip, while the second control point is shifted by 0.4 w, so the blade tapers from 2 w
    // to a point.
    p.moveTo(x - w, gy)
        .quadTo(x + lean * 0.3, gy - h * 0.6, x + lean, gy - h)
        .quadTo(x + lean * 0.3 + w * 0.4, gy - h * 0.6, x + w, gy)
        .close();
    for (auto& poly : p.shape()) blades.push_back(poly);
  }
  // All blades are collected first and filled in one pass, so the mask is built once and not once
  // per blade.
  c.fill(cover(blades), solid(colour));
}

}  // namespace

// Like the other scenes it is painted from back to front, each layer straight over the last with
// no depth kept. Moving a block changes what hides what.
Canvas paintCoastAtDusk() {
  Canvas c(kWidth, kHeight);
  const double horizon = 330;
  c.fillAll(vertical({{0, hex(0x151a46)},
                      {110, hex(0x34296a)},
                      {200, hex(0x86467a)},
                      {275, hex(0xe27a5c)},
                      {318, hex(0xffb879)},
                      {330, hex(0xffd7a0)}}));
  // Long clouds lit from below by the low sun.
  const struct {
    double y, h;
    uint32_t seed;
  } bands[] = {{70, 26, 11}, {150, 20, 12}, {232, 14, 13}};
  // Each band is walked to 2.5 times its h on both sides, where the envelope is down to 0.002 and
  // the cut cannot be seen. The rows are not clipped: the topmost band starts at 70 - 65 = 5, and
  // one reaching above 0 would need a limit.
  for (const auto& b : bands) {
    for (int y = int(b.y - b.h * 2.5); y < int(b.y + b.h * 2.5); ++y)
      for (int x = 0; x < kWidth; ++x) {
        const double env = std::exp(-std::pow((y - b.y) / b.h, 2));
        const float d = fbm(x / 170.0, y / 24.0, 5, b.seed) * float(env);
        const float a = smoothstep(0.28f, 0.5f, d) * 0.85f;
        if (a <= 0) continue;
        // 0 at the upper edge of the band and 1 at the lower, which puts the orange on the
        // underside.
        const float under = smoothstep(float(b.y - b.h), float(b.y + b.h), float(y));
        // The share of orange depends on the band's height too: at most about 0.84 for the band at
        // 70 and 0.46 for the one at 232.
        const Rgb lit =
            mix(hex(0x4b3168), hex(0xffa67d), under * float(0.4 + 0.6 * (1 - b.y / 260)));
        c.at(x, y) = mix(c.at(x, y), lit, a);
      }
  }
  // The sun half below the horizon.
  const Point sun{585, 325};
  c.glow(sun.x, sun.y, 210, hex(0xff9a60), 0.32f);
  c.glow(sun.x, sun.y, 60, hex(0xffc890), 0.55f);
  // The whole disc is painted, from 301 to 349. The sea call that follows overwrites everything
  // from 330 down, and that is what makes the sun look half set.
  c.fill(cover(ellipse(sun.x, sun.y, 24, 24)), solid(hex(0xfff1cf)));
  sea(c, horizon, hex(0x8a5478), hex(0x171733), sun.x, hex(0xffc286), 0.85f, 21);
  // The sea has wiped the lower half of the earlier glows, so this one puts some light back across
  // the horizon line.
  c.glow(sun.x, horizon + 2, 80, hex(0xffb070), 0.25f);

  // A cape far to the left with the lighthouse, and low land on the right.
  const Polygon cape = smoothLoop({{-20, 236},
                                   {40, 226},
                                   {95, 236},
                                   {150, 232},
                                   {215, 256},
                                   {268, 290},
                                   {320, 322},
                                   {352, 333},
                                   {-20, 336}},
                                  10);
  // Gradient stops are canvas rows, not positions within the shape. If the cape moves up or down,
  // these must move with it.
  c.fill(cover(cape), vertical({{220, hex(0x2a1c3c)}, {335, hex(0x1b1530)}}));
  const Point lamp = lighthouse(c, 118, 236, 82, false, hex(0x150f26));
  beam(c, lamp, -0.12, 520, 0.08, hex(0xffe2a8), 0.35f, 3);
  const Polygon far = smoothLoop({{620, 333}, {680, 318}, {760, 312}, {830, 318}, {830, 334}}, 8);
  c.fill(cover(far), solid(hex(0x3a2644)));

  // The beach in front: dusk-lit sand, a line of foam where the waves end.
  const Polygon beach = smoothLoop(
      {{-20, 520}, {180, 498}, {420, 505}, {640, 492}, {830, 510}, {830, 620}, {-20, 620}}, 12);
  c.fill(cover(beach), [](double x, double y) {
    const Rgb top = hex(0x7b5060), bottom = hex(0x3b2838);
    return mix(top, bottom, smoothstep(495, 600, float(y))) *
           (0.9f + 0.2f * fbm(x / 6.0, y / 3.0, 3, 41));
  });
  for (int y = 488; y < 528; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The fixed second noise coordinate makes the wobble depend on x alone, so the foam follows
      // a single curve around row 500.
      const double line = 500 + 8 * std::sin(x / 47.0) + 6 * fbm(x / 60.0, 0.5, 3, 42);
      // The foam fades over about 2 rows: 5 rows from the line only 0.006 is left. The second
      // factor breaks the line into patches.
      const float a = float(std::exp(-std::pow((y - line) / 2.2, 2))) *
                      smoothstep(0.35f, 0.6f, fbm(x / 18.0, y / 4.0, 3, 43));
      c.at(x, y) = mix(c.at(x, y), hex(0xf6dcd0), a * 0.8f);
    }
  // Rocks on the right, rimmed with the last light.
  const std::vector<std::vector<Point>> rocks = {
      {{600, 600}, {615, 540}, {660, 508}, {712, 500}, {750, 528}, {770, 600}},
      {{720, 600}, {742, 548}, {790, 520}, {830, 530}, {830, 600}},
      {{560, 600}, {572, 566}, {602, 552}, {630, 570}, {640, 600}}};
  for (size_t i = 0; i < rocks.size(); ++i) {
    const Polygon rock = smoothLoop(rocks[i], 8);
    // The index goes into the seed, so each rock gets its own texture and not a copy of its
    // neighbour's.
    c.fill(cover(rock), [i](double x, double y) {
      return hex(0x1d1729) * (0.8f + 0.4f * fbm(x / 14.0, y / 14.0, 4, 50 + uint32_t(i)));
    });
    const Coverage rim = cover(rock);
    // The same outline moved left and down. Subtracting it from the rock leaves a thin strip on
    // the upper and right edges, which is where the light is added.
    Coverage inner = cover(translated(rock, -2.5, 3.5));
    for (size_t k = 0; k < rim.a.size(); ++k) {
      // Turns the sample index into canvas coordinates. The two masks have different origins, so
      // they can be compared only there, not index by index.
      const int x = rim.x0 + int(k) % rim.w, y = rim.y0 + int(k) / rim.w;
      const float edge = rim.a[k] - inner.at(x, y);
      if (edge > 0) c.at(x, y) = c.at(x, y) + hex(0xff9c6a) * (edge * 0.6f);
    }
  }
  // Dune grass on the left.
  const Polygon dune = smoothLoop({{-20, 560}, {80, 540}, {200, 556}, {260, 600}, {-20, 610}}, 10);
  c.fill(cover(dune), solid(hex(0x241a2a)));
  grass(c, 61, 0, 240, 545, 60, hex(0x1a1220), 140);
  // Gulls going home.
  const Point gulls[] = {{410, 150}, {438, 138}, {452, 160}, {475, 146}};
  for (const Point& g : gulls) {
    Path p;
    // Two arcs out along the top of the wings and two back underneath. The lower ones are flatter
    // and meet 1.4 below the body, so the wings have thickness there and end in points.
    p.moveTo(g.x - 8, g.y)
        .quadTo(g.x - 4, g.y - 4, g.x, g.y)
        .quadTo(g.x + 4, g.y - 4, g.x + 8, g.y)
        .quadTo(g.x + 4, g.y - 2.5, g.x, g.y + 1.4)
        .quadTo(g.x - 4, g.y - 2.5, g.x - 8, g.y)
        .close();
    c.fill(cover(p.shape()), solid(hex(0x2a1d3a)));
  }
  // Last, so that the darkening covers the finished scene.
  c.vignette(0.45f);
  return c;
}

Canvas paintKeepersRoom() {
  Canvas c(kWidth, kHeight);
  const Point lampAt{168, 318};
  const auto light = [lampAt](double x, double y) {
    // Vertical distance counts 1.2 times, so the pool of light is wider than it is high.
    const double d = std::hypot(x - lampAt.x, (y - lampAt.y) * 1.2) / 430;
    // Nearly every surface in the room multiplies its colour by this. It is 1.11 at the lamp and
    // about 0.27 at a distance of 430; the 0.16 keeps far corners from going black.
    return float(0.16 + 0.95 * std::exp(-d * d * 2.2));
  };
  // Plank walls, lit by the oil lamp on the desk.
  c.fillAll([&](double x, double y) {
    // The plank number feeds the tone and shifts the grain below, so planks differ and the grain
    // does not run on across a seam. The first 2.2 of each 62 form the dark seam.
    const int plank = int(x / 62);
    const double inPlank = x - plank * 62;
    const float tone = 0.85f + 0.25f * valueNoise(plank * 3.1, 0.5, 70);
    const float grain = fbm(x / 3.0, y / 90.0 + plank * 7, 4, 71);
    Rgb wood = hex(0x70492f) * (tone * (0.82f + 0.3f * grain));
    if (inPlank < 2.2) wood = wood * 0.35f;
    if (y > 470) wood = hex(0x4e3322);
    return wood * light(x, y);
  });
  // Floor boards in perspective.
  const Point vanish{400, 250};
  for (int y = 470; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Depth of the row below the vanishing point. Dividing by it spreads the boards towards the
      // viewer, about 70 wide where t reaches 1. The loop must stay below row 250, where t would
      // be 0.
      const double t = (y - vanish.y) / (kHeight - vanish.y);
      const double u = (x - vanish.x) / t;  // position on the floor
      const double board = u / 70;
      // floor() and not a cast: u is negative left of the vanishing point, and a cast would round
      // towards zero and give a negative fraction there.
      const double frac = board - std::floor(board);
      Rgb wood = hex(0x5a3a25) * (0.8f + 0.3f * fbm(u / 4.0, y / 6.0, 3, 72));
      if (frac < 0.04) wood = wood * 0.4f;
      c.at(x, y) = wood * light(x, y) * 0.9f;
    }
  // Spans rows 462 to 472 and so hides the join of wall and floor at 470. It has to follow both.
  c.fill(cover(rect(0, 462, kWidth, 10)),
         [&](double x, double y) { return hex(0x2e1d12) * light(x, y); });
  // A beam across the ceiling.
  c.fill(cover(rect(0, 0, kWidth, 36)), [&](double x, double y) {
    return hex(0x3a2718) * (0.8f + 0.3f * fbm(x / 40.0, y / 4.0, 3, 73)) * light(x, y);
  });

  // The round window: night sea and the moon.
  const Point win{548, 212};
  const double r = 92;
  // Kept because it is used twice: to paint the view and, further down, as a mask that holds the
  // moon's glitter inside the round glass.
  const Coverage glass = cover(ellipse(win.x, win.y, r, r));
  c.fill(glass, [&](double x, double y) {
    if (y < win.y + 20)
      return mix(hex(0x0c1634), hex(0x2a3c6c),
                 smoothstep(float(win.y - r), float(win.y + 20), float(y)));
    const float streak = fbm(x / 20.0, y / 2.0, 3, 74);
    return hex(0x0b1430) * (0.8f + 0.4f * streak);
  });
  c.glow(582, 170, 60, hex(0x8ea8e8), 0.35f);
  c.fill(cover(ellipse(582, 170, 15, 15)), solid(hex(0xeef2ff)));
  for (int y = int(win.y + 22); y < int(win.y + r); ++y)
    for (int x = 560; x < 606; ++x) {
      // Zero coverage outside the glass cancels the added light, so the rectangular loop needs no
      // test of its own against the circle.
      const float g = glass.at(x, y);
      const float streak = smoothstep(0.55f, 0.75f, fbm(x / 8.0, y / 1.5, 3, 75));
      c.at(x, y) = c.at(x, y) + hex(0xc8d6ff) * (g * streak * 0.5f *
                                                 float(std::exp(-std::pow((x - 582) / 14.0, 2))));
    }
  Random sky(76);
  for (int i = 0; i < 36; ++i) {
    // Angles from pi to 2 pi are the upper half, since rows grow downwards. The square root
    // spreads the stars evenly over the area; a plain draw would crowd them at the centre.
    const double a = sky.range(M_PI, 2 * M_PI), d = std::sqrt(sky.uniform()) * (r - 6);
    const double sx = win.x + std::cos(a) * d, sy = win.y + 14 + std::sin(a) * d;
    // The half disc is shifted down by 14, so some points land too low. These are dropped, which
    // keeps the stars 8 rows clear of the sea line at win.y + 20.
    if (sy < win.y + 12) c.glow(sx, sy, 0.6, hex(0xdde4ff), float(sky.range(0.3, 1.2)));
  }
  // Brass ring with rivets and the cross of the frame.
  Shape ring = {ellipse(win.x, win.y, r + 14, r + 14), ellipse(win.x, win.y, r, r)};
  // Gives the inner circle the opposite winding to the outer one, so that under a nonzero winding
  // rule it is cut out as a hole and the window stays visible.
  std::reverse(ring[1].begin(), ring[1].end());
  c.fill(cover(ring), [&](double x, double y) {
    const double a = std::atan2(y - win.y, x - win.x);
    // The cosine peaks at an angle of -2.3, the upper left of the ring, with a factor of 1.0; the
    // opposite side drops to 0.1.
    return hex(0xb48a48) * float(0.55 + 0.45 * std::cos(a + 2.3)) * light(x, y) * 1.6f;
  });
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    // Twelve rivets, 30 degrees apart, on the middle of the brass, which runs from r to r + 14.
    c.fill(cover(ellipse(win.x + std::cos(a) * (r + 7), win.y + std::sin(a) * (r + 7), 2.6, 2.6)),
           solid(hex(0xe8c888) * light(win.x, win.y) * 1.4f));
  }
  c.fill(cover(rect(win.x - 3, win.y - r, 6, 2 * r)), solid(hex(0x3b2a18)));
  c.fill(cover(rect(win.x - r, win.y - 3, 2 * r, 6)), solid(hex(0x3b2a18)));

  // A sea chart on the wall.
  c.fill(cover(rect(286, 86, 170, 120)), solid(hex(0x2a1a10) * 1.2f));
  c.fill(cover(rect(292, 92, 158, 108)), [&](double x, double y) {
    const float n = fbm(x / 30.0, y / 30.0, 4, 77);
    Rgb paper = mix(hex(0xd9c49a), hex(0xb89c6c), n);
    // A stretch of coast with its cape, soundings off shore and a compass rose.
    const double coast =
        120 + 46 * fbm(x / 40.0, 0.3, 4, 78) + 30 * std::exp(-std::pow((x - 340) / 18, 2));
    // `coast` is the row of the shore for this x, with land above it. The bump around x = 340
    // pushes the shore down by up to 30 and makes the cape.
    if (y < coast) paper = paper * Rgb{0.93f, 0.9f, 0.84f};
    if (std::abs(y - coast) < 0.9) paper = paper * 0.45f;
    // Diagonal stripes 23 units apart, kept only where the noise is high, leave scattered marks.
    // They start 8 below the shore.
    if (y > coast + 8 && std::fmod(x * 0.7 + y * 1.3, 23.0) < 1.0 &&
        valueNoise(x / 9, y / 9, 79) > 0.6f)
      paper = paper * 0.7f;
    // This r is the distance from the centre of the compass rose and hides the window radius of
    // the same name. The rose is a cross with arms of 13 and a circle of radius 9.
    const double dx = x - 420, dy = y - 176, r = std::hypot(dx, dy);
    if ((r < 13 && (std::abs(dx) < 0.8 || std::abs(dy) < 0.8)) || std::abs(r - 9) < 0.5)
      paper = paper * 0.55f;
    return paper * light(x, y);
  });
  // Shelves with books on the right.
  for (int s = 0; s < 3; ++s) {
    const double sy = 150 + s * 100;
    // Each shelf has its own seed, so a change to one row of books leaves the others as they are.
    Random rb(80 + uint32_t(s));
    double bx = 662;
    while (bx < 784) {
      const double bw = rb.range(10, 20), bh = rb.range(56, 84);
      const Rgb colours[] = {hex(0x7a2e2e), hex(0x2e4a6a), hex(0x5a6a3a),
                             hex(0x8a7a4a), hex(0x4a3a5a), hex(0x9a5a2a)};
      // The modulus must match the number of colours listed above.
      const Rgb col = colours[rb.next() % 6];
      c.fill(cover(rect(bx, sy - bh, bw - 1.5, bh)), [&](double x, double y) {
        // Half a sine wave over the width of the book: 0.7 at the edges and 1.0 in the middle,
        // which makes the spine look round.
        return col * float(0.7 + 0.3 * std::sin((x - bx) / bw * M_PI)) * light(x, y) * 1.3f;
      });
      bx += bw;
    }
    c.fill(cover(rect(650, sy, 150, 9)),
           [&](double x, double y) { return hex(0x4a301d) * light(x, y) * 1.3f; });
  }

  // The desk with its lamp, papers and a mug.
  c.fill(cover(Polygon{{0, 372}, {392, 372}, {404, 392}, {0, 392}}), [&](double x, double y) {
    return hex(0x6a4428) * (0.9f + 0.2f * fbm(x / 30.0, y, 3, 79)) * light(x, y) * 1.25f;
  });
  c.fill(cover(rect(0, 392, 398, 110)),
         [&](double x, double y) { return hex(0x3e2716) * light(x, y); });
  c.fill(cover(rect(20, 408, 160, 4)), solid(hex(0x1e130b)));
  c.fill(cover(rect(210, 408, 170, 4)), solid(hex(0x1e130b)));
  c.fill(cover(ellipse(100, 440, 5, 5)), solid(hex(0xc8a060) * 0.7f));
  c.fill(cover(ellipse(295, 440, 5, 5)), solid(hex(0xc8a060) * 0.7f));
  const Polygon papers[] = {{{236, 374}, {318, 368}, {326, 386}, {240, 390}},
                            {{260, 378}, {350, 380}, {346, 391}, {256, 390}}};
  // solid() takes one colour, so a small object samples the light at a single point near it. The
  // papers use (300, 380), where it is about 0.88.
  for (const Polygon& p : papers) c.fill(cover(p), solid(hex(0xf0e4c8) * light(300, 380) * 1.2f));
  c.fill(cover(rect(58, 346, 26, 30)), solid(hex(0x6d7f8c) * light(70, 360) * 1.2f));
  c.fill(cover(ellipse(71, 346, 13, 4)), solid(hex(0x3a4248)));
  // The oil lamp: brass foot, glass chimney, flame and its light.
  c.fill(cover(ellipse(lampAt.x, 372, 34, 7)), solid(hex(0x8a6a34)));
  c.fill(
      cover(Polygon{
          {lampAt.x - 26, 372}, {lampAt.x + 26, 372}, {lampAt.x + 16, 346}, {lampAt.x - 16, 346}}),
      [&](double x, double) {
        return hex(0xc69a50) * float(0.6 + 0.5 * std::cos((x - lampAt.x) / 30));
      });
  // Only a quarter opaque, so the wall shows through the chimney. The flame is painted afterwards
  // and stays at full strength.
  c.fill(cover(ellipse(lampAt.x, 316, 18, 32)), solid(hex(0xfff4d8)), 0.25f);
  c.fill(cover(Path()
                   .moveTo(lampAt.x, 292)
                   .quadTo(lampAt.x + 9, 318, lampAt.x, 330)
                   .quadTo(lampAt.x - 9, 318, lampAt.x, 292)
                   .shape()),
         vertical({{292, hex(0xfff8d8)}, {330, hex(0xffa840)}}));
  c.glow(lampAt.x, lampAt.y, 30, hex(0xffe8b0), 0.9f);
  c.glow(lampAt.x, lampAt.y, 120, hex(0xffb060), 0.35f);
  c.vignette(0.55f);
  return c;
}

Canvas paintHarbourAtNight() {
  Canvas c(kWidth, kHeight);
  const double horizon = 338;
  c.fillAll(vertical({{0, hex(0x060a1c)}, {200, hex(0x111c40)}, {horizon, hex(0x22325e)}}));
  stars(c, 90, 260, 300, 1.0f);
  // A crescent moon: the disc less a second disc beside it.
  Coverage crescent = cover(ellipse(650, 86, 20, 20));
  const Coverage bite = cover(ellipse(661, 79, 18, 18));
  for (int y = 0; y < crescent.h; ++y)
    for (int x = 0; x < crescent.w; ++x) {
      // A reference, so the mask is edited in place. Indices run inside the moon's own box, and
      // its origin is added to look up the second disc.
      float& a = crescent.a[size_t(y) * size_t(crescent.w) + size_t(x)];
      // The second disc is shifted right and up, so the part that remains is on the lower left.
      // Without the clamp, samples where it covers more than the moon does would go negative.
      a = clamp01(a - bite.at(crescent.x0 + x, crescent.y0 + y));
    }
  c.glow(650, 86, 70, hex(0x7890d0), 0.3f);
  c.fill(crescent, solid(hex(0xf2f0dc)));
  // The harbour at the end of the street: sea, boats and the lighthouse far out.
  sea(c, horizon, hex(0x1c2a52), hex(0x0a1028), 395, hex(0xffd890), 0.35f, 91);
  const Point lamp = lighthouse(c, 470, horizon + 1, 48, false, hex(0x0a0e20));
  beam(c, lamp, M_PI + 0.25, 330, 0.07, hex(0xffe6b0), 0.35f, 92);
  const double masts[] = {352, 372, 430, 448};
  for (double m : masts) {
    // The mast runs down to horizon + 4, two rows into the hull that starts at horizon + 2, so no
    // gap shows between them.
    c.fill(cover(rect(m, horizon - 58, 2, 62)), solid(hex(0x0c1224)));
    c.fill(cover(Polygon{{m - 16, horizon + 2},
                         {m + 22, horizon + 2},
                         {m + 16, horizon + 10},
                         {m - 10, horizon + 10}}),
           solid(hex(0x0c1224)));
    c.glow(m + 1, horizon - 58, 3, hex(0xff6a50), 0.7f);
  }

  // Houses: a far row beside the harbour and the near fronts on both sides of the street.
  struct House {
    // x is the left edge, base the row of the foot, and height the walls alone; the roof comes on
    // top of that.
    double x, w, base, height, roof;
  };
  Random r(93);
  // Windows draw from the same generator as the far row's sizes. A lit window takes two draws and
  // a dark one takes one, so changing a house or the order of calls changes the houses after it.
  auto drawHouse = [&](const House& h, Rgb wall, float litChance, double windowSize) {
    const Polygon body = rect(h.x, h.base - h.height, h.w, h.height);
    c.fill(cover(body), [&](double x, double y) {
      return wall * (0.85f + 0.25f * fbm(x / 12.0, y / 12.0, 3, 94));
    });
    const Polygon roof = {{h.x - 6, h.base - h.height},
                          {h.x + h.w / 2, h.base - h.height - h.roof},
                          {h.x + h.w + 6, h.base - h.height}};
    c.fill(cover(roof), solid(wall * 0.7f));
    // Snow on the roof, thick on its upper slope.
    const Polygon snow = {{h.x - 7, h.base - h.height + 1},
                          {h.x + h.w / 2, h.base - h.height - h.roof - 2},
                          {h.x + h.w + 7, h.base - h.height + 1},
                          {h.x + h.w + 2, h.base - h.height + 5},
                          {h.x + h.w / 2, h.base - h.height - h.roof + h.roof * 0.35},
                          {h.x - 2, h.base - h.height + 5}};
    // The lower edge of the snow lies 5 below the wall top at the eaves but 35% of the roof height
    // below the ridge, so the layer is thickest at the top.
    c.fill(cover(snow), solid(hex(0xaab8d8)));
    // At least one column and row, which also protects the divisions below. A front 120 wide and
    // 330 high with windows of 16 gets int(3.1) = 3 columns and int(7.4) = 7 rows.
    const int cols = std::max(1, int(h.w / (windowSize * 2.4)));
    const int rows = std::max(1, int(h.height / (windowSize * 2.8)));
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        const double wx = h.x + (i + 0.5) * h.w / cols - windowSize / 2;
        const double wy = h.base - h.height + (j + 0.35) * h.height / rows;
        const bool lit = r.uniform() < litChance;
        const Rgb glass =
            lit ? mix(hex(0xffc86a), hex(0xffe6a8), float(r.uniform())) : hex(0x141a30);
        c.fill(cover(rect(wx, wy, windowSize, windowSize * 1.25)), solid(glass));
        if (lit) {
          c.glow(wx + windowSize / 2, wy + windowSize * 0.6, windowSize * 1.6, hex(0xffb050),
                 0.28f);
          // The bar goes on after the glow, otherwise the light would wash over it.
          c.fill(cover(rect(wx + windowSize / 2 - 0.8, wy, 1.6, windowSize * 1.25)),
                 solid(hex(0x3a2a1a)));
        }
      }
  };
  for (double x = 250; x < 560;) {
    // Drawn even where the house is then skipped. The stretch from 330 to 470 keeps the harbour in
    // view, but only the left edge is tested, so a house starting just before 330 still reaches
    // into it.
    const double w = r.range(34, 58);
    if (x < 330 || x > 470)
      drawHouse({x, w, horizon + 4, r.range(34, 60), r.range(12, 20)}, hex(0x1a2240), 0.5f, 5);
    x += w + 2;
  }
  // The street: snow worn down in the middle, lamps and their reflections.
  const Polygon street = {{372, horizon + 8}, {428, horizon + 8}, {860, 600}, {-60, 600}};
  c.fill(cover(street), [](double x, double y) {
    const float n = fbm(x / 30.0, y / 10.0, 4, 95);
    // The worn track widens with the perspective: its scale is about 28 at the top of the street,
    // row 346, and 358 at row 600.
    const float middle = float(std::exp(-std::pow((x - 400) / (20 + (y - 340) * 1.3), 2)));
    return mix(hex(0x9aa8c8), hex(0x343e5e), middle * 0.7f + n * 0.3f) * 0.75f;
  });
  c.fill(cover(rect(330, horizon + 6, 140, 3)), solid(hex(0x2a3250)));
  const House near[] = {{-10, 120, 600, 330, 60}, {108, 96, 560, 250, 44},  {200, 76, 500, 170, 34},
                        {272, 60, 440, 105, 24},  {704, 130, 600, 350, 64}, {612, 96, 560, 260, 46},
                        {540, 76, 500, 180, 34},  {482, 62, 440, 110, 24}};
  // A base below row 550 marks the two nearest houses on each side, which get a lighter wall and
  // windows of 16 in place of 9.
  for (const House& h : near)
    drawHouse(h, h.base > 550 ? hex(0x202844) : hex(0x1c2440), 0.55f, h.base > 550 ? 16 : 9);

  const struct {
    double x, top, base;
  } lamps[] = {{150, 330, 590}, {650, 330, 590}, {300, 392, 468}, {500, 392, 468}};
  for (const auto& l : lamps) {
    // Post, lantern and glows all scale from this width, so the distant pair, with bases at 468,
    // is half the size of the near one.
    const double w = l.base > 500 ? 5 : 2.5;
    c.fill(cover(rect(l.x - w / 2, l.top, w, l.base - l.top)), solid(hex(0x0c101c)));
    c.fill(cover(ellipse(l.x, l.top, w * 2.2, w * 1.6)), solid(hex(0xfff0c0)));
    c.glow(l.x, l.top, w * 6, hex(0xffe0a0), 0.9f);
    c.glow(l.x, l.top, w * 22, hex(0xffb060), 0.25f);
    // Light on the snow below and its smear.
    for (int y = int(l.base - 60); y < std::min(600, int(l.base + 60)); ++y)
      for (int x = int(l.x - 200); x < int(l.x + 200); ++x) {
        // The pool reaches 200 to each side, so a lamp at x = 150 would start at -50. Rows are
        // limited in the loop head, columns here.
        if (x < 0 || x >= kWidth) continue;
        // An ellipse 60 wide and 16 high, flat as light on the ground seen at a low angle. It has
        // faded to nothing before the edges of the loop.
        const double dx = (x - l.x) / 60, dy = (y - l.base) / 16;
        c.at(x, y) = c.at(x, y) + hex(0xffc070) * float(0.22 * std::exp(-dx * dx - dy * dy));
      }
  }
  // After the lamps and houses, so that the flakes fall in front of them.
  snowfall(c, 96, 380, 0.8f);
  c.vignette(0.5f);
  return c;
}

Canvas paintSnowField() {
  Canvas c(kWidth, kHeight);
  const double horizon = 300;
  c.fillAll(vertical({{0, hex(0x8ea4c2)}, {180, hex(0xbccadb)}, {horizon, hex(0xe4e9ef)}}));
  // Thin cloud cover with a pale sun behind it.
  for (int y = 0; y < int(horizon); ++y)
    for (int x = 0; x < kWidth; ++x) {
      const float n = fbm(x / 220.0, y / 60.0, 5, 100);
      c.at(x, y) = mix(c.at(x, y), hex(0xe8ecf2), smoothstep(0.4f, 0.75f, n) * 0.55f);
    }
  c.glow(240, 140, 40, hex(0xfffbe8), 0.55f);
  c.glow(240, 140, 160, hex(0xfff2d0), 0.22f);
  // The sea far off on the right, and the lighthouse on its rise.
  c.fill(cover(rect(540, horizon - 6, 260, 8)), solid(hex(0x5d7190)));
  const Polygon rise = smoothLoop(
      {{520, 304}, {600, 290}, {690, 288}, {760, 296}, {830, 300}, {830, 312}, {520, 312}}, 8);
  c.fill(cover(rise), solid(hex(0xdfe5ee)));
  // By day the silhouette colour is not used, and the returned lamp position is not needed because
  // no beam is drawn.
  lighthouse(c, 668, 292, 74, true, hex(0));
  // Far hills and a forest edge dusted with snow.
  const Polygon hills = smoothLoop(
      {{-20, 300}, {90, 282}, {200, 292}, {320, 284}, {430, 300}, {440, 312}, {-20, 312}}, 10);
  c.fill(cover(hills), solid(hex(0xc6d1df)));
  Random r(101);
  for (int i = 0; i < 90; ++i) {
    const double x = r.range(-10, 430), base = 300 + r.range(0, 10), h = r.range(16, 40);
    // Half the width of the foot, so a tree 40 high is 28.8 wide at its base.
    const double w = h * 0.36;
    const Polygon tree = {{x, base - h}, {x + w, base}, {x - w, base}};
    c.fill(cover(tree), solid(mix(hex(0x2d3b48), hex(0x4a5a6a), float(r.uniform()))));
    // The lower corners sit 45% of the way down at 45% of the half-width, which is exactly on the
    // sides of the tree.
    const Polygon cap = {
        {x, base - h}, {x + w * 0.45, base - h * 0.55}, {x - w * 0.45, base - h * 0.55}};
    c.fill(cover(cap), solid(hex(0xe6ecf4)), 0.8f);
  }
  // The field: drifts in soft blue shade.
  for (int y = int(horizon) + 8; y < kHeight; ++y) {
    const double depth = (y - horizon) / (kHeight - horizon);
    for (int x = 0; x < kWidth; ++x) {
      // Drifts grow towards the viewer: a noise cell is 48 by 7.8 at the horizon and 208 by 33.8
      // at the bottom.
      const float drift = fbm(x / (160.0 * (0.3 + depth)), y / (26.0 * (0.3 + depth)), 5, 102);
      const Rgb lit = hex(0xf4f7fb), shade = hex(0xaebdd3);
      Rgb col = mix(lit, shade, smoothstep(0.38f, 0.72f, drift) * float(0.5 + depth * 0.5));
      // A pale haze, up to 35% near the horizon and none at the viewer's feet.
      col = mix(col, hex(0xdfe5ee), float(1 - depth) * 0.35f);
      // Replaces the pixel, so the feet of hills and trees that reach below horizon + 8 are cut
      // off there.
      c.at(x, y) = col;
    }
  }
  // Covers rows 306 to 310 and softens the hard edge where the field begins at 308.
  c.fill(cover(rect(0, horizon + 6, kWidth, 4)), solid(hex(0xdde3ec)), 0.7f);
  // Sparkle.
  Random sp(103);
  for (int i = 0; i < 260; ++i) {
    const double x = sp.range(0, kWidth), y = sp.range(horizon + 20, kHeight);
    c.glow(x, y, 0.6, hex(0xffffff), 0.6f);
  }
  // Footprints leading to the lighthouse.
  for (int i = 0; i < 34; ++i) {
    const double t = i / 34.0;
    const double depth = 1 - t;
    // Odd and even steps fall on either side of the trail, 9 apart from its middle at first and
    // closing up as they recede.
    const double x = 430 + 150 * t + 40 * std::sin(t * 3.2) + (i % 2 ? 1 : -1) * 9 * depth;
    // The first print is 10 above the bottom edge, and the trail tends to horizon + 20. The
    // exponent makes the steps shorter with distance.
    const double y = kHeight - 10 - (kHeight - horizon - 30) * (1 - std::pow(1 - t, 1.8));
    const double s = 2 + 9 * depth;
    c.fill(blurred(cover(ellipse(x, y, s * 0.55, s * 0.32, 0.3)), 1, kWidth, kHeight),
           solid(hex(0x8c9cb8)), 0.7f);
  }
  // Fence posts, half buried, and their sagging wire.
  Point previous{-1, -1};
  for (int i = 0; i < 9; ++i) {
    const double t = i / 8.0;
    // From a post 80 high with its foot at 590 to one 16 high at 320. Nine posts over i / 8 make t
    // reach exactly 1 at the last.
    const double x = 40 + 250 * t, base = 590 - 270 * std::pow(t, 0.8), h = 80 * (1 - t * 0.8);
    const double w = 8 * (1 - t * 0.75);
    c.fill(cover(rect(x - w / 2, base - h, w, h)), solid(hex(0x4a3a30)));
    c.fill(cover(ellipse(x, base - h, w * 0.75, w * 0.35)), solid(hex(0xf2f5fa)));
    // Painted over the post, so the snow hides its foot.
    c.fill(blurred(cover(ellipse(x, base, w * 1.6, w * 0.5)), 1, kWidth, kHeight),
           solid(hex(0xb4c2d6)), 0.6f);
    const Point top{x, base - h * 0.7};
    // A negative x means there is no post yet, so the first one gets no wire. Posts start at x =
    // 40, so no real one can be mistaken for this.
    if (previous.x >= 0) {
      Path wire;
      const double mx = (previous.x + top.x) / 2, my = (previous.y + top.y) / 2 + 6 * (1 - t);
      // Out along the curve and back one row lower, because a fill needs an area and not a line.
      // The sag shrinks with distance like the posts.
      wire.moveTo(previous.x, previous.y)
          .quadTo(mx, my, top.x, top.y)
          .lineTo(top.x, top.y + 1)
          .quadTo(mx, my + 1, previous.x, previous.y + 1)
          .close();
      c.fill(cover(wire.shape()), solid(hex(0x3a3430)), 0.8f);
    }
    previous = top;
  }
  snowfall(c, 104, 160, 0.9f);
  c.vignette(0.25f);
  return c;
}

Canvas paintLampRoom() {
  Canvas c(kWidth, kHeight);
  c.fillAll(vertical({{0, hex(0x070c22)}, {300, hex(0x14224a)}, {600, hex(0x0c1430)}}));
  stars(c, 110, 200, 420, 0.9f);
  // The glazing of the lantern: slanted bars and two rings.
  for (int i = -6; i < 12; ++i) {
    // The bars lean 180 to the right on the way down, so some must start left of the canvas to
    // fill its lower left corner.
    const double x = i * 110.0;
    const Polygon bar = {{x, 60}, {x + 12, 60}, {x + 12 + 180, 520}, {x + 180, 520}};
    c.fill(cover(bar), solid(hex(0x05070c)));
  }
  // Painted after the bars, so that this ring and the one below hide their cut ends at 60 and 520.
  c.fill(cover(rect(0, 48, kWidth, 16)), vertical({{48, hex(0x39404f)}, {64, hex(0x141820)}}));
  c.fill(cover(rect(0, 516, kWidth, 18)), vertical({{516, hex(0x39404f)}, {534, hex(0x141820)}}));
  c.fill(cover(rect(0, 0, kWidth, 48)), solid(hex(0x0e1118)));
  // The floor grating and the railing.
  c.fill(cover(rect(0, 534, kWidth, 66)), [](double x, double y) {
    // Slanted lines every 22 across and level ones every 11 down; either is enough to make the
    // pixel dark.
    const bool line = std::fmod(x + (y - 534) * 1.6, 22.0) < 2.5 || std::fmod(y, 11.0) < 1.5;
    return line ? hex(0x0a0c10) : hex(0x262a33);
  });
  // The pedestal under the lens.
  c.fill(cover(Polygon{{330, 470}, {470, 470}, {490, 600}, {310, 600}}), [](double x, double) {
    return hex(0x1c2624) * float(0.5 + 0.6 * std::cos((x - 380) / 70));
  });
  c.fill(cover(rect(318, 462, 164, 12)), [](double x, double) {
    return hex(0xb8914c) * float(0.5 + 0.6 * std::cos((x - 370) / 60));
  });

  // The lens: a barrel of glass prisms around a bright core.
  const double cx = 400, top = 104, bottom = 464, halfWidth = 128;
  const auto widthAt = [&](double y) {
    const double t = (y - (top + bottom) / 2) / ((bottom - top) / 2);
    // Half-width of the barrel at row y: 128 in the middle and about 86 at both ends. The max()
    // keeps the root real for rows far outside the lens.
    return halfWidth * std::sqrt(std::max(0.0, 1 - 0.55 * t * t));
  };
  Path barrel;
  barrel.moveTo(cx - widthAt(top), top);
  // Down the right side and back up the left. The height of 360 is a whole number of steps of 6,
  // so both loops include the top and bottom rows.
  for (double y = top; y <= bottom; y += 6) barrel.lineTo(cx + widthAt(y), y);
  for (double y = bottom; y >= top; y -= 6) barrel.lineTo(cx - widthAt(y), y);
  barrel.close();
  const Point core{cx, 284};
  c.fill(cover(barrel.shape()), [&](double x, double y) {
    // Position within a prism, counted from the core outwards in steps of 17, so the upper and
    // lower halves mirror each other.
    const double band = std::fmod(std::abs(y - core.y), 17.0) / 17.0;
    // -1 at the left edge of the glass, 1 at the right. The width never drops below about 86
    // inside the barrel, so the division holds.
    const double across = (x - cx) / widthAt(y);
    // Bright at both borders of a prism and dark between: 0.9 at the start, about 0.015 in the
    // middle and 1 at the end.
    const float edge = float(std::pow(1 - band, 6) * 0.9 + std::pow(band, 10));
    const float centre = float(std::exp(-std::pow((y - core.y) / 60, 2)));
    Rgb glass = mix(hex(0x6a5230), hex(0xffd88a), float(0.25 + 0.35 * (1 - std::abs(across))));
    glass = glass + hex(0xfff4d8) * (edge * 0.6f) + hex(0xffe6a0) * (centre * 0.5f);
    if (std::abs(across) > 0.93) glass = glass * 0.5f + hex(0x80d0e0) * 0.15f;
    return glass;
  });
  // The bullseye at the core and the brass frames of the lens panels.
  for (int ring = 5; ring >= 1; --ring)
    c.fill(cover(ellipse(core.x, core.y, ring * 11.0, ring * 13.0)),
           solid(mix(hex(0xffffff), hex(0xffd27a), ring / 5.0f)), 0.55f);
  // Frames at 86 to either side, the half-width at the barrel's ends, so the outer two stay within
  // the outline.
  for (int k = -1; k <= 1; ++k)
    c.fill(cover(rect(cx + k * 86 - 2, top + 6, 4, bottom - top - 12)), solid(hex(0x7a5a2a)),
           0.85f);
  c.fill(cover(rect(cx - halfWidth, top - 8, 2 * halfWidth, 10)), solid(hex(0x9a7438)));
  c.fill(cover(rect(cx - halfWidth, bottom - 2, 2 * halfWidth, 10)), solid(hex(0x9a7438)));
  c.glow(core.x, core.y, 34, hex(0xffffff), 0.8f);
  c.glow(core.x, core.y, 120, hex(0xffd080), 0.4f);
  c.glow(core.x, core.y, 380, hex(0xff9a40), 0.12f);
  // Beams out through the glass.
  beam(c, core, M_PI + 0.08, 560, 0.2, hex(0xffe8b8), 0.55f, 111);
  beam(c, core, 0.04, 560, 0.2, hex(0xffe8b8), 0.55f, 112);
  c.vignette(0.5f);
  return c;
}

Canvas paintTitle(Fonts& fonts) {
  Canvas c(kWidth, kHeight);
  const double horizon = 392;
  c.fillAll(vertical({{0, hex(0x03061a)}, {220, hex(0x0c1840)}, {horizon, hex(0x24386c)}}));
  // A faint band of the galaxy across the sky.
  for (int y = 0; y < int(horizon); ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Distance from a slanting line that starts at row 40 on the left and drops 0.28 per column,
      // in units of 70.
      const double d = (y - (40 + x * 0.28)) / 70;
      const float band = float(std::exp(-d * d)) * fbm(x / 60.0, y / 60.0, 5, 120);
      c.at(x, y) = c.at(x, y) + hex(0x6a78b0) * (band * 0.35f);
    }
  // After the galaxy, so the stars lie over it, and ending 20 above the horizon.
  stars(c, 121, 700, horizon - 20, 1.1f);
  sea(c, horizon, hex(0x1e2c58), hex(0x050a1c), 300, hex(0xa8b8ff), 0.25f, 122);
  // The cliff with the lighthouse and its beam over the sea.
  const Polygon cliff = smoothLoop({{520, 640},
                                    {540, 470},
                                    {570, 400},
                                    {610, 330},
                                    {680, 312},
                                    {760, 300},
                                    {840, 296},
                                    {840, 640}},
                                   10);
  c.fill(cover(cliff), [](double x, double y) {
    return hex(0x070a16) * (0.7f + 0.6f * fbm(x / 20.0, y / 20.0, 4, 123));
  });
  grass(c, 124, 668, 800, 300, 20, hex(0x05070f), 120);
  const Point lamp = lighthouse(c, 690, 312, 150, false, hex(0x0a0d1a));
  // The main beam points left and slightly up over the sea; the short weak one on the other side
  // suggests the rest of the turning light.
  beam(c, lamp, M_PI + 0.2, 760, 0.16, hex(0xffe4b0), 1.3f, 125);
  beam(c, lamp, -0.05, 200, 0.12, hex(0xffe4b0), 0.35f, 126);
  for (int y = int(horizon); y < kHeight; ++y)
    for (int x = 0; x < 560; ++x) {
      const float s = smoothstep(0.6f, 0.8f, fbm(x / 30.0, y / 2.0, 3, 127));
      // A warm reflection centred on x = 140, its scale 80 at the horizon and growing by one with
      // each row.
      const double d = (x - 140.0) / (80 + (y - horizon));
      c.at(x, y) = c.at(x, y) + hex(0xffd8a0) * (s * 0.25f * float(std::exp(-d * d)));
    }

  // The title and its glow, high enough for the five rows of the title menu below it.
  const std::string title = "灯台守の手紙";
  const int px = 60;
  // Size and spacing must be the same here as in the text() call, or the title is no longer
  // centred.
  const double tw = fonts.mincho.measure(title, px, 6);
  const double tx = (kWidth - tw) / 2, ty = 74;
  // One mask serves twice: blurred for the halo and sharp for the letters, with the halo first so
  // that it stays behind them.
  const Coverage text = fonts.mincho.text(title, px, tx, ty, kWidth, kHeight, 6);
  c.addLight(blurred(text, 8, kWidth, kHeight), solid(hex(0xffc878)), 0.8f);
  // The stops are canvas rows around ty = 74, so they have to move with the title.
  c.fill(text, vertical({{26, hex(0xfffaf0)}, {86, hex(0xffe2b0)}}));
  const std::string sub = "The Lighthouse Keeper's Letter";
  const double sw = fonts.mincho.measure(sub, 17, 1.5);
  c.fill(fonts.mincho.text(sub, 17, (kWidth - sw) / 2, 100, kWidth, kHeight, 1.5),
         solid(hex(0xc8d2f0)));
  c.vignette(0.35f);
  return c;
}

Canvas paintDeskScreen(Fonts& fonts) {
  Canvas c(kWidth, kHeight);
  c.fillAll(solid(hex(0xeceff3)));
  c.fill(cover(rect(0, 0, kWidth, 28)), solid(hex(0x3a5a8a)));
  c.fill(fonts.gothic.text("週報_集計.txt", 15, 12, 19, kWidth, kHeight), solid(hex(0xffffff)));
  // 22 ruled rows, from 60 to 564. Every third is left blank, and the others get a bar whose
  // length comes from i, such as 200 for row 0 and 297 for row 1, so no generator is needed.
  for (int i = 0; i < 22; ++i) {
    const double y = 60 + i * 24;
    c.fill(cover(rect(40, y, 720, 1)), solid(hex(0xc8ccd4)));
    if (i % 3 != 2)
      c.fill(cover(rect(48, y + 8, 200 + (i * 97) % 400, 8)), solid(hex(0x8a909c)), 0.6f);
  }
  return c;
}

}  // namespace demo
