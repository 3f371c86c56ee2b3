// The 55 ms timer as a schedule: one tick when due, never a burst of missed ones.
#pragma once

#include <cstdint>

namespace zorvel {

class TickClock {
 public:
  TickClock(uint32_t period, uint32_t start) : period_(period), due_(start + period) {}

  // True when a tick is due at `now` (milliseconds, wrapping). A slightly late tick keeps the
  // cadence; one that is a whole period or more late is not caught up: the next comes a full
  // period after it.
  bool take(uint32_t now) {
    if (int32_t(now - due_) < 0) return false;
    due_ += period_;
    if (int32_t(now - due_) >= 0) due_ = now + period_;
    return true;
  }
  uint32_t due() const { return due_; }

 private:
  uint32_t period_;
  uint32_t due_;
};

}  // namespace zorvel
