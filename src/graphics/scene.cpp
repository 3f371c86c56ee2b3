/*
 * Turns the script's picture commands into names and positions, and those into pixels. The
 * commands update names, sprite count and cached pictures; redrawScene then composes background,
 * overlay and sprites into the scene layer, filters it, builds the screen layer with the text
 * window and runs the transition. spriteCommand has to come before composeScene, because it sets
 * the count and the cache entries that the drawing reads. Sprite and overlay positions live in the
 * shared variables and are read anew at each composition.
 */
#include "graphics/scene.h"

#include <cstdint>

#include "base/log.h"
#include "base/sjis.h"
#include "formats/definition_lines.h"
#include "formats/game_definition.h"
#include "graphics/animations.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/picture_filters.h"
#include "graphics/scene_arguments.h"
#include "graphics/status_meter.h"
#include "graphics/window_contents.h"
#include "graphics/window_graphics.h"
#include "state/engine_state.h"
#include "state/variables.h"

namespace zorvel {
namespace {

// Layout n (1..4) uses the entries b(n) onwards of S080–S089 (x) and S090–S099 (top y).
constexpr std::array<int, 5> kLayoutBase{0, 0, 1, 3, 6};
// Grouped by layout: 400 for one sprite, 250 and 550 for two, 200 to 600 for three, 100 to 700 for
// four.
constexpr std::array<int, kSpritePositionCount> kDefaultX{400, 250, 550, 200, 400,
                                                          600, 100, 300, 500, 700};

// Drawing orders by layout, for S024 = 0 and for S024 ≠ 0.
struct DrawOrder {
  // Back to front: {0, 2, 1} draws the middle sprite last and so on top. Entries from `size` on
  // are unused.
  std::array<int, 4> positions;
  int size;
};
constexpr DrawOrder kOrderRightOnTop[5] = {
    {{}, 0}, {{0}, 1}, {{0, 1}, 2}, {{0, 2, 1}, 3}, {{0, 1, 3, 2}, 4}};
constexpr DrawOrder kOrderLeftOnTop[5] = {
    {{}, 0}, {{0}, 1}, {{1, 0}, 2}, {{0, 2, 1}, 3}, {{3, 2, 0, 1}, 4}};

std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The warning is only for names that no archive holds; a picture that exists but fails to load
// just gives false.
bool loadOrWarn(const ArchiveSet& archives, std::string_view name, Bitmap& target) {
  if (loadPicture(archives, name, target)) return true;
  if (!pictureExists(archives, name)) logWarn("picture ", name, " is in no archive");
  return false;
}

}  // namespace

void writeDefaultSpritePositions(VariableBanks& vars) {
  for (int i = 0; i < kSpritePositionCount; ++i) {
    vars.setS(spriteX(i), kDefaultX[size_t(i)]);
    vars.setS(spriteTop(i), 0);
  }
}

// ---- The picture commands ----

void Scene::clearSprites() {
  // A count of 0 is enough to stop composeScene drawing sprites. The names of positions 0 and 1 go
  // too, because the L and R forms build their sprite line from them.
  count_ = 0;
  positions_[0].name.clear();
  positions_[1].name.clear();
  spriteLine_.clear();
}

void Scene::setGalleryFlag(std::string_view name) {
  const int k = p_.records.galleryIndex(sjisUpper(name));
  // -1 means the name is not on the gallery list.
  if (k >= 0 && k < 2000) p_.vars.galleryFlags.set(k);
}

void Scene::recordBackground(std::string_view name) {
  recordedBackground_ = std::string(name);
  recordedLine_ = p_.records.currentLineStart();
}

void Scene::solidBackground(std::string_view name, int transition) {
  Layers& l = p_.layers;
  backgroundChanged_ = true;
  backgroundName_ = std::string(name);
  ensureScreenSize(l.background);
  // Drops the leading letter: "Sf80" leaves "f80", which gives red 240, green 128, blue 0. An
  // empty name starts at 0, since substr(1) on it would throw.
  l.background.fill(colourFromDigits(name.substr(name.empty() ? 0 : 1)));
  if (!noRedraw_) {
    clearSprites();
    redrawScene(transition);
  }
}

void Scene::backgroundPicture(std::string_view name, int transition, bool recordAfterLoad) {
  // Name and gallery flag are set before the early returns, so they hold even when nothing is
  // drawn. A failed load leaves sprites and screen as they were.
  backgroundChanged_ = true;
  setGalleryFlag(name);
  backgroundName_ = std::string(name);
  // Skip mode 2 replays a scene without drawing anything.
  if (p_.wait.skipMode == SkipMode::WithoutDrawing) return;
  if (!loadOrWarn(p_.archives, name, p_.layers.background)) return;
  if (recordAfterLoad) recordBackground(name);
  if (!noRedraw_) {
    clearSprites();
    redrawScene(transition);
  }
}

void Scene::pictureCommand(std::string_view argument) {
  const PictureArgument a = parsePictureArgument(argument);
  if (a.name.empty()) return;
  switch (a.name[0]) {
    case 'A':
    case 'a':
      backgroundPicture(a.name, a.transition, true);
      break;
    case 'B':
    case 'b': {
      if (a.side == 'L') {
        positions_[0].name = a.name;
        // With no right sprite this gives "NAME,"; the trailing comma makes spriteCommand count
        // two positions, so the sprite stands left, not centred.
        spriteLine_ = positions_[0].name + "," + positions_[1].name;
      } else if (a.side == 'R') {
        // A count of 1 means position 0 holds a centred sprite. Without this it would turn into
        // the left one of a pair.
        if (count_ == 1) positions_[0].name.clear();
        positions_[1].name = a.name;
        spriteLine_ = positions_[0].name + "," + positions_[1].name;
      } else {
        count_ = 1;
        for (int i = 0; i < 4; ++i) positions_[size_t(i)].name.clear();
        spriteLine_ = a.name;
      }
      if (p_.wait.skipMode == SkipMode::WithoutDrawing) break;
      recordedSprites_ = spriteLine_;
      recordedSpriteCount_ = count_;
      const std::string line = spriteLine_;
      // The transition it returns is ignored here; the one parsed from the command's own argument
      // applies.
      spriteCommand(line);
      if (!noRedraw_) redrawScene(a.transition);
      break;
    }
    case 'S':
    case 's':
      solidBackground(a.name, a.transition);
      break;
    default:
      break;
  }
}

int Scene::spriteCommand(std::string_view lineArgument) {
  const std::string line = sjisUpper(untilNul(lineArgument));
  if (p_.wait.skipMode == SkipMode::Off && p_.vars.s(Sys::AutoLevel) != 1) ++spriteCounter_;
  p_.windowGraphics.invalidateWindowBackground();
  for (int j = 0; j < kPositions; ++j) {
    const std::string_view field = commaField(line, j);
    // "-" keeps the position's present name, so a line can change one sprite and leave its
    // neighbour.
    if (field != "-") positions_[size_t(j)].name = std::string(field);
  }
  int highest = -1;
  for (int j = kPositions - 1; j >= 0; --j) {
    if (!positions_[size_t(j)].name.empty()) {
      highest = j;
      break;
    }
  }
  if (line.empty()) {
    count_ = 0;
    return 0;
  }
  int result = 6;
  const std::string* last = highest >= 0 ? &positions_[size_t(highest)].name : nullptr;
  // Only the first character is tested. "A,B,3" gives transition 3 and count 2; the "3" stays in
  // positions_[2], beyond the count.
  if (last && (*last)[0] >= '0' && (*last)[0] <= '9') {
    // A trailing number is the transition, not a sprite.
    result = leadingNumber(*last).value_or(0);
    count_ = highest;
  } else {
    count_ = highest + 1;
  }
  if (line.back() == ',') ++count_;
  // Five names and a trailing comma would make 6. The fifth position leaves room for a transition
  // number after four sprites; composeScene has no layout for five.
  if (count_ > kPositions) count_ = kPositions;
  // For example ",6": the number leaves a count of 1 with nothing in position 0.
  if (count_ == 1 && positions_[0].name.empty()) {
    count_ = 0;
    return result;
  }

  // Fill the cache: each miss loads into the entry at the replacement index and the scan starts
  // again, until a whole pass finds every name. Five entries hold five names, so this ends within
  // a few loads; the bound only guards against a mistake here.
  auto& cache = p_.layers.spriteCache;
  for (int loads = 0; loads < 4 * kSpriteCacheSize;) {
    bool missed = false;
    for (int p = 0; p < count_; ++p) {
      SpritePosition& pos = positions_[size_t(p)];
      if (pos.name.empty()) continue;
      int hit = 0;
      while (hit < kSpriteCacheSize && cache[size_t(hit)].name != pos.name) ++hit;
      if (hit < kSpriteCacheSize) {
        pos.entry = hit;
        continue;
      }
      // The load may evict a picture that an earlier position was just matched to, hence the new
      // scan. With A to E cached and index 0, "A,F" loads F over A, then A over B, and the third
      // pass finds both.
      loadSpriteEntry(replacementIndex_, pos.name);
      pos.entry = replacementIndex_;
      replacementIndex_ = (replacementIndex_ + 1) % kSpriteCacheSize;
      ++loads;
      missed = true;
      break;
    }
    if (!missed) break;
  }
  return result;
}

void Scene::loadSpriteEntry(int index, const std::string& name) {
  Layers& l = p_.layers;
  SpriteCacheEntry& entry = l.spriteCache[size_t(index)];
  // Named before loading, so the cache scan finds the entry even if the load fails; otherwise it
  // would miss and load again on each pass.
  entry.name = name;
  if (p_.definition.spriteLayout == 1) {
    // One half-split picture: colour on the left, mask on the right.
    if (!loadOrWarn(p_.archives, name, l.spriteScratch)) return;
    const int w = l.spriteScratch.width() / 2, h = l.spriteScratch.height();
    entry.image.resize(w, h);
    entry.mask.resize(w, h);
    entry.image.copyFrom(l.spriteScratch, {0, 0, w, h}, 0, 0);
    entry.mask.copyFrom(l.spriteScratch, {w, 0, w, h}, 0, 0);
    return;
  }
  loadOrWarn(p_.archives, name, entry.image);
  std::string maskName = name;
  // The mask has the same name with M as its first letter: "BA01" is masked by "MA01".
  if (!maskName.empty()) maskName[0] = 'M';
  loadOrWarn(p_.archives, maskName, entry.mask);
}

// The count stays as it is, so when one of a pair leaves, the other keeps its side instead of
// moving to the centre. The scene is redrawn even while noRedraw_ is set.
void Scene::removeSprites(std::string_view argument) {
  const std::string_view text = untilNul(argument);
  const char last = text.empty() ? '\0' : text.back();
  if (last == 'L' || last == 'l') {
    positions_[0].name.clear();
    spriteLine_ = positions_[0].name + "," + positions_[1].name;
  } else if (last == 'R' || last == 'r') {
    positions_[1].name.clear();
    spriteLine_ = positions_[0].name + "," + positions_[1].name;
  } else {
    clearSprites();
  }
  redrawScene(leadingNumber(text).value_or(0));
}

void Scene::recordSpriteLine(std::string_view line, uint32_t lineStart) {
  // count_ is taken as it stands, so spriteCommand must already have run on this line.
  spriteLine_ = std::string(line);
  recordedSprites_ = spriteLine_;
  recordedSpriteCount_ = count_;
  recordedLine_ = lineStart;
}

// ---- Composition ----

void Scene::drawOverlay() {
  Layers& l = p_.layers;
  const int x = p_.vars.s(Sys::OverlayX), y = p_.vars.s(Sys::OverlayY),
            level = p_.vars.s(Sys::OverlayLevel);
  // At level 0 the overlay is a half-split picture handled by drawHalfSplit; any other level
  // blends it as a plain one.
  if (level == 0) {
    l.pixels.drawHalfSplit(l.scene, x, l.overlay, y);
    return;
  }
  // A plain picture blended at level/256, clipped to the scene (in 64 bits: S021 and S022 may be
  // any numbers).
  const int64_t skip = x < 0 ? -int64_t(x) : 0;
  if (skip >= l.overlay.width() || x >= l.scene.width()) return;
  // With x = -30 and an overlay 200 wide, 30 columns are skipped and 170 are drawn from the
  // scene's left edge.
  const int width = int(l.overlay.width() - skip);
  const int left = x < 0 ? 0 : x;
  const size_t groups = size_t(width) * 3 / kGroupBytes;
  for (int r = 0; r < l.overlay.height(); ++r) {
    const int64_t sy = int64_t(y) + r;
    if (sy < 0 || sy >= l.scene.height()) continue;
    std::span<uint8_t> sceneRow(l.scene.row(int(sy)) + 3 * left,
                                size_t(l.scene.stride() - 3 * left));
    const ByteView overlayRow(l.overlay.row(r) + 3 * skip, size_t(3 * width));
    l.pixels.blendRowsAt(sceneRow, overlayRow, groups, level, sceneRow, l.weights);
  }
}

void Scene::composeScene() {
  Layers& l = p_.layers;
  const VariableBanks& v = p_.vars;
  ensureScreenSize(l.scene);
  // A background of another size may not cover the whole screen; without the fill, the last
  // composition would show through there.
  if (l.background.width() != kScreenWidth || l.background.height() != kScreenHeight)
    l.scene.fill(0);
  l.scene.copyFrom(l.background, kScreenRect, 0, 0);
  const bool overlayShown = v.s(Sys::OverlayShown) != 0;
  // Placement 0 puts the overlay behind the sprites, 1 in front of them; with other values it is
  // not drawn.
  if (overlayShown && v.s(Sys::OverlayPlacement) == 0) drawOverlay();
  if (count_ >= 1 && count_ <= 4) {
    const DrawOrder& order =
        (v.s(Sys::SpriteOrder) == 0 ? kOrderRightOnTop : kOrderLeftOnTop)[count_];
    // In the layout of three, position 1 reads entry 3 + 1 = 4, whose default x is 400.
    // PictureMotion::moveSprites animates by writing these entries and composing again.
    const int base = kLayoutBase[size_t(count_)];
    for (int i = 0; i < order.size; ++i) {
      const int p = order.positions[size_t(i)];
      const SpritePosition& pos = positions_[size_t(p)];
      if (pos.name.empty()) continue;
      const SpriteCacheEntry& entry = l.spriteCache[size_t(pos.entry)];
      // Centred on its x in 64 bits; a centre near the int limits puts the sprite off the scene.
      const int64_t centred = int64_t(v.s(spriteX(base + p))) - entry.image.width() / 2;
      const int x = int(centred < INT32_MIN   ? INT32_MIN
                        : centred > INT32_MAX ? INT32_MAX
                                              : centred);
      const int y = v.s(spriteTop(base + p));
      l.pixels.drawMaskedSprite(l.scene, entry.image, y, x, entry.mask);
    }
  }
  if (overlayShown && v.s(Sys::OverlayPlacement) == 1) drawOverlay();
  p_.windowGraphics.invalidateWindowBackground();
}

void Scene::applyPostFilter() {
  // Qualified because the member of the same name would hide the free function. It works on the
  // scene layer, so composeScene must come first.
  zorvel::applyPostFilter(p_.layers.scene, p_.vars.s(Sys::PostFilter),
                          p_.vars.s(Sys::FilterBrightness));
}

void Scene::pasteTextWindow() {
  WindowGraphics& w = p_.windowGraphics;
  if (!w.windowShown()) return;
  Layers& l = p_.layers;
  if (p_.vars.s(Sys::FullScreenText) != 0) {
    l.screen.copyFrom(l.novelBackdrop, kScreenRect, 0, 0);
  } else {
    const Bitmap& bg = w.windowBackground();
    l.screen.copyFrom(bg, {0, 0, bg.width(), bg.height()}, p_.definition.windowX,
                      p_.definition.windowY);
    if (p_.animations.backgroundRunning()) p_.animations.pasteWindowIntoFrames();
  }
  // Buttons and text go on after the window background, which would otherwise cover them.
  p_.contents.drawQuickButtons(0);
  p_.contents.redrawMessageText();
}

void Scene::buildScreen() {
  Layers& l = p_.layers;
  WindowGraphics& w = p_.windowGraphics;
  p_.animations.removeManpu();
  if (p_.vars.s(Sys::FullScreenText) != 0) {
    l.screen.copyFrom(w.windowShown() ? l.novelBackdrop : l.scene, kScreenRect, 0, 0);
    w.invalidateWindowBackground();
  } else if (p_.animations.backgroundRunning()) {
    // The whole-screen copy is left out while a background animation runs; pasteTextWindow later
    // puts the window back into its frames.
    p_.animations.restoreWindowAreasOfFrames();
  } else {
    l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
  }
  // Must precede pasteTextWindow, which copies the window background onto the screen.
  w.recomputeWindowBackground();
  pasteTextWindow();
  if (p_.host.screenMode == ScreenMode::Game && p_.vars.s(Sys::StatusMeter) != 0 &&
      p_.vars.s(Sys::FullScreenText) == 0)
    p_.meter.drawMeter();
}

void Scene::redrawScene(int transition) {
  Layers& l = p_.layers;
  VariableBanks& v = p_.vars;
  ScopedFlag busy(p_.host.busy);
  ensureScreenSize(l.previous);
  // Keeps the picture now shown before buildScreen overwrites the screen layer.
  l.previous.copyFrom(l.screen, kScreenRect, 0, 0);
  composeScene();
  applyPostFilter();
  // The full-screen text layout may first show the bare scene, then the text over it.
  const int twoStage = v.s(Sys::TwoStageRedraw);
  // Mode 1 does this only after a background change and then clears the flag; mode 2 does it at
  // every redraw. The second stage then starts from the bare scene.
  if (v.s(Sys::FullScreenText) != 0 && ((twoStage == 1 && backgroundChanged_) || twoStage == 2)) {
    l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
    p_.effects.runTransition(transition);
    l.previous.copyFrom(l.screen, kScreenRect, 0, 0);
    if (twoStage == 1) backgroundChanged_ = false;
    transition = 6;
  }
  buildScreen();
  p_.effects.runTransition(transition);
}

const Bitmap* Scene::partsSheet() const {
  const Bitmap& sheet = p_.layers.partsSheet;
  return sheet.empty() ? nullptr : &sheet;
}

// Added for saved games (the load validates the names before it gets here).
void Scene::restoreSavedNames(std::string_view background, std::string_view spriteLine,
                              std::string_view overlay) {
  // Only the names change. Sprite positions, count and cache entries stay stale until
  // spriteCommand runs on the saved line.
  backgroundName_ = std::string(background);
  spriteLine_ = std::string(spriteLine);
  overlayName_ = std::string(overlay);
}

}  // namespace zorvel
