/*
 * Builds the scene on the fixture's shared state and fills its picture archive from bitmaps made
 * in a test. Pictures take the whole way through a real file: they are packed, written as one
 * archive, and the index is read back from disk before the archive set gets it. A step that fails
 * throws, so a test ends at the cause.
 */
#include "graphics/standalone_graphics.h"

#include <stdexcept>

#include "base/files.h"
#include "formats/archive_writer.h"
#include "formats/packed_picture_encoder.h"
#include "graphics/scene.h"

namespace zorvel::test {

// Members initialise in declaration order: windowGraphics comes after sceneOwner_ and scene, so
// the Scene constructor must not use it yet.
StandaloneGraphics::StandaloneGraphics()
    : sceneOwner_(std::make_unique<Scene>(SceneParts{layers, vars, wait, host, definition, archives,
                                                     windowGraphics, effects, animations, meter,
                                                     links, links})),
      scene(*sceneOwner_) {
  platform.attach(handlers);
}

StandaloneGraphics::~StandaloneGraphics() = default;

void StandaloneGraphics::addPictures(const std::vector<std::pair<std::string, Bitmap>>& pictures) {
  std::vector<ArchiveFileEntry> entries;
  for (const auto& [name, bitmap] : pictures) {
    std::optional<Bytes> packed = encodePackedPicture(bitmap, PackOptions{});
    if (!packed) throw std::runtime_error("picture " + name + " cannot be packed");
    entries.push_back({name, std::move(*packed)});
  }
  const ArchiveLayout layout = archiveLayout(ArchiveId::Gra);
  const ArchiveWriteResult written = writeArchive(layout, entries, 32);
  if (!written.bytes) throw std::runtime_error(written.error);
  const fs::path file = dir / archiveFileName(ArchiveId::Gra);
  if (!writeFileAtomic(file, *written.bytes)) throw std::runtime_error("cannot write the archive");
  std::optional<ArchiveIndexParse> index = readArchiveIndex(file, layout);
  if (!index) throw std::runtime_error("cannot read the archive back");
  archives.set(ArchiveId::Gra, std::move(index->index));
}

// Each channel wraps modulo 256: x = 30 with seed 3 gives 210 + 93 = 303, stored as 47.
Bitmap patternPicture(int w, int h, int seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y,
                 makeColour(uint8_t(x * 7 + seed * 31), uint8_t(y * 5 + seed * 17),
                            uint8_t((x ^ y) * 3 + seed * 59)));
  return b;
}

}  // namespace zorvel::test
