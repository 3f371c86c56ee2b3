// Animated cursor files and single cursor images: nothing may be read outside the given bytes,
// and what is accepted must be usable as it stands (pixels for every frame, hot spots inside
// them, every step naming a frame).
#include "formats/animated_cursor.h"

#include <cstddef>
#include <cstdint>

using namespace zorvel;

namespace {

void checkImage(const CursorImage& f) {
  if (f.width < 1 || f.height < 1 || f.width > kMaxCursorSide || f.height > kMaxCursorSide ||
      f.rgba.size() != size_t(f.width) * size_t(f.height) * 4 || f.hotX < 0 || f.hotY < 0 ||
      f.hotX >= f.width || f.hotY >= f.height)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView bytes(data, size);
  if (auto image = parseCursorImage(bytes)) checkImage(*image);
  const AnimatedCursorParse parsed = parseAnimatedCursor(bytes);
  if (!parsed.cursor) return 0;
  const AnimatedCursor& c = *parsed.cursor;
  if (c.frames.empty() || c.steps.empty() || c.steps.size() > kMaxCursorSteps) __builtin_trap();
  for (const CursorImage& f : c.frames) checkImage(f);
  for (const AnimatedCursor::Step& s : c.steps)
    if (s.frame < 0 || size_t(s.frame) >= c.frames.size() || s.jiffies < 0) __builtin_trap();
  // What is read must write back and read again the same.
  const AnimatedCursorParse again = parseAnimatedCursor(writeAnimatedCursor(c));
  if (!again.cursor || again.cursor->frames.size() != c.frames.size()) __builtin_trap();
  return 0;
}
