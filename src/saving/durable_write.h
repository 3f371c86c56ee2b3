// Writing a saved game so that a crash or a full disk never destroys the file that was there:
// the bytes go to a temporary file in the same directory, are flushed, and only then renamed
// over the target. The low-level write is a hook so tests can make it fail part-way.
#pragma once

#include <filesystem>

#include "base/bytes.h"
#include "base/files.h"

namespace zorvel {

// False when any step failed; the target is then untouched and the temporary file removed.
inline bool writeDurably(const std::filesystem::path& target, ByteView data,
                         const WriteHook& write = systemWrite) {
  return writeFileAtomic(target, data, write);
}

}  // namespace zorvel
