// The play-list naming dialog of the recollection screen: a label, one text box and OK and
// Cancel. No drawing here: the SDL view draws it and the headless `answer` replies drive it.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zorvel {

// The kind name under which the platform shows this dialog.
inline constexpr std::string_view kPlayListNameKind = "playlistname";

namespace playListNameTexts {
// "回想スロット"
inline constexpr std::string_view kCaption = "\x89\xf1\x91\x7a\x83\x58\x83\x8d\x83\x62\x83\x67";
// "回想スロットに名前を付けます（全角１５文字まで）"
inline constexpr std::string_view kLabel =
    "\x89\xf1\x91\x7a\x83\x58\x83\x8d\x83\x62\x83\x67\x82\xc9\x96\xbc\x91\x4f\x82\xf0\x95\x74"
    "\x82\xaf\x82\xdc\x82\xb7\x81\x69\x91\x53\x8a\x70\x82\x50\x82\x54\x95\xb6\x8e\x9a\x82\xdc"
    "\x82\xc5\x81\x6a";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kCancel = "Cancel";
}  // namespace playListNameTexts

class PlayListNameDialog final : public ModalDialog {
 public:
  // The box takes this many characters (of one or two bytes); OK keeps at most this many bytes.
  static constexpr size_t kMaxCharacters = 36;
  static constexpr size_t kMaxStoredBytes = 30;

  // The box shows `sjisName`, which is remembered for Cancel.
  explicit PlayListNameDialog(std::string_view sjisName);

  // ModalDialog. Replies: "text NAME" (UTF-8, typed into the box), "ok", "cancel", "close" (the
  // window's close box).
  std::string_view kind() const override { return kPlayListNameKind; }
  bool answer(std::string_view command) override;
  bool closed() const override { return closed_; }

  // The box's text (Shift-JIS).
  const std::string& text() const { return text_; }
  // What is typed: cut after the box's 36th character.
  void setText(std::string_view sjis);
  // The text is cut to its first 30 bytes, never inside a character, and the dialog closes.
  void ok();
  // The remembered text comes back and the dialog closes.
  void cancel();
  // The close box: the edited text stays as it is.
  void closeBox() { closed_ = true; }

 private:
  std::string remembered_;
  std::string text_;
  bool closed_ = false;
};

// `renamePlayList`: shows the dialog modally over `current` and gives the box's text at the end.
std::string renamePlayList(Platform& platform, std::string_view sjisCurrent);

}  // namespace zorvel
