// Arbitrary bytes as a restored credits script, "sroll" and "endroll": the readers must never
// crash or read outside the input, and what they return must keep to its limits and lie inside
// the input.
#include "formats/credits_scripts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/definition_lines.h"

using namespace zorvel;

namespace {

const char* gBegin = nullptr;
const char* gEnd = nullptr;

void inside(std::string_view s) {
  if (s.empty()) return;
  if (s.data() < gBegin || s.data() + s.size() > gEnd) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  gBegin = reinterpret_cast<const char*>(data);
  gEnd = gBegin + size;

  uint32_t pos = 0;
  while (std::optional<std::string_view> line = readDefinitionLine(input, pos)) {
    const CreditsLine l = readCreditsLine(*line);
    inside(l.argument);
    inside(l.text);
    if (l.keyword.size() > kCreditsKeywordMax) std::abort();
    if (l.command) {
      readCreditsPicture(l.argument);
      readCreditsPanel(l.argument);
      readCreditsLayout(l.argument);
    }
  }

  const StaffScrollText staff = readStaffScroll(input);
  if (staff.lines.size() > kMaxCreditsTextLines) std::abort();
  for (std::string_view s : staff.lines) inside(s);

  const EndRollScript roll = readEndRoll(input);
  if (roll.periodMs < 0 || roll.staff.size() > kMaxCreditsTextLines) std::abort();
  for (std::string_view s : roll.staff) {
    inside(s);
    if (s.size() > kEndRollLineMax) std::abort();
  }
  for (const EndRollPicture& p : roll.pictures) inside(p.name);
  return 0;
}
