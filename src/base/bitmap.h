// A 24-bit picture: 3 bytes per pixel in blue, green, red order, rows top-down, 3·width bytes a
// row with no padding. Every layer and loaded picture of the engine is one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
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

// Storage that comes zeroed from calloc and is not written again when a vector is sized: a large
// block is then fresh zero pages from the system, touched only where a picture is drawn, so a
// layer that is never drawn costs neither the time of a fill nor resident memory.
template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  // Sizing a vector value-initialises its elements; calloc already made them zero.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }
};

// Pixels compare with plain byte vectors by their contents. (memcmp rather than std::equal: this
// header is in almost every file, and <algorithm> would add a third to what each compiles.)
template <class T>
bool operator==(const std::vector<T, ZeroedAllocator<T>>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

class Bitmap {
 public:
  using Pixels = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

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
  Pixels& bytes() { return pixels_; }
  const Pixels& bytes() const { return pixels_; }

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
  Pixels pixels_;
};

}  // namespace zorvel
