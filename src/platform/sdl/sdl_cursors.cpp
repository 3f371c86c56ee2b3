/*
 * Builds SDL cursors from frames of pixels, keeps them by number and shows the frame that the
 * clock calls for. Adding validates everything first, choosing a cursor restarts it at its first
 * step, and animating moves it on. Number 0 stands for the system arrow and is never a key in the
 * map, because adding refuses it.
 */
#include "platform/sdl/sdl_cursors.h"

#include <SDL.h>

#include "base/log.h"

namespace zorvel {
namespace {

void freeAll(std::vector<SDL_Cursor*>& frames) {
  for (SDL_Cursor* c : frames) SDL_FreeCursor(c);
  frames.clear();
}

// A step's length in milliseconds: jiffies are sixtieths of a second; a rate of 0 still moves.
uint32_t stepMs(const CursorAnimation::Step& s) {
  // The division rounds down: 6 jiffies are 100 ms and 1 is 16 ms. The result is never 0, so each
  // pass in animate uses up some time.
  return uint32_t(std::max(1, s.jiffies)) * 1000 / 60;
}

}  // namespace

SdlCursors::~SdlCursors() {
  if (number_ != 0 && arrow_) SDL_SetCursor(arrow_);
  for (auto& [number, entry] : cursors_) freeAll(entry.frames);
  if (arrow_) SDL_FreeCursor(arrow_);
}

bool SdlCursors::add(int number, const CursorAnimation& cursor) {
  if (number <= 0 || cursor.frames.empty() || cursor.steps.empty()) return false;
  Entry entry;
  for (const CursorFrame& f : cursor.frames) {
    // The surface borrows the frame's pixels without copying them, so freeing it leaves them
    // alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(f.rgba.data()), f.width, f.height,
                                           32, 4 * f.width, SDL_PIXELFORMAT_RGBA32);
    SDL_Cursor* c = surface ? SDL_CreateColorCursor(surface, f.hotX, f.hotY) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (!c) {
      logWarn("cursor ", number, ": SDL made no colour cursor (", SDL_GetError(),
              "): the default arrow stands in");
      freeAll(entry.frames);
      return false;
    }
    entry.frames.push_back(c);
  }
  // Checked here because shown() indexes the frames by step without a test.
  for (const CursorAnimation::Step& s : cursor.steps)
    if (s.frame < 0 || size_t(s.frame) >= entry.frames.size()) {
      freeAll(entry.frames);
      return false;
    }
  entry.steps = cursor.steps;
  auto it = cursors_.find(number);
  if (it != cursors_.end()) {
    // Switches to the arrow before the old frames are freed; the replacement appears at the next
    // use().
    if (number_ == number) use(0, 0);
    freeAll(it->second.frames);
    cursors_.erase(it);
  }
  cursors_.emplace(number, std::move(entry));
  return true;
}

SDL_Cursor* SdlCursors::shown() const {
  auto it = cursors_.find(number_);
  if (it == cursors_.end()) return nullptr;
  return it->second.frames[size_t(it->second.steps[step_].frame)];
}

void SdlCursors::show() {
  if (SDL_Cursor* c = shown()) {
    SDL_SetCursor(c);
    return;
  }
  if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (arrow_) SDL_SetCursor(arrow_);
}

void SdlCursors::use(int number, uint32_t now) {
  if (!cursors_.count(number)) number = 0;
  // Repeating the number in force does not restart its animation.
  if (number == number_) return;
  number_ = number;
  step_ = 0;
  stepStart_ = now;
  show();
}

bool SdlCursors::animating() const {
  auto it = cursors_.find(number_);
  return it != cursors_.end() && it->second.steps.size() >= 2;
}

void SdlCursors::animate(uint32_t now) {
  auto it = cursors_.find(number_);
  if (it == cursors_.end() || it->second.steps.size() < 2) return;
  const std::vector<CursorAnimation::Step>& steps = it->second.steps;
  const size_t before = step_;
  // A long pause (a modal dialog, a slow frame) skips whole steps instead of racing through them.
  for (int guard = 0; now - stepStart_ >= stepMs(steps[step_]) && guard < 4096; ++guard) {
    stepStart_ += stepMs(steps[step_]);
    step_ = (step_ + 1) % steps.size();
  }
  if (step_ != before) show();
}

}  // namespace zorvel
