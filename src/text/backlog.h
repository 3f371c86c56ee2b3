// The backlog of the last 200 lines and the page history of the last 20 pages.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace zorvel {

class Engine;
struct SlotFile;

class Backlog {
 public:
  explicit Backlog(Engine& engine) : engine_(engine) {}

  void appendToLine(std::string_view bytes);
  void commitLine();
  void storePage();
  // the next store replaces the entry just stored
  void replaceLastStoredPage();
  void addPageVoice(std::string_view name);

  // Added for the script engine and input routing (do nothing until this subsystem lands).
  void open();
  void close();
  void onMouseDown(int x, int y, MouseButton button);
  void onMouseMove(int x, int y);
  void onMouseUp();
  void onWheel(int delta);
  void openPageReview();
  // +1 older, -1 newer
  void stepPageReview(int direction);
  void closePageReview();
  void hideMessageWindow();
  void restoreMessageWindow();
  void showPanicScreen();
  void hidePanicScreen();
  bool panicShown() const;

  // Added for saved games (do nothing until this subsystem lands): the backlog lines with their
  // count and write position, and the page history, into a slot file and back from one.
  void saveToSlot(SlotFile& slot) const;
  void restoreFromSlot(const SlotFile& slot);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
