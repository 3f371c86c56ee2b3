// The game definition table read from the "_config" definition script: the game's constants
// (title, settings location, text-window geometry, speakers, archive layout, default volumes,
// configuration-screen layout) and the defaults of several settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "base/bytes.h"

namespace zorvel {

// Fields carry the key names exactly as a game writes them, so a value can be found from the
// definition file by searching for its key.

// One speaker of the name table. Only numbers 1 to 59 are looked up by the name plate; entry 0
// can be set but is never shown.
struct NameEntry {
  bool present = false;
  std::string name;  // Shift-JIS, as written
  Colour colour = 0;
};
constexpr size_t kNameTableSize = 60;
using NameTable = std::array<NameEntry, kNameTableSize>;

using DefinitionRect = std::array<int, 4>;  // the four integers of a button rectangle
using DefinitionPair = std::array<int, 2>;

struct GameDefinition {
  std::string TITLE;
  std::string MAKER_REG;  // key path of the settings store
  std::string GAME_ID;    // section of the settings store
  std::string DEFAULT_NAME;
  std::string DEFAULT_NAME2;
  std::string FONT_NAME;
  int FONT_SIZE = 0;

  int TXW_OFS_X = 0, TXW_OFS_Y = 0;
  int TXW_SIZE_X = 0, TXW_SIZE_Y = 0;
  int TX_OFS_X = 0, TX_OFS_Y = 0;
  int TX_PITCH_X = 0, TX_PITCH_Y = 0;
  int MOJI_MAX_X = 0, MOJI_MAX_Y = 0;
  int TX2_OFS_X = 0, TX2_OFS_Y = 0;
  int TX2_PITCH_X = 0, TX2_PITCH_Y = 0;
  int MOJI_MAX2_X = 0, MOJI_MAX2_Y = 0;

  int NP_SZ_X = 0, NP_SZ_Y = 0;
  int NP_OFS_X = 0, NP_OFS_Y = 0;

  int CLICK_WAIT_OFS_X = 0, CLICK_WAIT_OFS_Y = 0;
  int CLICK_WAIT_SIZE_X = 0, CLICK_WAIT_SIZE_Y = 0;
  int CLICK_WAIT_PAT = 0;
  int CLICK_WAIT_TIMING = 0;

  int TXW_COLOR_R = 0, TXW_COLOR_G = 0, TXW_COLOR_B = 0;
  int TXW_ALPHA = 0, TXW_ALPHA2 = 0;

  int ZRD_GRA = 0, ZRD_GJP = 0, ZRD_WAV = 0, ZRD_OGG = 0, ZRD_SE = 0, ZRD_ANIM = 0;
  int VOLUME1 = 0, VOLUME2 = 0, VOLUME3 = 0, VOLUME4 = 0;
  int TACHI_TYPE = 0;

  std::array<std::string, 2> CFG_GRA;  // base picture, highlight picture
  std::string CFG_VOL_KNOB;
  DefinitionRect CFG_WM_WIN{}, CFG_WM_FULL{};
  DefinitionRect CFG_GM_NORMAL{}, CFG_GM_FAST{};
  DefinitionRect CFG_TM_NORMAL{}, CFG_TM_FAST{};
  DefinitionRect CFG_MS_STOP{}, CFG_MS_NONE{};
  DefinitionRect CFG_CLOSE{}, CFG_DETAIL{};
  DefinitionRect CFG_VOL_CVTEST{}, CFG_VOL_DEFAULT{};
  DefinitionPair CFG_VOL_BAR{};  // width, height of each bar
  DefinitionPair CFG_VOL1{}, CFG_VOL2{}, CFG_VOL3{}, CFG_VOL4{};

  NameTable nameTable;  // filled by NAME lines

  // Recognised and kept; nothing reads them.
  std::string MAKER;
  std::string DEFAULT_NAME3;
  std::string DEFAULT_NAME4;
  int ZRD_GDT = 0;
};

// The line that stopped the reading: its key (upper-cased, as matched), its value as written and
// its 1-based line number among the script's NUL-separated lines.
struct DefinitionError {
  std::string key;
  std::string value;
  int line = 0;
};

struct GameDefinitionResult {
  // Everything read before the error (the whole file when there is none).
  GameDefinition definition;
  std::optional<DefinitionError> error;
  bool ok() const { return !error; }
};

// Reads a restored (un-negated) definition script. An integer that does not convert stops the
// reading: a game with such a file must not start, and the error names the offending line.
GameDefinitionResult readGameDefinition(ByteView script);

// A one-line UTF-8 description of the error for the message that ends start-up.
std::string describeDefinitionError(const DefinitionError& error);

// The strict decimal form of integers in the definition file and the settings store: an optional
// "+" or "-" and at least one digit, nothing else (no blanks), within the signed 32-bit range.
std::optional<int32_t> parseDecimalInt(std::string_view text);

// The NAME colour rule: three characters R, G, B ("0"–"9", "A"–"F" give 16 times their value, "G"
// gives 255, anything else 0; letter case ignored); an empty text gives white. A shorter text
// counts its missing characters as 0, characters after the third are ignored.
Colour nameColour(std::string_view field);

}  // namespace zorvel
