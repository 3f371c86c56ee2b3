#include "base/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "base/sjis.h"

namespace zorvel {

std::optional<Bytes> readFile(const fs::path& path, uint64_t maxSize) {
  // Non-blocking, so that a FIFO put where a file should be cannot hold the engine.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      uint64_t(st.st_size) > maxSize || uint64_t(st.st_size) > SIZE_MAX) {
    ::close(fd);
    return std::nullopt;
  }
  Bytes data(size_t(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  // A file that shrank meanwhile was not read whole; one that grew is read as it was measured.
  if (done != data.size()) return std::nullopt;
  return data;
}

std::optional<Bytes> readFileRange(const fs::path& path, uint64_t offset, uint64_t size) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  auto end = in.tellg();
  if (end < 0 || offset > uint64_t(end) || size > uint64_t(end) - offset) return std::nullopt;
  in.seekg(std::streamoff(offset));
  Bytes data(size);
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size)))
    return std::nullopt;
  return data;
}

ssize_t systemWrite(int fd, const uint8_t* data, size_t size) { return ::write(fd, data, size); }

namespace {

constexpr std::string_view kTemporaryInfix = ".tmp.";
constexpr size_t kTemporarySuffixSize = 6;
constexpr std::string_view kSuffixAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Six letters or digits that no earlier call of this process made and that are hard to guess.
std::string temporarySuffix() {
  static uint64_t counter = 0;
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits)) bits = 0;
  bits ^= (uint64_t(::getpid()) << 32) ^ uint64_t(std::time(nullptr)) ^
          (++counter * 0x9E3779B97F4A7C15u);
  std::string out;
  for (size_t i = 0; i < kTemporarySuffixSize; ++i) {
    out += kSuffixAlphabet[bits % kSuffixAlphabet.size()];
    bits /= kSuffixAlphabet.size();
    if (bits == 0) bits = ++counter * 0xBF58476D1CE4E5B9u;
  }
  return out;
}

std::string temporaryNameFor(std::string_view target) {
  std::string name = ".";
  name += target;
  name += kTemporaryInfix;
  name += temporarySuffix();
  return name;
}

// The whole write below an open directory, so every step names the same folder.
bool writeBelow(int dfd, const std::string& name, ByteView data, const WriteHook& write) {
  struct stat st;
  if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
    return false;
  // O_EXCL with O_NOFOLLOW: an existing name, a link included, is never opened; another name is
  // tried instead.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = temporaryNameFor(name);
    fd = ::openat(dfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    errno = 0;
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += size_t(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  // A rename replaces a link that appeared meanwhile as a link: nothing is written through it.
  if (ok && ::renameat(dfd, tmp.c_str(), dfd, name.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlinkat(dfd, tmp.c_str(), 0);
    return false;
  }
  // The rename itself must reach the disk too.
  ::fsync(dfd);
  return true;
}

bool lexicallyInside(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

}  // namespace

bool writeFileAtomic(const fs::path& path, ByteView data, const WriteHook& write) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return false;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  const bool ok = writeBelow(dfd, name, data, write);
  ::close(dfd);
  return ok;
}

bool writeFileAtomicIfChanged(const fs::path& path, ByteView data) {
  // A link or anything else but a regular file goes the usual way, and is refused there.
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::regular) {
    const uint64_t size = fs::file_size(path, ec);
    if (!ec && size == data.size()) {
      const auto old = readFile(path, data.size());
      if (old && old->size() == data.size() &&
          (data.empty() || std::memcmp(old->data(), data.data(), data.size()) == 0))
        return true;
    }
  }
  return writeFileAtomic(path, data);
}

bool isTemporaryNameFor(std::string_view name, std::string_view target) {
  if (target.empty()) return false;
  // Earlier versions wrote "TARGET.tmp" and opened it without care; a link of that name may
  // still lie about.
  if (name.size() == target.size() + 4 && name.starts_with(target) && name.ends_with(".tmp"))
    return true;
  const size_t head = 1 + target.size() + kTemporaryInfix.size();
  if (name.size() != head + kTemporarySuffixSize || name[0] != '.' ||
      name.substr(1, target.size()) != target ||
      name.substr(1 + target.size(), kTemporaryInfix.size()) != kTemporaryInfix)
    return false;
  for (char c : name.substr(head))
    if (kSuffixAlphabet.find(c) == std::string_view::npos) return false;
  return true;
}

int removeStaleTemporaries(const fs::path& dir, std::span<const std::string> targets) {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    bool ours = false;
    for (const std::string& target : targets) ours = ours || isTemporaryNameFor(name, target);
    if (!ours) continue;
    std::error_code typeError;
    const fs::file_type type = entry.symlink_status(typeError).type();
    if (type != fs::file_type::regular && type != fs::file_type::symlink) continue;
    // remove() unlinks a link itself, never what it points to.
    std::error_code removeError;
    if (fs::remove(entry.path(), removeError)) ++removed;
  }
  return removed;
}

bool folderStaysInsideParent(const fs::path& folder) {
  std::error_code ec;
  if (fs::symlink_status(folder, ec).type() != fs::file_type::symlink) return true;
  const fs::path parent = fs::weakly_canonical(fs::absolute(folder, ec).parent_path(), ec);
  if (ec) return false;
  // Followed link by link: a link to a missing place is judged by where it would lead, since a
  // folder made there later would take the files.
  fs::path at = fs::absolute(folder, ec);
  for (int depth = 0; depth < 40; ++depth) {
    if (fs::symlink_status(at, ec).type() != fs::file_type::symlink) {
      const fs::path resolved = fs::weakly_canonical(at, ec);
      return !ec && lexicallyInside(resolved, parent);
    }
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) return false;
    at = target.is_absolute() ? target : at.parent_path() / target;
    at = fs::weakly_canonical(at.parent_path(), ec) / at.filename();
    if (ec) return false;
  }
  return false;  // a loop of links
}

std::optional<fs::path> findNoCase(const fs::path& dir, std::string_view relative) {
  fs::path cur = dir;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string part(relative.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") {
      if (end == relative.size()) break;
      continue;
    }
    std::error_code ec;
    fs::path exact = cur / part;
    if (fs::exists(exact, ec)) {
      cur = exact;
    } else {
      bool found = false;
      for (const auto& e : fs::directory_iterator(cur, ec)) {
        if (sjisEqualsNoCase(e.path().filename().string(), part)) {
          cur = e.path();
          found = true;
          break;
        }
      }
      if (!found) return std::nullopt;
    }
    if (end == relative.size()) break;
  }
  std::error_code ec;
  if (!fs::exists(cur, ec)) return std::nullopt;
  return cur;
}

}  // namespace zorvel
