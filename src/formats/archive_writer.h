// Builds archive files in either index layout (for the zrv tool and for test fixtures), and the
// byte negation in which script entries are stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "formats/archive_index.h"

namespace zorvel {

struct ArchiveFileEntry {
  std::string name;  // Shift-JIS, written as given (the reader upper-cases)
  Bytes data;        // written as given: script entries must already be negated
};

struct ArchiveWriteResult {
  std::optional<Bytes> bytes;  // the whole archive file; nothing on error
  std::string error;           // why not, naming the entry
};

// The index in file order, then the entries' data in the same order. A name must fit its field
// with its terminating NUL (at most 15 bytes in script archives, nameWidth − 1 in media archives)
// and hold no NUL; `nameWidth` (media only) must be 1 to kMaxMediaNameWidth; the file must stay
// below 4 GiB, since offsets are 32-bit.
ArchiveWriteResult writeArchive(ArchiveLayout layout, const std::vector<ArchiveFileEntry>& entries,
                                uint32_t nameWidth = kScriptNameWidth);

// Each byte b becomes (256 − b) mod 256; applying it twice restores the bytes.
Bytes negateBytes(ByteView data);
void negateInPlace(std::span<uint8_t> data);

}  // namespace zorvel
