/*
 * Moves the game's settings between a settings store and a Settings object. A read starts from the
 * defaults of the game definition and lays over them whatever a table of stored names finds in one
 * loaded document. Single values, groups of values and the numbered "GV" values also have their
 * own functions, which go to the store directly and leave any Settings object already read as it
 * was. Game-specific values live in a section derived from the definition, while the clear count
 * has a fixed place of its own.
 */
#include "state/settings.h"

#include <cstdio>
#include <type_traits>
#include <variant>

#include "formats/settings_store.h"

namespace zorvel {

namespace {

using S = Settings;
using SettingField = std::variant<std::string S::*, std::optional<int> S::*, int S::*,
                                  std::array<int, 5> S::*, std::array<int, 10> S::*>;

// Every stored value name beside the field that holds it, in the order start-up reads them. A
// numbered family ("SE0" … "SE4") is one row: the entry number follows the name, written with
// `digits` digits.
struct SettingKey {
  std::string_view key;
  // The member type held here selects how the row is read: text, optional number, number or
  // numbered array.
  SettingField field;
  // Only the array rows use this; for the other field types it stays 0 and is ignored.
  int digits = 0;
};

// The strings are the names under which values are already stored, so renaming one makes existing
// settings fall back to their defaults. A new row needs a field of one of the types in
// SettingField, and an array row also needs its digit count.
constexpr std::array kSettingKeys{
    SettingKey{"CDDir", &S::secondaryDataDir},
    SettingKey{"Left", &S::windowLeft},
    SettingKey{"Top", &S::windowTop},
    SettingKey{"Width", &S::windowWidth},
    SettingKey{"Height", &S::windowHeight},
    SettingKey{"BGM_ENA", &S::bgmEnabled},
    SettingKey{"SE_ENA", &S::effectsEnabled},
    SettingKey{"Delay", &S::fastText},
    SettingKey{"GMode", &S::fastGraphics},
    SettingKey{"SMode", &S::displayMode},
    SettingKey{"Clear", &S::clearCount},
    SettingKey{"Seen", &S::stopAtUnread},
    SettingKey{"BreakonSelect", &S::breakOnSelect},
    SettingKey{"MemorySaveMode", &S::releaseAnimationFrames},
    SettingKey{"FontName", &S::fontName},
    SettingKey{"DirectSoundGlobal", &S::soundInBackground},
    SettingKey{"AnimQuality", &S::animationQuality},
    SettingKey{"RC_MODE", &S::rightClickAction},
    SettingKey{"WHEEL_MODE", &S::wheelAction},
    SettingKey{"CS_SWAP", &S::swapCtrlShift},
    SettingKey{"EFX_CUT", &S::skipCutsEffects},
    SettingKey{"CONFIG_MODE", &S::configOpensDialog},
    SettingKey{"DatePanel", &S::datePanel},
    SettingKey{"TXWStyle", &S::textWindowStyle},
    SettingKey{"CV_THROUGH", &S::clickKeepsVoice},
    SettingKey{"CV1", &S::voicesEnabled},
    SettingKey{"CV2", &S::secondVoiceSwitch},
    SettingKey{"SE", &S::effectCategories, 1},
    SettingKey{"SE_LVL", &S::loopEffectLevels, 1},
    SettingKey{"Vol1", &S::voiceVolume},
    SettingKey{"Vol2", &S::effectVolume},
    SettingKey{"Vol3", &S::musicVolume},
    SettingKey{"Vol4", &S::extraChannelVolume},
    SettingKey{"FONTAA", &S::plainFont},
    SettingKey{"FONTSIZE", &S::fontSize},
    SettingKey{"FONTBold", &S::fontBold},
    SettingKey{"PlayerName", &S::playerName},
    SettingKey{"PlayerName2", &S::playerName2},
    SettingKey{"LastSaveSlot", &S::lastSaveSlot},
    SettingKey{"GV", &S::globalValues, 2},
    SettingKey{"TXBG_R", &S::windowRed},
    SettingKey{"TXBG_G", &S::windowGreen},
    SettingKey{"TXBG_B", &S::windowBlue},
    SettingKey{"TXBG_A", &S::windowAlpha},
    SettingKey{"TXBG_A2", &S::fullTextAlpha},
    SettingKey{"WindowScale", &S::windowScale},
    SettingKey{"PauseMusicUnfocused", &S::pauseMusicUnfocused},
};

// "SE" and 3 with one digit is "SE3"; "GV" and 3 with two digits is "GV03".
std::string familyKey(std::string_view prefix, int digits, size_t n) {
  char number[16];
  // The `*` takes the width from `digits`, which is a minimum: a larger number is written in full,
  // not cut.
  std::snprintf(number, sizeof number, "%0*zu", digits, n);
  return std::string(prefix) + number;
}

// A document is addressed by this one combined name, whereas the store's own read and write calls
// take the key path and section separately.
std::string gameSection(const GameDefinition& definition) {
  return settingsSectionName(definition.settingsKeyPath, definition.settingsSection);
}

// A missing or malformed value keeps the field's default; `Left` and `Top` are simply absent then.
void readSetting(const SettingsDocument& doc, const std::string& section, const SettingKey& k,
                 Settings& out) {
  std::visit(
      [&](auto field) {
        // `field` is a pointer to member, so this binds to the actual field in `out` and
        // assignments below change the caller's settings.
        auto& value = out.*field;
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          if (const std::string* v = doc.find(section, k.key)) value = *v;
        } else if constexpr (std::is_same_v<T, std::optional<int>>) {
          // Assigned without a test, unlike the other branches: an empty result replaces whatever
          // the field held, which is how absence reaches the caller.
          value = doc.findInt(section, k.key);
        } else if constexpr (std::is_same_v<T, int>) {
          if (auto v = doc.findInt(section, k.key)) value = *v;
        } else {
          // Entries are looked up one by one, so a family with a gap still loads: if "SE2" is
          // missing, only entry 2 keeps its default.
          for (size_t i = 0; i < value.size(); ++i) {
            if (auto v = doc.findInt(section, familyKey(k.key, k.digits, i))) value[i] = *v;
          }
        }
      },
      k.field);
}

}  // namespace

// Fields not set here keep the initial values of Settings itself.
Settings defaultSettings(const GameDefinition& definition) {
  Settings s;
  s.fontName = definition.fontName;
  s.voiceVolume = definition.defaultVoiceVolume;
  s.effectVolume = definition.defaultEffectVolume;
  s.musicVolume = definition.defaultMusicVolume;
  s.extraChannelVolume = definition.defaultExtraChannelVolume;
  s.playerName = definition.defaultName;
  s.playerName2 = definition.defaultName2;
  s.windowRed = definition.windowRed;
  s.windowGreen = definition.windowGreen;
  s.windowBlue = definition.windowBlue;
  s.windowAlpha = definition.windowAlpha;
  s.fullTextAlpha = definition.fullTextAlpha;
  return s;
}

// The defaults must be in place first, because readSetting leaves a field alone when its value is
// missing. The document is loaded once and serves all rows.
Settings readSettings(const SettingsStore& store, const GameDefinition& definition) {
  Settings s = defaultSettings(definition);
  const SettingsDocument doc = store.load();
  const std::string section = gameSection(definition);
  for (const SettingKey& k : kSettingKeys) readSetting(doc, section, k, s);
  return s;
}

// The key need not have a row in the table; `fallback` is handed to the store in place of the
// definition's defaults.
int readSettingInt(const SettingsStore& store, const GameDefinition& definition,
                   std::string_view key, int fallback) {
  return store.readInt(definition.settingsKeyPath, definition.settingsSection, key, fallback);
}

bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  int value) {
  return store.writeInt(definition.settingsKeyPath, definition.settingsSection, key, value);
}

bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  std::string_view value) {
  return store.writeText(definition.settingsKeyPath, definition.settingsSection, key, value);
}

// All pairs are set inside a single modify call on one document, rather than one store write per
// value.
bool writeSettings(SettingsStore& store, const GameDefinition& definition,
                   std::initializer_list<std::pair<std::string_view, int>> values) {
  const std::string section = gameSection(definition);
  return store.modify([&](SettingsDocument& doc) {
    for (const auto& [key, value] : values) doc.set(section, key, std::to_string(value));
  });
}

// The comparison is exact, and a change to either name is enough.
bool playerNamesChanged(std::string_view playerName, std::string_view playerName2,
                        const GameDefinition& definition) {
  return playerName != definition.defaultName || playerName2 != definition.defaultName2;
}

// Only mode 0 depends on the desktop: with width 600 it becomes 2, with 601 it stays 0, and mode 1
// stays 1 at either width.
int effectiveDisplayMode(int smode, int desktopWidth) {
  return smode == 0 && desktopWidth <= 600 ? 2 : smode;
}

int incrementClearCount(SettingsStore& store) {
  int count = store.readInt(kClearKeyPath, kClearSection, kClearValueName, 0);
  // Adding as unsigned avoids signed overflow, so a stored 2147483647 wraps to a negative count
  // instead of being undefined.
  count = int(uint32_t(count) + 1u);
  store.writeInt(kClearKeyPath, kClearSection, kClearValueName, count);
  return count;
}

// Must give the same names as familyKey does for the "GV" row, since both address the same stored
// values: index 7 is "GV07" in each.
std::string globalValueName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "GV%02d", index);
  return name;
}

std::array<int, kGlobalValueCount> readGlobalValues(const SettingsStore& store,
                                                    const GameDefinition& definition) {
  std::array<int, kGlobalValueCount> values{};
  const SettingsDocument doc = store.load();
  const std::string section = gameSection(definition);
  for (int i = 0; i < kGlobalValueCount; ++i) {
    // A missing or unreadable entry becomes 0 here, independent of any default in Settings.
    values[size_t(i)] = doc.findInt(section, globalValueName(i)).value_or(0);
  }
  return values;
}

// Every entry is written, changed or not, so the caller should pass a full, current array, such as
// one from readGlobalValues with its changes applied.
bool writeGlobalValues(SettingsStore& store, const GameDefinition& definition,
                       const std::array<int, kGlobalValueCount>& values) {
  const std::string section = gameSection(definition);
  return store.modify([&](SettingsDocument& doc) {
    for (int i = 0; i < kGlobalValueCount; ++i) {
      doc.set(section, globalValueName(i), std::to_string(values[size_t(i)]));
    }
  });
}

}  // namespace zorvel
