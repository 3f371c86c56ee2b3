// The four views of what was said and shown: the backlog list over the darkened scene, the page
// review that shows recorded pages as they were, the scene with the message window hidden, and
// the panic picture that covers everything.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "platform/input.h"

namespace zorvel {

class ArchiveSet;
class Backlog;
class Platform;
class SceneControl;
class TextDisplay;
class VariableBanks;
class WindowGraphics;
struct GameDefinition;
struct HostState;
struct Layers;
struct PageRecord;
struct Settings;
struct WaitStatus;

// What the views ask of the parts above text: sounds, the quick buttons and the menus.
class BacklogLinks {
 public:
  virtual void playVoice(std::string_view name) = 0;
  virtual void playSystemSound(std::string_view name) = 0;
  virtual void stopVoice() = 0;
  virtual void pauseSound() = 0;
  virtual void resumeSound() = 0;
  virtual void refreshQuickButtons() = 0;
  // While a view is open the tool strip and the menu commands are out of reach.
  virtual void suspendMenus(bool suspended) = 0;

 protected:
  ~BacklogLinks() = default;
};

struct BacklogViewParts {
  Platform& platform;
  const Settings& settings;  // the text font's face
  const GameDefinition& definition;
  const ArchiveSet& archives;
  VariableBanks& vars;  // S028, the layout S150, the text colour S037
  const WaitStatus& wait;
  HostState& host;
  Layers& layers;
  SceneControl& scene;
  WindowGraphics& windowGraphics;
  TextDisplay& text;
  const Backlog& backlog;
  const std::filesystem::path& gameDir;  // panic.bmp
  BacklogLinks& links;
};

class BacklogViews {
 public:
  static constexpr int kVisibleRows = 29;
  static constexpr int kMaxReviewDepth = 20;

  explicit BacklogViews(const BacklogViewParts& parts);

  // The backlog list.
  void openBacklog();
  void closeBacklog();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  void onMouseUp();
  void onWheel(int delta);
  bool backlogOpen() const;
  // The line index shown in the top row.
  int backlogTop() const;
  int scrollPosition() const { return scroll_; }

  // The page review: 0 when closed, else how many pages back the page shown lies.
  void openPageReview();
  void stepPageReview(int direction);  // +1 older, −1 newer
  void closePageReview();
  int reviewDepth() const { return depth_; }

  void hideMessageWindow();
  void restoreMessageWindow();
  bool windowHidden() const { return hidden_.has_value(); }

  void showPanicScreen();
  void hidePanicScreen();
  bool panicShown() const { return panic_.has_value(); }

 private:
  enum class Control { None, Up, Down, Bar };

  void drawBacklog();
  void setScroll(int p);
  int scrollLimit() const;
  // Bar columns [column, column + 32) of rows [top, top + h), blended with the bar's mask at (x, y)
  // on the screen layer and shown.
  void showBarPart(int column, int top, int h, int x, int y);
  void drawHoveredMarker();
  void showRecordedPage(const PageRecord& page);
  bool anyViewOpen() const;

  BacklogViewParts p_;
  // Backlog list.
  Bitmap background_, savedScreen_;
  Bitmap bar_, cursor_, marker_, markerLit_;
  int scroll_ = 0;
  int hoverRow_ = -1;
  Control hoverArrow_ = Control::None;
  Control pressed_ = Control::None;
  std::array<std::string, kVisibleRows> rowVoices_;
  // Page review.
  int depth_ = 0;
  int savedLayout_ = 0;
  Bitmap savedBackground_;
  std::string savedSprites_;
  // Hidden window and panic picture: the screen as it was.
  std::optional<Bitmap> hidden_;
  std::optional<Bitmap> panic_;
};

}  // namespace zorvel
