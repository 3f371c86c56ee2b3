// CRC-32 over the reflected polynomial 0xEDB88320 with the standard 256-entry table. The caller
// gives the start value; no inversion is applied before or after (the system-data file relies on
// exactly this form).
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace zorvel {

uint32_t crc32(ByteView data, uint32_t start);

}  // namespace zorvel
