/*
 * Copies engine state into plain saved structures and back, so that saving works through
 * interfaces instead of the engine's parts. Most methods forward a single call. Restoring a scene
 * has two separate halves: restoreSceneNames hands back the names alone, while rebuildScene fills
 * the picture layers from them and redraws.
 */
#include "host/saving_links.h"

#include <type_traits>

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/scene_arguments.h"
#include "graphics/scene_control.h"
#include "host/engine.h"

namespace zorvel {

// The slot file keeps the message grid as the text display holds it.
static_assert(std::is_same_v<TextGridBytes, GridBytes>);

SavedScene SavingLinks::captureScene() const {
  const SceneControl& scene = engine_.scene;
  return SavedScene{scene.backgroundName(), scene.spriteLine(), scene.overlayName()};
}

// Mirror of restoreText: both must cover the same fields, or a value is saved and never put back.
SavedText SavingLinks::captureText() const {
  const TextDisplayState& text = engine_.text.state();
  SavedText saved;
  saved.column = text.cursor.column;
  saved.row = text.cursor.row;
  saved.wideSpacing = text.wideSpacing;
  saved.colourNumber = text.colourNumber;
  saved.gridEmpty = text.grid.empty;
  saved.gridText = text.grid.text;
  saved.gridColours = text.grid.colours;
  return saved;
}

SavedSounds SavingLinks::captureSounds() const {
  return SavedSounds{engine_.audio.loopEffectName(), engine_.audio.lastVoice()};
}

bool SavingLinks::windowShown() const { return engine_.windowGraphics.windowShown(); }

ScreenMode SavingLinks::screenMode() const { return engine_.host.screenMode; }

Bitmap SavingLinks::captureThumbnail() const { return shrinkThumbnail(engine_.layers.scene); }

void SavingLinks::captureBacklog(SlotFile& slot) const { engine_.backlog.saveToSlot(slot); }

void SavingLinks::stopAllSounds() { engine_.audio.stopAllChannels(); }

void SavingLinks::stopLoopEffect() { engine_.audio.stopLoopEffect(); }

void SavingLinks::requestMusic(std::string_view track) { engine_.audio.requestMusic(track); }

void SavingLinks::playSystemSound(std::string_view name) { engine_.audio.playSystemSound(name); }

void SavingLinks::setWindowShown(bool shown) { engine_.windowGraphics.setWindowShown(shown); }

// Sets the mode field alone; the window's visibility goes separately through setWindowShown.
void SavingLinks::restoreScreenMode(ScreenMode mode) { engine_.host.screenMode = mode; }

void SavingLinks::restoreText(const SavedText& saved) {
  TextDisplayState& text = engine_.text.state();
  text.cursor.column = saved.column;
  text.cursor.row = saved.row;
  text.wideSpacing = saved.wideSpacing;
  text.colourNumber = saved.colourNumber;
  text.grid.empty = saved.gridEmpty;
  text.grid.text = saved.gridText;
  text.grid.colours = saved.gridColours;
}

void SavingLinks::restoreBacklog(const SlotFile& slot) { engine_.backlog.restoreFromSlot(slot); }

void SavingLinks::restoreSceneNames(const SavedScene& scene) {
  engine_.scene.restoreSavedNames(scene.background, scene.spriteLine, scene.overlay);
}

// Only the last voice is taken from the saved sounds. The loop effect's name is emptied, and
// playLoopEffect is the call that starts a sound by name.
void SavingLinks::restoreSounds(const SavedSounds& sounds) {
  engine_.audio.setLoopEffectName("");
  engine_.audio.rememberLastVoice(sounds.lastVoice);
}

// The redraw comes last because the background, overlay and sprites must be in place before the
// transition shows them.
void SavingLinks::rebuildScene(const SavedScene& scene, int transition) {
  Engine& e = engine_;
  const std::string& background = scene.background;
  // Needed ahead of the branches, since the colour fill is given a colour but no size.
  ensureScreenSize(e.layers.background);
  // The first letter alone decides: after s or S the rest of the name is read as colour digits and
  // no archive is searched. An empty name takes neither branch.
  if (!background.empty() && (background[0] == 's' || background[0] == 'S')) {
    e.layers.background.fill(colourFromDigits(std::string_view(background).substr(1)));
  } else if (!background.empty()) {
    // A missing background is logged and the rebuild goes on, so the overlay, sprites and redraw
    // still follow.
    if (!loadPicture(e.archives, background, e.layers.background))
      logWarn("load: the background ", sjisToUtf8(background), " is in no archive");
  }
  // An empty name and "OFF" in any letter case both mean that no overlay is loaded.
  if (!scene.overlay.empty() && !sjisEqualsNoCase(scene.overlay, "OFF"))
    loadPicture(e.archives, scene.overlay, e.layers.overlay);
  e.scene.spriteCommand(scene.spriteLine);
  e.windowGraphics.invalidateWindowBackground();
  e.scene.redrawScene(transition);
}

// Turns playSound's result into a bool: 0 becomes true, any other value false.
bool SavingLinks::playLoopEffect(std::string_view name) {
  return engine_.audio.playSound(name) == 0;
}

void SavingLinks::showNotice(std::string_view sjisText, int holdMs) {
  engine_.notices.showNotice(sjisText, holdMs);
}

void SavingLinks::refreshQuickButtons() { engine_.quickButtons.refresh(); }

}  // namespace zorvel
