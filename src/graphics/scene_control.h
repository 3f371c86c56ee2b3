// What the rest of the engine asks of the scene: rebuild and show it, run the picture commands,
// and read what is in force. The scene itself (graphics/scene.h) implements it; everything but
// its owner and the saved-game code works through this interface, so that changing how the scene
// keeps its pictures rebuilds only the scene.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvel {

class Bitmap;
class VariableBanks;

// The sprite positions S080–S099 at their defaults (the "INIT" reset of the sprite movement).
void writeDefaultSpritePositions(VariableBanks& vars);

// One of the five sprite positions.
struct SpritePosition {
  std::string name;  // upper case; empty when the position shows nothing
  int entry = 0;     // the sprite cache entry that holds it
};

class SceneControl {
 public:
  static constexpr int kPositions = 5;

  // recomposes the scene and shows it through transition `transition`
  virtual void redrawScene(int transition) = 0;
  // the parts sheet loaded by "partsload ", or nothing
  virtual const Bitmap* partsSheet() const = 0;

  // `pictureCommand`: "gra"/"grb" after the no-redraw flag is set or cleared.
  virtual void pictureCommand(std::string_view argument) = 0;
  // What "bg " shows: a solid colour ("S" and its digits) or a background picture (with
  // `recordAfterLoad` the page history records it once it has loaded).
  virtual void solidBackground(std::string_view name, int transition) = 0;
  virtual void backgroundPicture(std::string_view name, int transition, bool recordAfterLoad) = 0;
  // The page history records background `name` at the current script line.
  virtual void recordBackground(std::string_view name) = 0;
  // "clrb": the sprites named by the argument's last letter leave (L the left, R the right, else
  // all) and the scene is shown again through the transition its number gives.
  virtual void removeSprites(std::string_view argument) = 0;
  // After a sprite line has been shown: it becomes the line in force and what the page history
  // records, at script line `lineStart`.
  virtual void recordSpriteLine(std::string_view line, uint32_t lineStart) = 0;
  // The overlay picture in force ("OFF" when none).
  virtual void setOverlayName(std::string_view name) = 0;
  // The sprite command on a sprite line; returns the transition number it asks for.
  virtual int spriteCommand(std::string_view line) = 0;
  // `composeScene`: background, overlay and sprites into the `SceneLayer` (no post filter).
  virtual void composeScene() = 0;
  // The S011 post filter on the `SceneLayer`.
  virtual void applyPostFilter() = 0;
  // `buildScreen`: the `ScreenLayer` from the scene, the message window and its text.
  virtual void buildScreen() = 0;
  // Step 4 of `buildScreen`: the shown message window (and its text) onto the `ScreenLayer`.
  virtual void pasteTextWindow() = 0;

  // The state saved games keep and the page history reads.
  virtual const std::string& backgroundName() const = 0;
  virtual const std::string& spriteLine() const = 0;
  virtual const std::string& overlayName() const = 0;
  virtual bool noRedraw() const = 0;
  virtual void setNoRedraw(bool on) = 0;
  virtual bool backgroundChanged() const = 0;
  virtual int spriteCount() const = 0;
  virtual const SpritePosition& position(int i) const = 0;
  virtual int replacementIndex() const = 0;
  // Sprite commands counted outside skip mode (kept for the system data).
  virtual uint32_t spriteCounter() const = 0;
  // What the picture commands recorded for the page history: the background name, the sprite
  // line and count, and the script line position of the command.
  virtual const std::string& recordedBackground() const = 0;
  virtual const std::string& recordedSprites() const = 0;
  virtual int recordedSpriteCount() const = 0;
  virtual uint32_t recordedLinePosition() const = 0;

  // For saved games: the names a load puts back before it rebuilds the scene (the saved sprite
  // line is then run again through `spriteCommand`).
  virtual void restoreSavedNames(std::string_view background, std::string_view spriteLine,
                                 std::string_view overlay) = 0;

 protected:
  ~SceneControl() = default;
};

}  // namespace zorvel
