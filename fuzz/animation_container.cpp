// Animation containers: the header and tables, then every record's and the sound track's bytes as
// the player takes them. Nothing may lie outside the given bytes.
#include "formats/animation_container.h"

#include <cstddef>
#include <cstdint>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView entry(data, size);
  std::string error;
  const auto container = readAnimationContainer(entry, &error);
  if (!container) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  auto inside = [&](ByteView part) {
    return part.empty() || (part.data() >= data && part.data() + part.size() <= data + size);
  };
  uint32_t sum = 0;
  for (const AnimationRecord& r : container->records) {
    const ByteView picture = animationRecordData(entry, r);
    if (!inside(picture) || picture.size() != r.size) __builtin_trap();
    if (!picture.empty()) sum += picture.front() + picture.back();
  }
  const ByteView sound = animationSoundData(entry, *container);
  if (!inside(sound)) __builtin_trap();
  if (!sound.empty()) sum += sound.back();
  return int(sum & 0);
}
