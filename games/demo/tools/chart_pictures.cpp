// The keeper's chart of the cape (the copy on his wall, drawn out large), the colour sheet its
// click map reads, the cursors shown over its places and the objects of the keeper's room. The
// paper, the ink and the lamp's light are those of the wall chart and the letter.
#include "chart_pictures.h"

#include <cmath>
#include <string>

namespace demo {

namespace {

const Rgb kPaper = hex(0xdcc79c), kOldPaper = hex(0xb89c6c), kInk = hex(0x3a2616);
const Rgb kSea = hex(0x4f7aa2), kSnow = hex(0xf1ead8), kRed = hex(0xa8382a);

using art::look::solid;
Coverage cover(const Polygon& p, int w, int h) { return rasterize(Shape{p}, w, h); }

// The places, as ellipses: the lighthouse on the cape's tip, the harbour town with its pier and
// the path over the snow field. The chart draws each inside its ellipse; the sheet fills them.
struct Place {
  double cx, cy, rx, ry;
};
constexpr Place kPlaces[kChartPlaces] = {
    {430, 170, 110, 60}, {420, 312, 135, 68}, {150, 335, 105, 130}};

// The land: the snow field down the left side, the cape reaching out to the lighthouse, and
// below the bay the arm of land the harbour town stands on.
Polygon landOutline() {
  return smoothLoop({{-40, -40}, {250, -40}, {268, 60},  {300, 122}, {380, 138}, {460, 146},
                     {512, 172}, {474, 204}, {382, 214}, {312, 232}, {298, 264}, {360, 284},
                     {470, 292}, {560, 300}, {592, 334}, {562, 378}, {470, 408}, {362, 428},
                     {304, 470}, {282, 560}, {300, 640}, {-40, 640}});
}

void centredText(Canvas& c, Font& font, const std::string& text, int px, double cx, double baseline,
                 Rgb colour, double spacing = 0) {
  const double w = font.measure(text, px, spacing);
  c.fill(font.text(text, px, cx - w / 2, baseline, c.width(), c.height(), spacing), solid(colour));
}

// A name on the chart: a paper cartouche with an inked rim.
void cartouche(Canvas& c, Font& font, const std::string& text, int px, double cx, double cy) {
  const double w = font.measure(text, px, 2) + 28, h = px + 16;
  c.fill(cover(roundedRect(cx - w / 2 + 2, cy - h / 2 + 3, w, h, 6), c.width(), c.height()),
         solid(hex(0x000000)), 0.25f);
  c.fill(cover(roundedRect(cx - w / 2, cy - h / 2, w, h, 6), c.width(), c.height()),
         solid(hex(0xf3e6c4)));
  c.fill(look::ringOf(roundedRect(cx - w / 2, cy - h / 2, w, h, 6),
                      roundedRect(cx - w / 2 + 2, cy - h / 2 + 2, w - 4, h - 4, 4), c.width(),
                      c.height()),
         solid(kInk));
  centredText(c, font, text, px, cx, cy + px * 0.36, kInk, 2);
}

void lighthouse(Canvas& c, double x, double y) {
  const int w = c.width(), h = c.height();
  // Rays of ink around the lamp, as old charts draw a light.
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    const double x0 = x + std::cos(a) * 14, y0 = y - 26 + std::sin(a) * 14;
    const double x1 = x + std::cos(a) * 30, y1 = y - 26 + std::sin(a) * 30;
    const double nx = -std::sin(a) * 0.9, ny = std::cos(a) * 0.9;
    c.fill(
        cover(
            Polygon{{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
            w, h),
        solid(kInk), 0.8f);
  }
  c.glow(x, y - 26, 16, look::kLamp, 0.5f);
  c.fill(cover(Polygon{{x - 9, y + 12}, {x - 6, y - 18}, {x + 6, y - 18}, {x + 9, y + 12}}, w, h),
         solid(kSnow));
  for (double band : {-8.0, 4.0})
    c.fill(cover(Polygon{{x - 7.8, y + band},
                         {x - 7.3, y + band - 5},
                         {x + 7.3, y + band - 5},
                         {x + 7.8, y + band}},
                 w, h),
           solid(kRed));
  c.fill(cover(rect(x - 8, y - 26, 16, 8), w, h), solid(look::kLamp));
  c.fill(cover(Polygon{{x - 10, y - 26}, {x, y - 36}, {x + 10, y - 26}}, w, h), solid(kInk));
  c.fill(cover(rect(x - 13, y + 12, 26, 3), w, h), solid(kInk));
}

void house(Canvas& c, double x, double y, double s, Rgb roof) {
  const int w = c.width(), h = c.height();
  c.fill(cover(rect(x - 8 * s, y - 9 * s, 16 * s, 9 * s), w, h), solid(hex(0xe9dcc0)));
  c.fill(cover(Polygon{{x - 11 * s, y - 8 * s}, {x, y - 17 * s}, {x + 11 * s, y - 8 * s}}, w, h),
         solid(roof));
  c.fill(cover(rect(x - 2 * s, y - 5 * s, 4 * s, 5 * s), w, h), solid(kInk), 0.7f);
}

void boat(Canvas& c, double x, double y, double s) {
  const int w = c.width(), h = c.height();
  c.fill(
      cover(
          Polygon{{x - 12 * s, y}, {x + 12 * s, y}, {x + 8 * s, y + 6 * s}, {x - 8 * s, y + 6 * s}},
          w, h),
      solid(hex(0x6a3e22)));
  c.fill(cover(rect(x - 0.8 * s, y - 16 * s, 1.6 * s, 16 * s), w, h), solid(kInk));
  c.fill(
      cover(Polygon{{x + 1.5 * s, y - 15 * s}, {x + 10 * s, y - 3 * s}, {x + 1.5 * s, y - 3 * s}},
            w, h),
      solid(kSnow));
}

void pine(Canvas& c, double x, double y) {
  const int w = c.width(), h = c.height();
  c.fill(cover(Polygon{{x - 7, y}, {x, y - 16}, {x + 7, y}}, w, h), solid(hex(0x42553a)));
  c.fill(cover(Polygon{{x - 4, y - 8}, {x, y - 16}, {x + 4, y - 8}}, w, h), solid(kSnow), 0.8f);
  c.fill(cover(rect(x - 1, y, 2, 4), w, h), solid(kInk));
}

void compassRose(Canvas& c, Font& font, double x, double y) {
  const int w = c.width(), h = c.height();
  c.fill(look::ringOf(ellipse(x, y, 42, 42), ellipse(x, y, 40, 40), w, h), solid(kInk));
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4 - M_PI / 2, len = i % 2 ? 26 : 46;
    const double tx = x + std::cos(a) * len, ty = y + std::sin(a) * len;
    const double sx = std::cos(a + M_PI / 2) * 6, sy = std::sin(a + M_PI / 2) * 6;
    c.fill(cover(Polygon{{x + sx, y + sy}, {tx, ty}, {x - sx, y - sy}}, w, h),
           solid(i == 0 ? kRed : kInk), i % 2 ? 0.6f : 0.9f);
  }
  centredText(c, font, "北", 18, x, y - 52, kInk);
}

}  // namespace

Canvas paintCapeChart(Fonts& fonts) {
  Canvas c(kWidth, kHeight);
  const Coverage land = cover(landOutline(), kWidth, kHeight);
  const Coverage coast = blurred(land, 2, kWidth, kHeight);
  const Coverage shallows = blurred(land, 12, kWidth, kHeight);
  c.fillAll([&](double x, double y) {
    const float n = fbm(x / 60.0, y / 60.0, 4, 301), fibre = fbm(x / 2.0, y / 16.0, 3, 302);
    Rgb paper = mix(kPaper, kOldPaper, n * 0.7f) * (0.96f + 0.05f * fibre);
    const float l = land.at(int(x), int(y));
    // The sea washed in grey-blue, paler over the shallows, with a hatch of small waves.
    Rgb sea = mix(paper, kSea, 0.55f);
    const float shallow = shallows.at(int(x), int(y));
    sea = mix(sea, paper, shallow * 0.5f);
    if (std::fmod(x + 3 * std::sin(y / 9.0) * 2, 26.0) < 9 && std::fmod(y, 14.0) < 1.1 &&
        valueNoise(x / 30, y / 30, 303) > 0.45f)
      sea = sea * 0.82f;
    Rgb ground = mix(paper, kSnow, 0.35f);
    Rgb out = mix(sea, ground, l);
    const float edge = coast.at(int(x), int(y));
    if (std::abs(edge - 0.5f) < 0.2f) out = mix(out, kInk, 0.85f);
    return out;
  });
  // Soundings off shore.
  Random depths(304);
  std::vector<Point> soundings;
  for (int i = 0; i < 90; ++i) {
    const double x = depths.range(300, 780), y = depths.range(40, 530);
    if (land.at(int(x), int(y)) > 0 || shallows.at(int(x), int(y)) > 0.15f) continue;
    // Not over the title, the names, the compass or the band at the foot.
    const auto inside = [&](double x0, double y0, double x1, double y1) {
      return x > x0 && x < x1 && y > y0 && y < y1;
    };
    if (x > 750 || y < 44 || inside(400, 30, 800, 124) || inside(500, 130, 620, 190) ||
        inside(630, 340, 770, 500) || inside(390, 410, 520, 480) || inside(310, 500, 790, 590) ||
        inside(320, 230, 500, 292))
      continue;
    bool crowded = false;
    for (const Point& q : soundings) crowded = crowded || std::hypot(q.x - x, q.y - y) < 40;
    if (crowded) continue;
    soundings.push_back({x, y});
    const std::string figure = std::to_string(4 + int(depths.range(0, 30)));
    c.fill(fonts.mincho.text(figure, 12, x, y, kWidth, kHeight), solid(kInk), 0.55f);
  }
  // The path over the snow field, in dots, from the bus stop up to the cape.
  for (double t = 0; t <= 1.0; t += 0.022) {
    const double x = 110 + 40 * std::sin(t * 3.2) + t * 150, y = 540 - t * 370;
    c.fill(cover(ellipse(x, y, 2.4, 2.4), kWidth, kHeight), solid(kRed), 0.9f);
  }
  Random trees(305);
  for (int i = 0; i < 26; ++i) {
    const double x = trees.range(30, 270), y = trees.range(210, 520);
    if (std::abs(x - (110 + 40 * std::sin((540 - y) / 370 * 3.2) + (540 - y) / 370 * 150)) < 22)
      continue;
    pine(c, x, y);
  }
  // The harbour: its pier into the bay, boats, the town along the shore.
  c.fill(cover(rect(396, 246, 10, 48), kWidth, kHeight), solid(hex(0x6a4a30)));
  boat(c, 372, 262, 1.0);
  boat(c, 436, 256, 0.9);
  boat(c, 470, 270, 0.8);
  const Rgb roofs[] = {kRed, hex(0x3e5a78), hex(0x5a6a3a), hex(0x7a4a2a)};
  for (int i = 0; i < 9; ++i) {
    const double x = 330 + i * 24 + (i % 2) * 6, y = 328 + (i % 3) * 18;
    house(c, x, y, 1.0, roofs[i % 4]);
  }
  lighthouse(c, 468, 184);

  // The frame of the sheet, the title and the names of the places.
  c.fill(look::ringOf(rect(0, 0, kWidth, kHeight), rect(14, 14, kWidth - 28, kHeight - 28), kWidth,
                      kHeight),
         solid(hex(0x2a1a10)));
  c.fill(look::ringOf(rect(22, 22, kWidth - 44, kHeight - 44),
                      rect(24, 24, kWidth - 48, kHeight - 48), kWidth, kHeight),
         solid(kInk));
  centredText(c, fonts.mincho, "岬の地図", 44, 530, 84, kInk, 6);
  centredText(c, fonts.mincho, "灯台守 宗一郎 写す", 16, 530, 110, kInk, 2);
  cartouche(c, fonts.mincho, "灯台", 26, 560, 160);
  cartouche(c, fonts.mincho, "港町", 26, 450, 446);
  cartouche(c, fonts.mincho, "雪原の道", 24, 150, 196);
  compassRose(c, fonts.mincho, 700, 430);
  c.fill(cover(roundedRect(330, 528, 440, 42, 8), kWidth, kHeight), solid(hex(0x1a1008)), 0.72f);
  centredText(c, fonts.gothic, "どこへ行こう？　地図の上の場所を選んでください", 18, 550, 556,
              hex(0xfff1d6));
  c.vignette(0.35f);
  return c;
}

zorvel::Bitmap capeChartKey() {
  zorvel::Bitmap sheet(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int p = 0; p < kChartPlaces; ++p) {
        const Place& q = kPlaces[p];
        const double dx = (x - q.cx) / q.rx, dy = (y - q.cy) / q.ry;
        if (dx * dx + dy * dy > 1) continue;
        const uint32_t k = kChartKeys[p];
        sheet.setPixel(x, y, zorvel::makeColour(uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)));
        break;
      }
  return sheet;
}

zorvel::Bitmap lampGlow() {
  constexpr int kSide = 240;
  Canvas c(kSide, kSide, false);
  // The lamp sits at (168, 318) of the room, so at (120, 120) of the object.
  c.forEach([&](int x, int y, Rgb& colour, float& a) {
    const double d = std::hypot(x - 120.0, (y - 120.0) * 1.1) / 120.0;
    colour = mix(hex(0xfff2c8), hex(0xffb050), float(std::min(1.0, d * 1.4)));
    a = float(0.8 * std::exp(-d * d * 2.6) * smoothstep(1.0f, 0.8f, float(d)));
  });
  return topBottom(c);
}

zorvel::Bitmap deskNote(Fonts& fonts) {
  constexpr int kW = 96, kH = 120;
  Canvas c(kW, kH, false);
  // A card leaning on the wall behind the desk, a little askew, with its shadow.
  const Polygon card{{14, 12}, {84, 8}, {90, 112}, {18, 116}};
  c.fill(blurred(rasterize(Shape{translated(card, 5, 3)}, kW, kH), 3, kW, kH), solid(hex(0x000000)),
         0.5f);
  c.fill(rasterize(Shape{card}, kW, kH), [&](double x, double y) {
    const float age = fbm(x / 20.0, y / 20.0, 3, 310);
    // Lit from the lamp on its left.
    return mix(hex(0xfff4dc), hex(0xe0c898), age * 0.5f) * float(1.05 - (x - 14) / 280.0);
  });
  c.fill(cover(ellipse(49, 16, 3.5, 3.5), kW, kH), solid(kRed));
  const char* lines[] = {"最後の", "灯りを", "見届ける"};
  for (int i = 0; i < 3; ++i)
    centredText(c, fonts.mincho, lines[i], 17, 51 + i * 0.6, 42 + i * 23, kInk);
  centredText(c, fonts.mincho, "宗", 14, 72, 106, kInk);
  return topBottom(c);
}

std::vector<uint8_t> chartCursorFrame(int place, int k) {
  constexpr int kSide = 32;
  Canvas c(kSide, kSide, false);
  const double phase = 2 * M_PI * k / kCursorFrames;
  // The badge of the place, at the lower right: the turning light, a boat on the swell, a
  // snowflake turning.
  const double bx = 22, by = 22;
  c.fill(cover(ellipse(bx, by, 9.5, 9.5), kSide, kSide), solid(kInk), 0.9f);
  if (place == 0) {
    const double a = phase;
    c.fill(cover(Polygon{{bx, by},
                         {bx + std::cos(a - 0.35) * 9, by + std::sin(a - 0.35) * 9},
                         {bx + std::cos(a + 0.35) * 9, by + std::sin(a + 0.35) * 9}},
                 kSide, kSide),
           solid(look::kLamp));
    c.fill(cover(ellipse(bx, by, 2.6, 2.6), kSide, kSide), solid(hex(0xfff2c8)));
  } else if (place == 1) {
    const double lift = 1.6 * std::sin(phase);
    c.fill(cover(rect(bx - 8, by + 4, 16, 3), kSide, kSide), solid(kSea));
    c.fill(cover(Polygon{{bx - 6, by + 1 + lift},
                         {bx + 6, by + 1 + lift},
                         {bx + 4, by + 4 + lift},
                         {bx - 4, by + 4 + lift}},
                 kSide, kSide),
           solid(hex(0xc08050)));
    c.fill(cover(Polygon{{bx + 0.5, by - 6 + lift}, {bx + 5, by + lift}, {bx + 0.5, by + lift}},
                 kSide, kSide),
           solid(kSnow));
  } else {
    for (int i = 0; i < 3; ++i) {
      const double a = phase / 6 + i * M_PI / 3;
      const double dx = std::cos(a) * 7, dy = std::sin(a) * 7;
      const double nx = -std::sin(a) * 0.9, ny = std::cos(a) * 0.9;
      c.fill(cover(Polygon{{bx - dx + nx, by - dy + ny},
                           {bx + dx + nx, by + dy + ny},
                           {bx + dx - nx, by + dy - ny},
                           {bx - dx - nx, by - dy - ny}},
                   kSide, kSide),
             solid(hex(0xe8f0ff)));
    }
  }
  // The arrow, white with a dark rim, its tip the hot spot.
  const Polygon arrow{{1, 1}, {1, 20}, {5.5, 16}, {9, 24}, {12.5, 22.5}, {9, 14.5}, {15, 14.5}};
  for (Point d : {Point{-1, 0}, Point{1, 0}, Point{0, -1}, Point{0, 1}, Point{1, 1}})
    c.fill(cover(translated(arrow, d.x, d.y), kSide, kSide), solid(hex(0x101010)));
  c.fill(cover(arrow, kSide, kSide), solid(hex(0xffffff)));
  return c.rgbaPng();
}

}  // namespace demo
