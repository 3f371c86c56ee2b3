// The engine's side of what saving needs of the subsystems it does not own: the saved state of
// the scene, the message window, the text display, the backlog and the sounds, read and written
// through their public methods, and the screens a save or load shows.
#pragma once

#include "saving/saved_parts.h"

namespace zorvel {

class Engine;

class SavingLinks final : public SavedParts, public SavingScreens {
 public:
  explicit SavingLinks(Engine& engine) : engine_(engine) {}

  SavedScene captureScene() const override;
  SavedText captureText() const override;
  SavedSounds captureSounds() const override;
  bool windowShown() const override;
  ScreenMode screenMode() const override;
  Bitmap captureThumbnail() const override;
  void captureBacklog(SlotFile& slot) const override;

  void stopAllSounds() override;
  void stopLoopEffect() override;
  void requestMusic(std::string_view track) override;
  void playSystemSound(std::string_view name) override;
  void setWindowShown(bool shown) override;
  void restoreScreenMode(ScreenMode mode) override;
  void restoreText(const SavedText& text) override;
  void restoreBacklog(const SlotFile& slot) override;
  void restoreSceneNames(const SavedScene& scene) override;
  void restoreSounds(const SavedSounds& sounds) override;
  void rebuildScene(const SavedScene& scene, int transition) override;
  bool playLoopEffect(std::string_view name) override;

  void showNotice(std::string_view sjisText, int holdMs) override;
  void refreshQuickButtons() override;

 private:
  Engine& engine_;
};

}  // namespace zorvel
