// The picture viewer's screen: the pages of a viewer block of "view" (a gallery of unlocked
// pictures with its completion percentage, scene replays, the music pages), the pointer's
// highlights and their fades, the pictures shown full-screen with their pans, and the scene
// replay that leaves the viewer and comes back to the same page.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "formats/view_definition.h"
#include "graphics/viewer.h"
#include "script/script_store.h"

namespace zorvel {

class Animations;

class ArchiveSet;
class Audio;
class Effects;
class Platform;
class ScriptEngine;
class ScriptHost;
class TextDisplay;
class VariableBanks;
class WindowGraphics;
struct GameDefinition;
struct HostState;
struct Layers;
struct WaitStatus;

struct PictureViewerParts {
  Platform& platform;
  const ArchiveSet& archives;
  ScriptStore& scripts;
  const GameDefinition& definition;
  VariableBanks& vars;
  WaitStatus& wait;
  HostState& host;
  Layers& layers;
  ScriptEngine& script;
  Effects& effects;
  TextDisplay& text;
  WindowGraphics& windowGraphics;
  Audio& audio;
  const Viewer& lists;  // the gallery list
  ScriptHost& engine;
  Animations& animations;  // a replay's background animation ends with it
};

// What a headless run reports of the viewer.
struct ViewerReport {
  bool open = false;
  std::string name;
  int page = 0;
  bool viewing = false;
};

class PictureViewer final : public ViewerScreen {
 public:
  static constexpr int kItems = 51;  // item numbers 0 to 50
  // Element codes of the hit test.
  static constexpr int kNext = 51, kPrev = 52, kExit = 53, kFirstPageButton = 60,
                       kFirstViewerButton = 80;

  explicit PictureViewer(const PictureViewerParts& parts) : p_(parts) {}

  void openViewer(std::string_view name) override;
  void viewerIdle() override;
  void viewerButtonDown(MouseButton button) override;
  void viewerPointerMove(int x, int y) override;
  void endGalleryReplay() override;

  ViewerReport report() const;
  // The element under (x, y) on the page shown: 0 nothing, 1–49 an item, 51 NEXT, 52 PREV,
  // 53 EXIT, 60–77 page buttons, 80–89 viewer buttons.
  int viewerHitTest(int x, int y) const;
  int itemState(int page, int item) const { return pages_[size_t(page)].state[size_t(item)]; }
  int shownCount() const { return shown_; }
  int totalCount() const { return total_; }

 private:
  struct Page {
    std::string pair;  // "normal,pointed"
    std::array<std::string, kItems> text;
    std::array<std::string, kItems> caption;
    std::array<int, kItems> state{};
  };
  struct ReturnPoint {
    std::string name;
    uint32_t readPos = 0;
    CallStack calls;
  };

  bool readViewer(const ViewBlock& block);
  void readPage(int p, const std::vector<ViewLine>& lines, int& flagCounter);
  void drawViewerPage();
  void drawPercentDigit(int x, int y, int digit);
  void fadeElement(int level, const ViewRect& r);
  void showGalleryPicture();
  void showPart(int sx, int sy);
  void startReplay(int item);
  void leave(bool musicPlayerForm);
  void releaseViewerPictures();
  void startMusic(int track);
  void setSaveLoadItems(bool enabled);
  ViewRect itemRect(int item) const;
  ViewRect elementRect(int code) const;
  void copyToScreenAndShow(const Bitmap& from, const ViewRect& r);

  PictureViewerParts p_;

  std::string name_;
  bool open_ = false;
  int type_ = 0;
  int pageCount_ = 0;
  int music_ = 0;
  int thumbW_ = 0, thumbH_ = 0;
  int perX_ = 0, perY_ = 0;
  int digitW_ = 0, digitH_ = 0;
  ViewRect next_, prev_, exit_, caption_;
  bool noPartialPlate_ = true;
  std::array<ViewButton, kViewPageButtons> pageButtons_{};
  std::array<ViewButton, kViewViewerButtons> viewerButtons_{};
  std::array<std::pair<int, int>, kViewItemPositions> positions_{};
  std::array<Page, kViewMaxPages> pages_{};
  int shown_ = 0, total_ = 0;
  Bitmap plate_, plate2_, perNum_;
  int page_ = 0;
  int pointed_ = 0;
  bool viewing_ = false;
  bool busy_ = false;
  int variant_ = 0;
  int panState_ = 0;
  int currentTrack_ = 0, lastTrack_ = 0;
  std::array<int, 90> hover_{};
  uint32_t idlePasses_ = 0;
  std::optional<ReturnPoint> returnPoint_;
};

}  // namespace zorvel
