/*
 * Turns Shift-JIS codes into gray glyph bitmaps with FreeType, picking the font file through
 * fontconfig. setFont comes first: it resolves the face name to a file, opens or reuses it and
 * sets the size; ascent and glyph then work on that current face. Files by face name and faces by
 * file are cached, failures included. When opening or sizing the font fails, the current face is
 * null, and glyph then returns false and ascent 0.
 */
#include "platform/freetype_glyph_source.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <iconv.h>

#include <array>
#include <cstring>

#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "base/log.h"
#include "base/sjis.h"

namespace zorvel {
namespace {

// Games made on Windows name the faces that came with it; the IPA fonts share their metrics.
struct FaceAlias {
  const char* windowsName;
  const char* ipaFamily;
};
// Each face has a full-width and a Latin spelling, since a request may use either; the Latin ones
// match in any letter case.
constexpr std::array<FaceAlias, 8> kFaceAliases{{
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
}};

constexpr const char* kDefaultFamily = "IPAGothic";

// Folds only A to Z, so the bytes of multi-byte UTF-8 characters must match exactly.
bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

struct FontMatch {
  std::string file;
  std::string family;  // the family fontconfig chose
  bool exact = false;  // it is the family that was asked for
};

// Asks fontconfig for a family, preferring Japanese coverage so a fallback can still show kana.
FontMatch matchFamily(const std::string& family) {
  FontMatch result;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must run before FcFontMatch, which expects a pattern completed by the
  // configuration and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &res);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result.file = reinterpret_cast<const char*>(file);
    FcChar8* name = nullptr;
    // A font may list its family in several languages. The first name stands unless another equals
    // the one asked for; without the scan, a font asked for by its second name would count as a
    // fallback.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (i == 0) result.family = reinterpret_cast<const char*>(name);
      if (equalsAsciiNoCase(reinterpret_cast<const char*>(name), family)) {
        result.exact = true;
        result.family = reinterpret_cast<const char*>(name);
      }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

// Windows hands out 65 gray levels; FreeType's coverage has 256.
uint8_t grayLevel(uint8_t coverage) { return uint8_t((unsigned(coverage) * 64 + 127) / 255); }

}  // namespace

std::optional<std::string> ipaFamilyFor(std::string_view utf8Face) {
  for (const FaceAlias& alias : kFaceAliases)
    if (equalsAsciiNoCase(utf8Face, alias.windowsName)) return std::string(alias.ipaFamily);
  return std::nullopt;
}

struct FreeTypeGlyphSource::Impl {
  FT_Library library = nullptr;
  std::map<std::string, FT_Face> faces;  // by file
  FT_Face face = nullptr;
  int pixelHeight = 0;
  bool bold = false;
  bool syntheticBold = false;
  iconv_t toUtf32 = iconv_t(-1);

  Impl() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      logError("FreeType could not start: no text will be drawn");
    }
    toUtf32 = iconv_open("UTF-32LE", "CP932");
    if (toUtf32 == iconv_t(-1)) logError("iconv has no CP932 converter: no text will be drawn");
  }
  ~Impl() {
    // Faces go before the library, because FT_Done_FreeType destroys those still open and would
    // leave these pointers stale.
    for (auto& [file, f] : faces) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
    if (toUtf32 != iconv_t(-1)) iconv_close(toUtf32);
  }

  FT_Face open(const std::string& file) {
    if (!library || file.empty()) return nullptr;
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &f) != 0) {
      logWarn("font file ", file, " could not be opened");
      f = nullptr;
    }
    // A failed open is stored as null too, so the file is neither tried nor warned about again.
    faces.emplace(file, f);
    return f;
  }

  // The Unicode character of a Shift-JIS code; 0 when it has none.
  uint32_t unicodeOf(uint16_t code) {
    if (toUtf32 == iconv_t(-1)) return 0;
    char in[2];
    size_t inLeft = 0;
    if (code > 0xFF) {
      in[0] = char(code >> 8);
      in[1] = char(code & 0xFF);
      inLeft = 2;
    } else {
      in[0] = char(code);
      inLeft = 1;
    }
    uint8_t out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(toUtf32, &ip, &inLeft, &op, &outLeft);
    // UTF-32LE has no byte order mark, so one character is exactly four bytes: 0x82A0 goes in as
    // 82 A0, comes out as 42 30 00 00 and reads as 0x3042. A lone lead byte fails here.
    if (r == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 4) return 0;
    return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 |
           uint32_t(out[3]) << 24;
  }
};

FreeTypeGlyphSource::FreeTypeGlyphSource(std::string fontFile)
    : impl_(std::make_unique<Impl>()), fontFile_(std::move(fontFile)) {}

FreeTypeGlyphSource::~FreeTypeGlyphSource() = default;

// Tries the constructor's file, then the cache, then fontconfig. A Windows name is swapped for its
// IPA family before the lookup, so MS Gothic asks for IPAGothic even where MS Gothic is installed.
// Caching also keeps the messages to one round per name.
std::string FreeTypeGlyphSource::fileForFace(const std::string& sjisFace) {
  if (!fontFile_.empty()) return fontFile_;
  auto it = faceFiles_.find(sjisFace);
  if (it != faceFiles_.end()) return it->second;

  std::string asked = sjisToUtf8(sjisFace);
  std::string family = asked.empty() ? kDefaultFamily : ipaFamilyFor(asked).value_or(asked);
  FontMatch match = matchFamily(family);
  if (!match.exact) {
    // Only an unknown face is worth a warning; no face at all just takes the default.
    if (!asked.empty())
      logWarn("font face \"", asked, "\" is not installed; using \"", match.family, "\" (",
              match.file, ")");
  }
  if (match.file.empty()) logError("no font found for face \"", asked, "\": no text will be drawn");
  faceFiles_.emplace(sjisFace, match.file);
  return match.file;
}

void FreeTypeGlyphSource::setFont(const FontRequest& request) {
  if (request_ && request_->face == request.face && request_->pixelHeight == request.pixelHeight &&
      request_->bold == request.bold)
    return;
  request_ = request;
  currentFile_ = fileForFace(request.face);
  Impl& im = *impl_;
  FT_Face face = im.open(currentFile_);
  // The size belongs to the FT_Face, which requests for the same file share, so it is set again
  // when the face or the height changes; a change of bold alone skips this.
  if (face != im.face || request.pixelHeight != im.pixelHeight) {
    im.face = face;
    im.pixelHeight = request.pixelHeight;
    if (face && FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, request.pixelHeight))) != 0) {
      logWarn("font ", currentFile_, " has no size ", request.pixelHeight, " px");
      im.face = nullptr;
    }
  }
  if (!im.face) currentFile_.clear();
  im.bold = request.bold;
  // Thickens the outlines only when the file is not bold already, or it would be made bold twice.
  im.syntheticBold = request.bold && im.face && (im.face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
}

int FreeTypeGlyphSource::ascent() const {
  const Impl& im = *impl_;
  if (!im.face || !im.face->size) return 0;
  // The metrics are 26.6 fixed point: adding 32, half a pixel, rounds to nearest, so 864 (13.5)
  // gives 14.
  return int((im.face->size->metrics.ascender + 32) >> 6);
}

// False means there is nothing to draw. `out` is cleared first, but its advance is filled before
// rendering, so a blank such as a space gives false with its advance still set.
bool FreeTypeGlyphSource::glyph(uint16_t code, GlyphBitmap& out) {
  out = GlyphBitmap{};
  Impl& im = *impl_;
  if (!im.face) return false;
  uint32_t ch = im.unicodeOf(code);
  if (ch == 0) return false;
  FT_UInt index = FT_Get_Char_Index(im.face, ch);
  if (index == 0) return false;
  // Outlines only: embedded bitmaps would give two-level glyphs at some sizes.
  if (FT_Load_Glyph(im.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = im.face->glyph;
  // Done before the advance is read, because emboldening can widen it.
  if (im.syntheticBold) FT_GlyphSlot_Embolden(slot);
  out.advance = int((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return false;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out.width = int(bm.width);
  out.height = int(bm.rows);
  out.originX = slot->bitmap_left;
  out.originY = slot->bitmap_top;
  out.gray.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    // A negative pitch means the buffer starts with the bottom row: with 3 rows, output row 0
    // reads source row 2. The pitch can exceed the width, so rows are copied one at a time.
    int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    int srcRow = bm.pitch < 0 ? out.height - 1 - y : y;
    const unsigned char* src = bm.buffer + ptrdiff_t(srcRow) * pitch;
    uint8_t* dst = out.gray.data() + size_t(y) * size_t(out.width);
    // Full coverage, 255, becomes 64, and 128 becomes 32.
    for (int x = 0; x < out.width; ++x) dst[x] = grayLevel(src[x]);
  }
  return true;
}

}  // namespace zorvel
