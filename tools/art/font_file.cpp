/*
 * Asks fontconfig for the font closest to a pattern and returns its path, or an empty string when
 * a step fails.
 */
#include "art/font_file.h"

#include <fontconfig/fontconfig.h>

namespace art {

std::string findFontFile(const std::string& pattern) {
  std::string file;
  if (!FcInit()) return file;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!wanted) return file;
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
    FcChar8* path = nullptr;
    // The string belongs to `match`, so it is copied before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(wanted);
  return file;
}

}  // namespace art
