// The picture viewer as the rest of the engine sees it: the gallery list (the pictures whose
// display unlocks a gallery picture) and the scene table (the scene scripts whose loading sets an
// E flag), both read once at start-up from the definition script "view", and the way to the
// viewer's screen, which lives above the script engine (screens/) and is reached through
// `ViewerScreen`.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "platform/input.h"

namespace zorvel {

// What the viewer's screen does when the main loop, the input routing and the script ask.
class ViewerScreen {
 public:
  virtual void openViewer(std::string_view name) = 0;
  virtual void viewerIdle() = 0;
  virtual void viewerButtonDown(MouseButton button) = 0;
  virtual void viewerPointerMove(int x, int y) = 0;
  virtual void endGalleryReplay() = 0;

 protected:
  ~ViewerScreen() = default;
};

class Viewer {
 public:
  // The scene table holds at most this many entries.
  static constexpr int kMaxScenes = 810;

  explicit Viewer(ViewerScreen& screen) : screen_(screen) {}

  // Start-up, with the restored "view" script: block `block`'s item lines. The gallery list takes
  // every picture name of a gallery item; for "VIEW_1" the number of names taken becomes the
  // VIEW_1 count.
  void readGalleryList(ByteView viewScript, std::string_view block);
  // Start-up: block `block`'s scene lines (E flag, scene, caption), those with a scene.
  void readSceneTable(ByteView viewScript, std::string_view block);

  // the position of an upper-cased picture name on the gallery list, or -1
  int galleryIndex(std::string_view upperName) const;
  // the number of names on the gallery list
  int galleryCount() const { return int(gallery_.size()); }
  int view1Count() const { return view1Count_; }
  // The E flag of the first scene-table entry equal to `name` (letter case ignored), or -1.
  int sceneFlag(std::string_view name) const;

  // The "viewer" command: opens the viewer of that block (nothing when it cannot open).
  void open(std::string_view name) { screen_.openViewer(name); }
  // one idle pass in screen mode 6
  void step() { screen_.viewerIdle(); }
  void onMouseDown(int, int, MouseButton button) { screen_.viewerButtonDown(button); }
  void onMouseMove(int x, int y) { screen_.viewerPointerMove(x, y); }
  // a scene replay started from the viewer ends
  void endReplay() { screen_.endGalleryReplay(); }

 private:
  ViewerScreen& screen_;
  std::vector<std::string> gallery_;
  std::vector<std::pair<std::string, int>> scenes_;
  int view1Count_ = 0;
};

}  // namespace zorvel
