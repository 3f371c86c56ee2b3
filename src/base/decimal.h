// Reading the decimal number a script argument begins with.
#pragma once

#include <string_view>

namespace zorvel {

// The decimal number `text` begins with, as the C library's atoi reads it: leading blanks, an
// optional sign, digits; 0 when there are none. Kept within the int range instead of overflowing.
int leadingInt(std::string_view text);

}  // namespace zorvel
