// The script language's random source: the classic C-library linear congruential generator, so
// that a given seed yields the same draws as the games were written against.
#pragma once

#include <cstdint>

namespace zorvel {

class Random {
 public:
  static constexpr int kMax = 32767;

  // The C library's generator starts from seed 1 until it is seeded.
  explicit Random(uint32_t seed = 1) : state_(seed) {}

  void seed(uint32_t seed) { state_ = seed; }
  uint32_t state() const { return state_; }

  // One draw, 0 to kMax.
  int next();

 private:
  uint32_t state_;
};

}  // namespace zorvel
