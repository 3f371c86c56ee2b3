// save0.dat and kaiso.dat as they may lie on disk: damaged, cut short or made by hand.
#include "formats/system_data.h"

#include <cstdlib>

using namespace zorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  const SystemDataParseResult r = parseSystemDataFile(input);
  if (r.data.has_value() != (r.fault == SystemDataFault::kNone)) std::abort();
  // What was accepted must write back as a file that is accepted again (a refused input merges
  // to the empty data, the same every time: writing it once per input would only cost time).
  if (r.data) {
    const SystemData merged = mergeSystemData(SystemData{}, r.data);
    if (!(merged == *r.data)) std::abort();
    if (!parseSystemDataFile(writeSystemDataFile(merged)).data) std::abort();
  }

  // The same bytes as a body that carries its own correct checksum.
  if (size >= kSystemDataBodySize) {
    Bytes sealed(data, data + kSystemDataBodySize);
    const uint32_t crc = systemDataChecksum(sealed);
    sealed.resize(kSystemDataSize);
    storeU32(sealed.data() + kSystemDataBodySize, crc);
    const auto sound = parseSystemDataFile(sealed);
    if (!sound.data || writeSystemDataFile(*sound.data) != sealed) std::abort();
  }

  if (auto lists = parsePlayListFile(input)) {
    if (writePlayListFile(*lists) != Bytes(data, data + size)) std::abort();
  }
  return 0;
}
