// The pictures the engine loads by name beyond those of art/system_pictures: the backlog's voice
// marker, in the colours of the night sea and the lamp.
#include <cmath>
#include <tuple>

#include "pictures.h"

namespace demo {

// The palette and painters of the engine's own system pictures.
using namespace art::look;

zorvel::Bitmap quickButtons(Fonts& fonts) { return art::quickButtons(fonts.gothic); }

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
