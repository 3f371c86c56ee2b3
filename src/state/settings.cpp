#include "state/settings.h"

#include <cstdio>

namespace zorvel {

namespace {

struct IntSetting {
  std::string_view name;
  int Settings::*field;
};

using S = Settings;

// The integer values in the order of the key table; the numbered families and the texts are
// handled beside it in readSettings.
constexpr std::array kIntsBeforeFont{
    IntSetting{"BGM_ENA", &S::BGM_ENA},
    IntSetting{"SE_ENA", &S::SE_ENA},
    IntSetting{"Delay", &S::Delay},
    IntSetting{"GMode", &S::GMode},
    IntSetting{"SMode", &S::SMode},
    IntSetting{"Clear", &S::Clear},
    IntSetting{"Seen", &S::Seen},
    IntSetting{"BreakonSelect", &S::BreakonSelect},
    IntSetting{"MemorySaveMode", &S::MemorySaveMode},
};
constexpr std::array kIntsAfterFont{
    IntSetting{"DirectSoundGlobal", &S::DirectSoundGlobal},
    IntSetting{"AnimQuality", &S::AnimQuality},
    IntSetting{"RC_MODE", &S::RC_MODE},
    IntSetting{"WHEEL_MODE", &S::WHEEL_MODE},
    IntSetting{"CS_SWAP", &S::CS_SWAP},
    IntSetting{"EFX_CUT", &S::EFX_CUT},
    IntSetting{"CONFIG_MODE", &S::CONFIG_MODE},
    IntSetting{"DatePanel", &S::DatePanel},
    IntSetting{"TXWStyle", &S::TXWStyle},
    IntSetting{"CV_THROUGH", &S::CV_THROUGH},
    IntSetting{"CV1", &S::CV1},
    IntSetting{"CV2", &S::CV2},
};
constexpr std::array kVolumesAndFont{
    IntSetting{"Vol1", &S::Vol1},         IntSetting{"Vol2", &S::Vol2},
    IntSetting{"Vol3", &S::Vol3},         IntSetting{"Vol4", &S::Vol4},
    IntSetting{"FONTAA", &S::FONTAA},     IntSetting{"FONTSIZE", &S::FONTSIZE},
    IntSetting{"FONTBold", &S::FONTBold},
};
constexpr std::array kWindowColour{
    IntSetting{"TXBG_R", &S::TXBG_R},   IntSetting{"TXBG_G", &S::TXBG_G},
    IntSetting{"TXBG_B", &S::TXBG_B},   IntSetting{"TXBG_A", &S::TXBG_A},
    IntSetting{"TXBG_A2", &S::TXBG_A2},
};

std::string gameSection(const GameDefinition& definition) {
  return settingsSectionName(definition.MAKER_REG, definition.GAME_ID);
}

template <typename Table>
void readInts(const SettingsDocument& doc, const std::string& section, const Table& table,
              Settings& out) {
  for (const IntSetting& k : table) {
    if (auto v = doc.findInt(section, k.name)) out.*(k.field) = *v;
  }
}

}  // namespace

Settings defaultSettings(const GameDefinition& definition) {
  Settings s;
  s.FontName = definition.FONT_NAME;
  s.Vol1 = definition.VOLUME1;
  s.Vol2 = definition.VOLUME2;
  s.Vol3 = definition.VOLUME3;
  s.Vol4 = definition.VOLUME4;
  s.PlayerName = definition.DEFAULT_NAME;
  s.PlayerName2 = definition.DEFAULT_NAME2;
  s.TXBG_R = definition.TXW_COLOR_R;
  s.TXBG_G = definition.TXW_COLOR_G;
  s.TXBG_B = definition.TXW_COLOR_B;
  s.TXBG_A = definition.TXW_ALPHA;
  s.TXBG_A2 = definition.TXW_ALPHA2;
  return s;
}

Settings readSettings(const SettingsStore& store, const GameDefinition& definition) {
  Settings s = defaultSettings(definition);
  const SettingsDocument doc = store.load();
  const std::string section = gameSection(definition);
  auto text = [&](std::string_view name, std::string& field) {
    if (const std::string* v = doc.find(section, name)) field = *v;
  };

  text("CDDir", s.CDDir);
  s.Left = doc.findInt(section, "Left");
  s.Top = doc.findInt(section, "Top");
  readInts(doc, section, kIntsBeforeFont, s);
  text("FontName", s.FontName);
  readInts(doc, section, kIntsAfterFont, s);
  for (int i = 0; i < 5; ++i) {
    if (auto v = doc.findInt(section, "SE" + std::to_string(i))) s.SE[size_t(i)] = *v;
  }
  for (int i = 0; i < 5; ++i) {
    if (auto v = doc.findInt(section, "SE_LVL" + std::to_string(i))) s.SE_LVL[size_t(i)] = *v;
  }
  readInts(doc, section, kVolumesAndFont, s);
  text("PlayerName", s.PlayerName);
  text("PlayerName2", s.PlayerName2);
  if (auto v = doc.findInt(section, "LastSaveSlot")) s.LastSaveSlot = *v;
  for (int i = 0; i < kGlobalValueCount; ++i) {
    if (auto v = doc.findInt(section, globalValueName(i))) s.GV[size_t(i)] = *v;
  }
  readInts(doc, section, kWindowColour, s);
  return s;
}

int readSettingInt(const SettingsStore& store, const GameDefinition& definition,
                   std::string_view key, int fallback) {
  return store.readInt(definition.MAKER_REG, definition.GAME_ID, key, fallback);
}

bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  int value) {
  return store.writeInt(definition.MAKER_REG, definition.GAME_ID, key, value);
}

bool writeSetting(SettingsStore& store, const GameDefinition& definition, std::string_view key,
                  std::string_view value) {
  return store.writeText(definition.MAKER_REG, definition.GAME_ID, key, value);
}

bool playerNamesChanged(std::string_view playerName, std::string_view playerName2,
                        const GameDefinition& definition) {
  return playerName != definition.DEFAULT_NAME || playerName2 != definition.DEFAULT_NAME2;
}

int effectiveDisplayMode(int smode, int desktopWidth) {
  return smode == 0 && desktopWidth <= 600 ? 2 : smode;
}

int incrementClearCount(SettingsStore& store) {
  int count = store.readInt(kClearKeyPath, kClearSection, kClearValueName, 0);
  count = int(uint32_t(count) + 1u);
  store.writeInt(kClearKeyPath, kClearSection, kClearValueName, count);
  return count;
}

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
    values[size_t(i)] = doc.findInt(section, globalValueName(i)).value_or(0);
  }
  return values;
}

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
