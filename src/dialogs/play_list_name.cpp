#include "dialogs/play_list_name.h"

#include "base/sjis.h"

namespace zorvel {
namespace {

// The first `count` characters of a Shift-JIS text (a lead byte and its trail count as one).
std::string_view firstCharacters(std::string_view sjis, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < sjis.size(); ++n)
    i += isSjisLeadByte(uint8_t(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
  return sjis.substr(0, i);
}

}  // namespace

PlayListNameDialog::PlayListNameDialog(std::string_view sjisName)
    : remembered_(sjisName), text_(sjisName) {}

void PlayListNameDialog::setText(std::string_view sjis) {
  text_ = std::string(firstCharacters(sjis.substr(0, sjis.find('\0')), kMaxCharacters));
}

void PlayListNameDialog::ok() {
  text_ = std::string(sjisTruncate(text_, kMaxStoredBytes));
  closed_ = true;
}

void PlayListNameDialog::cancel() {
  text_ = remembered_;
  closed_ = true;
}

bool PlayListNameDialog::answer(std::string_view command) {
  if (command == "ok") {
    ok();
  } else if (command == "cancel") {
    cancel();
  } else if (command == "close") {
    closeBox();
  } else if (command.starts_with("text ") || command == "text") {
    const std::string_view utf8 = command.substr(std::min<size_t>(5, command.size()));
    // Typing stops at a character without a Shift-JIS form, as the box cannot hold it.
    const Utf8ToSjisResult r = utf8ToSjis(utf8);
    setText(r.ok ? r.text : utf8ToSjis(utf8.substr(0, r.errorOffset)).text);
  }
  return closed_;
}

std::string renamePlayList(Platform& platform, std::string_view sjisCurrent) {
  PlayListNameDialog dialog(sjisCurrent);
  platform.runModal(dialog);
  return dialog.text();
}

}  // namespace zorvel
