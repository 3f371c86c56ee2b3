/*
 * Sets up the layer bitmaps, fills a bitmap from the picture archives by name, and carries pixels
 * to the visible picture area. Loading goes through finding, reading and decoding, and the target
 * is replaced only once all three have succeeded. Showing is a copy into paintBox followed by a
 * flush of the same rectangle, so code that writes to paintBox directly has to call flushPaintBox
 * itself before the change can be seen.
 */
#include "graphics/layers.h"

#include <algorithm>
#include <cstdint>

#include "base/log.h"
#include "formats/archive_set.h"
#include "formats/jpeg_picture.h"
#include "formats/packed_picture.h"
#include "platform/platform.h"

namespace zorvel {

Layers::Layers() { create(); }

void Layers::create() {
  for (Bitmap* layer : {&paintBox, &background, &scene, &screen, &previous, &effect, &novelBackdrop,
                        &spare, &spriteScratch})
    layer->resize(kScreenWidth, kScreenHeight);
  overlay.resize(0, 0);
  partsSheet.resize(0, 0);
  for (SpriteCacheEntry& entry : spriteCache) entry = SpriteCacheEntry{};
}

bool loadPicture(const ArchiveSet& archives, std::string_view name, Bitmap& target) {
  std::optional<ArchiveHit> hit = archives.findPicture(name);
  if (!hit) return false;
  std::optional<Bytes> bytes = archives.read(*hit);
  if (!bytes) {
    logWarn("picture ", name, ": its archive entry cannot be read");
    return false;
  }
  std::string error;
  // The archive that held the name decides the decoder; the bytes themselves are not examined to
  // choose one.
  std::optional<Bitmap> picture = hit->id == ArchiveId::Gjp ? decodeJpegPicture(*bytes, &error)
                                                            : decodePackedPicture(*bytes, &error);
  if (!picture) {
    // A picture that does not decode is treated like a missing one: the target keeps what it had.
    logWarn("picture ", name, " does not decode: ", error);
    return false;
  }
  target = std::move(*picture);
  return true;
}

bool pictureExists(const ArchiveSet& archives, std::string_view name) {
  return archives.findPicture(name).has_value();
}

void ensureScreenSize(Bitmap& layer) {
  if (layer.width() != kScreenWidth || layer.height() != kScreenHeight)
    layer.resize(kScreenWidth, kScreenHeight);
}

void flushPaintBox(Platform& platform, Layers& layers, Rect area) {
  // The area may come from script numbers: its far edges are found in 64 bits.
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  // An area with x = -50 and w = 200 gives x0 = 0 and x1 = 150, so 150 columns are presented.
  const int x1 = int(std::min<int64_t>(int64_t(area.x) + area.w, kScreenWidth)),
            y1 = int(std::min<int64_t>(int64_t(area.y) + area.h, kScreenHeight));
  // Counted before the test for an empty area, so a flush that lies wholly off the screen still
  // adds to the total.
  ++layers.flushes;
  if (x1 > x0 && y1 > y0) platform.present(layers.paintBox, {x0, y0, x1 - x0, y1 - y0});
}

void showLayer(Platform& platform, Layers& layers, const Bitmap& layer, Rect area) {
  layers.paintBox.copyFrom(layer, area, area.x, area.y);
  flushPaintBox(platform, layers, area);
}

void presentScreen(Platform& platform, Layers& layers) {
  showLayer(platform, layers, layers.screen);
}

void repaintPictureArea(Platform& platform, Layers& layers, ScreenMode mode) {
  showLayer(platform, layers, mode == ScreenMode::WindowHidden ? layers.scene : layers.screen);
}

}  // namespace zorvel
