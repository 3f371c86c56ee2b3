// Finding a font file by what it is for, through fontconfig, for generators run by authors
// (who have no fixed font path to hand).
#pragma once

#include <string>

namespace art {

// The file of the best match for a fontconfig pattern ("serif:lang=ja"); empty when none.
std::string findFontFile(const std::string& pattern);

}  // namespace art
