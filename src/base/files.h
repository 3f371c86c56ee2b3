// Whole-file reads and durable writes, and the case-insensitive name matching that game data
// needs (games are made on a file system that ignores letter case).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "base/bytes.h"

namespace zorvel {

namespace fs = std::filesystem;

std::optional<Bytes> readFile(const fs::path& path);
// Reads `size` bytes at `offset`; nothing when the file is shorter or cannot be read.
std::optional<Bytes> readFileRange(const fs::path& path, uint64_t offset, uint64_t size);
// Like ::write: the bytes written (possibly fewer than asked), or −1 on an error.
using WriteHook = std::function<ssize_t(int fd, const uint8_t* data, size_t size)>;
// The default hook: ::write.
ssize_t systemWrite(int fd, const uint8_t* data, size_t size);

// Writes through a temporary file in the same directory that is flushed and renamed over the
// target, so an interrupted write never destroys what was there. False when anything failed; the
// old file is then untouched and the temporary file removed. The low-level write is a hook so
// tests can make it fail part-way.
bool writeFileAtomic(const fs::path& path, ByteView data, const WriteHook& write = systemWrite);
// Resolves `relative` (components separated by '/' or '\\') below `dir`, matching each component
// without regard to ASCII letter case. Returns the existing path, or nothing.
std::optional<fs::path> findNoCase(const fs::path& dir, std::string_view relative);

}  // namespace zorvel
