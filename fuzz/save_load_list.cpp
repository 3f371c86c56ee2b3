// The save and load list over slot headers and replies taken from the input: the first bytes
// give header bytes for a few slots, the rest is read as reply lines. Nothing may crash, the
// selection stays on a row, and the comment box never holds more than 30 bytes or half a
// two-byte character.
#include "dialogs/save_load_list.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/sjis.h"

namespace {

using namespace zorvel;

class MemoryStorage final : public SlotStorage {
 public:
  std::map<int, Bytes> files;
  std::optional<Bytes> readHeader(int slot) override {
    auto it = files.find(slot);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  // Every third write fails, as on a full disk.
  int writes = 0;
  bool save(int slot, std::string_view sjis) override {
    if (sjis.size() > 30) __builtin_trap();
    if (++writes % 3 == 0) return false;
    files[slot] = Bytes(128, 'x');
    return true;
  }
  void load(int) override {}
  bool writeComment(int slot, std::string_view sjis) override {
    if (sjis.size() > 30) __builtin_trap();
    if (++writes % 3 == 0) return false;
    files[slot].resize(128);
    return true;
  }
  void remove(int slot) override { files.erase(slot); }
  std::string_view saveFailedText() const override { return "failed"; }
};

void check(const SaveLoadList& list) {
  if (list.selectedRow() >= int(list.rows().size())) __builtin_trap();
  const std::string& box = list.commentBox();
  if (box.size() > 30 || sjisTruncate(box, box.size()).size() != box.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStorage storage;
  size_t pos = 0;
  // Up to four headers: a slot byte, a length byte, then that many bytes.
  for (int i = 0; i < 4 && pos + 2 <= size; ++i) {
    const int slot = data[pos] % 100;
    const size_t length = std::min<size_t>(data[pos + 1], size - pos - 2);
    storage.files[slot] = Bytes(data + pos + 2, data + pos + 2 + length);
    pos += 2 + length;
  }
  const std::string_view replies(reinterpret_cast<const char*>(data) + pos, size - pos);
  SaveLoadMemory memory;
  for (SaveLoadMode mode : {SaveLoadMode::Load, SaveLoadMode::Save}) {
    SaveLoadList list(mode, storage, memory);
    check(list);
    size_t start = 0;
    while (start <= replies.size() && !list.closed()) {
      size_t end = replies.find('\n', start);
      if (end == std::string_view::npos) end = replies.size();
      list.answer(replies.substr(start, end - start));
      check(list);
      start = end + 1;
    }
  }
  return 0;
}
