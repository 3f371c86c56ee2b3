// The name entry: the box with the protagonist's name, the hidden box with the second name, the
// default names and the OK button that takes only valid names. No drawing here: the SDL view
// draws it and the headless replies drive it.
#pragma once

#include <string>
#include <string_view>

#include "formats/game_definition.h"
#include "formats/settings_store.h"
#include "platform/platform.h"
#include "state/settings.h"
#include "state/variables.h"

namespace zorvel {

// The kind name under which the platform shows this dialog.
inline constexpr std::string_view kNameEntryKind = "name";

// 1 to 8 bytes of full-width characters only: every character starts with a Shift-JIS lead byte
// and has its second byte.
bool validPlayerName(std::string_view sjis);

struct NameEntryParts {
  VariableBanks& vars;  // string variables 0 and 1 hold the names the text shows
  Settings& settings;
  SettingsStore& store;
  const GameDefinition& definition;
};

class NameEntryDialog final : public ModalDialog {
 public:
  // The boxes show string variables 0 and 1.
  explicit NameEntryDialog(const NameEntryParts& parts);

  // ModalDialog. Replies: "text NAME" (what the box then holds, UTF-8), "default", "ok". There
  // is no close box: only a valid OK closes it.
  std::string_view kind() const override { return kNameEntryKind; }
  bool answer(std::string_view command) override;
  bool closed() const override { return closed_; }

  const std::string& box() const { return box_; }  // Shift-JIS
  const std::string& secondBox() const { return secondBox_; }
  // Typing: the box holds the text as typed (a character without a Shift-JIS form stays in it
  // as "?", so OK refuses it).
  void setBox(std::string_view utf8);
  void defaultButton();  // "デフォルト": both boxes get the game's default names
  // "ＯＫ": a name that is not valid goes back to the one in force and the dialog stays open.
  void ok();

 private:
  NameEntryParts p_;
  std::string box_, secondBox_;
  bool closed_ = false;
};

}  // namespace zorvel
