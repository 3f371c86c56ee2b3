/*
 * Reads the game definition, a run of NUL-terminated "KEY:value" lines, into a GameDefinition.
 * Tables pair each key with a pointer to the member it fills, so one branch per kind of value
 * serves all keys of that kind, and CFG_GRA and NAME have branches of their own. Trouble is
 * handled in two ways: a malformed number sets `error` and ends the reading, while other faulty
 * lines are listed in `problems` and skipped. Either way the definition keeps what the earlier
 * lines set.
 */
#include "formats/game_definition.h"

#include <algorithm>

#include "base/log.h"
#include "base/sjis.h"
#include "formats/definition_lines.h"

namespace zorvel {

namespace {

// Keys in this and the other tables must be upper case, since the reader upper-cases a line's key
// before comparing.
struct IntKey {
  std::string_view key;
  int GameDefinition::*field;
};
struct TextKey {
  std::string_view key;
  std::string GameDefinition::*field;
};
struct RectKey {
  std::string_view key;
  DefinitionRect GameDefinition::*field;
};
struct PairKey {
  std::string_view key;
  DefinitionPair GameDefinition::*field;
};

using G = GameDefinition;

// A new integer key needs only a row here: the reader and gameDefinitionKeys both go through the
// table. It must not repeat a key of kTextKeys, which is searched first and would hide it.
constexpr std::array kIntKeys{
    IntKey{"FONT_SIZE", &G::fontSize},
    IntKey{"TXW_OFS_X", &G::windowX},
    IntKey{"TXW_OFS_Y", &G::windowY},
    IntKey{"TXW_SIZE_X", &G::windowWidth},
    IntKey{"TXW_SIZE_Y", &G::windowHeight},
    IntKey{"TX_OFS_X", &G::textX},
    IntKey{"TX_OFS_Y", &G::textY},
    IntKey{"TX_PITCH_X", &G::textPitchX},
    IntKey{"TX_PITCH_Y", &G::textPitchY},
    IntKey{"MOJI_MAX_X", &G::textColumns},
    IntKey{"MOJI_MAX_Y", &G::textRows},
    IntKey{"TX2_OFS_X", &G::fullTextX},
    IntKey{"TX2_OFS_Y", &G::fullTextY},
    IntKey{"TX2_PITCH_X", &G::fullTextPitchX},
    IntKey{"TX2_PITCH_Y", &G::fullTextPitchY},
    IntKey{"MOJI_MAX2_X", &G::fullTextColumns},
    IntKey{"MOJI_MAX2_Y", &G::fullTextRows},
    IntKey{"NP_SZ_X", &G::namePlateWidth},
    IntKey{"NP_SZ_Y", &G::namePlateHeight},
    IntKey{"NP_OFS_X", &G::namePlateX},
    IntKey{"NP_OFS_Y", &G::namePlateY},
    IntKey{"CLICK_WAIT_OFS_X", &G::clickWaitX},
    IntKey{"CLICK_WAIT_OFS_Y", &G::clickWaitY},
    IntKey{"CLICK_WAIT_SIZE_X", &G::clickWaitWidth},
    IntKey{"CLICK_WAIT_SIZE_Y", &G::clickWaitHeight},
    IntKey{"CLICK_WAIT_PAT", &G::clickWaitFrames},
    IntKey{"CLICK_WAIT_TIMING", &G::clickWaitTicks},
    IntKey{"TXW_COLOR_R", &G::windowRed},
    IntKey{"TXW_COLOR_G", &G::windowGreen},
    IntKey{"TXW_COLOR_B", &G::windowBlue},
    IntKey{"TXW_ALPHA", &G::windowAlpha},
    IntKey{"TXW_ALPHA2", &G::fullTextAlpha},
    IntKey{"ZRD_GRA", &G::secondaryGra},
    IntKey{"ZRD_GJP", &G::secondaryGjp},
    IntKey{"ZRD_WAV", &G::secondaryWav},
    IntKey{"ZRD_OGG", &G::secondaryOgg},
    IntKey{"ZRD_SE", &G::secondarySe},
    IntKey{"ZRD_ANIM", &G::secondaryAnim},
    IntKey{"VOLUME1", &G::defaultVoiceVolume},
    IntKey{"VOLUME2", &G::defaultEffectVolume},
    IntKey{"VOLUME3", &G::defaultMusicVolume},
    IntKey{"VOLUME4", &G::defaultExtraChannelVolume},
    IntKey{"TACHI_TYPE", &G::spriteLayout},
    IntKey{"ZRD_GDT", &G::secondaryGdt},
};

// These values are stored byte for byte, so commas, blanks and further colons stay in them.
constexpr std::array kTextKeys{
    TextKey{"TITLE", &G::title},
    TextKey{"MAKER_REG", &G::settingsKeyPath},
    TextKey{"GAME_ID", &G::settingsSection},
    TextKey{"DEFAULT_NAME", &G::defaultName},
    TextKey{"DEFAULT_NAME2", &G::defaultName2},
    TextKey{"FONT_NAME", &G::fontName},
    TextKey{"CFG_VOL_KNOB", &G::configVolumeKnob},
    TextKey{"MAKER", &G::maker},
    TextKey{"DEFAULT_NAME3", &G::defaultName3},
    TextKey{"DEFAULT_NAME4", &G::defaultName4},
};

// Each of these takes four comma-separated integers; the pairs below take two.
constexpr std::array kRectKeys{
    RectKey{"CFG_WM_WIN", &G::configWindowButton},
    RectKey{"CFG_WM_FULL", &G::configFullScreenButton},
    RectKey{"CFG_GM_NORMAL", &G::configNormalGraphicsButton},
    RectKey{"CFG_GM_FAST", &G::configFastGraphicsButton},
    RectKey{"CFG_TM_NORMAL", &G::configNormalTextButton},
    RectKey{"CFG_TM_FAST", &G::configFastTextButton},
    RectKey{"CFG_MS_STOP", &G::configSkipStopsButton},
    RectKey{"CFG_MS_NONE", &G::configSkipGoesOnButton},
    RectKey{"CFG_CLOSE", &G::configCloseButton},
    RectKey{"CFG_DETAIL", &G::configDetailButton},
    RectKey{"CFG_VOL_CVTEST", &G::configVoiceTestButton},
    RectKey{"CFG_VOL_DEFAULT", &G::configDefaultVolumesButton},
};

constexpr std::array kPairKeys{
    PairKey{"CFG_VOL_BAR", &G::configVolumeBarSize}, PairKey{"CFG_VOL1", &G::configVolumeBar1},
    PairKey{"CFG_VOL2", &G::configVolumeBar2},       PairKey{"CFG_VOL3", &G::configVolumeBar3},
    PairKey{"CFG_VOL4", &G::configVolumeBar4},
};

// Returns a pointer to the row inside the table, or null for an unknown key. The tables are
// namespace constants, so the pointer stays valid.
template <typename Table>
auto findKey(const Table& table, std::string_view key) -> const typename Table::value_type* {
  auto it = std::find_if(table.begin(), table.end(), [&](const auto& k) { return k.key == key; });
  return it == table.end() ? nullptr : &*it;
}

// All or nothing: with N = 4, "1,2,3" fails because the missing field is empty text, which is not
// a number. Fields past the N-th are ignored, so "1,2,3,4,5" gives the first four.
template <size_t N>
std::optional<std::array<int, N>> parseIntList(std::string_view value) {
  std::array<int, N> out{};
  for (size_t i = 0; i < N; ++i) {
    auto v = parseDecimalInt(commaField(value, int(i)));
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

// One hexadecimal digit scaled by 16, so '8' gives 128 and 'F' only 240; 'G' is the extra step
// that reaches 255. Lower-case letters would read as 0, which is why nameColour upper-cases first.
uint8_t colourDigit(char c) {
  if (c >= '0' && c <= '9') return uint8_t((c - '0') * 16);
  if (c >= 'A' && c <= 'F') return uint8_t((c - 'A' + 10) * 16);
  if (c == 'G') return 255;
  return 0;
}

}  // namespace

// Takes an optional sign and then nothing but digits to the end of the text. Blanks, an empty text
// and trailing characters all give nothing, so " 5" and "5 " are refused.
std::optional<int32_t> parseDecimalInt(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Accumulate the magnitude in 64 bits; anything past 2^31 is already out of range, so stopping
  // there keeps the accumulator from overflowing on long digit strings.
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // The bound is one above INT32_MAX because 2147483648 is valid after a minus sign.
    if (magnitude > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  int64_t v = negative ? -magnitude : magnitude;
  // Refuses the one value the loop lets through too far: 2147483648 without a minus.
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return int32_t(v);
}

Colour nameColour(std::string_view field) {
  // No colour at all means white, whereas a colour that is too short has its missing digits read
  // as 0: "F" gives 240, 0, 0.
  if (field.empty()) return makeColour(255, 255, 255);
  std::string upper = sjisUpper(field.substr(0, std::min<size_t>(field.size(), 3)));
  // Bytes of a two-byte character are "any other character"; upper-casing left them alone.
  auto at = [&](size_t i) { return i < upper.size() ? colourDigit(upper[i]) : uint8_t(0); };
  return makeColour(at(0), at(1), at(2));
}

GameDefinitionResult readGameDefinition(ByteView script) {
  GameDefinitionResult result;
  GameDefinition& def = result.definition;
  std::string_view all(reinterpret_cast<const char*>(script.data()), script.size());
  size_t pos = 0;
  int lineNumber = 0;
  while (pos < all.size()) {
    size_t nul = all.find('\0', pos);
    // The last line may come without a NUL. `pos` then ends up one past the size, which also ends
    // the loop.
    if (nul == std::string_view::npos) nul = all.size();
    std::string_view line = all.substr(pos, nul - pos);
    pos = nul + 1;
    // Counted before any line is skipped, so comments and empty lines are included and reported
    // numbers match the script.
    ++lineNumber;

    // A cut entry can end its last line in the first byte of a two-byte character; a title or a
    // name keeps only whole characters.
    if (const std::string_view whole = sjisWholeCharacters(line); whole.size() < line.size()) {
      logWarn("the game definition: line ", lineNumber, " ends in half a character, left out");
      line = whole;
    }
    // Must match exactly; "end" in lower case is treated as an ordinary line and reported for its
    // missing colon.
    if (line == "END") break;
    if (line.empty() || line[0] == ';' || line[0] == '*') continue;
    // Only the first colon separates, so "TITLE:A:B" has the value "A:B".
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      result.problems.push_back(
          {lineNumber, "the line has no \":\" between a key and its value", {}});
      continue;
    }
    // Blanks are not trimmed: "TITLE :A" has the key "TITLE " and is reported as unknown.
    std::string key = sjisUpper(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    if (key.empty()) {
      result.problems.push_back({lineNumber, "the line has no key before its \":\"", {}});
      continue;
    }

    // Only records the error. The `break` after each call is what leaves the line loop, so a new
    // branch needs both.
    auto fail = [&] { result.error = DefinitionError{key, std::string(value), lineNumber}; };

    if (auto k = findKey(kTextKeys, key)) {
      // A key that occurs twice simply overwrites, so the later line wins.
      def.*(k->field) = std::string(value);
    } else if (auto k = findKey(kIntKeys, key)) {
      auto v = parseDecimalInt(value);
      if (!v) {
        fail();
        break;
      }
      def.*(k->field) = *v;
    } else if (auto k = findKey(kRectKeys, key)) {
      auto v = parseIntList<4>(value);
      if (!v) {
        fail();
        break;
      }
      def.*(k->field) = *v;
    } else if (auto k = findKey(kPairKeys, key)) {
      auto v = parseIntList<2>(value);
      if (!v) {
        fail();
        break;
      }
      def.*(k->field) = *v;
    } else if (key == "CFG_GRA") {
      // Without a comma the second picture name becomes empty.
      def.configPictures = {std::string(commaField(value, 0)), std::string(commaField(value, 1))};
    } else if (key == "NAME") {
      auto number = parseDecimalInt(commaField(value, 0));
      if (!number) {
        fail();
        break;
      }
      // A well-formed number outside the table costs just this line, unlike the malformed one
      // above, which ends the reading. The check must come before the number is used as an index.
      if (*number < 0 || *number >= int(kNameTableSize)) {
        result.problems.push_back({lineNumber,
                                   "NAME " + std::to_string(*number) +
                                       " is outside the name table (0 to " +
                                       std::to_string(kNameTableSize - 1) + ")",
                                   {}});
        continue;
      }
      NameEntry& entry = def.nameTable[size_t(*number)];
      // Marks the entry as given even if its name is empty: "NAME:3" sets entry 3 with no name and
      // white, and "NAME:3,X,F80" gives it the colour 240, 128, 0.
      entry.present = true;
      entry.name = std::string(commaField(value, 1));
      entry.colour = nameColour(commaField(value, 2));
    } else {
      result.problems.push_back(
          {lineNumber, "unknown key \"" + sjisToUtf8(key) + "\"", sjisToUtf8(key)});
    }
  }
  // Returned with or without an error, so a caller has to look at `error` before relying on a
  // complete definition.
  return result;
}

std::vector<std::string_view> gameDefinitionKeys() {
  // These two are handled by their own branches and stand in no table, so any further key of that
  // sort must be added here by hand.
  std::vector<std::string_view> keys{"CFG_GRA", "NAME"};
  for (const auto& k : kIntKeys) keys.push_back(k.key);
  for (const auto& k : kTextKeys) keys.push_back(k.key);
  for (const auto& k : kRectKeys) keys.push_back(k.key);
  for (const auto& k : kPairKeys) keys.push_back(k.key);
  return keys;
}

std::string describeDefinitionError(const DefinitionError& error) {
  // The key and value were kept in the script's Shift-JIS, so both are converted here for a UTF-8
  // message.
  return "_config line " + std::to_string(error.line) + ": " + sjisToUtf8(error.key) +
         " has an invalid integer value \"" + sjisToUtf8(error.value) + "\"";
}

}  // namespace zorvel
