// The start-up timeline of the debug log: one line per phase on the way to the first frame, with
// the milliseconds since `main` began, so that `--log debug` shows where the wall time of a start
// goes. What came before `main` (loading and relocating the shared libraries, static
// constructors) is told once, by the first mark, as the processor time it took.
#pragma once

#include <string_view>

namespace zorvel {

// Logs "start-up N.N ms: PHASE" at debug level; nothing at all below it (not even the clock read).
// Any thread may mark; a phase marked a second time is logged again.
void markStartPhase(std::string_view phase);

// The wall milliseconds since the first mark (0 for the first).
double startTimelineMs();

}  // namespace zorvel
