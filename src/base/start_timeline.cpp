#include "base/start_timeline.h"

#include <time.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "base/log.h"

namespace zorvel {
namespace {

double clockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double originMs() {
  static const double origin = clockMs(CLOCK_MONOTONIC);
  return origin;
}

std::atomic<bool> gMarked{false};

std::string formatMs(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

}  // namespace

double startTimelineMs() {
  const double origin = originMs();
  return clockMs(CLOCK_MONOTONIC) - origin;
}

void markStartPhase(std::string_view phase) {
  if (!logEnabled(LogLevel::Debug)) return;
  const double ms = startTimelineMs();
  if (!gMarked.exchange(true)) {
    // The process's processor time so far is what the dynamic loader and the static
    // constructors cost: nothing else has run yet, and nothing before main waits.
    logDebug("start-up ", formatMs(ms), " ms: ", phase, " (",
             formatMs(clockMs(CLOCK_PROCESS_CPUTIME_ID)),
             " ms of processor time before it: the libraries loaded and relocated)");
    return;
  }
  logDebug("start-up ", formatMs(ms), " ms: ", phase);
}

}  // namespace zorvel
