// Finds the Japanese font the window's own texts (tool strip, menus, boxes) are drawn in.
#pragma once

#include <string>

namespace zorvel {

// The file of IPA Gothic, or failing that of any font fontconfig says covers Japanese; empty
// when there is none.
std::string findJapaneseUiFont();

}  // namespace zorvel
