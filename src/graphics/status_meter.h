// The status meter (a gauge of eleven levels in the top-right corner of the scene, whose level a
// game variable chosen by V800 holds) and the twelve animated mouse cursors of the game folder
// that click maps switch between.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/bitmap.h"

namespace zorvel {

class ArchiveSet;
class Effects;
class Platform;
class VariableBanks;
struct Layers;

struct StatusMeterParts {
  Platform& platform;
  Layers& layers;
  VariableBanks& vars;
  const ArchiveSet& archives;
  Effects& effects;
};

class StatusMeter {
 public:
  static constexpr int kLevels = 11;
  static constexpr int kFrameWidth = 240, kFrameHeight = 95;  // colour and mask side by side
  static constexpr int kX = 670, kY = 10;
  // Cursor file k (1..12) is screen cursor kFirstCursor − 1 + k.
  static constexpr int kCursorFiles = 12;
  static constexpr int kFirstCursor = 30;

  explicit StatusMeter(const StatusMeterParts& parts) : p_(parts) {}

  // Start-up: the cursors "icon/MSCUR01.ani" … from the game folder (a missing or damaged one
  // stays the default arrow) and the meter frames cut from "sys_meter".
  // The folder is taken as a string (a path converts to one) so that this header stays light.
  void loadMeterAndCursors(const std::string& gameDir);

  // The mouse cursor of that number (30..41 the loaded set; anything else the default arrow).
  void setCursor(int number);
  // The cursor number in force (0 the default arrow).
  int cursorInForce() const { return cursor_; }
  bool cursorLoaded(int number) const;

  // `drawMeter`: mode 0 into the `ScreenLayer`, mode 1 also onto the picture area.
  void drawMeter(int mode = 0);
  // "chgprm": the meter blinks five times between the level drawn last and the level now held.
  void changeLevel();
  int levelDrawn() const { return levelDrawn_; }

 private:
  // The level held in V(800 + V800), 0 when outside 0..10 or when that is no game variable.
  int heldLevel() const;
  void setHeldLevel(int level);

  StatusMeterParts p_;
  std::array<Bitmap, kLevels> frames_;
  Bitmap work_{kFrameWidth / 2, kFrameHeight};
  int levelDrawn_ = 0;
  std::array<bool, kCursorFiles> cursorLoaded_{};
  int cursor_ = 0;
};

}  // namespace zorvel
