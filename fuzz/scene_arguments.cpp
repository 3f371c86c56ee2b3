// Arbitrary bytes as the argument of the picture commands ("gra", "bg", "ovr", "direct",
// "special"): the readers must never crash or read outside the text, and their results must keep
// to the limits the commands rely on.
#include "graphics/scene_arguments.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PictureArgument p = parsePictureArgument(text);
  if (p.name.size() > 65 || p.name.size() > size) std::abort();  // 64, or 65 ending in a lead byte
  if (p.transition < -1) std::abort();
  if (p.side != 0 && p.side != 'L' && p.side != 'R') std::abort();
  if (p.name.find('\0') != std::string::npos || p.name.find(']') == 0) std::abort();
  const OverlayArgument o = parseOverlayArgument(text);
  if (o.name.size() > 65 || o.name.size() > size) std::abort();
  if (o.transition != 6 && o.name.size() == size) std::abort();  // nothing followed the name
  const std::vector<int> numbers = commaNumbers(text);
  size_t commas = 0;
  for (char c : text) commas += c == ',';
  if (numbers.size() != commas + 1) std::abort();
  (void)colourFromDigits(text);
  return 0;
}
