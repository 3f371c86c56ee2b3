// Recollection mode: the scenes reached in any playthrough, shown by category and page, previewed
// as a small slideshow, replayed one at a time or as a play list, and the screen again after each
// replay.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "formats/recollection_definition.h"
#include "formats/system_data.h"
#include "platform/input.h"
#include "script/script_store.h"

namespace zorvel {

class ArchiveSet;
class Audio;
class Platform;
class SceneControl;
class ScriptEngine;
class ScriptHost;
class VariableBanks;
class WindowGraphics;
struct HostState;
struct Layers;
struct WaitStatus;

// The parts the screen works on: it draws over the picture area, reads the unlocked lines, edits
// the play lists saving writes to kaiso.dat, and starts and ends replays in the run buffer.
struct RecollectionParts {
  Platform& platform;
  const ArchiveSet& archives;
  Layers& layers;
  VariableBanks& vars;
  WaitStatus& wait;
  HostState& host;
  ScriptStore& scripts;
  ScriptEngine& script;
  SceneControl& scene;
  WindowGraphics& windowGraphics;
  Audio& audio;
  PlayListFile& playLists;
  ScriptHost& engine;
};

// One play list: entries 0–24 are used, 0 is an empty row and nothing follows an empty row.
using PlayList = std::array<int32_t, kPlayListEntries>;
inline constexpr int kPlayListRows = 25;

// The edits of a drop on the play-list panel.
namespace playList {
// Row r goes; the rows after it move up.
void removeRow(PlayList& list, int r);
// Into row t when it holds an entry (rows t… move down, row 24's entry is lost), else after the
// last filled row.
void insertAt(PlayList& list, int t, int32_t line);
// Entries after the first empty row are cleared.
void closeUp(PlayList& list);
}  // namespace playList

class Recollection {
 public:
  static constexpr int kCells = 150;

  explicit Recollection(const RecollectionParts& parts) : parts_(parts) {}

  // Start-up: the list from "sys_flashbak" (empty without it).
  void loadDefinition();
  void setDefinition(RecollectionDefinition definition) { def_ = std::move(definition); }
  const RecollectionDefinition& definition() const { return def_; }

  // `unlockRecollection`: every script load, before the script is loaded.
  void unlock(std::string_view scriptName);

  // "kaisou": the screen opens over the script, which goes on after the command once the
  // screen's exit button is pressed.
  void open();
  // Screen mode 8.
  void tick();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  void onMouseUp(int x, int y, MouseButton button);

  // The scene being replayed has ended ("vend", "exit", the end of its script) or is skipped
  // ("シーンスキップ"): the next one of the queue, or the screen again.
  void endReplay();
  // "回想モード終了": the screen again, whatever the queue still holds.
  void finishReplay();

  // What the state dump shows.
  bool isOpen() const;
  int category() const { return category_; }
  int page() const { return pages_[size_t(category_)]; }
  // The scene replayed now; empty outside a replay.
  std::string replayedScene() const;
  int currentPlayList() const { return currentList_; }
  int hoverCode() const { return hover_; }
  // Where a click does something now: the category tabs, the scenes of the page, the play list's
  // entries, the play-list buttons and the screen's own buttons (picture coordinates).
  std::vector<Rect> hitAreas() const;
  const std::array<int, kCells>& cells() const { return cells_; }
  PlayList& playListAt(int k) { return parts_.playLists.lists[size_t(k)]; }

 private:
  struct ReturnPoint {
    std::string script;
    uint32_t readPos = 0;
    CallStack calls;
  };
  struct Drag {
    bool active = false;
    bool fromPanel = false;
    int source = 0;  // the cell's list line, or the panel row
    int x = 0, y = 0;
    int grabX = 0, grabY = 0;
  };

  bool loadPictures();
  void releasePictures();
  void drawTabs();
  void drawPage();
  void drawPanel();
  void showAll();
  void restoreScreen();
  void drawCellText(Bitmap& target, int cell, std::string_view sjis, Colour colour, bool bold);
  void drawPanelEntry(Bitmap& target, int row, Colour colour);
  void lightRect(Bitmap& target, Rect r);
  int pageCount() const;
  int sceneOfHover() const;
  void pressButton(int button);
  void renamePlayList();
  void startDrag(bool fromPanel, int source, int x, int y, int labelX, int labelY,
                 std::string_view text);
  void moveDrag(int x, int y);
  void drop();
  void startPreview(int line);
  void stopPreview();
  void previewStep();
  void startReplay(int queuePosition);
  void showReplayMenu();
  void restoreReturnPoint();
  bool unlocked(int line) const;
  std::string_view lineText(int line) const;
  PlayList& currentList() { return playListAt(currentList_); }
  std::string playListName(int k);

  RecollectionParts parts_;
  RecollectionDefinition def_;

  Bitmap look_, lit_, strip_;  // "ss_kaiso", "ss_kaiso2", "ss_kaiso_p"
  Bitmap dragLabel_, panelBackground_, previewPicture_, previewShrunk_;
  bool picturesLoaded_ = false;

  int category_ = 0;
  std::array<int, kRecollectionCategories> pages_{};
  std::array<int, kCells> cells_{};
  int currentList_ = 0;
  int hover_ = 0;
  Drag drag_;
  int doubleClickTicks_ = 0;
  bool previewing_ = false;
  std::vector<std::string> previewLines_;
  size_t previewNext_ = 0;
  int previewTicks_ = 0;
  ReturnPoint returnPoint_;

  std::array<int32_t, kPlayListEntries> queue_{};
  int queuePos_ = 0;
};

}  // namespace zorvel
