/*
 * Keeps pictures in numbered slots and blends them over a layer on request. load sizes a slot's
 * composite, compose fills it with the background and the object, and the caller copies it to the
 * picture area, the screen layer or the back buffer. A stamp that is not written into the screen
 * layer leaves that layer as it was, and erase depends on this to bring the old pixels back. The
 * back buffer calls do nothing until makeBackBuffer has run.
 */
#include "graphics/objects.h"

#include <string>

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "platform/platform.h"

namespace zorvel {

Objects::Slot* Objects::usableSlot(int n, std::string_view what) {
  if (n < 0 || n >= kSlots) {
    logWarn("obj_", what, ": slot ", n, " is not one of 0..", kSlots - 1, ": ignored");
    return nullptr;
  }
  return &slots_[size_t(n)];
}

void Objects::load(int n, std::string_view name) {
  Slot* s = usableSlot(n, "load");
  if (!s) return;
  // Set before the picture is looked up, so the slot counts as loaded even when the name is not
  // found.
  s->loaded = true;
  if (!loadPicture(p_.archives, name, s->picture))
    logWarn("obj_load: no picture ", sjisToUtf8(name), ": slot ", n, " keeps what it had");
  s->composite.resize(s->picture.width(), s->picture.height() / 2);
}

void Objects::release(int n) {
  Slot* s = usableSlot(n, "del");
  if (!s || !s->loaded) return;
  *s = Slot{};
}

void Objects::compose(Slot& s, const Bitmap& under, int x, int y) {
  const int w = s.composite.width(), h = s.composite.height();
  s.composite.copyFrom(under, {x, y, w, h}, 0, 0);
  // Whole 8-byte groups only: the bytes past the last one keep what was under the object.
  const size_t groups = size_t(3 * w) / kGroupBytes;
  // A width of 50 makes 150 bytes: 18 groups cover 144 of them, and the last 6, two pixels, stay
  // as copied from `under`.
  const size_t rowBytes = size_t(3 * w);
  for (int r = 0; r < h; ++r) {
    std::span<uint8_t> row(s.composite.row(r), rowBytes);
    p_.layers.pixels.blendMasked(row, ByteView(s.picture.row(r), rowBytes), groups,
                                 ByteView(s.picture.row(h + r), rowBytes), row);
  }
}

void Objects::waitAfter(int ms) {
  if (ms != 0) p_.effects.waitFrame(ms);
}

void Objects::stamp(int n, int x, int y, int ms, bool intoScreen) {
  // The clock starts before any drawing, so the time spent composing is part of the wait and not
  // added to it.
  p_.effects.startFrameClock();
  Slot* s = usableSlot(n, intoScreen ? "fix" : "set");
  if (!s) return;
  if (s->loaded) {
    Layers& l = p_.layers;
    // The background is the screen layer, not the picture area, so an earlier stamp that went only
    // to the picture area is covered where the two overlap.
    compose(*s, l.screen, x, y);
    const Rect area{0, 0, s->composite.width(), s->composite.height()};
    l.paintBox.copyFrom(s->composite, area, x, y);
    if (intoScreen) l.screen.copyFrom(s->composite, area, x, y);
    flushPaintBox(p_.platform, l, {x, y, area.w, area.h});
  }
  // A valid slot with nothing loaded still waits, which keeps the script's timing the same.
  waitAfter(ms);
}

void Objects::erase(int n, int x, int y, int ms) {
  p_.effects.startFrameClock();
  Slot* s = usableSlot(n, "era");
  if (!s) return;
  if (s->loaded) {
    // What the object covered is the `ScreenLayer` under it: show exactly that again.
    showLayer(p_.platform, p_.layers, p_.layers.screen,
              {x, y, s->composite.width(), s->composite.height()});
  }
  waitAfter(ms);
}

void Objects::makeBackBuffer() {
  // A second call keeps the existing buffer together with the stamps in it.
  if (back_) return;
  back_.emplace(kScreenWidth, kScreenHeight);
  p_.effects.startFrameClock();
}

void Objects::releaseBackBuffer() { back_.reset(); }

void Objects::resetBackBuffer() {
  if (!back_) return;
  p_.effects.startFrameClock();
  back_->copyFrom(p_.layers.screen, kScreenRect, 0, 0);
}

void Objects::stampIntoBackBuffer(int n, int x, int y) {
  Slot* s = usableSlot(n, "b_set");
  if (!s || !back_ || !s->loaded) return;
  // Here the buffer itself is the background, so overlapping stamps build up on one another.
  compose(*s, *back_, x, y);
  back_->copyFrom(s->composite, {0, 0, s->composite.width(), s->composite.height()}, x, y);
}

void Objects::showBackBuffer() {
  if (back_) showLayer(p_.platform, p_.layers, *back_);
}

}  // namespace zorvel
