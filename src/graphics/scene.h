// Scene composition: background, overlay and sprites, the sprite cache, and the picture commands
// that rebuild and show the scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "graphics/scene_records.h"

namespace zorvel {

class Animations;
class ArchiveSet;
class Effects;
class StatusMeter;
class VariableBanks;
class WindowContents;
class WindowGraphics;
struct GameDefinition;
struct HostState;
struct Layers;
struct WaitStatus;

// The sprite positions S080–S099 at their defaults (the "INIT" reset of the sprite movement).
void writeDefaultSpritePositions(VariableBanks& vars);

// One of the five sprite positions.
struct SpritePosition {
  std::string name;  // upper case; empty when the position shows nothing
  int entry = 0;     // the sprite cache entry that holds it
};

// What the scene is composed from and what it hands the composed picture to.
struct SceneParts {
  Layers& layers;
  VariableBanks& vars;
  const WaitStatus& wait;
  HostState& host;
  const GameDefinition& definition;
  const ArchiveSet& archives;
  WindowGraphics& windowGraphics;
  Effects& effects;
  Animations& animations;
  StatusMeter& meter;
  WindowContents& contents;
  SceneRecords& records;
};

class Scene {
 public:
  static constexpr int kPositions = 5;

  explicit Scene(const SceneParts& parts) : p_(parts) {}

  // recomposes the scene and shows it through transition `transition`
  void redrawScene(int transition);
  // the parts sheet loaded by "partsload ", or nothing
  const Bitmap* partsSheet() const;

  // `pictureCommand`: "gra"/"grb" after the no-redraw flag is set or cleared.
  void pictureCommand(std::string_view argument);
  // What "bg " shows: a solid colour ("S" and its digits) or a background picture (with
  // `recordAfterLoad` the page history records it once it has loaded).
  void solidBackground(std::string_view name, int transition);
  void backgroundPicture(std::string_view name, int transition, bool recordAfterLoad);
  // The page history records background `name` at the current script line.
  void recordBackground(std::string_view name);
  // "clrb": the sprites named by the argument's last letter leave (L the left, R the right, else
  // all) and the scene is shown again through the transition its number gives.
  void removeSprites(std::string_view argument);
  // After a sprite line has been shown: it becomes the line in force and what the page history
  // records, at script line `lineStart`.
  void recordSpriteLine(std::string_view line, uint32_t lineStart);
  // The overlay picture in force ("OFF" when none).
  void setOverlayName(std::string_view name) { overlayName_ = std::string(name); }
  // The sprite command on a sprite line; returns the transition number it asks for.
  int spriteCommand(std::string_view line);
  // `composeScene`: background, overlay and sprites into the `SceneLayer` (no post filter).
  void composeScene();
  // The S011 post filter on the `SceneLayer`.
  void applyPostFilter();
  // `buildScreen`: the `ScreenLayer` from the scene, the message window and its text.
  void buildScreen();
  // Step 4 of `buildScreen`: the shown message window (and its text) onto the `ScreenLayer`.
  void pasteTextWindow();

  // The state saved games keep and the page history reads.
  const std::string& backgroundName() const { return backgroundName_; }
  const std::string& spriteLine() const { return spriteLine_; }
  const std::string& overlayName() const { return overlayName_; }
  bool noRedraw() const { return noRedraw_; }
  void setNoRedraw(bool on) { noRedraw_ = on; }
  bool backgroundChanged() const { return backgroundChanged_; }
  int spriteCount() const { return count_; }
  const SpritePosition& position(int i) const { return positions_.at(size_t(i)); }
  int replacementIndex() const { return replacementIndex_; }
  // Sprite commands counted outside skip mode (kept for the system data).
  uint32_t spriteCounter() const { return spriteCounter_; }
  // What the picture commands recorded for the page history: the background name, the sprite
  // line and count, and the script line position of the command.
  const std::string& recordedBackground() const { return recordedBackground_; }
  const std::string& recordedSprites() const { return recordedSprites_; }
  int recordedSpriteCount() const { return recordedSpriteCount_; }
  uint32_t recordedLinePosition() const { return recordedLine_; }

  // Added for saved games: the names a load puts back before it rebuilds the scene (the saved
  // sprite line is then run again through `spriteCommand`).
  void restoreSavedNames(std::string_view background, std::string_view spriteLine,
                         std::string_view overlay);

 private:
  void loadSpriteEntry(int entry, const std::string& name);
  void clearSprites();
  void drawOverlay();
  void setGalleryFlag(std::string_view name);

  SceneParts p_;
  std::string backgroundName_;
  std::string spriteLine_;
  std::string overlayName_ = "OFF";
  bool noRedraw_ = false;
  bool backgroundChanged_ = false;
  int count_ = 0;
  std::array<SpritePosition, kPositions> positions_;
  int replacementIndex_ = 0;
  uint32_t spriteCounter_ = 0;
  std::string recordedBackground_;
  std::string recordedSprites_;
  int recordedSpriteCount_ = 0;
  uint32_t recordedLine_ = 0;
};

}  // namespace zorvel
