// A small painter for the pictures our generators make (the demo's, the template of `zrv new`,
// the program's icon): anti-aliased polygons and curves, gradients, glows, value noise and
// FreeType text on a floating-point canvas, written out as the engine's 24-bit pictures (with a
// mask picture for anything that is drawn over a scene).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/bitmap.h"

namespace art {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
// 0xRRGGBB.
Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, float t);
float clamp01(float v);
float smoothstep(float e0, float e1, float x);

struct Point {
  double x = 0, y = 0;
};
using Polygon = std::vector<Point>;
using Shape = std::vector<Polygon>;  // filled with the non-zero winding rule

// Outlines built from straight and curved pieces; each closed figure becomes one polygon.
class Path {
 public:
  Path& moveTo(double x, double y);
  Path& lineTo(double x, double y);
  Path& quadTo(double cx, double cy, double x, double y);
  Path& cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  Path& close();
  Shape shape() const;

 private:
  Shape done_;
  Polygon open_;
};

Polygon ellipse(double cx, double cy, double rx, double ry, double rotation = 0);
Polygon rect(double x, double y, double w, double h);
Polygon roundedRect(double x, double y, double w, double h, double r);
// A smooth closed curve through the points (Catmull-Rom).
Polygon smoothLoop(const std::vector<Point>& points, int steps = 8);
Polygon translated(Polygon p, double dx, double dy);

// Anti-aliased coverage of a shape over a bounding box of the canvas.
struct Coverage {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> a;
  float at(int x, int y) const {
    x -= x0;
    y -= y0;
    return x < 0 || y < 0 || x >= w || y >= h ? 0.f : a[size_t(y) * size_t(w) + size_t(x)];
  }
};
Coverage rasterize(const Shape& shape, int width, int height);
// A copy spread out by a box blur of the given radius (run three times: nearly Gaussian).
Coverage blurred(const Coverage& c, int radius, int width, int height);

// Deterministic noise in 0..1.
float valueNoise(double x, double y, uint32_t seed);
float fbm(double x, double y, int octaves, uint32_t seed);

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t next();
  double uniform();                    // [0, 1)
  double range(double lo, double hi);  // [lo, hi)

 private:
  uint32_t state_;
};

using Paint = std::function<Rgb(double x, double y)>;

class Canvas {
 public:
  // An opaque canvas starts black; a clear one (for sprites and overlays) starts transparent.
  Canvas(int width, int height, bool opaque = true);
  int width() const { return w_; }
  int height() const { return h_; }

  void fillAll(const Paint& paint);
  void fill(const Coverage& c, const Paint& paint, float opacity = 1);
  void fill(const Shape& s, const Paint& paint, float opacity = 1);
  void fill(const Shape& s, Rgb colour, float opacity = 1);
  void fill(const Polygon& p, Rgb colour, float opacity = 1) { fill(Shape{p}, colour, opacity); }
  // Light added on top (never changes the alpha): a soft round glow.
  void glow(double cx, double cy, double radius, Rgb colour, float strength);
  // Light added through a coverage (beams, lit edges).
  void addLight(const Coverage& c, const Paint& paint, float strength);
  // Multiplies the colour inside the coverage (shading that keeps the hue of what is there).
  void shade(const Coverage& c, Rgb factor, float strength);
  // Darkens the corners.
  void vignette(float strength);
  // `top` drawn over this canvas at (dx, dy).
  void composite(const Canvas& top, int dx, int dy);
  // Per pixel access.
  Rgb& at(int x, int y) { return c_[size_t(y) * size_t(w_) + size_t(x)]; }
  float& alphaAt(int x, int y) { return a_[size_t(y) * size_t(w_) + size_t(x)]; }
  void forEach(const std::function<void(int x, int y, Rgb& c, float& a)>& f);

  // The colours as a 24-bit picture, with a little ordered dither so gradients do not band.
  zorvel::Bitmap picture() const;
  // The alpha as a grey mask picture (each byte weights the colour byte beside it).
  zorvel::Bitmap mask() const;
  // The whole canvas as a 32-bit RGBA PNG file's bytes (soft edges kept); empty when it cannot be
  // made.
  std::vector<uint8_t> rgbaPng() const;

 private:
  int w_, h_;
  std::vector<Rgb> c_;
  std::vector<float> a_;
};

// Text through FreeType.
class Font {
 public:
  explicit Font(const std::string& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  bool ok() const { return face_ != nullptr; }
  // The coverage of UTF-8 `text` drawn with its baseline starting at (x, y), `px` pixels high;
  // `spacing` pixels are added after every character.
  Coverage text(const std::string& utf8, int px, double x, double y, int width, int height,
                double spacing = 0);
  // The advance width of `text`.
  double measure(const std::string& utf8, int px, double spacing = 0);

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

// Half-split picture (colour left, mask right) of a clear canvas.
zorvel::Bitmap halfSplit(const Canvas& c);
// Top-bottom picture (colour above, mask below) of a clear canvas.
zorvel::Bitmap topBottom(const Canvas& c);

// Writes a file only when its bytes differ from what is there, so a rebuild leaves unchanged
// assets (and everything made from them) alone. False when the file could not be written.
bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> encodeJpeg(const zorvel::Bitmap& picture, int quality);
std::vector<uint8_t> encodeBmp(const zorvel::Bitmap& picture);

}  // namespace art
