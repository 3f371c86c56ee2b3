// Arbitrary bytes as an events file: parsing never crashes, and what it accepts keeps the rules
// the platforms rely on (times in order, each event from a line of the file, sizes above 0,
// names that exist).
#include "platform/event_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const EventScriptResult r = parseEventScript(text);
  if (!r.error.empty()) return 0;
  uint32_t last = 0;
  int lastLine = 0;
  for (const ScriptedEvent& ev : r.events) {
    if (ev.time < last || ev.line <= lastLine) std::abort();
    last = ev.time;
    lastLine = ev.line;
    if (ev.verb == EventVerb::Resize && (ev.x <= 0 || ev.y <= 0)) std::abort();
    if (ev.verb == EventVerb::Menu && (int(ev.item) < 0 || int(ev.item) >= kMenuItemCount))
      std::abort();
    if (int(ev.key) < 0 || int(ev.key) > int(Key::F12)) std::abort();
  }
  return 0;
}
