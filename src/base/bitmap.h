// A 24-bit picture: 3 bytes per pixel in blue, green, red order, rows top-down, 3·width bytes a
// row with no padding. Every layer and loaded picture of the engine is one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorvel {

// A colour as one number: 0x00BBGGRR (red in the low byte).
using Colour = uint32_t;
constexpr uint8_t colourRed(Colour c) { return uint8_t(c); }
constexpr uint8_t colourGreen(Colour c) { return uint8_t(c >> 8); }
constexpr uint8_t colourBlue(Colour c) { return uint8_t(c >> 16); }
constexpr Colour makeColour(uint8_t r, uint8_t g, uint8_t b) {
  return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height) { resize(width, height); }

  // Resizes and clears to black. Negative sizes give an empty bitmap.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_ * 3; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  uint8_t* row(int y) { return pixels_.data() + size_t(y) * size_t(stride()); }
  const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * size_t(stride()); }
  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  size_t byteSize() const { return pixels_.size(); }
  std::vector<uint8_t>& bytes() { return pixels_; }
  const std::vector<uint8_t>& bytes() const { return pixels_; }

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Checked pixel access: outside the bitmap, get gives black and set does nothing.
  Colour pixel(int x, int y) const;
  void setPixel(int x, int y, Colour c);
  void fill(Colour c);
  void fillRect(Rect r, Colour c);
  // Copies a rectangle of `src` to (dx, dy), clipped to both bitmaps.
  void copyFrom(const Bitmap& src, Rect srcRect, int dx, int dy);

  bool operator==(const Bitmap& o) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace zorvel
