/*
 * Turns outlines into pixels in stages. Paths and the shape builders flatten curves into polygons,
 * rasterize() turns those into per-pixel coverage clipped to a canvas size, and the canvas blends
 * a paint through that coverage. Blurring and font text yield coverage too, so they feed the same
 * drawing calls. Those calls index pixels without a bounds check, so a coverage must have been
 * made for a size no larger than the canvas. Colours stay floating point and may pass 1 until
 * picture() clamps them to bytes for the encoders.
 */
#include "art/paint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "formats/jpeg_picture.h"

namespace art {

Rgb hex(uint32_t rgb) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f,
          float(rgb & 255) / 255.f};
}

Rgb mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The edges must differ, since their distance is the divisor. With e0 above e1 the ramp falls
// instead of rising; halfway between them the result is 0.5.
float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// ---- Outlines ----

Path& Path::moveTo(double x, double y) {
  // A figure of fewer than three points encloses no area and is dropped.
  if (open_.size() > 2) done_.push_back(open_);
  open_.clear();
  open_.push_back({x, y});
  return *this;
}

Path& Path::lineTo(double x, double y) {
  open_.push_back({x, y});
  return *this;
}

Path& Path::quadTo(double cx, double cy, double x, double y) {
  // Without a current point the curve starts at its own end point, so call moveTo first to get the
  // intended start.
  const Point p0 = open_.empty() ? Point{x, y} : open_.back();
  constexpr int kSteps = 16;
  // Starts at 1 because the point for t = 0 is already the last one in the figure.
  for (int i = 1; i <= kSteps; ++i) {
    const double t = double(i) / kSteps, u = 1 - t;
    open_.push_back(
        {u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y});
  }
  return *this;
}

Path& Path::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  const Point p0 = open_.empty() ? Point{x, y} : open_.back();
  constexpr int kSteps = 24;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = double(i) / kSteps, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    open_.push_back({a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y});
  }
  return *this;
}

Path& Path::close() {
  if (open_.size() > 2) done_.push_back(open_);
  open_.clear();
  return *this;
}

// An unclosed figure is included without changing the path, so drawing may go on afterwards.
Shape Path::shape() const {
  Shape s = done_;
  if (open_.size() > 2) s.push_back(open_);
  return s;
}

Polygon ellipse(double cx, double cy, double rx, double ry, double rotation) {
  // Larger ellipses get more sides so they stay round: a radius of 100 gives 150, and small ones
  // keep at least 24.
  const int n = std::max(24, int(std::max(rx, ry) * 1.5));
  Polygon p;
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    p.push_back({cx + x * cr - y * sr, cy + x * sr + y * cr});
  }
  return p;
}

Polygon rect(double x, double y, double w, double h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

Polygon roundedRect(double x, double y, double w, double h, double r) {
  Polygon p;
  // Limiting the radius to half of each side keeps opposite corners from overlapping; a large `r`
  // gives a pill or a circle.
  r = std::min({r, w / 2, h / 2});
  const double cx[4] = {x + w - r, x + w - r, x + r, x + r};
  const double cy[4] = {y + r, y + h - r, y + h - r, y + r};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= 8; ++i) {
      // Each corner is a quarter turn of nine points, beginning at the top right and going
      // clockwise on screen, as y grows downward. The straight sides are just the gaps between one
      // arc's end and the next one's start.
      const double t = M_PI / 2 * (k - 1) + M_PI / 2 * i / 8;
      p.push_back({cx[k] + r * std::cos(t), cy[k] + r * std::sin(t)});
    }
  return p;
}

// Each span runs from p1 to p2, with p0 and p3 setting the slopes. At s = 0 the formula gives p1
// itself, so the curve passes through the given points; s = steps is left to the next span. Seven
// points with 8 steps give 56 vertices.
Polygon smoothLoop(const std::vector<Point>& pts, int steps) {
  Polygon out;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0.
    const Point& p0 = pts[(i + n - 1) % n];
    const Point& p1 = pts[i];
    const Point& p2 = pts[(i + 1) % n];
    const Point& p3 = pts[(i + 2) % n];
    for (int s = 0; s < steps; ++s) {
      const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
      const auto f = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                      (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  return out;
}

Polygon translated(Polygon p, double dx, double dy) {
  for (Point& q : p) {
    q.x += dx;
    q.y += dy;
  }
  return p;
}

// ---- Coverage ----

Coverage rasterize(const Shape& shape, int width, int height) {
  Coverage c;
  // An empty shape leaves these limits crossed, so the box below comes out with zero size and the
  // function returns early.
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const Polygon& p : shape)
    for (const Point& q : p) {
      minX = std::min(minX, q.x);
      minY = std::min(minY, q.y);
      maxX = std::max(maxX, q.x);
      maxY = std::max(maxY, q.y);
    }
  c.x0 = std::clamp(int(std::floor(minX)), 0, width);
  c.y0 = std::clamp(int(std::floor(minY)), 0, height);
  const int x1 = std::clamp(int(std::ceil(maxX)) + 1, 0, width);
  const int y1 = std::clamp(int(std::ceil(maxY)) + 1, 0, height);
  c.w = std::max(0, x1 - c.x0);
  c.h = std::max(0, y1 - c.y0);
  c.a.assign(size_t(c.w) * size_t(c.h), 0.f);
  if (c.w == 0 || c.h == 0) return c;

  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  for (const Polygon& p : shape)
    for (size_t i = 0; i < p.size(); ++i) {
      const Point a = p[i], b = p[(i + 1) % p.size()];
      // A horizontal edge crosses no sample line, and keeping it would divide by zero in the
      // crossing formula.
      if (a.y == b.y) continue;
      // Edges are stored top to bottom, with `dir` keeping the drawn direction for the winding
      // count.
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
    }

  constexpr int kSub = 6;
  std::vector<std::pair<double, int>> cross;
  for (int py = 0; py < c.h; ++py) {
    float* row = &c.a[size_t(py) * size_t(c.w)];
    for (int s = 0; s < kSub; ++s) {
      // Each pixel row is sampled on six lines, at the middle of each sixth: 1/12, 3/12 and so on
      // to 11/12.
      const double y = c.y0 + py + (s + 0.5) / kSub;
      cross.clear();
      // The top end counts and the bottom end does not, so a vertex joining two edges of a
      // continuing outline is crossed once, not twice.
      for (const Edge& e : edges)
        if (y >= e.y0 && y < e.y1)
          cross.push_back({e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
      std::sort(cross.begin(), cross.end());
      int winding = 0;
      // The winding number after crossing k holds up to crossing k + 1. Any non-zero value is
      // inside, so overlapping figures drawn in the same direction merge, while opposite
      // directions cut a hole.
      for (size_t k = 0; k + 1 < cross.size(); ++k) {
        winding += cross[k].second;
        if (winding == 0) continue;
        double xa = cross[k].first - c.x0, xb = cross[k + 1].first - c.x0;
        xa = std::clamp(xa, 0.0, double(c.w));
        xb = std::clamp(xb, 0.0, double(c.w));
        if (xb <= xa) continue;
        const float wgt = 1.f / kSub;
        // Horizontal coverage is exact rather than sampled. A span from 2.25 to 4.5 adds 0.75 to
        // pixel 2, 1 to pixel 3 and 0.5 to pixel 4, each times one sixth.
        const int ia = int(xa), ib = int(xb);
        if (ia == ib) {
          row[ia] += float(xb - xa) * wgt;
          continue;
        }
        row[ia] += float(ia + 1 - xa) * wgt;
        for (int i = ia + 1; i < ib; ++i) row[i] += wgt;
        // After clamping, `ib` can equal the row width, which is one past the last pixel.
        if (ib < c.w) row[ib] += float(xb - ib) * wgt;
      }
    }
    // Summing sixths can round to slightly over 1.
    for (int x = 0; x < c.w; ++x) row[x] = std::min(row[x], 1.f);
  }
  return c;
}

Coverage blurred(const Coverage& in, int radius, int width, int height) {
  Coverage c;
  // Each of the three passes spreads by `radius`, so the box grows by three radii plus a spare
  // pixel, then is cut to the canvas.
  const int pad = radius * 3 + 1;
  c.x0 = std::max(0, in.x0 - pad);
  c.y0 = std::max(0, in.y0 - pad);
  const int x1 = std::min(width, in.x0 + in.w + pad), y1 = std::min(height, in.y0 + in.h + pad);
  c.w = std::max(0, x1 - c.x0);
  c.h = std::max(0, y1 - c.y0);
  c.a.assign(size_t(c.w) * size_t(c.h), 0.f);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      c.a[size_t(y) * size_t(c.w) + size_t(x)] = in.at(c.x0 + x, c.y0 + y);
  if (radius <= 0) return c;
  std::vector<float> tmp(c.a.size());
  const float norm = 1.f / float(2 * radius + 1);
  // Each pass blurs rows into `tmp`, then columns back into `c.a`, so the next pass starts from
  // the result. The window sum slides: one value leaves and one enters, making the cost
  // independent of the radius. Values outside the box count as zero but the divisor stays the full
  // window, so coverage fades at the box edges.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < c.h; ++y) {
      float sum = 0;
      const float* src = &c.a[size_t(y) * size_t(c.w)];
      for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < c.w) ? src[x] : 0;
      for (int x = 0; x < c.w; ++x) {
        tmp[size_t(y) * size_t(c.w) + size_t(x)] = sum * norm;
        const int out = x - radius, in2 = x + radius + 1;
        if (out >= 0) sum -= src[out];
        if (in2 < c.w) sum += src[in2];
      }
    }
    for (int x = 0; x < c.w; ++x) {
      float sum = 0;
      for (int y = -radius; y <= radius; ++y)
        sum += (y >= 0 && y < c.h) ? tmp[size_t(y) * size_t(c.w) + size_t(x)] : 0;
      for (int y = 0; y < c.h; ++y) {
        c.a[size_t(y) * size_t(c.w) + size_t(x)] = sum * norm;
        const int out = y - radius, in2 = y + radius + 1;
        if (out >= 0) sum -= tmp[size_t(out) * size_t(c.w) + size_t(x)];
        if (in2 < c.h) sum += tmp[size_t(in2) * size_t(c.w) + size_t(x)];
      }
    }
  }
  return c;
}

// ---- Noise ----

namespace {

// Casting to unsigned makes negative coordinates and overflow wrap in a defined way, so the same
// inputs give the same hash.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float lattice(int x, int y, uint32_t seed) {
  // Twenty-four bits fit a float exactly, and dividing by their maximum includes both 0 and 1.
  return float(hash(x, y, seed) & 0xFFFFFF) / 16777215.f;
}

}  // namespace

float valueNoise(double x, double y, uint32_t seed) {
  // Floor, not truncation, keeps cells continuous below zero: -0.3 lies in cell -1 at fraction
  // 0.7.
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const float fx = float(x - xi), fy = float(y - yi);
  const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
  const float a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
  const float c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
  return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

// Needs at least one octave, since the sum is divided by the total weight. Three octaves weigh
// 0.5, 0.25 and 0.125, and dividing by 0.875 keeps the result in the range of a single noise
// value.
float fbm(double x, double y, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * valueNoise(x, y, seed + uint32_t(i) * 101u);
    total += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5f;
  }
  return sum / total;
}

// A state of zero would stay zero through all three shifts; the constructor's added 1 keeps seed 0
// away from it.
uint32_t Random::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Random::uniform() { return double(next()) / 4294967296.0; }

double Random::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

// ---- Canvas ----

Canvas::Canvas(int width, int height, bool opaque)
    : w_(width),
      h_(height),
      c_(size_t(width) * size_t(height)),
      a_(size_t(width) * size_t(height), opaque ? 1.f : 0.f) {}

void Canvas::fillAll(const Paint& paint) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      at(x, y) = paint(x + 0.5, y + 0.5);
      alphaAt(x, y) = 1;
    }
}

// Paint is drawn over what is there, with colours stored unmultiplied by alpha. Half coverage over
// a clear pixel gives the full paint colour at alpha 0.5; over alpha 0.5 it gives alpha 0.75, two
// thirds of the colour coming from the paint.
void Canvas::fill(const Coverage& c, const Paint& paint, float opacity) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float a = c.a[size_t(y) * size_t(c.w) + size_t(x)] * opacity;
      if (a <= 0) continue;
      const int px = c.x0 + x, py = c.y0 + y;
      const Rgb col = paint(px + 0.5, py + 0.5);
      Rgb& d = at(px, py);
      float& da = alphaAt(px, py);
      const float outA = a + da * (1 - a);
      if (outA <= 0) continue;
      d = (col * a + d * (da * (1 - a))) * (1 / outA);
      da = outA;
    }
}

void Canvas::fill(const Shape& s, const Paint& paint, float opacity) {
  fill(rasterize(s, w_, h_), paint, opacity);
}

void Canvas::fill(const Shape& s, Rgb colour, float opacity) {
  fill(
      rasterize(s, w_, h_), [colour](double, double) { return colour; }, opacity);
}

void Canvas::glow(double cx, double cy, double radius, Rgb colour, float strength) {
  // Beyond three radii the falloff is under exp(-9), about 0.0001, so the loop stops there. The
  // radius must be above zero because it divides the distances.
  const int x0 = std::max(0, int(cx - radius * 3)), x1 = std::min(w_, int(cx + radius * 3) + 1);
  const int y0 = std::max(0, int(cy - radius * 3)), y1 = std::min(h_, int(cy + radius * 3) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius;
      const float k = strength * float(std::exp(-(dx * dx + dy * dy)));
      at(x, y) = at(x, y) + colour * k;
    }
}

void Canvas::addLight(const Coverage& c, const Paint& paint, float strength) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float a = c.a[size_t(y) * size_t(c.w) + size_t(x)] * strength;
      if (a <= 0) continue;
      const int px = c.x0 + x, py = c.y0 + y;
      at(px, py) = at(px, py) + paint(px + 0.5, py + 0.5) * a;
    }
}

void Canvas::shade(const Coverage& c, Rgb factor, float strength) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float a = c.a[size_t(y) * size_t(c.w) + size_t(x)] * strength;
      if (a <= 0) continue;
      Rgb& d = at(c.x0 + x, c.y0 + y);
      // Strength blends between the old colour and its product with `factor`: at 0.5 a factor of
      // 0.6 leaves 0.8 of the colour.
      d = mix(d, d * factor, a);
    }
}

void Canvas::vignette(float strength) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Distance is scaled by half the canvas size, so it is 1 at the middle of each side and
      // about 1.41 in the corners. Nothing within 0.55 of the centre changes.
      const double dx = (x - w_ / 2.0) / (w_ / 2.0), dy = (y - h_ / 2.0) / (h_ / 2.0);
      const float k = 1 - strength * smoothstep(0.55f, 1.45f, float(std::sqrt(dx * dx + dy * dy)));
      at(x, y) = at(x, y) * k;
    }
}

void Canvas::composite(const Canvas& top, int dx, int dy) {
  for (int y = 0; y < top.h_; ++y)
    for (int x = 0; x < top.w_; ++x) {
      const int px = x + dx, py = y + dy;
      // The offset may be negative or push `top` past the edges; what falls outside is skipped.
      if (px < 0 || py < 0 || px >= w_ || py >= h_) continue;
      const float a = top.a_[size_t(y) * size_t(top.w_) + size_t(x)];
      // Skipping clear pixels also keeps `outA` above zero for the division.
      if (a <= 0) continue;
      const Rgb col = top.c_[size_t(y) * size_t(top.w_) + size_t(x)];
      Rgb& d = at(px, py);
      float& da = alphaAt(px, py);
      const float outA = a + da * (1 - a);
      d = (col * a + d * (da * (1 - a))) * (1 / outA);
      da = outA;
    }
}

void Canvas::forEach(const std::function<void(int, int, Rgb&, float&)>& f) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) f(x, y, at(x, y), alphaAt(x, y));
}

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The offset stays within 7.5/16 either way, less than half a step, so a colour that is already a
// whole byte value is unchanged. A level of 100.25 becomes 101 on four of every sixteen pixels and
// 100 on the rest, which averages out to the true value.
uint8_t toByte(float v, int x, int y) {
  const float d = (float(kBayer[y & 3][x & 3]) - 7.5f) / 16.f;
  return uint8_t(std::clamp(int(std::lround(clamp01(v) * 255.f + d)), 0, 255));
}

}  // namespace

zorvel::Bitmap Canvas::picture() const {
  zorvel::Bitmap b(w_, h_);
  for (int y = 0; y < h_; ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < w_; ++x) {
      const Rgb& c = c_[size_t(y) * size_t(w_) + size_t(x)];
      // Rows hold blue, green, red in that order.
      row[3 * x] = toByte(c.b, x, y);
      row[3 * x + 1] = toByte(c.g, x, y);
      row[3 * x + 2] = toByte(c.r, x, y);
    }
  }
  return b;
}

zorvel::Bitmap Canvas::mask() const {
  zorvel::Bitmap b(w_, h_);
  for (int y = 0; y < h_; ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < w_; ++x) {
      const uint8_t m =
          uint8_t(std::lround(clamp01(a_[size_t(y) * size_t(w_) + size_t(x)]) * 255.f));
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = m;
    }
  }
  return b;
}

zorvel::Bitmap halfSplit(const Canvas& c) {
  const zorvel::Bitmap colour = c.picture(), mask = c.mask();
  // A 100 by 50 canvas becomes 200 by 50, with the mask starting at x = 100.
  zorvel::Bitmap out(2 * c.width(), c.height());
  out.copyFrom(colour, {0, 0, c.width(), c.height()}, 0, 0);
  out.copyFrom(mask, {0, 0, c.width(), c.height()}, c.width(), 0);
  return out;
}

zorvel::Bitmap topBottom(const Canvas& c) {
  const zorvel::Bitmap colour = c.picture(), mask = c.mask();
  zorvel::Bitmap out(c.width(), 2 * c.height());
  out.copyFrom(colour, {0, 0, c.width(), c.height()}, 0, 0);
  out.copyFrom(mask, {0, 0, c.width(), c.height()}, 0, c.height());
  return out;
}

// ---- Text ----

namespace {

// The lead byte sets the length and the following bytes add six bits each: E3 81 82 becomes
// 0x3042. The input is expected to be valid UTF-8; a sequence cut off by the end of the string
// stops there.
std::vector<char32_t> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = uint8_t(s[i]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n && i + size_t(k) < s.size(); ++k)
      cp = (cp << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += size_t(n);
  }
  return out;
}

}  // namespace

Font::Font(const std::string& file) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  // Stored before the face is opened, so the destructor releases the library even when the font
  // file cannot be read; ok() is then false.
  library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) return;
  face_ = face;
}

Font::~Font() {
  // The face goes first, because closing the library frees its faces as well.
  if (face_) FT_Done_Face(FT_Face(face_));
  if (library_) FT_Done_FreeType(FT_Library(library_));
}

double Font::measure(const std::string& utf8, int px, double spacing) {
  if (!face_) return 0;
  FT_Face face = FT_Face(face_);
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
  double w = 0;
  for (char32_t cp : decodeUtf8(utf8)) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) continue;
    w += double(face->glyph->advance.x) / 64.0 + spacing;
  }
  // Advances are in 64ths of a pixel, and the spacing after the last character is taken off again:
  // three characters of 10 pixels with spacing 2 measure 34.
  return w - spacing;
}

Coverage Font::text(const std::string& utf8, int px, double x, double y, int width, int height,
                    double spacing) {
  // The coverage spans the whole width and height from (0, 0), even without a font, when it is all
  // zero.
  Coverage c;
  c.w = width;
  c.h = height;
  c.a.assign(size_t(width) * size_t(height), 0.f);
  if (!face_) return c;
  FT_Face face = FT_Face(face_);
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
  double pen = x;
  for (char32_t cp : decodeUtf8(utf8)) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    // Only the drawn position is rounded; `pen` keeps its fraction, so rounding errors do not
    // build up along the line. The bitmap's top is measured upward from the baseline, hence the
    // subtraction.
    const int gx = int(std::lround(pen)) + g->bitmap_left, gy = int(std::lround(y)) - g->bitmap_top;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        const int tx = gx + int(col), ty = gy + int(r);
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
        float& d = c.a[size_t(ty) * size_t(width) + size_t(tx)];
        // Taking the larger value keeps overlapping glyph boxes from erasing each other or adding
        // up past 1.
        d = std::max(d, float(g->bitmap.buffer[r * unsigned(g->bitmap.pitch) + col]) / 255.f);
      }
    pen += double(g->advance.x) / 64.0 + spacing;
  }
  return c;
}

// ---- Files ----

bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  // Writing beside the target and renaming means a failed write leaves the old file in place.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::vector<uint8_t> encodeJpeg(const zorvel::Bitmap& picture, int quality) {
  return zorvel::encodeJpegPicture(picture, quality);
}

std::vector<uint8_t> encodeBmp(const zorvel::Bitmap& picture) {
  const int w = picture.width(), h = picture.height();
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
  // The padding stays zero from the vector's initial fill.
  const int stride = (w * 3 + 3) & ~3;
  const uint32_t dataSize = uint32_t(stride * h);
  std::vector<uint8_t> out(54 + dataSize, 0);
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, uint32_t(out.size()));
  // Pixels begin after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  out[26] = 1;
  out[28] = 24;
  put32(34, dataSize);
  put32(38, 2835);
  put32(42, 2835);
  // A positive height in the header means the bottom row is stored first, so rows are copied in
  // reverse.
  for (int y = 0; y < h; ++y)
    std::copy_n(picture.row(h - 1 - y), w * 3, out.begin() + 54 + long(y) * stride);
  return out;
}

}  // namespace art
