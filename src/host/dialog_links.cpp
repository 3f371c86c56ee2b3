/*
 * Shows the two modal dialogs and carries the settings dialog's effects into the engine. While
 * that dialog is open, a small adapter passes its requests to the audio, the text and the
 * variables. Once it has closed, the apply step renews the window picture and font if text
 * settings changed, rereads three stored settings and switches the display. The name entry has no
 * such step.
 */
#include "host/dialog_links.h"

#include "dialogs/name_entry.h"
#include "dialogs/settings_dialog.h"
#include "graphics/scene_control.h"
#include "host/engine.h"
#include "platform/font_families.h"
#include "state/system_variables.h"

namespace zorvel {
namespace {

static_assert(SettingsDialog::kKind == kSettingsDialogKind,
              "the sound device and the dialog must agree on the dialog's name");

constexpr int kFirstPresetAnswer = 200;  // V200–V202

class SettingsLinks final : public SettingsEffects {
 public:
  explicit SettingsLinks(Engine& e) : e_(e) {}
  int masterVolume() const override { return e_.audio.masterVolume(); }
  void setMasterVolume(int hundredthsDb) override { e_.audio.setMasterVolume(hundredthsDb); }
  void applyVolumes() override { e_.audio.applyVolumes(); }
  void restartMusic() override { e_.audio.restartMusic(); }
  void playSampleVoice() override { e_.audio.playSound(kSampleVoiceName); }
  void refillGlyphCache() override { e_.text.applyFontSettings(); }
  // The group number is an offset from V200, so group 2 reads V202.
  int presetAnswer(int group) const override { return e_.vars.v(kFirstPresetAnswer + group); }
  void setPresetAnswer(int group, int value) override {
    e_.vars.setV(kFirstPresetAnswer + group, value);
  }
  std::vector<std::string> fontFamilies() override { return japaneseFontFamilies(); }

 private:
  Engine& e_;
};

}  // namespace

void showSettingsDialog(Engine& e) {
  SettingsLinks links(e);
  {
    // The inner scope ends before the apply step, so the dialog is gone and the script flag
    // released by the time anything is redrawn.
    ScopedFlag paused(e.scripts.run().scriptRunning, false);
    SettingsDialog dialog(SettingsDialogParts{e.settings, e.settingsStore, e.definition,
                                              e.host.textSettingsChanged, links});
    e.platform.runModal(dialog);
  }
  applyDisplaySettings(e);
}

void applyDisplaySettings(Engine& e) {
  if (e.host.textSettingsChanged) {
    e.windowGraphics.rebuildWindowPicture();
    e.windowGraphics.invalidateWindowBackground();
    e.host.effectRunning = false;
    e.text.applyFontSettings();
    if (e.host.screenMode == ScreenMode::Game && e.wait.choiceKind == ChoiceKind::None)
      e.scene.redrawScene(0);
  }
  // The three values come from the store again, and `displayMode` must be current before
  // `applyDisplayMode`, which acts on it and writes it back as SMode.
  e.settings.fastText = readSettingInt(e.settingsStore, e.definition, "Delay", 0);
  e.settings.fastGraphics = readSettingInt(e.settingsStore, e.definition, "GMode", 0);
  e.settings.displayMode = readSettingInt(e.settingsStore, e.definition, "SMode", 0);

  e.applyDisplayMode();
}

void showNameEntry(Engine& e) {
  NameEntryDialog dialog(NameEntryParts{e.vars, e.settings, e.settingsStore, e.definition});
  e.platform.runModal(dialog);
}

}  // namespace zorvel
