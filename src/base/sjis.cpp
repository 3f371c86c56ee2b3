#include "base/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace zorvel {

std::string sjisUpper(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    uint8_t b = uint8_t(out[i]);
    if (isSjisLeadByte(b)) {
      ++i;  // skip the trail byte
    } else if (b >= 'a' && b <= 'z') {
      out[i] = char(b - 32);
    }
  }
  return out;
}

namespace {

// Compares the first a.size() bytes as sjisUpper would fold them, without building the folded
// strings: the command table is searched this way for every command line a script runs.
bool sameFoldedPrefix(std::string_view a, std::string_view b) {
  bool trailA = false, trailB = false;
  const auto fold = [](uint8_t c, bool& trail) {
    if (trail) {
      trail = false;
      return c;
    }
    if (isSjisLeadByte(c)) {
      trail = true;
      return c;
    }
    return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c;
  };
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(uint8_t(a[i]), trailA) != fold(uint8_t(b[i]), trailB)) return false;
  return true;
}

}  // namespace

bool sjisEqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sameFoldedPrefix(a, b);
}

bool sjisStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return prefix.size() <= text.size() && sameFoldedPrefix(prefix, text);
}

std::string_view sjisTruncate(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t i = 0;
  while (i < maxBytes) {
    size_t w = isSjisLeadByte(uint8_t(text[i])) ? 2 : 1;
    if (i + w > maxBytes) break;
    i += w;
  }
  return text.substr(0, i);
}

std::string_view sjisWholeCharacters(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) i += isSjisLeadByte(uint8_t(text[i])) ? 2 : 1;
  return i > text.size() ? text.substr(0, text.size() - 1) : text;
}

namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == iconv_t(-1)) throw std::runtime_error("iconv CP932 is not available");
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts one chunk; returns false when the input at `in` does not convert.
bool convert(iconv_t cd, const char*& in, size_t& inLeft, std::string& out) {
  char buf[256];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    char* i = const_cast<char*>(in);
    size_t r = iconv(cd, &i, &inLeft, &o, &oLeft);
    out.append(buf, size_t(o - buf));
    in = i;
    if (r == size_t(-1) && errno != E2BIG) return false;
  }
  return true;
}

}  // namespace

std::string sjisToUtf8(std::string_view sjis) {
  // Opening a converter costs far more than a short conversion: keep one per thread, back in its
  // initial state for every call.
  thread_local Iconv cv("UTF-8", "CP932");
  iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
  std::string out;
  const char* in = sjis.data();
  size_t left = sjis.size();
  while (left > 0) {
    if (!convert(cv.get(), in, left, out)) {
      out += "\xEF\xBF\xBD";
      size_t skip = (isSjisLeadByte(uint8_t(*in)) && left >= 2) ? 2 : 1;
      in += skip;
      left -= skip;
      iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

Utf8ToSjisResult utf8ToSjis(std::string_view utf8) {
  thread_local Iconv cv("CP932", "UTF-8");
  iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
  Utf8ToSjisResult res;
  const char* in = utf8.data();
  size_t left = utf8.size();
  if (!convert(cv.get(), in, left, res.text)) {
    res.ok = false;
    res.errorOffset = size_t(in - utf8.data());
  }
  return res;
}

std::string sjisFromUtf8Literal(std::string_view utf8) {
  auto r = utf8ToSjis(utf8);
  if (!r.ok) throw std::logic_error("engine text has no Shift-JIS form");
  return r.text;
}

}  // namespace zorvel
