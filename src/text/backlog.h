// The backlog of the last 200 lines and the page history of the last 20 pages.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace zorvel {

class Engine;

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

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
