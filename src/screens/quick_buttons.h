// The quick-button bar in the message window and the auto gauge beside it: six one-click actions
// on the bar, six more on the function keys, and the auto speed shown and set by its segments.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/bitmap.h"

namespace zorvel {

class Animations;
class ArchiveSet;
class Audio;
class Backlog;
class Notices;
class Platform;
class Saves;
class ScriptEngine;
class TextDisplay;
class VariableBanks;
class WindowGraphics;
struct GameDefinition;
struct HostState;
struct Layers;
struct Settings;
struct WaitStatus;

// What the bar asks of the parts above it.
class QuickButtonLinks {
 public:
  // The settings dialog, shown and then applied.
  virtual void openSettingsDialog() = 0;

 protected:
  ~QuickButtonLinks() = default;
};

struct QuickButtonsParts {
  Platform& platform;
  Layers& layers;
  VariableBanks& vars;  // the look states S060–S071, the auto levels S026 and S027
  WaitStatus& wait;
  const HostState& host;
  const GameDefinition& definition;
  const Settings& settings;
  const ArchiveSet& archives;
  WindowGraphics& windowGraphics;
  TextDisplay& text;
  Animations& animations;
  ScriptEngine& script;
  Audio& audio;
  Saves& saves;
  Notices& notices;
  Backlog& backlog;
  QuickButtonLinks& links;
};

class QuickButtons {
 public:
  // Actions as the engine numbers them; the first six are on the bar.
  enum Action : int {
    None = 0,
    Skip = 1,
    Auto = 2,
    HideWindow = 3,
    QuickSave = 4,
    QuickLoad = 5,
    BacklogView = 6,
    PageReview = 7,
    SettingsDialog = 8,
    Slower = 9,
    Faster = 10,
    SaveList = 11,
    LoadList = 12,
  };
  static constexpr int kBarWidth = 40, kBarHeight = 145;
  static constexpr int kGaugeX = 770, kGaugeY = 400;

  explicit QuickButtons(const QuickButtonsParts& parts) : p_(parts) {}

  // The bar and the gauge drawn again for the state in force, kept in the window background.
  void refresh() { drawQuickButtons(1); }
  // Hover over the bar (picture coordinates).
  void point(int x, int y);
  // Performs the pending action; false when none is pending.
  bool runAction();
  // F1 … F12 (1 … 12).
  void functionKey(int number);
  // The bar and the gauge: 0 onto the screen layer and the picture area, 1 also into the window
  // background and its cached copy, 2 only into those two.
  void drawQuickButtons(int target);
  // Reads the bar's pictures once (at start-up, so that a missing one is told before play).
  void loadPictures();

  int pendingAction() const { return pending_; }
  // Where the bar's buttons stand while the window shows them (picture coordinates, top first),
  // and the rest of the message window, where a click turns the page.
  std::vector<Rect> barAreas() const;
  std::optional<Rect> pageArea() const;

 private:
  void perform(int action);
  // Button `action` in its pressed look for 50 ms, then back to normal.
  void flashPressed(int action, bool keep = false);
  bool windowVisible() const;

  QuickButtonsParts p_;
  int pending_ = None;
  bool picturesLoaded_ = false;
  Bitmap buttons_, gaugeFrame_, segment_;
  Bitmap bar_{kBarWidth, kBarHeight};
  Bitmap gauge_;
};

}  // namespace zorvel
