// How the picture commands read their arguments: colour digits, the picture name with its
// transition number and side of "gra"/"grb"/"bg", the overlay argument of "ovr", and the numbers of
// "direct" and "special". Script text goes in, plain values come out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"

namespace zorvel {

// A colour digit of a script argument: "0"–"9", "a"–"f" give 16 × the digit, "g" gives 255, every
// other character 0 (letter case ignored).
int colourDigit(char c);
// The colour whose red, green and blue are the colour digits of text[0], text[1], text[2]; a
// character past the end of `text` counts as 0.
Colour colourFromDigits(std::string_view text);

struct PictureArgument {
  std::string name;     // up to the first blank or comma, at most 64 characters
  int transition = -1;  // the last run of digits after the name; −1 when none
  char side = 0;        // 'L' or 'R' when the last side letter after the name was one, else 0
};
// NAME [L or R] [n]: a "]" or a NUL ends the whole argument (the inline tag form).
PictureArgument parsePictureArgument(std::string_view argument);

struct OverlayArgument {
  std::string name;  // up to the first comma or blank, at most 64 characters
  int transition = 6;
  std::optional<int> x, y;  // S021 and S022 when given
};
// NAME[,n[,x[,y]]]; each later field is looked for within 16 characters of the previous one.
OverlayArgument parseOverlayArgument(std::string_view argument);

// The decimal number (optional sign, then digits) at the start of `text` after blanks; nothing
// when there are no digits. Values past the 32-bit range saturate.
std::optional<int> leadingNumber(std::string_view text);

// The comma-separated fields of `text` read as leading numbers; a field without digits gives 0.
std::vector<int> commaNumbers(std::string_view text);

}  // namespace zorvel
