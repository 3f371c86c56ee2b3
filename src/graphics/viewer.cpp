/*
 * Builds two lists from the view script and answers lookups in them by name. Each reader appends
 * the lines whose key starts with a digit, so reading several blocks extends the lists, and their
 * order matters: the gallery position is the index handed out, and the first scene entry of a name
 * wins. Lookups find only what was read before them.
 */
#include "graphics/viewer.h"

#include <algorithm>

#include "base/sjis.h"
#include "formats/definition_lines.h"
#include "formats/game_definition.h"
#include "formats/view_definition.h"

namespace zorvel {

void Viewer::readGalleryList(ByteView viewScript, std::string_view block) {
  const ViewReadResult read = readViewBlock(viewScript, block, ViewReadMode::kPagesOnly);
  if (!read.block) return;
  // Counting from here leaves out names that earlier blocks added.
  const size_t before = gallery_.size();
  for (const auto& page : read.block->pages)
    for (const ViewLine& line : page)
      if (!line.key.empty() && line.key[0] >= '0' && line.key[0] <= '9')
        for (std::string_view name : viewItemNames(line.value)) gallery_.emplace_back(name);
  if (sjisUpper(block) == "VIEW_1") view1Count_ = int(gallery_.size() - before);
}

void Viewer::readSceneTable(ByteView viewScript, std::string_view block) {
  const ViewReadResult read = readViewBlock(viewScript, block, ViewReadMode::kPagesOnly);
  if (!read.block) return;
  for (const auto& page : read.block->pages) {
    for (const ViewLine& line : page) {
      if (line.key.empty() || line.key[0] < '0' || line.key[0] > '9') continue;
      const std::string_view scene = commaField(line.value, 1);
      // Entries past kMaxScenes are dropped, so earlier blocks have priority.
      if (scene.empty() || int(scenes_.size()) >= kMaxScenes) continue;
      // A flag number that does not convert names no flag; the entry still blocks later ones.
      const auto flag = parseDecimalInt(commaField(line.value, 0));
      scenes_.emplace_back(std::string(scene), flag ? *flag : -1);
    }
  }
}

int Viewer::galleryIndex(std::string_view upperName) const {
  auto it = std::find(gallery_.begin(), gallery_.end(), upperName);
  return it == gallery_.end() ? -1 : int(it - gallery_.begin());
}

int Viewer::sceneFlag(std::string_view name) const {
  const std::string upper = sjisUpper(name);
  for (const auto& [scene, flag] : scenes_)
    if (scene == upper) return flag;
  // The same -1 also comes from a listed scene whose flag did not convert.
  return -1;
}

}  // namespace zorvel
