// Slot files come from other players: every input must parse or be refused without a fault,
// and whatever is accepted must write back to the same layout.
#include "formats/slot_file.h"

#include <algorithm>
#include <cstdlib>

using namespace zorvel;

namespace {

void roundTrip(const SlotParseResult& r) {
  if (!r.slot) return;
  if (checkSlotFile(*r.slot) != SlotFault::kNone) std::abort();
  const Bytes again = writeSlotFile(*r.slot);
  if (again.size() != kSlotFileSize) std::abort();
  const SlotParseResult second = parseSlotFile(again);
  if (!second.slot || !(*second.slot == *r.slot)) std::abort();
  checkResumePositions(r.slot->state, uint32_t(r.slot->state.scriptSize));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  readSlotHeader(input);
  // Every parse reads the whole 145 KB layout, so an input takes one of two ways, by the parity
  // of its size (a saved input replays the same way). An odd one is read as a (usually short)
  // file on its own.
  if (size < 3 || size % 2 == 1) {
    roundTrip(parseSlotFile(input));
    return 0;
  }
  // An even one is a patch over a sound file, so that small inputs reach the state block and the
  // names: the first three bytes choose where the rest lands.
  static const Bytes base = writeSlotFile(SlotFile{});
  Bytes file = base;
  const size_t at =
      (size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16) % kSlotFileSize;
  const size_t n = std::min(size - 3, kSlotFileSize - at);
  std::copy_n(data + 3, n, file.begin() + at);
  roundTrip(parseSlotFile(file));
  return 0;
}
