// Whole-file reads and durable writes, and the case-insensitive name matching that game data
// needs (games are made on a file system that ignores letter case).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace zorvel {

namespace fs = std::filesystem;

inline constexpr uint64_t kNoSizeLimit = UINT64_MAX;
// The whole of a regular file. Nothing when it is missing, not a regular file, cannot be read
// whole, or is larger than `maxSize`: the size is checked before anything is read, so a huge (or
// sparse) file costs no memory. Files from outside always pass a limit.
std::optional<Bytes> readFile(const fs::path& path, uint64_t maxSize = kNoSizeLimit);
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
//
// Game folders come from strangers, so nothing planted in one can redirect the write: the
// temporary file is always a new file of a fresh name (never an existing one, never through a
// link), and a target that is a symbolic link (or anything but a regular file) is refused as it
// stands rather than written through or replaced.
bool writeFileAtomic(const fs::path& path, ByteView data, const WriteHook& write = systemWrite);
// writeFileAtomic, unless `path` is a regular file that holds exactly `data` already: then
// nothing is written (true). Files that are rewritten at every start with what they held (the
// system data, the settings) cost a flush to disk each that the player waits for.
bool writeFileAtomicIfChanged(const fs::path& path, ByteView data);
// Whether `name` is one of our temporary files for the target file name `target`: the hidden
// ".TARGET.tmp.XXXXXX" that writeFileAtomic makes, or the "TARGET.tmp" of earlier versions.
bool isTemporaryNameFor(std::string_view name, std::string_view target);
// Removes, in `dir` only, the temporary files a crash left behind for the given target names
// (links of those names are removed as links; nothing is followed). Returns how many went.
int removeStaleTemporaries(const fs::path& dir, std::span<const std::string> targets);
// False when `folder` is a symbolic link that leads out of the folder holding it: writing into
// such a folder would put files wherever the link's maker chose. A missing folder, a real folder
// and a link to a place inside the parent are all fine.
bool folderStaysInsideParent(const fs::path& folder);
// Resolves `relative` (components separated by '/' or '\\') below `dir`, matching each component
// without regard to ASCII letter case. Returns the existing path, or nothing.
std::optional<fs::path> findNoCase(const fs::path& dir, std::string_view relative);

}  // namespace zorvel
