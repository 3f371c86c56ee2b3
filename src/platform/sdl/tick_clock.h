// The 55 ms timer as a schedule: one tick when due, never a burst of missed ones.
#pragma once

#include <cstdint>

namespace zorvel {

// Where the window's milliseconds come from: SDL's counter and sleeps in the program; tests give
// a virtual one, so what the window does over time never depends on how busy the machine is.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual uint32_t now() = 0;  // milliseconds, wrapping
  virtual void sleep(uint32_t ms) = 0;
  // Waits at most `ms` for input to arrive.
  virtual void waitForInput(uint32_t ms) = 0;
};

// A clock that only moves when the window sleeps or waits: every wait runs its full length.
class VirtualTime final : public TimeSource {
 public:
  uint32_t now() override { return now_; }
  void sleep(uint32_t ms) override { now_ += ms; }
  void waitForInput(uint32_t ms) override { now_ += ms; }

 private:
  uint32_t now_ = 0;
};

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
