// The state that outlives every game: save0.dat (persistent flags and read marks under a CRC-32),
// its additive merge with memory, and kaiso.dat (the recollection play lists).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "formats/text_field.h"

namespace zorvel {

inline constexpr size_t kSystemDataSize = 10884;
inline constexpr size_t kSystemDataBodySize = 10880;
// The checksum's start value. Any non-zero constant serves, but it must never change: every
// save0.dat already written is checked against it.
inline constexpr uint32_t kSystemDataCrcStart = 0x5A52564Cu;

// The four persistent bit sets in file order; bit n is bit n % 8 of byte n / 8.
struct SystemData {
  std::array<uint8_t, 128> eFlags{};
  std::array<uint8_t, 256> galleryFlags{};       // bits 0–1999; bytes 250–255 reserved
  std::array<uint8_t, 256> recollectionFlags{};  // bits 0–1999
  std::array<uint8_t, 10240> readMarks{};

  bool operator==(const SystemData&) const = default;
};

// The four blocks and the checksum over them.
Bytes writeSystemDataFile(const SystemData& data);
// The checksum of the first 10,880 bytes of `bytes` (all of them when fewer).
uint32_t systemDataChecksum(ByteView bytes);

enum class SystemDataFault { kNone, kWrongSize, kChecksumMismatch };

struct SystemDataParseResult {
  std::optional<SystemData> data;  // set when the file is sound
  SystemDataFault fault = SystemDataFault::kNone;
};
// A file of another size or with a checksum that does not match is damaged; the caller then
// treats it as missing.
SystemDataParseResult parseSystemDataFile(ByteView bytes);

// The merge of a synchronisation: every bit set in the stored file or in memory stays set.
// Without a sound stored file (missing or damaged) the read marks in memory are cleared and the
// other flags kept. The result is both the new memory and the new file.
SystemData mergeSystemData(const SystemData& memory, const std::optional<SystemData>& stored);

inline constexpr size_t kPlayListFileSize = 2640;
inline constexpr int kPlayLists = 10;
inline constexpr int kPlayListEntries = 50;

// kaiso.dat: 10 lists of 50 recollection list line numbers (0 = empty) and their names.
struct PlayListFile {
  std::array<std::array<int32_t, kPlayListEntries>, kPlayLists> lists{};
  std::array<TextField<64>, kPlayLists> names;

  bool operator==(const PlayListFile&) const = default;
};

Bytes writePlayListFile(const PlayListFile& file);
// Nothing for a file of another size or with a name that has no NUL.
std::optional<PlayListFile> parsePlayListFile(ByteView bytes);

}  // namespace zorvel
