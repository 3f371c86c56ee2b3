// The font families a player can choose for the message text: those fontconfig knows under a
// name written in Japanese, and those that cover Japanese (`lang=ja`), so the IPA and Noto CJK
// families appear whatever their names.
#pragma once

#include <string>
#include <vector>

namespace zorvel {

// Every family name of those fonts (UTF-8, each once, sorted); empty when fontconfig has none.
std::vector<std::string> japaneseFontFamilies();

}  // namespace zorvel
