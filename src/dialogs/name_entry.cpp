/*
 * Runs the entry of two player names, both held as Shift-JIS. Typing and the default button change
 * only the boxes; ok() checks them and passes accepted names to the settings, the variables and
 * last the store. Text replies reach the same methods through answer().
 */
#include "dialogs/name_entry.h"

#include "base/log.h"
#include "base/sjis.h"

namespace zorvel {

bool validPlayerName(std::string_view sjis) {
  if (sjis.empty() || sjis.size() > 8 || sjis.size() % 2 != 0) return false;
  for (size_t i = 0; i < sjis.size(); i += 2)
    if (!isSjisLeadByte(uint8_t(sjis[i]))) return false;
  return true;
}

NameEntryDialog::NameEntryDialog(const NameEntryParts& parts)
    : p_(parts),
      box_(p_.vars.string(VariableBanks::kPlayerName)),
      secondBox_(p_.vars.string(VariableBanks::kPlayerName2)) {}

void NameEntryDialog::setBox(std::string_view utf8) {
  Utf8ToSjisResult sjis = utf8ToSjis(utf8);
  // The one-byte "?" makes validPlayerName fail: after two full-width characters the size is 4 + 1
  // = 5, which is odd.
  box_ = sjis.ok ? std::move(sjis.text) : utf8ToSjis(utf8.substr(0, sjis.errorOffset)).text + "?";
}

void NameEntryDialog::defaultButton() {
  box_ = p_.definition.defaultName;
  secondBox_ = p_.definition.defaultName2;
}

void NameEntryDialog::ok() {
  if (!validPlayerName(box_)) {
    box_ = p_.settings.playerName;
    return;
  }
  p_.settings.playerName = box_;
  p_.vars.setString(VariableBanks::kPlayerName, box_);
  // The first name is already in the settings and variables here, but nothing reaches the store
  // until both names pass.
  if (!validPlayerName(secondBox_)) {
    secondBox_ = std::string(p_.vars.string(VariableBanks::kPlayerName2));
    return;
  }
  p_.settings.playerName2 = secondBox_;
  p_.vars.setString(VariableBanks::kPlayerName2, secondBox_);
  writeSetting(p_.store, p_.definition, "PlayerName", p_.settings.playerName);
  writeSetting(p_.store, p_.definition, "PlayerName2", p_.settings.playerName2);
  closed_ = true;
}

bool NameEntryDialog::answer(std::string_view command) {
  if (command == "ok") {
    ok();
  } else if (command == "default") {
    defaultButton();
  } else if (command == "text" || command.starts_with("text ")) {
    // "text " is five bytes long; with nothing after it the box is cleared.
    setBox(command.size() > 5 ? command.substr(5) : std::string_view());
  } else {
    logWarn("name entry: no reply '", command, "' (only a valid name closes it)");
  }
  return closed_;
}

}  // namespace zorvel
