// The scene's interface to the parts above graphics, apart from scene.h so that what implements
// it does not rebuild whenever the scene changes.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorvel {

// What the scene's records read from the parts above graphics: the script being run and the
// gallery list.
class SceneRecords {
 public:
  virtual ~SceneRecords() = default;
  // The start of the script line being run: where the page history places a picture.
  virtual uint32_t currentLineStart() const = 0;
  // The position of an upper-cased picture name on the gallery list, or -1.
  virtual int galleryIndex(std::string_view upperName) const = 0;
};

}  // namespace zorvel
