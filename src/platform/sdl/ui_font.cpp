#include "platform/sdl/ui_font.h"

#include <fontconfig/fontconfig.h>

namespace zorvel {
namespace {

// The best match for `pattern`, but only when it really covers Japanese: fontconfig always
// answers with some font, often a Latin one.
std::string matchJapanese(FcConfig* config, const char* pattern) {
  std::string file;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return file;
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  if (match) {
    FcLangSet* langs = nullptr;
    FcChar8* path = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

}  // namespace

std::string findJapaneseUiFont() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string file = matchJapanese(config, "IPAGothic:lang=ja");
  if (file.empty()) file = matchJapanese(config, "sans-serif:lang=ja");
  FcConfigDestroy(config);
  return file;
}

}  // namespace zorvel
