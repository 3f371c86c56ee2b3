#include "base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/sjis.h"

namespace zorvel {

std::optional<Bytes> readFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0);
  Bytes data(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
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

bool writeFileAtomic(const fs::path& path, ByteView data, const WriteHook& write) {
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += size_t(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    std::error_code ec;
    fs::remove(tmp, ec);
    return false;
  }
  // The rename itself must reach the disk too.
  fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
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
