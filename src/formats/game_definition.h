// The game definition table read from the "_config" definition script: the game's constants
// (title, settings location, text-window geometry, speakers, archive layout, default volumes,
// configuration-screen layout) and the defaults of several settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "formats/definition_lines.h"

namespace zorvel {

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

// game_definition.cpp maps each field to the key the definition file writes it under.
struct GameDefinition {
  std::string title;            // window caption and application title
  std::string settingsKeyPath;  // where the player's settings are kept: key path …
  std::string settingsSection;  // … and section
  std::string defaultName;      // the player names' defaults
  std::string defaultName2;
  std::string fontName;  // the message font's default face
  int fontSize = 0;      // the message font size that choices are laid out for

  // The text window on the screen, the text's origin inside it, the pitch per byte column and row,
  // and how many byte columns and rows it holds; the `fullText` ones for full-screen text mode.
  int windowX = 0, windowY = 0;
  int windowWidth = 0, windowHeight = 0;
  int textX = 0, textY = 0;
  int textPitchX = 0, textPitchY = 0;
  int textColumns = 0, textRows = 0;
  int fullTextX = 0, fullTextY = 0;
  int fullTextPitchX = 0, fullTextPitchY = 0;
  int fullTextColumns = 0, fullTextRows = 0;

  int namePlateWidth = 0, namePlateHeight = 0;
  int namePlateX = 0, namePlateY = 0;

  // The click-wait mark: position, size of one picture, number of pictures, ticks per picture.
  int clickWaitX = 0, clickWaitY = 0;
  int clickWaitWidth = 0, clickWaitHeight = 0;
  int clickWaitFrames = 0;
  int clickWaitTicks = 0;

  // Defaults of the text window's colour and opacity (in the window and in full-screen text).
  int windowRed = 0, windowGreen = 0, windowBlue = 0;
  int windowAlpha = 0, fullTextAlpha = 0;

  // How many members of each archive family may lie in the secondary data directory.
  int secondaryGra = 0, secondaryGjp = 0, secondaryWav = 0, secondaryOgg = 0, secondarySe = 0,
      secondaryAnim = 0;
  // Defaults of the four sound levels.
  int defaultVoiceVolume = 0, defaultEffectVolume = 0, defaultMusicVolume = 0,
      defaultExtraChannelVolume = 0;
  int spriteLayout = 0;

  // The configuration screen: its pictures, its buttons' rectangles, its volume bars.
  std::array<std::string, 2> configPictures;  // base picture, highlight picture
  std::string configVolumeKnob;
  DefinitionRect configWindowButton{}, configFullScreenButton{};
  DefinitionRect configNormalGraphicsButton{}, configFastGraphicsButton{};
  DefinitionRect configNormalTextButton{}, configFastTextButton{};
  DefinitionRect configSkipStopsButton{}, configSkipGoesOnButton{};  // skipping at unread text
  DefinitionRect configCloseButton{}, configDetailButton{};
  DefinitionRect configVoiceTestButton{}, configDefaultVolumesButton{};
  DefinitionPair configVolumeBarSize{};  // width, height of each bar
  DefinitionPair configVolumeBar1{}, configVolumeBar2{}, configVolumeBar3{}, configVolumeBar4{};

  NameTable nameTable;  // filled by NAME lines

  // Recognised and kept; nothing reads them.
  std::string maker;
  std::string defaultName3;
  std::string defaultName4;
  int secondaryGdt = 0;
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
  // Lines read but not taken, which the game plays without: a key the table does not know, a
  // line without ":", a NAME number outside the name table.
  std::vector<DefinitionProblem> problems;
  bool ok() const { return !error; }
};

// Reads a restored (un-negated) definition script. An integer that does not convert stops the
// reading: a game with such a file must not start, and the error names the offending line.
GameDefinitionResult readGameDefinition(ByteView script);

// Every key the definition knows, upper case.
std::vector<std::string_view> gameDefinitionKeys();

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
