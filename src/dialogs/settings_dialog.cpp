/*
 * Ties each stored settings key to a control kind, a range and a field of Settings in one table,
 * and drives the controls from that table. The constructor loads the store once and fills the
 * shown values, which lie parallel to the table, then raises the ready mark. After that a change
 * is put into range, compared with the shown value, written to the store, copied into the settings
 * in force and followed by its effect, in that order. Text replies are split into words and end in
 * the same change handlers that a view calls.
 */
#include "dialogs/settings_dialog.h"

#include <algorithm>
#include <charconv>

#include "base/log.h"
#include "base/sjis.h"

namespace zorvel {
namespace {

using K = SettingControlKind;

// Turns a pointer to member into a plain function, one per field, so that its address fits the
// `field` pointer of the constexpr table. The caller passes the Settings object, so the table is
// bound to no instance.
template <int Settings::*F>
int& fieldOf(Settings& s) {
  return s.*F;
}
// An array element cannot be named by a pointer to member, so the effect categories need this
// second accessor, with the index fixed at compile time.
template <size_t N>
int& effectCategory(Settings& s) {
  return s.effectCategories[N];
}

constexpr SettingControl radio(std::string_view key, int choices, int& (*field)(Settings&),
                               bool storeOnly = false) {
  return SettingControl{key, K::Radio, choices, storeOnly, false, field};
}
constexpr SettingControl check(std::string_view key, int& (*field)(Settings&)) {
  return SettingControl{key, K::Check, 2, false, false, field};
}

using S = Settings;
// The position of an entry is also its index in `values_`, which is sized from this table. The
// constructor walks it from top to bottom, so the store-only entries are written back in this
// order too.
constexpr std::array kControls{
    // システム設定
    radio("SMode", 2, fieldOf<&S::displayMode>, true),
    radio("GMode", 2, fieldOf<&S::fastGraphics>, true),
    radio("Delay", 2, fieldOf<&S::fastText>, true),
    check("Seen", fieldOf<&S::stopAtUnread>),
    check("BreakonSelect", fieldOf<&S::breakOnSelect>),
    check("MemorySaveMode", fieldOf<&S::releaseAnimationFrames>),
    radio("RC_MODE", 5, fieldOf<&S::rightClickAction>),
    radio("WHEEL_MODE", 2, fieldOf<&S::wheelAction>),
    radio("CS_SWAP", 2, fieldOf<&S::swapCtrlShift>),
    check("EFX_CUT", fieldOf<&S::skipCutsEffects>),
    check("CONFIG_MODE", fieldOf<&S::configOpensDialog>),
    // 音設定
    check("SE0", effectCategory<0>),
    check("SE1", effectCategory<1>),
    check("SE2", effectCategory<2>),
    check("SE3", effectCategory<3>),
    check("SE4", effectCategory<4>),
    SettingControl{"Vol1", K::Volume, 0, false, false, fieldOf<&S::voiceVolume>},
    SettingControl{"Vol2", K::Volume, 0, false, false, fieldOf<&S::effectVolume>},
    SettingControl{"Vol3", K::Volume, 0, false, false, fieldOf<&S::musicVolume>},
    check("CV1", fieldOf<&S::voicesEnabled>),
    check("BGM_ENA", fieldOf<&S::bgmEnabled>),
    check("SE_ENA", fieldOf<&S::effectsEnabled>),
    check("CV_THROUGH", fieldOf<&S::clickKeepsVoice>),
    // テキスト設定 (the face is a text and has its own handler)
    SettingControl{"FONTBold", K::Check, 2, false, true, fieldOf<&S::fontBold>},
    SettingControl{"FONTAA", K::Radio, 2, false, true, fieldOf<&S::plainFont>},
    SettingControl{"FONTSIZE", K::FontSize, 0, false, true, fieldOf<&S::fontSize>},
    SettingControl{"TXBG_R", K::Colour, 0, false, true, fieldOf<&S::windowRed>},
    SettingControl{"TXBG_G", K::Colour, 0, false, true, fieldOf<&S::windowGreen>},
    SettingControl{"TXBG_B", K::Colour, 0, false, true, fieldOf<&S::windowBlue>},
    SettingControl{"TXBG_A", K::Colour, 0, false, true, fieldOf<&S::windowAlpha>},
};

// Blanks around the number are dropped, but the rest must be consumed whole: " 12 " gives 12,
// while "12x", "+5", an empty text and a number too large for int give nothing.
std::optional<int> parseInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// "WORD REST": the first word and what follows the blank after it.
std::pair<std::string_view, std::string_view> splitWord(std::string_view text) {
  // Only one blank is eaten, so the rest keeps its own: "set FontName A B" gives "set", then
  // "FontName", then "A B". Two blanks after the verb would make the next word empty.
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

// Where the control's value is put when it is given one outside its range; nothing when the
// control cannot show it at all (a radio group has no eighth button).
std::optional<int> intoRange(const SettingControl& c, int value) {
  switch (c.kind) {
    case K::Radio:
      if (value < 0 || value >= c.choices) return std::nullopt;
      return value;
    // Any value but 0 ticks the box, so -1 and 7 both become 1 before they are compared or stored.
    case K::Check:
      return value != 0 ? 1 : 0;
    case K::Volume:
      return std::clamp(value, SettingsDialog::kMinVolume, 0);
    case K::FontSize:
      return std::clamp(value, SettingsDialog::kMinFontSize, SettingsDialog::kMaxFontSize);
    case K::Colour:
      return std::clamp(value, 0, 255);
  }
  return std::nullopt;
}

}  // namespace

std::span<const SettingControl> SettingsDialog::controls() { return kControls; }

// The pointer leads into the static table itself, not to a copy. `value` and `shown` rely on that
// to work out the index.
const SettingControl* SettingsDialog::control(std::string_view key) {
  for (const SettingControl& c : kControls)
    if (sjisEqualsNoCase(c.key, key)) return &c;
  return nullptr;
}

SettingsDialog::SettingsDialog(const SettingsDialogParts& parts)
    : p_(parts), values_(kControls.size(), 0) {
  const GameDefinition& d = p_.definition;
  const SettingsDocument doc = p_.store.load();
  // Both the numbers and the font name are looked up under this one section of the document loaded
  // above, so the write-backs in the loop do not alter what later controls read.
  const std::string section = settingsSectionName(d.settingsKeyPath, d.settingsSection);
  for (const SettingControl& c : kControls) {
    // The three store-only groups show 0 when the store has nothing, whatever is in force.
    const int fallback = c.storeOnly ? 0 : c.field(p_.settings);
    const int stored = doc.findInt(section, c.key).value_or(fallback);
    setControl(c, stored);
  }
  // A stored name wins over the one in force. This must be settled before `takeFontList`, which
  // adds `fontName_` to the list when no installed face matches it.
  fontName_ = p_.settings.fontName;
  if (const std::string* stored = doc.find(section, "FontName")) fontName_ = *stored;
  takeFontList();
  master_ = p_.effects.masterVolume();
  for (int g = 0; g < kPresetGroups; ++g) {
    // The preset groups write back what they were given, as the store-only groups do.
    presets_[size_t(g)] = p_.effects.presetAnswer(g);
    p_.effects.setPresetAnswer(g, presets_[size_t(g)]);
  }
  p_.textSettingsChanged = false;
  // Raised last: until then `change` on an ordinary control, `changeFont` and `changeMaster` move
  // only what is shown, and `playSample` and `resetTextBackground` do nothing.
  ready_ = true;
}

int& SettingsDialog::shown(const SettingControl& c) {
  // The distance from the start of the table is the index, so `c` must be a reference to an entry
  // of `kControls`. A copied SettingControl would give a meaningless index.
  return values_[size_t(&c - kControls.data())];
}

// The control takes the value as its initialisation gives it: only the store-only groups act
// on it, by writing back the value they show.
void SettingsDialog::setControl(const SettingControl& c, int value) {
  // A stored value the control has no place for shows as the nearest it has.
  int shownValue = c.kind == K::Radio ? std::clamp(value, 0, c.choices - 1)
                                      : intoRange(c, value).value_or(value);
  // A stored RC_MODE of 9 shows as 4, the last of its five choices. The settings in force are not
  // touched here, and the store only for store-only controls.
  shown(c) = shownValue;
  if (c.storeOnly) writeSetting(p_.store, p_.definition, c.key, shownValue);
}

void SettingsDialog::takeFontList() {
  fontNames_.clear();
  for (const std::string& utf8 : p_.effects.fontFamilies()) {
    Utf8ToSjisResult sjis = utf8ToSjis(utf8);
    // A name the store cannot keep as Shift-JIS, or a vertical-writing face, is no choice.
    if (!sjis.ok || sjis.text.empty() || sjis.text.front() == '@') continue;
    // Two families can have the same Shift-JIS name; the exact comparison keeps it once.
    if (std::find(fontNames_.begin(), fontNames_.end(), sjis.text) == fontNames_.end())
      fontNames_.push_back(std::move(sjis.text));
  }
  // Sorted by byte value before the face in force may be put in front, so that an absent face
  // stays the first entry instead of being sorted in among the installed ones.
  std::sort(fontNames_.begin(), fontNames_.end());
  // The face in force stays selectable even when this machine does not have it.
  if (!fontName_.empty() &&
      std::none_of(fontNames_.begin(), fontNames_.end(),
                   [&](const std::string& n) { return sjisEqualsNoCase(n, fontName_); }))
    fontNames_.insert(fontNames_.begin(), fontName_);
}

// An unknown key also gives 0, so the result alone does not tell it from a control that shows 0.
int SettingsDialog::value(std::string_view key) const {
  const SettingControl* c = control(key);
  return c ? values_[size_t(c - kControls.data())] : 0;
}

bool SettingsDialog::change(std::string_view key, int value) {
  const SettingControl* c = control(key);
  if (!c) {
    logWarn("settings dialog: no control for '", key, "'");
    return false;
  }
  if (sjisEqualsNoCase(c->key, "CONFIG_MODE") && !configModeShown()) {
    logWarn("settings dialog: CONFIG_MODE is not shown for a game without a configuration screen");
    return false;
  }
  const std::optional<int> v = intoRange(*c, value);
  if (!v) {
    logWarn("settings dialog: ", c->key, " has no choice ", value);
    return false;
  }
  int& shownValue = shown(*c);
  // The comparison uses the value after clamping: with FONTSIZE at 24, a request for 30 becomes
  // 24, counts as accepted and writes nothing.
  if (*v == shownValue) return true;  // the control did not change, so no handler runs
  shownValue = *v;
  if (!ready_ && !c->storeOnly) return true;
  writeSetting(p_.store, p_.definition, c->key, *v);
  if (c->storeOnly) return true;
  // The field must be set before the effects below run, because the volumes, the glyph cache and
  // the music restart take their values from the settings and not from an argument.
  c->field(p_.settings) = *v;
  if (c->textSetting) p_.textSettingsChanged = true;
  switch (c->kind) {
    case K::Volume:
      p_.effects.applyVolumes();
      break;
    case K::Colour:
      break;  // the preview follows; the window itself is rebuilt when the dialog closes
    // Of the text settings, weight, smoothing choice and size arrive here and refill the glyph
    // cache. Radio groups and check boxes that are not text settings pass through without an
    // effect.
    default:
      if (c->textSetting) p_.effects.refillGlyphCache();
      break;
  }
  if (sjisEqualsNoCase(c->key, "BGM_ENA")) p_.effects.restartMusic();
  return true;
}

bool SettingsDialog::changeFont(std::string_view sjisName) {
  auto it = std::find_if(fontNames_.begin(), fontNames_.end(),
                         [&](const std::string& n) { return sjisEqualsNoCase(n, sjisName); });
  if (it == fontNames_.end()) {
    logWarn("settings dialog: the font list has no '", sjisToUtf8(sjisName), "'");
    return false;
  }
  // The lookup ignores letter case but this test does not. If "ABC" is in force and the list
  // spells it "Abc", choosing it goes on and stores the list's spelling.
  if (*it == fontName_) return true;
  fontName_ = *it;
  if (!ready_) return true;
  writeSetting(p_.store, p_.definition, "FontName", fontName_);
  p_.settings.fontName = fontName_;
  p_.textSettingsChanged = true;
  p_.effects.refillGlyphCache();
  return true;
}

void SettingsDialog::changeMaster(int hundredthsDb) {
  const int v = std::clamp(hundredthsDb, kMinVolume, 0);
  if (v == master_) return;
  master_ = v;
  if (ready_) p_.effects.setMasterVolume(v);
}

// Unlike the master volume, an answer outside 0 to 2 is refused, not clamped. An accepted one is
// passed on even when it equals the one shown.
bool SettingsDialog::changePresetAnswer(int group, int value) {
  if (group < 0 || group >= kPresetGroups || value < 0 || value > 2) {
    logWarn("settings dialog: no preset answer ", value, " in group ", group);
    return false;
  }
  presets_[size_t(group)] = value;
  p_.effects.setPresetAnswer(group, value);
  return true;
}

void SettingsDialog::playSample() {
  if (ready_) p_.effects.playSampleVoice();
}

void SettingsDialog::resetTextBackground() {
  if (!ready_) return;
  const GameDefinition& d = p_.definition;
  const std::array<std::pair<std::string_view, int>, 4> defaults{{{"TXBG_R", d.windowRed},
                                                                  {"TXBG_G", d.windowGreen},
                                                                  {"TXBG_B", d.windowBlue},
                                                                  {"TXBG_A", d.windowAlpha}}};
  // Each value is written and put in force even when it is already shown, so the store holds all
  // four afterwards.
  for (const auto& [key, v] : defaults) {
    // The result is dereferenced unchecked, so the four keys above must stay spelled as in
    // `kControls`.
    const SettingControl& c = *control(key);
    shown(c) = std::clamp(v, 0, 255);
    writeSetting(p_.store, p_.definition, c.key, shown(c));
    c.field(p_.settings) = shown(c);
  }
  p_.textSettingsChanged = true;
}

bool SettingsDialog::configModeShown() const { return !p_.definition.configPictures[0].empty(); }

bool SettingsDialog::answer(std::string_view command) {
  auto [verb, rest] = splitWord(command);
  if (verb == "close" || verb == "cancel") {
    close();
  } else if (verb == "set") {
    auto [key, text] = splitWord(rest);
    // The font name is tested before any number is parsed, since its value is text and may contain
    // blanks or consist of digits.
    if (sjisEqualsNoCase(key, "FontName")) {
      Utf8ToSjisResult sjis = utf8ToSjis(text);
      if (!sjis.ok)
        logWarn("settings dialog: the font name '", text, "' has no Shift-JIS form");
      else
        changeFont(sjis.text);
    } else if (std::optional<int> v = parseInt(text)) {
      change(key, *v);
    } else {
      logWarn("settings dialog: '", command, "' gives no number");
    }
  } else if (verb == "master") {
    if (std::optional<int> v = parseInt(rest))
      changeMaster(*v);
    else
      logWarn("settings dialog: '", command, "' gives no number");
  } else if (verb == "preset") {
    auto [group, text] = splitWord(rest);
    std::optional<int> g = parseInt(group), v = parseInt(text);
    if (g && v)
      changePresetAnswer(*g, *v);
    else
      logWarn("settings dialog: '", command, "' gives no group and answer");
  } else if (verb == "sample") {
    playSample();
  } else if (verb == "default") {
    resetTextBackground();
  } else {
    logWarn("settings dialog: no reply '", command, "'");
  }
  // Tells whether the dialog is closed, not whether the reply was accepted: a refused "set" and a
  // successful one both return false while it is open.
  return closed_;
}

}  // namespace zorvel
