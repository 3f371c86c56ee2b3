// WADY files: the header, both whole-sound decoders and the music stream (its first fill and
// a few quarters, with wraps). Nothing may be read or written outside the given bytes and the
// output buffers, and no decoder may return more than the header's decoded size.
#include "formats/wady.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/wady_stream.h"

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView bytes(data, size);
  const auto header = parseWadyHeader(bytes);
  if (!header) return 0;
  for (const auto& decoded : {decodeWadyByte(bytes), decodeWadyBlock(bytes)}) {
    if (decoded && decoded->pcm.size() > header->decodedSize) __builtin_trap();
  }

  auto stream = WadyStream::open(bytes);
  if (!stream) return 0;
  // Quarters as the engine asks for them, kept small so that short data wraps many times; an odd
  // size leaves the partial frame at the end of the buffer alone.
  const size_t quarter = std::min<size_t>(stream->quarterBytes(), 4096);
  std::vector<uint8_t> buffer(4 * quarter + 1, 0xEE);
  stream->decode(buffer);
  if ((4 * quarter + 1) % (2 * size_t(stream->channels())) != 0 && buffer.back() != 0xEE)
    __builtin_trap();
  for (int i = 0; i < 3; ++i) stream->decode(std::span(buffer).first(quarter));
  if (stream->readPosition() > header->dataSize) __builtin_trap();
  return 0;
}
