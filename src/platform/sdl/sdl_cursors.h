// The game's animated mouse cursors as SDL colour cursors: one SDL cursor per frame, the frame in
// force changed at the step rates as time passes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/platform.h"

struct SDL_Cursor;

namespace zorvel {

class SdlCursors {
 public:
  SdlCursors() = default;
  ~SdlCursors();
  SdlCursors(const SdlCursors&) = delete;
  SdlCursors& operator=(const SdlCursors&) = delete;

  // Makes cursor `number` from its frames; false (the number stays unknown) when SDL refuses one.
  bool add(int number, const CursorAnimation& cursor);
  // Puts cursor `number` in force at time `now` (0 or an unknown number: the system arrow).
  void use(int number, uint32_t now);
  // Moves the cursor in force on to the step that is due at `now`.
  void animate(uint32_t now);

  int inForce() const { return number_; }
  // The cursor in force changes its picture over time.
  bool animating() const;
  // The SDL cursor of the step shown now (nullptr for the system arrow).
  SDL_Cursor* shown() const;

 private:
  struct Entry {
    std::vector<SDL_Cursor*> frames;
    std::vector<CursorAnimation::Step> steps;
  };
  void show();

  std::map<int, Entry> cursors_;
  int number_ = 0;
  size_t step_ = 0;
  uint32_t stepStart_ = 0;
  SDL_Cursor* arrow_ = nullptr;
};

}  // namespace zorvel
