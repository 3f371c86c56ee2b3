// The configuration screen: a night-sea panel with the lighthouse's beam, picture buttons for
// the four choices, four volume bars, and a lamp-lit knob. The second picture has the same
// layout with every button lit; the engine copies from it the buttons of the options in force.
// The places here are the ones the game definition gives the engine (CFG_* in _config.txt).
#include <string>
#include <vector>

#include "pictures.h"

namespace demo {

namespace {

using art::look::kLamp, art::look::kEmber, art::look::kLampRim;
using art::look::kNight, art::look::kDeep, art::look::kRim;
const Rgb kInk = hex(0xe4ebff), kDarkInk = hex(0x2a1608);

using art::look::solid;
using art::look::vertical;

struct Label {
  const char* text;
  double x, y, w, h;
};

// The buttons, by row: the options, the sound buttons and the two ways out.
const std::vector<Label> kButtons = {
    {"ウィンドウ", 250, 140, 150, 40},   {"全画面", 420, 140, 150, 40},
    {"通常", 250, 200, 150, 40},         {"高速", 420, 200, 150, 40},
    {"一文字ずつ", 250, 260, 150, 40},   {"一括表示", 420, 260, 150, 40},
    {"未読で止まる", 250, 320, 150, 40}, {"止まらない", 420, 320, 150, 40},
    {"試聴", 600, 390, 120, 34},         {"初期値", 600, 436, 120, 34},
    {"詳細設定", 440, 540, 130, 40},     {"閉じる", 590, 540, 130, 40},
};
const std::vector<Label> kRows = {
    {"画面", 80, 167, 0, 0},     {"画面効果", 80, 227, 0, 0}, {"文字表示", 80, 287, 0, 0},
    {"スキップ", 80, 347, 0, 0}, {"全体音量", 80, 409, 0, 0}, {"音声", 80, 449, 0, 0},
    {"効果音", 80, 489, 0, 0},   {"音楽", 80, 529, 0, 0},
};
constexpr double kBarX = 250, kBarW = 320, kBarH = 24;
constexpr double kBarY[4] = {390, 430, 470, 510};

void drawButton(Canvas& c, Fonts& fonts, const Label& b, bool lit) {
  const Polygon outer = roundedRect(b.x + 1, b.y + 1, b.w - 2, b.h - 2, 8);
  const Polygon inner = roundedRect(b.x + 2.6, b.y + 2.6, b.w - 5.2, b.h - 5.2, 6.4);
  const Coverage body = rasterize(Shape{outer}, c.width(), c.height());
  c.fill(body,
         lit ? vertical(b.y, kLamp, b.y + b.h, kEmber)
             : vertical(b.y, hex(0x2c3c6c), b.y + b.h, kDeep),
         lit ? 0.97f : 0.85f);
  Coverage rim = body;
  const Coverage in = rasterize(Shape{inner}, c.width(), c.height());
  for (int y = 0; y < rim.h; ++y)
    for (int x = 0; x < rim.w; ++x) {
      float& v = rim.a[size_t(y) * size_t(rim.w) + size_t(x)];
      v = clamp01(v - in.at(rim.x0 + x, rim.y0 + y));
    }
  c.fill(rim, solid(lit ? kLampRim : kRim));
  if (lit) c.glow(b.x + b.w / 2, b.y + b.h / 2, b.w * 0.45, hex(0x6a3a10), 0.25f);
  const int px = 19;
  const double w = fonts.gothic.measure(b.text, px);
  c.fill(
      fonts.gothic.text(b.text, px, b.x + (b.w - w) / 2, b.y + b.h / 2 + 7, c.width(), c.height()),
      solid(lit ? kDarkInk : kInk));
}

}  // namespace

Canvas paintConfigScreen(Fonts& fonts, bool lit) {
  Canvas c(kWidth, kHeight);
  c.fillAll(vertical(0, hex(0x0b1228), kHeight, hex(0x1c2c56)));
  // The beam of the lighthouse sweeping over the panel from the top right.
  Path beam;
  beam.moveTo(820, 40).lineTo(-40, 150).lineTo(-40, 330).close();
  c.addLight(blurred(rasterize(beam.shape(), kWidth, kHeight), 18, kWidth, kHeight),
             solid(hex(0x4a4030)), 0.5f);
  c.glow(760, 40, 90, hex(0xf2b25e), 0.5f);
  c.vignette(0.5f);
  // The panel.
  const Polygon panel = roundedRect(40, 100, 720, 480, 18);
  c.fill(rasterize(Shape{panel}, kWidth, kHeight), solid(kDeep), 0.72f);
  const Polygon rimIn = roundedRect(42, 102, 716, 476, 16);
  Coverage rim = rasterize(Shape{panel}, kWidth, kHeight);
  const Coverage in = rasterize(Shape{rimIn}, kWidth, kHeight);
  for (int y = 0; y < rim.h; ++y)
    for (int x = 0; x < rim.w; ++x) {
      float& v = rim.a[size_t(y) * size_t(rim.w) + size_t(x)];
      v = clamp01(v - in.at(rim.x0 + x, rim.y0 + y));
    }
  c.fill(rim, solid(kRim), 0.6f);
  // The title and the row names.
  const char* title = "設定";
  const double tw = fonts.mincho.measure(title, 44, 12);
  c.fill(fonts.mincho.text(title, 44, (kWidth - tw) / 2, 72, kWidth, kHeight, 12),
         solid(hex(0xfff1d6)));
  for (const Label& row : kRows)
    c.fill(fonts.gothic.text(row.text, 20, row.x, row.y, kWidth, kHeight), solid(kRim));
  // The volume bars: a groove with marks every tenth.
  for (double y : kBarY) {
    const Polygon groove = roundedRect(kBarX + 4, y + kBarH / 2 - 4, kBarW - 8, 8, 4);
    c.fill(rasterize(Shape{groove}, kWidth, kHeight), solid(hex(0x05080f)), 0.9f);
    c.fill(
        rasterize(Shape{groove}, kWidth, kHeight),
        [](double x, double) { return mix(hex(0x203060), kEmber, float((x - kBarX) / kBarW)); },
        0.7f);
    for (int i = 0; i <= 10; ++i) {
      const double x = kBarX + 12 + (kBarW - 24) * i / 10.0;
      c.fill(rect(x - 0.6, y + kBarH - 3, 1.2, 3), kRim, 0.5f);
    }
  }
  for (const Label& b : kButtons) drawButton(c, fonts, b, lit);
  (void)kNight;
  return c;
}

zorvel::Bitmap volumeKnob() {
  Canvas c(24, 24, false);
  c.glow(12, 12, 11, hex(0xffc070), 0.6f);
  c.fill(rasterize(Shape{ellipse(12, 12, 9, 9)}, 24, 24), vertical(3, kLampRim, 21, kEmber));
  c.fill(rasterize(Shape{ellipse(12, 12, 4, 4)}, 24, 24), solid(hex(0xfff6dc)), 0.9f);
  return halfSplit(c);
}

}  // namespace demo
