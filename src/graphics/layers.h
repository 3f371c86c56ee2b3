// The off-screen layers every picture is built in before it reaches the visible picture area, the
// picture loader that finds a picture by name in the archives, and the copies to the picture area.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "graphics/pixel_ops.h"
#include "state/engine_state.h"

namespace zorvel {

class ArchiveSet;
class Platform;

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
inline constexpr Rect kScreenRect{0, 0, kScreenWidth, kScreenHeight};
inline constexpr int kSpriteCacheSize = 5;

// One cached sprite: its picture, its mask picture and the name it was loaded under.
struct SpriteCacheEntry {
  Bitmap image{200, 600};
  Bitmap mask{200, 600};
  std::string name = "0";
};

// Every layer of the engine, created at start-up and kept for the whole run.
struct Layers {
  Layers();
  // Start-up: every layer at its initial size and black, the sprite cache emptied.
  void create();

  Bitmap paintBox;       // what the picture area shows; `present` flushes it
  Bitmap background;     // `BackgroundLayer`
  Bitmap scene;          // `SceneLayer`: background, overlay and sprites after the post filter
  Bitmap screen;         // `ScreenLayer`: the scene with the message window and its text
  Bitmap previous;       // `PreviousScreen`: what was shown before the current change
  Bitmap effect;         // `EffectBuffer`: scratch of transitions and effects
  Bitmap novelBackdrop;  // `NovelBackdrop`: the darkened scene of the full-screen text layout
  Bitmap spare;          // a screen copy the selection tree keeps; graphics leave it alone
  Bitmap spriteScratch;  // `SpriteScratch`: load buffer of half-split sprite pictures
  Bitmap overlay;        // `OverlayLayer`: the picture of "ovr"
  Bitmap partsSheet;     // `PartsSheet`: the picture of "partsload", "direct" and "ptset"
  std::array<SpriteCacheEntry, kSpriteCacheSize> spriteCache;

  // The pixel routines (the vector path) and the current blend weights they share.
  PixelOps pixels{PixelMode::kVector};
  BlendWeights weights;

  // How many times the picture area has been flushed: the work a script step has made the
  // window do, which the step bounds where the clock does not move (instant transitions).
  uint64_t flushes = 0;
};

// Decodes the picture `name` (letter case ignored) into `target`, from "zr_gjp.zrv" (JPEG) first,
// then the packed pictures of "zr_gra3.zrv", "zr_gra2.zrv" and "zr_gra.zrv". The target becomes
// exactly the picture's size. False, with the target untouched, when no archive holds the name or
// when the entry does not decode (logged at warn).
bool loadPicture(const ArchiveSet& archives, std::string_view name, Bitmap& target);
// The same search without reading anything.
bool pictureExists(const ArchiveSet& archives, std::string_view name);

// Makes a layer 800 × 600 again when something (a loaded picture, a widened effect layer) left it
// at another size; the pixels are then black.
void ensureScreenSize(Bitmap& layer);

// The flush: shows the rectangle of the picture area at once.
void flushPaintBox(Platform& platform, Layers& layers, Rect area = kScreenRect);
// Copies a rectangle of `layer` to the same place of the picture area and flushes it.
void showLayer(Platform& platform, Layers& layers, const Bitmap& layer, Rect area = kScreenRect);
// `presentScreen`: the whole `ScreenLayer` to the picture area.
void presentScreen(Platform& platform, Layers& layers);
// The screen update rule of a repaint: the `ScreenLayer`, or the `SceneLayer` while the text
// window is hidden (screen mode 1).
void repaintPictureArea(Platform& platform, Layers& layers, ScreenMode mode);

}  // namespace zorvel
