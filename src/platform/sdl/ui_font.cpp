#include "platform/sdl/ui_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "imgui.h"
#include "imgui_internal.h"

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
  // fontconfig's own configuration, loaded once: the text font's faces are then looked up in it
  // without loading the configuration and the font caches a second time.
  if (!FcInit()) return {};
  std::string file = matchJapanese(nullptr, "IPAGothic:lang=ja");
  if (file.empty()) file = matchJapanese(nullptr, "sans-serif:lang=ja");
  return file;
}

namespace {

static_assert(sizeof(ImWchar) == sizeof(uint16_t), "ImGui built with 16-bit characters");
constexpr size_t kCodePoints = 0x10000;  // ImGui's characters are 16 bits wide
// Placeholder coordinates start here: the atlas itself lies within 0 to 1.
constexpr float kPlaceholderBase = 2.0f;

}  // namespace

void LazyGlyphs::start(ByteView fontData, const std::string& seed) {
  inFont_.assign(kCodePoints, false);
  wanted_.assign(kCodePoints, false);
  wantedCount_ = 0;
  FT_Library library = nullptr;
  if (!fontData.empty() && FT_Init_FreeType(&library) == 0) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, fontData.data(), FT_Long(fontData.size()), 0, &face) == 0) {
      FT_UInt glyph = 0;
      for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
           c = FT_Get_Next_Char(face, c, &glyph))
        if (c < kCodePoints) inFont_[c] = true;
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
  }
  auto want = [&](unsigned c) {
    if (c < kCodePoints && !wanted_[c]) {
      wanted_[c] = true;
      ++wantedCount_;
    }
  };
  for (unsigned c = 0x20; c < 0x7F; ++c) want(c);
  want(0x2026);  // the ellipsis of clipped labels
  const char* p = seed.data();
  const char* end = p + seed.size();
  while (p < end) {
    unsigned c = 0;
    int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    want(c);
  }
}

const uint16_t* LazyGlyphs::ranges() {
  ranges_.clear();
  for (size_t c = 1; c < kCodePoints; ++c) {
    if (!wanted_[c]) continue;
    size_t last = c;
    while (last + 1 < kCodePoints && wanted_[last + 1]) ++last;
    ranges_.push_back(ImWchar(c));
    ranges_.push_back(ImWchar(last));
    c = last;
  }
  ranges_.push_back(0);
  return ranges_.data();
}

void LazyGlyphs::addPlaceholders(ImFont& font) const {
  if (font.Glyphs.empty()) return;
  const int fallback = font.FallbackGlyph ? int(font.FallbackGlyph - font.Glyphs.Data) : -1;
  int count = 0, top = 0;
  for (size_t c = 0; c < kCodePoints; ++c)
    if (inFont_[c] && !font.FindGlyphNoFallback(ImWchar(c))) {
      ++count;
      top = int(c);
    }
  if (count == 0) return;
  const int oldSize = font.IndexAdvanceX.Size;
  if (top + 1 > oldSize) font.GrowIndex(top + 1);
  for (int i = oldSize; i < font.IndexAdvanceX.Size; ++i)
    if (font.IndexAdvanceX[i] < 0) font.IndexAdvanceX[i] = font.FallbackAdvanceX;
  font.Glyphs.reserve(font.Glyphs.Size + count);
  // The advance a full-width character has in this font, for the frame that finds the glyph
  // missing (layout settles in the frame after the glyph is added).
  const ImFontGlyph* wide = font.FindGlyphNoFallback(0x3042);
  const float advance = wide ? wide->AdvanceX : font.FallbackAdvanceX;
  for (size_t c = 0; c < kCodePoints; ++c) {
    if (!inFont_[c] || font.FindGlyphNoFallback(ImWchar(c))) continue;
    // Glyph numbers are 16 bits with the top one meaning none; a font beyond that keeps the
    // rest to its fallback.
    if (font.Glyphs.Size >= 0xFFFE) break;
    ImFontGlyph g{};
    g.Codepoint = unsigned(c);
    g.Visible = 1;
    g.AdvanceX = c < 0x2E80 ? font.FallbackAdvanceX : advance;
    // A quad too small to cover a pixel, so nothing shows even before the atlas is rebuilt.
    g.X0 = g.Y0 = 0;
    g.X1 = g.Y1 = 0.001f;
    g.U0 = g.U1 = kPlaceholderBase + float(c & 0xFF);
    g.V0 = g.V1 = kPlaceholderBase + float(c >> 8);
    font.IndexLookup[int(c)] = ImWchar(font.Glyphs.Size);
    font.IndexAdvanceX[int(c)] = g.AdvanceX;
    font.Glyphs.push_back(g);
  }
  // The glyphs moved with the reserve.
  if (fallback >= 0) font.FallbackGlyph = &font.Glyphs[fallback];
}

bool LazyGlyphs::takeShown(const ImDrawData& frame) {
  bool any = false;
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    const ImVector<ImDrawVert>& vertices = frame.CmdLists[l]->VtxBuffer;
    for (const ImDrawVert& v : vertices) {
      if (v.uv.x < kPlaceholderBase || v.uv.y < kPlaceholderBase) continue;
      const size_t c = size_t(v.uv.x - kPlaceholderBase) | (size_t(v.uv.y - kPlaceholderBase) << 8);
      if (c < kCodePoints && !wanted_[c]) {
        wanted_[c] = true;
        ++wantedCount_;
        any = true;
      }
    }
  }
  return any;
}

int LazyGlyphs::placeholdersIn(const ImDrawData& frame) {
  int n = 0;
  for (int l = 0; l < frame.CmdListsCount; ++l)
    for (const ImDrawVert& v : frame.CmdLists[l]->VtxBuffer)
      n += v.uv.x >= kPlaceholderBase && v.uv.y >= kPlaceholderBase;
  return n / 4;  // four corners a quad
}

}  // namespace zorvel
