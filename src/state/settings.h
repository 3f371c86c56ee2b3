// The player's settings as the engine keeps them in memory, their start-up read with the defaults
// that the game definition supplies, and the writes made under the game's own settings location.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/game_definition.h"

namespace zorvel {

class SettingsStore;

// The player's settings. settings.cpp maps each field to the value name it is stored under; the
// switches stay integers as they are stored (0 off, non-zero on).
struct Settings {
  std::string secondaryDataDir = "NULL";  // prefix of a second directory of archives
  std::optional<int> windowLeft;          // nothing: the main window is centred
  std::optional<int> windowTop;
  std::optional<int> windowWidth;  // nothing: the size that fits the desktop
  std::optional<int> windowHeight;
  int bgmEnabled = 1;
  int effectsEnabled = 1;
  int fastText = 0;       // 0 characters appear one by one, 1 whole lines at once
  int fastGraphics = 0;   // non-zero: every transition is a cut
  int displayMode = 0;    // 0 window, 1 full screen, 2 borderless; see effectiveDisplayMode
  int clearCount = 0;     // completed play-throughs
  int stopAtUnread = 1;   // skipping stops at text not read before
  int breakOnSelect = 1;  // skip and auto mode stop at choices and screens
  int releaseAnimationFrames = 1;
  std::string fontName;       // default: the game definition's
  int soundInBackground = 0;  // sounds keep playing when the window loses focus
  int animationQuality = 0;
  int rightClickAction = 0;   // 0 menu, 1 hide window, 2 skip, 3 auto, 4 panic picture
  int wheelAction = 0;        // 0 page history, 1 backlog
  int swapCtrlShift = 0;      // 0 Ctrl skips and Shift toggles auto mode; 1 the reverse
  int skipCutsEffects = 1;    // while skipping, effects, shakes and sound effects are left out
  int configOpensDialog = 0;  // the configuration command opens the settings dialog instead
  int datePanel = 1;          // for scripts only
  int textWindowStyle = 1;    // for scripts only
  int clickKeepsVoice = 0;    // a click does not stop the voice
  int voicesEnabled = 1;
  int secondVoiceSwitch = 1;  // shown by the settings dialog; nothing plays by it
  std::array<int, 5> effectCategories{1, 1, 1, 1, 1};  // by the digit after "SEH"; 0 silences
  // Added to the variant digit of looping category-4 effects.
  std::array<int, 5> loopEffectLevels{};
  // Levels in hundredths of a decibel (−3000 to 0); defaults from the game definition.
  int voiceVolume = 0;
  int effectVolume = 0;
  int musicVolume = 0;
  int extraChannelVolume = 0;  // sound channels 6 and 7
  int plainFont = 0;           // the dialog's drawing choice; glyphs are always anti-aliased
  int fontSize = 19;
  int fontBold = 0;
  // The window's size at start as a multiple of 800 × 624, within the desktop; 0: the largest
  // that fits. --scale goes before it.
  int windowScale = 0;
  std::string playerName;   // default: the game definition's first default name
  std::string playerName2;  // default: its second
  int lastSaveSlot = 0;
  std::array<int, 10> globalValues{};  // the global script values G0 … G9
  // The text window's background colour and opacity (in full-screen text mode the second one);
  // defaults from the game definition.
  int windowRed = 0;
  int windowGreen = 0;
  int windowBlue = 0;
  int windowAlpha = 0;
  int fullTextAlpha = 0;
  // The music stops where it is while another program has the focus, and goes on from there
  // when the game gets it back (0: it plays on, only as loud as the rest of the sound).
  int pauseMusicUnfocused = 0;
};

// Every default, with those the game definition supplies.
Settings defaultSettings(const GameDefinition& definition);

// The start-up read from the game's settings location, one load of the store: each value that is
// missing or malformed keeps its default (which is not written back).
Settings readSettings(const SettingsStore& store, const GameDefinition& definition);

// One value at the game's settings location (the apply step re-reads Delay, GMode and SMode this
// way).
int readSettingInt(const SettingsStore& store, const GameDefinition& definition,
                   std::string_view key, int fallback);
// Writes one value at the game's settings location at once; false (logged) when the write failed.
bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  int value);
bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  std::string_view value);
// Several values in one write (one flush to disk rather than one each).
bool writeSettings(SettingsStore& store, const GameDefinition& definition,
                   std::initializer_list<std::pair<std::string_view, int>> values);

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
