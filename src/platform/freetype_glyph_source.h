// Glyphs from FreeType for both platforms: Shift-JIS codes go through iconv "CP932" to Unicode,
// faces are found with fontconfig (the Windows face names games ask for map to the IPA fonts), and
// 8-bit coverage is scaled to the 65 levels the glyph renderer expects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/glyph_source.h"

namespace zorvel {

// The IPA family a Windows face name stands for ("ＭＳ ゴシック", "MS Gothic", …), matched on the
// UTF-8 name without regard to ASCII case; nothing for any other name.
std::optional<std::string> ipaFamilyFor(std::string_view utf8Face);

class FreeTypeGlyphSource final : public GlyphSource {
 public:
  // With a font file, that file serves every face (tests pin pixels this way); otherwise faces
  // are looked up with fontconfig.
  explicit FreeTypeGlyphSource(std::string fontFile = {});
  ~FreeTypeGlyphSource() override;
  FreeTypeGlyphSource(const FreeTypeGlyphSource&) = delete;
  FreeTypeGlyphSource& operator=(const FreeTypeGlyphSource&) = delete;

  void setFont(const FontRequest& request) override;
  int ascent() const override;
  bool glyph(uint16_t code, GlyphBitmap& out) override;

  // The file the current face came from (empty when no font could be opened).
  const std::string& currentFile() const { return currentFile_; }

 private:
  struct Impl;
  // The file for a face name, found once per name.
  std::string fileForFace(const std::string& sjisFace);

  std::unique_ptr<Impl> impl_;
  std::string fontFile_;
  std::map<std::string, std::string> faceFiles_;
  std::optional<FontRequest> request_;
  std::string currentFile_;
};

}  // namespace zorvel
