// The pictures of the title's extras: the three pages of the viewer (the story's pictures, its
// scenes, its music) each in a normal and a pointed-at look, the plates over what is still locked,
// the percentage digits, the recollection screen with its page strip, the chapter tree's frame and
// rows, and the tall picture of the lighthouse that the story scrolls over. They share the night
// panel, the lamp-lit buttons and the fonts of the configuration screen. Every place drawn here is
// one that view.txt, sys_flashbak.txt or the engine's fixed layouts name.
#include "extras_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace demo {

namespace {

using art::look::kDeep, art::look::kRim, art::look::kLamp, art::look::kEmber, art::look::kLampRim;
const Rgb kInk = hex(0xe4ebff), kDarkInk = hex(0x2a1608), kCream = hex(0xfff1d6);

using art::look::solid;
using art::look::vertical;

Coverage cover(const Polygon& p, const Canvas& c) {
  return rasterize(Shape{p}, c.width(), c.height());
}

// The outline of a rounded rectangle, `width` pixels wide.
Coverage ring(const Canvas& c, double x, double y, double w, double h, double r, double width) {
  Coverage out = cover(roundedRect(x, y, w, h, r), c);
  const Coverage in = cover(
      roundedRect(x + width, y + width, w - 2 * width, h - 2 * width, std::max(0.0, r - width)), c);
  for (int yy = 0; yy < out.h; ++yy)
    for (int xx = 0; xx < out.w; ++xx) {
      float& v = out.a[size_t(yy) * size_t(out.w) + size_t(xx)];
      v = clamp01(v - in.at(out.x0 + xx, out.y0 + yy));
    }
  return out;
}

void centredText(Canvas& c, Font& font, const std::string& text, int px, double cx, double baseline,
                 Rgb colour, double spacing = 0) {
  const double w = font.measure(text, px, spacing);
  c.fill(font.text(text, px, cx - w / 2, baseline, c.width(), c.height(), spacing), solid(colour));
}

// A picture button as on the configuration screen: night blue, or lamp-lit when `lit`.
void button(Canvas& c, Fonts& fonts, const std::string& label, double x, double y, double w,
            double h, bool lit, int px = 19) {
  c.fill(cover(roundedRect(x + 1, y + 1, w - 2, h - 2, 8), c),
         lit ? vertical(y, kLamp, y + h, kEmber) : vertical(y, hex(0x2c3c6c), y + h, kDeep),
         lit ? 0.97f : 0.85f);
  c.fill(ring(c, x + 1, y + 1, w - 2, h - 2, 8, 1.6), solid(lit ? kLampRim : kRim));
  if (lit) c.glow(x + w / 2, y + h / 2, w * 0.45, hex(0x6a3a10), 0.25f);
  centredText(c, fonts.gothic, label, px, x + w / 2, y + h / 2 + px * 0.37, lit ? kDarkInk : kInk);
}

// The night sky behind every extras screen, with the beam crossing it.
Canvas nightPanel() {
  Canvas c(kWidth, kHeight);
  c.fillAll(vertical(0, hex(0x0b1228), kHeight, hex(0x1c2c56)));
  Random stars(77);
  for (int i = 0; i < 140; ++i) {
    const double x = stars.range(0, kWidth), y = stars.range(0, kHeight);
    c.glow(x, y, stars.range(0.8, 1.8), hex(0xdfe8ff), float(stars.range(0.15, 0.5)));
  }
  Path beam;
  beam.moveTo(820, 30).lineTo(-40, 120).lineTo(-40, 300).close();
  c.addLight(blurred(rasterize(beam.shape(), kWidth, kHeight), 18, kWidth, kHeight),
             solid(hex(0x4a4030)), 0.45f);
  c.glow(770, 30, 90, kLamp, 0.45f);
  c.vignette(0.5f);
  return c;
}

// A rounded, half-clear panel with its rim.
void panel(Canvas& c, double x, double y, double w, double h, float opacity = 0.7f) {
  c.fill(cover(roundedRect(x, y, w, h, 16), c), solid(kDeep), opacity);
  c.fill(ring(c, x, y, w, h, 16, 2), solid(kRim), 0.55f);
}

// A thumbnail laid in with a frame; pointed at, it is brighter and its frame lamp-lit.
void thumbnail(Canvas& c, const Canvas& thumb, int x, int y, bool lit) {
  Canvas t = thumb;
  if (lit)
    t.forEach([](int, int, Rgb& p, float&) {
      p = Rgb{std::min(1.f, p.r * 1.18f + 0.04f), std::min(1.f, p.g * 1.18f + 0.04f),
              std::min(1.f, p.b * 1.18f + 0.04f)};
    });
  else
    t.forEach([](int, int, Rgb& p, float&) { p = p * 0.82f; });
  if (lit) c.glow(x + t.width() / 2.0, y + t.height() / 2.0, t.width() * 0.7, kEmber, 0.35f);
  c.composite(t, x, y);
  c.fill(ring(c, x - 5, y - 5, t.width() + 10, t.height() + 10, 6, 3), solid(lit ? kLampRim : kRim),
         lit ? 1.f : 0.6f);
  // Pointed at, the thumbnail also takes a lamp-lit edge inside it (the part the viewer copies).
  if (lit) c.fill(ring(c, x, y, t.width(), t.height(), 3, 2.5), solid(kLamp), 0.9f);
}

struct Tab {
  const char* label;
  double x;
};
constexpr Tab kTabs[] = {{"絵", 330}, {"シーン", 470}, {"音楽", 610}};
constexpr double kTabY = 22, kTabW = 130, kTabH = 40;
constexpr double kExitX = 620, kExitY = 536, kExitW = 140, kExitH = 40;

// The frame every viewer page shares: the heading, the three tabs (the page's own one lit) and
// the way back.
Canvas viewerFrame(Fonts& fonts, int page, bool lit) {
  Canvas c = nightPanel();
  c.fill(fonts.mincho.text("おまけ", 38, 44, 62, kWidth, kHeight, 6),
         vertical(30, hex(0xfffaf0), 66, hex(0xffe2b0)));
  for (int i = 0; i < 3; ++i)
    button(c, fonts, kTabs[i].label, kTabs[i].x, kTabY, kTabW, kTabH, i == page);
  c.fill(cover(rect(40, 78, 720, 1.5), c), solid(kRim), 0.45f);
  button(c, fonts, "もどる", kExitX, kExitY, kExitW, kExitH, lit);
  return c;
}

struct Item {
  int x, y;
  const char* caption;
};

}  // namespace

Canvas shrink(Canvas source, int w, int h) {
  Canvas out(w, h);
  const double sx = double(source.width()) / w, sy = double(source.height()) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb sum;
      int n = 0;
      for (int yy = int(y * sy); yy < int((y + 1) * sy); ++yy)
        for (int xx = int(x * sx); xx < int((x + 1) * sx); ++xx, ++n) sum = sum + source.at(xx, yy);
      out.at(x, y) = sum * (1.f / float(std::max(n, 1)));
    }
  return out;
}

Canvas paintGalleryPage(Fonts& fonts, const std::vector<Canvas>& pictures, bool lit) {
  Canvas c = viewerFrame(fonts, 0, lit);
  static const Item kItems[] = {{70, 110, "夕暮れの岬"}, {300, 110, "夜の港町"},
                                {530, 110, "朝の雪原"},  {70, 330, "灯台守の部屋"},
                                {300, 330, "灯室"},      {530, 330, "岬の灯台"}};
  for (size_t i = 0; i < pictures.size() && i < std::size(kItems); ++i) {
    const Item& it = kItems[i];
    thumbnail(c, shrink(pictures[i], 200, 150), it.x, it.y, lit);
    centredText(c, fonts.gothic, it.caption, 17, it.x + 100, it.y + 150 + 30, kRim);
  }
  // The percentage: its three digit cells come from OMK_DIGITS at (196, 528).
  c.fill(fonts.gothic.text("見た絵", 20, 70, 556, kWidth, kHeight), solid(kRim));
  c.fill(fonts.gothic.text("％", 24, 196 + 3 * 22 + 4, 558, kWidth, kHeight), solid(kCream));
  return c;
}

Canvas paintScenePage(Fonts& fonts, const std::vector<Canvas>& pictures, bool lit) {
  Canvas c = viewerFrame(fonts, 1, lit);
  static const Item kItems[] = {
      {70, 110, "再会"}, {430, 110, "最後の点灯"}, {70, 300, "灯室の手紙"}, {430, 300, "見送り"}};
  for (size_t i = 0; i < pictures.size() && i < std::size(kItems); ++i) {
    const Item& it = kItems[i];
    // Shrunk to the thumbnail's width, the middle band of the picture.
    const Canvas small = shrink(pictures[i], 300, 225);
    Canvas band(300, 150);
    band.forEach(
        [&](int x, int y, Rgb& p, float&) { p = const_cast<Canvas&>(small).at(x, y + 38); });
    thumbnail(c, band, it.x, it.y, lit);
    // The scene's name on a dark band along the thumbnail's foot.
    c.fill(cover(rect(it.x, it.y + 118, 300, 32), c), solid(hex(0x05080f)), 0.6f);
    centredText(c, fonts.gothic, it.caption, 19, it.x + 150, it.y + 141, lit ? kCream : kInk);
  }
  // The caption band: the engine writes the pointed-at scene's caption over it.
  panel(c, 70, 486, 660, 36, 0.8f);
  c.fill(fonts.gothic.text("シーンを選ぶと、その場面をもう一度見られます", 15, 84, 600 - 12, kWidth,
                           kHeight),
         solid(kRim), 0.8f);
  return c;
}

Canvas paintMusicPage(Fonts& fonts, bool lit) {
  Canvas c = viewerFrame(fonts, 2, lit);
  struct Track {
    const char* number;
    const char* name;
    const char* note;
  };
  static const Track kTracks[] = {{"一", "灯台守の手紙", "タイトル・港町"},
                                  {"二", "灯室の夜", "灯台守の部屋・灯室"}};
  for (int i = 0; i < 2; ++i) {
    const double x = 120, y = 150 + 90 * i, w = 560, h = 64;
    c.fill(cover(roundedRect(x, y, w, h, 12), c),
           lit ? vertical(y, kLamp, y + h, kEmber) : vertical(y, hex(0x2c3c6c), y + h, kDeep),
           lit ? 0.95f : 0.8f);
    c.fill(ring(c, x, y, w, h, 12, 1.8), solid(lit ? kLampRim : kRim));
    const Rgb ink = lit ? kDarkInk : kInk;
    c.fill(fonts.mincho.text("♪", 30, x + 22, y + 44, kWidth, kHeight), solid(ink));
    c.fill(fonts.gothic.text(kTracks[i].number, 20, x + 66, y + 40, kWidth, kHeight), solid(ink));
    c.fill(fonts.mincho.text(kTracks[i].name, 26, x + 104, y + 42, kWidth, kHeight, 2), solid(ink));
    const double nw = fonts.gothic.measure(kTracks[i].note, 15);
    c.fill(fonts.gothic.text(kTracks[i].note, 15, x + w - 24 - nw, y + 40, kWidth, kHeight),
           solid(lit ? kDarkInk : kRim));
  }
  panel(c, 120, 350, 560, 120, 0.55f);
  centredText(c, fonts.gothic, "曲名を選ぶと、その曲が流れます。", 18, kWidth / 2.0, 400, kInk);
  centredText(c, fonts.gothic, "音楽はすべて、式から合成した波形です。", 15, kWidth / 2.0, 436,
              kRim);
  return c;
}

zorvel::Bitmap lockPlate(Fonts& fonts, int w, int h) {
  Canvas c(w, h, false);
  c.fill(cover(rect(0, 0, w, h), c), vertical(0, hex(0x1a2648), h, hex(0x0b1228)));
  // The lighthouse, dark, as if its lamp had not been lit yet.
  Path tower;
  const double cx = w / 2.0, top = h * 0.22, foot = h * 0.78;
  tower.moveTo(cx - 7, top).lineTo(cx + 7, top).lineTo(cx + 13, foot).lineTo(cx - 13, foot).close();
  c.fill(rasterize(tower.shape(), w, h), solid(hex(0x2c3c6c)));
  c.fill(cover(rect(cx - 10, top - 8, 20, 8), c), solid(hex(0x3a4a7c)));
  c.fill(cover(rect(0, foot, w, h - foot), c), solid(hex(0x141d3a)), 0.9f);
  c.fill(ring(c, 1, 1, w - 2, h - 2, 4, 1.5), solid(kRim), 0.5f);
  centredText(c, fonts.gothic, "まだ見ていません", 15, cx, h - 12, kRim);
  return halfSplit(c);
}

zorvel::Bitmap percentDigits(Fonts& fonts) {
  constexpr int kW = 22, kH = 36;
  Canvas c(kW, 10 * kH, false);
  for (int d = 0; d < 10; ++d)
    centredText(c, fonts.gothic, std::string(1, char('0' + d)), 30, kW / 2.0, d * kH + 30, kCream);
  return halfSplit(c);
}

Canvas paintRecollection(Fonts& fonts, bool lit) {
  Canvas c = nightPanel();
  // The two tabs (x 20–197, 30 pixels each from y 20).
  const char* tabs[] = {"第一章・第三章", "終章"};
  for (int k = 0; k < 2; ++k) button(c, fonts, tabs[k], 22, 21 + 30 * k, 174, 27, lit, 15);
  c.fill(fonts.mincho.text("回想", 36, 44, 132, kWidth, kHeight, 8),
         vertical(100, hex(0xfffaf0), 136, hex(0xffe2b0)));
  // The preview (160 × 120 at 211, 21).
  c.fill(cover(rect(211, 21, 160, 120), c), solid(hex(0x05080f)), 0.85f);
  c.fill(ring(c, 207, 17, 168, 128, 4, 2), solid(lit ? kLampRim : kRim), 0.7f);
  centredText(c, fonts.gothic, "右クリックで試写", 13, 291, 86, kRim);
  // The ten play lists, the name and its button.
  for (int k = 0; k < 10; ++k)
    button(c, fonts, std::to_string(k + 1), 420 + 36 * (k % 5) + 1, 20 + 40 * (k / 5) + 1, 34, 38,
           lit, 16);
  button(c, fonts, "名前", 611, 40, 121, 42, lit);
  // The scene list and the play list's panel.
  panel(c, 16, 146, 512, 434, 0.6f);
  panel(c, 564, 136, 214, 380, 0.7f);
  c.fill(fonts.gothic.text("再生リスト", 14, 576, 154, kWidth, kHeight), solid(kRim));
  button(c, fonts, "もどる", 719, 1, 80, 30, lit, 16);
  button(c, fonts, "消去", 559, 546, 126, 43, lit);
  button(c, fonts, "再生", 706, 518, 78, 78, lit, 22);
  c.fill(fonts.gothic.text("ダブルクリックで再生・ドラッグで再生リストへ", 12, 26, 594, kWidth,
                           kHeight),
         solid(kRim), 0.85f);
  return c;
}

zorvel::Bitmap recollectionPageStrip(Fonts& fonts) {
  Canvas c(40, 46 * 8);
  for (int i = 0; i < 8; ++i)
    for (int half = 0; half < 2; ++half) {
      const double x = 20 * half, y = 46 * i;
      c.fill(cover(roundedRect(x + 1, y + 1, 18, 44, 5), c),
             half ? vertical(y, kLamp, y + 46, kEmber) : vertical(y, hex(0x2c3c6c), y + 46, kDeep));
      centredText(c, fonts.gothic, std::to_string(i + 1), 14, x + 10, y + 28,
                  half ? kDarkInk : kInk);
    }
  return c.picture();
}

zorvel::Bitmap treeFrame(Fonts& fonts) {
  constexpr int kW = 720, kH = 570;
  Canvas c(kW, kH, false);
  c.fill(cover(roundedRect(2, 2, kW - 4, kH - 4, 20), c), vertical(0, kDeep, kH, hex(0x0b1228)),
         0.82f);
  c.fill(ring(c, 2, 2, kW - 4, kH - 4, 20, 2.5), solid(kRim), 0.75f);
  c.fill(ring(c, 10, 10, kW - 20, kH - 20, 14, 1), solid(kLamp), 0.4f);
  centredText(c, fonts.gothic, "章を選ぶと、その章のはじめから遊べます", 15, kW / 2.0, kH - 24,
              kRim);
  return topBottom(c);
}

zorvel::Bitmap treeRow(bool head, bool lit) {
  constexpr int kW = 276, kH = 38;
  Canvas c(kW, kH, false);
  const Rgb top = head ? hex(0x3a4e88) : hex(0x2c3c6c);
  c.fill(cover(roundedRect(1, 1, kW - 2, kH - 2, 8), c),
         lit ? vertical(0, kLamp, kH, kEmber) : vertical(0, top, kH, kDeep), lit ? 0.97f : 0.9f);
  c.fill(ring(c, 1, 1, kW - 2, kH - 2, 8, 1.6), solid(lit ? kLampRim : kRim));
  return topBottom(c);
}

}  // namespace demo
