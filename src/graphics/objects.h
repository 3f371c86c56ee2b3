// Objects: small top-bottom pictures a script loads into 32 numbered slots and stamps anywhere on
// the picture area without touching the scene, straight onto the picture area, also into the
// `ScreenLayer`, or into an off-screen back buffer that shows several stamps at once.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/bitmap.h"

namespace zorvel {

class ArchiveSet;
class Effects;
class Platform;
struct Layers;

struct ObjectsParts {
  Platform& platform;
  Layers& layers;
  const ArchiveSet& archives;
  Effects& effects;
};

class Objects {
 public:
  static constexpr int kSlots = 32;

  explicit Objects(const ObjectsParts& parts) : p_(parts) {}

  // "load ": the picture `name` into slot n (a name no archive holds keeps what the slot had).
  void load(int n, std::string_view name);
  // "del ": slot n released.
  void release(int n);
  // "set " (and with `intoScreen` "fix"): the object blended over the `ScreenLayer` at (x, y) and
  // shown there; then, when ms is not 0, a wait of ms from the start of the command.
  void stamp(int n, int x, int y, int ms, bool intoScreen);
  // "era ": the `ScreenLayer` under the object's area shown again; then the wait as for `stamp`.
  void erase(int n, int x, int y, int ms);
  // The back buffer: "b_make", "b_end", "b_reset", "b_set ", "b_show".
  void makeBackBuffer();
  void releaseBackBuffer();
  void resetBackBuffer();
  void stampIntoBackBuffer(int n, int x, int y);
  void showBackBuffer();

  bool loaded(int n) const { return slot(n) && slot(n)->loaded; }
  bool backBufferExists() const { return back_.has_value(); }
  const Bitmap* backBuffer() const { return back_ ? &*back_ : nullptr; }

 private:
  struct Slot {
    bool loaded = false;
    Bitmap picture;    // top half colour, bottom half mask
    Bitmap composite;  // the picture's width by half its height
  };
  // Slot n, or nothing (logged) when n is not a slot number.
  Slot* usableSlot(int n, std::string_view what);
  const Slot* slot(int n) const { return n >= 0 && n < kSlots ? &slots_[size_t(n)] : nullptr; }
  // The slot's composite: `under` at (x, y) with the object blended over it.
  void compose(Slot& s, const Bitmap& under, int x, int y);
  void waitAfter(int ms);

  ObjectsParts p_;
  std::array<Slot, kSlots> slots_;
  std::optional<Bitmap> back_;
};

}  // namespace zorvel
