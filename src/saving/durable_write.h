// Writing a saved game so that a crash or a full disk never destroys the file that was there:
// the bytes go to a temporary file in the same directory, are flushed, and only then renamed
// over the target. The low-level write is a hook so tests can make it fail part-way.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>

#include "base/bytes.h"

namespace zorvel {

// Like ::write: the bytes written (possibly fewer than asked), or −1 on an error.
using WriteHook = std::function<ssize_t(int fd, const uint8_t* data, size_t size)>;

// The default hook: ::write.
ssize_t systemWrite(int fd, const uint8_t* data, size_t size);

// False when any step failed; the target is then untouched and the temporary file removed.
bool writeDurably(const std::filesystem::path& target, ByteView data,
                  const WriteHook& write = systemWrite);

}  // namespace zorvel
