// The player's settings as the engine keeps them in memory, their start-up read with the defaults
// that the game definition supplies, and the writes made under the game's own settings location.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formats/game_definition.h"
#include "formats/settings_store.h"

namespace zorvel {

// Fields carry the stored value names, in the order start-up reads them.
struct Settings {
  std::string CDDir = "NULL";  // prefix of the secondary data directory
  std::optional<int> Left;     // nothing: the main window is centred
  std::optional<int> Top;
  int BGM_ENA = 1;
  int SE_ENA = 1;
  int Delay = 0;
  int GMode = 0;
  int SMode = 0;  // as stored; see effectiveDisplayMode
  int Clear = 0;
  int Seen = 1;
  int BreakonSelect = 1;
  int MemorySaveMode = 1;
  std::string FontName;  // default FONT_NAME
  int DirectSoundGlobal = 0;
  int AnimQuality = 0;
  int RC_MODE = 0;
  int WHEEL_MODE = 0;
  int CS_SWAP = 0;
  int EFX_CUT = 1;
  int CONFIG_MODE = 0;
  int DatePanel = 1;
  int TXWStyle = 1;
  int CV_THROUGH = 0;
  int CV1 = 1;
  int CV2 = 1;
  std::array<int, 5> SE{1, 1, 1, 1, 1};  // "SE0" … "SE4", indexed by category digit
  std::array<int, 5> SE_LVL{};           // "SE_LVL0" … "SE_LVL4"
  int Vol1 = 0;                          // defaults VOLUME1 … VOLUME4
  int Vol2 = 0;
  int Vol3 = 0;
  int Vol4 = 0;
  int FONTAA = 0;
  int FONTSIZE = 19;
  int FONTBold = 0;
  std::string PlayerName;   // default DEFAULT_NAME
  std::string PlayerName2;  // default DEFAULT_NAME2
  int LastSaveSlot = 0;
  std::array<int, 10> GV{};  // "GV00" … "GV09": the global script values G0 … G9
  int TXBG_R = 0;            // defaults TXW_COLOR_R, _G, _B, TXW_ALPHA, TXW_ALPHA2
  int TXBG_G = 0;
  int TXBG_B = 0;
  int TXBG_A = 0;
  int TXBG_A2 = 0;
};

// Every default, with those the game definition supplies.
Settings defaultSettings(const GameDefinition& definition);

// The start-up read from MAKER_REG / GAME_ID, one load of the store: each value that is missing or
// malformed keeps its default (which is not written back).
Settings readSettings(const SettingsStore& store, const GameDefinition& definition);

// One value under MAKER_REG / GAME_ID (the apply step re-reads Delay, GMode and SMode this way).
int readSettingInt(const SettingsStore& store, const GameDefinition& definition,
                   std::string_view key, int fallback);
// Writes one value under MAKER_REG / GAME_ID at once; false (logged) when the write failed.
bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  int value);
bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  std::string_view value);

// S006: whether either player name differs from the game's default names.
bool playerNamesChanged(std::string_view playerName, std::string_view playerName2,
                        const GameDefinition& definition);

// The display kind in force: a window (0) on a desktop at most 600 pixels wide becomes the
// borderless window at the origin (2). Only memory changes; the stored SMode stays as it is.
int effectiveDisplayMode(int smode, int desktopWidth);

// The play-through count lives at one fixed place whatever the game definition names.
inline constexpr std::string_view kClearKeyPath = "Software\\Velmoray";
inline constexpr std::string_view kClearSection = "tesk";
inline constexpr std::string_view kClearValueName = "Clear";

// Reads the count at the fixed place (0 when missing), adds one and writes it back there; returns
// the new count. The count wraps like a 32-bit integer rather than stopping.
int incrementClearCount(SettingsStore& store);

constexpr int kGlobalValueCount = 10;
// "GV%02d" for 0 … 9.
std::string globalValueName(int index);
std::array<int, kGlobalValueCount> readGlobalValues(const SettingsStore& store,
                                                    const GameDefinition& definition);
// All ten in one write.
bool writeGlobalValues(SettingsStore& store, const GameDefinition& definition,
                       const std::array<int, kGlobalValueCount>& values);

}  // namespace zorvel
