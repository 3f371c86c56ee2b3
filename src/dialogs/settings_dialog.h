// The settings dialog: every control of its pages with the settings value it edits, its range and
// what a change does at once, the ready mark that keeps initialisation from writing, and the
// text-settings-changed flag the apply step reads when the dialog closes. No drawing here: the SDL
// view draws the pages and the headless replies drive the same change handlers.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/game_definition.h"
#include "formats/settings_store.h"
#include "platform/platform.h"
#include "state/settings.h"

namespace zorvel {

// What a change reaches beyond the settings: the sound device, the music, the glyph cache and the
// preset answers in V200–V202. The host implements it over the engine's subsystems.
class SettingsEffects {
 public:
  virtual ~SettingsEffects() = default;
  virtual int masterVolume() const = 0;
  virtual void setMasterVolume(int hundredthsDb) = 0;
  // The voice, effect and music levels of the settings reach the channels.
  virtual void applyVolumes() = 0;
  // The requested track is stopped and requested again (after BGM_ENA changed).
  virtual void restartMusic() = 0;
  virtual void playSampleVoice() = 0;
  // The message font follows the face, weight and size of the settings; the glyph cache refills.
  virtual void refillGlyphCache() = 0;
  virtual int presetAnswer(int group) const = 0;  // V200 + group
  virtual void setPresetAnswer(int group, int value) = 0;
  // The installed Japanese-capable font families (UTF-8).
  virtual std::vector<std::string> fontFamilies() = 0;
};

struct SettingsDialogParts {
  Settings& settings;  // the values in force
  SettingsStore& store;
  const GameDefinition& definition;
  bool& textSettingsChanged;  // the engine's flag, read by the apply step
  SettingsEffects& effects;
};

enum class SettingControlKind {
  Radio,     // one of `choices` values 0 …
  Check,     // 0 or 1
  Volume,    // a track bar −3000 … 0
  FontSize,  // a spin box 18 … 24, other values clamped into it
  Colour,    // a track bar 0 … 255
};

struct SettingControl {
  std::string_view key;  // the settings value it edits
  SettingControlKind kind;
  int choices = 2;  // radio groups
  // Written at once but put in force only by the apply step when the dialog closes; at
  // initialisation these groups write back the value they were given.
  bool storeOnly = false;
  bool textSetting = false;  // a change sets the text-settings-changed flag
  int& (*field)(Settings&);
};

class SettingsDialog final : public ModalDialog {
 public:
  // The kind name under which the platform shows this dialog (the sound device also knows it:
  // the sample voice plays while it is in front).
  static constexpr std::string_view kKind = "settings";
  static constexpr int kPresetGroups = 3;
  static constexpr int kMinVolume = -3000;
  static constexpr int kMinFontSize = 18;
  static constexpr int kMaxFontSize = 24;

  // Shows the dialog's controls from the store (the value in force where the store has none;
  // 0 for the three store-only groups), clears the text-settings-changed flag and sets the ready
  // mark last.
  explicit SettingsDialog(const SettingsDialogParts& parts);

  // ModalDialog. Replies: "set KEY VALUE", "master VALUE", "preset N VALUE", "sample",
  // "default", "close" (also "cancel": the dialog has no other way out). A value the control
  // cannot take is refused (logged); track bars and the size box clamp as they do when typed
  // into.
  std::string_view kind() const override { return kKind; }
  bool answer(std::string_view command) override;
  bool closed() const override { return closed_; }

  // Every control with a settings value, in page order.
  static std::span<const SettingControl> controls();
  static const SettingControl* control(std::string_view key);  // letter case ignored

  // What the control shows now.
  int value(std::string_view key) const;
  // A change of the control, as a click, a drag or typing gives it: the value is put into the
  // control's range, and when it differs from what the control shows it is written at once and,
  // unless the control is store-only, put in force with its effect. False when refused.
  bool change(std::string_view key, int value);

  // The font list (Shift-JIS) with the face in force selected.
  const std::vector<std::string>& fontNames() const { return fontNames_; }
  const std::string& fontName() const { return fontName_; }
  bool changeFont(std::string_view sjisName);  // only a face of the list

  int masterVolume() const { return master_; }
  void changeMaster(int hundredthsDb);  // applied at once, never stored
  int presetAnswer(int group) const { return presets_[size_t(group)]; }
  bool changePresetAnswer(int group, int value);  // 0 ask, 1 or 2 a preset answer

  void playSample();           // the "ボイス" button
  void resetTextBackground();  // "Default": the game definition's colour and transparency
  void close() { closed_ = true; }

  // "簡易設定を使わない" is shown only when the game names a configuration screen picture.
  bool configModeShown() const;
  bool ready() const { return ready_; }

 private:
  void setControl(const SettingControl& c, int value);
  int& shown(const SettingControl& c);
  void takeFontList();

  SettingsDialogParts p_;
  std::vector<int> values_;  // what each control of `controls()` shows
  std::string fontName_;
  std::vector<std::string> fontNames_;
  int master_ = 0;
  std::array<int, kPresetGroups> presets_{};
  bool ready_ = false;
  bool closed_ = false;
};

}  // namespace zorvel
