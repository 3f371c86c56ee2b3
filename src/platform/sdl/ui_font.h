// Finds the Japanese font the window's own texts (tool strip, menus, boxes) are drawn in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"

struct ImFont;
struct ImDrawData;

namespace zorvel {

// The file of IPA Gothic, or failing that of any font fontconfig says covers Japanese; empty
// when there is none.
std::string findJapaneseUiFont();

// The menu font is rasterised lazily: the atlas holds only the glyphs the window has shown, and
// every other character the font file has stands in the font's table as a placeholder, a glyph of
// no area whose texture coordinates (outside the atlas) spell its code point. A frame that drew
// one says so in its draw data; the glyph is then added and the atlas rebuilt outside the frame.
class LazyGlyphs {
 public:
  // The characters of the font file (those ImGui can index) and a first set to rasterise: the
  // printable ASCII range, the ellipsis and `seed` (UTF-8).
  void start(ByteView fontData, const std::string& seed);
  // The sorted ranges of everything to rasterise, as ImGui's font builder takes them.
  const uint16_t* ranges();
  // After the atlas is built: placeholders for every character of the file it does not hold.
  void addPlaceholders(ImFont& font) const;
  // Adds the characters whose placeholders the frame drew; true when there were any.
  bool takeShown(const ImDrawData& frame);
  // How many placeholders the frame drew (glyphs shown before they were rasterised).
  static int placeholdersIn(const ImDrawData& frame);
  size_t wanted() const { return wantedCount_; }

 private:
  std::vector<bool> inFont_;  // by code point
  std::vector<bool> wanted_;
  size_t wantedCount_ = 0;
  std::vector<uint16_t> ranges_;
};

}  // namespace zorvel
