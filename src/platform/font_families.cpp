#include "platform/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace zorvel {
namespace {

bool hasNonAscii(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x80; });
}

// The family names of the fonts that match `pattern`; a font lists one name per language it is
// known in. `all` takes every name of a matching font, otherwise only the non-ASCII ones.
void collect(FcPattern* pattern, bool all, std::vector<std::string>& out) {
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (!objects) return;
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int f = 0; f < set->nfont; ++f) {
      FcChar8* name = nullptr;
      for (int i = 0; FcPatternGetString(set->fonts[f], FC_FAMILY, i, &name) == FcResultMatch;
           ++i) {
        std::string family(reinterpret_cast<const char*>(name));
        if (all || hasNonAscii(family)) out.push_back(std::move(family));
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
}

}  // namespace

std::vector<std::string> japaneseFontFamilies() {
  std::vector<std::string> out;
  if (!FcInit()) return out;
  if (FcPattern* any = FcPatternCreate()) {
    collect(any, false, out);
    FcPatternDestroy(any);
  }
  if (FcPattern* japanese = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"))) {
    collect(japanese, true, out);
    FcPatternDestroy(japanese);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace zorvel
