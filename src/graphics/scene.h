// Scene composition: background, overlay and sprites, the sprite cache, and the picture commands
// that rebuild and show the scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "graphics/scene_control.h"
#include "graphics/scene_records.h"

namespace zorvel {

// Forward declarations are enough, as the header only holds references to these types, and changes
// to them do not rebuild its users.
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

// What the scene is composed from and what it hands the composed picture to.
struct SceneParts {
  // The scene owns none of these; each object must outlive it.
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

// The scene as its owner builds it; see SceneControl for what each call does.
class Scene final : public SceneControl {
 public:
  explicit Scene(const SceneParts& parts) : p_(parts) {}

  void redrawScene(int transition) override;
  const Bitmap* partsSheet() const override;
  void pictureCommand(std::string_view argument) override;
  void solidBackground(std::string_view name, int transition) override;
  void backgroundPicture(std::string_view name, int transition, bool recordAfterLoad) override;
  void recordBackground(std::string_view name) override;
  void removeSprites(std::string_view argument) override;
  void recordSpriteLine(std::string_view line, uint32_t lineStart) override;
  void setOverlayName(std::string_view name) override { overlayName_ = std::string(name); }
  int spriteCommand(std::string_view line) override;
  void composeScene() override;
  void applyPostFilter() override;
  void buildScreen() override;
  void pasteTextWindow() override;

  // These getters return references into the scene, so a caller that needs the old value past the
  // next command must copy it.
  const std::string& backgroundName() const override { return backgroundName_; }
  const std::string& spriteLine() const override { return spriteLine_; }
  const std::string& overlayName() const override { return overlayName_; }
  bool noRedraw() const override { return noRedraw_; }
  void setNoRedraw(bool on) override { noRedraw_ = on; }
  bool backgroundChanged() const override { return backgroundChanged_; }
  int spriteCount() const override { return count_; }
  // at() throws std::out_of_range unless i is 0 to 4.
  const SpritePosition& position(int i) const override { return positions_.at(size_t(i)); }
  int replacementIndex() const override { return replacementIndex_; }
  uint32_t spriteCounter() const override { return spriteCounter_; }
  const std::string& recordedBackground() const override { return recordedBackground_; }
  const std::string& recordedSprites() const override { return recordedSprites_; }
  int recordedSpriteCount() const override { return recordedSpriteCount_; }
  uint32_t recordedLinePosition() const override { return recordedLine_; }
  void restoreSavedNames(std::string_view background, std::string_view spriteLine,
                         std::string_view overlay) override;

 private:
  // Replaces the picture, mask and name of one cache entry; positions still pointing at it must be
  // matched again.
  void loadSpriteEntry(int entry, const std::string& name);
  void clearSprites();
  void drawOverlay();
  void setGalleryFlag(std::string_view name);

  SceneParts p_;
  // The name last asked for, set even when the picture was skipped or failed to load.
  std::string backgroundName_;
  // Keeps the letter case it was given, while spriteCommand stores upper-cased names in
  // positions_.
  std::string spriteLine_;
  std::string overlayName_ = "OFF";
  // While set, picture commands update names and layers but do not redraw, and a new background
  // leaves the sprites in place.
  bool noRedraw_ = false;
  // Set by each background command and cleared only by a two-stage redraw in mode 1.
  bool backgroundChanged_ = false;
  // Chooses the layout, empty positions included: ",B" counts as 2. Sprites are drawn for 1 to 4
  // only.
  int count_ = 0;
  // Only the first count_ positions are in force; later ones may hold old names or a transition
  // number.
  std::array<SpritePosition, kPositions> positions_;
  // The cache entry the next miss overwrites; it advances by one per load and wraps round,
  // whichever entries are in use.
  int replacementIndex_ = 0;
  uint32_t spriteCounter_ = 0;
  // Set apart from backgroundName_, which also changes for solid colours and failed loads.
  std::string recordedBackground_;
  std::string recordedSprites_;
  int recordedSpriteCount_ = 0;
  uint32_t recordedLine_ = 0;
};

}  // namespace zorvel
