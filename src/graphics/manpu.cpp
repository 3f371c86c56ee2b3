// "manpu ": a small symbol over the scene at S032, S033 that may blink from the timer until the
// next `buildScreen` takes it away.
#include "base/log.h"
#include "base/sjis.h"
#include "graphics/layers.h"
#include "graphics/picture_motion.h"
#include "platform/platform.h"
#include "state/engine_state.h"
#include "state/system_variables.h"
#include "state/variables.h"

namespace zorvel {

// An omitted mode, x or y keeps the value of an earlier call: the mode lives in manpu_, the
// position in S032 and S033.
void PictureMotion::showManpu(std::string_view name, std::optional<int> mode, std::optional<int> x,
                              std::optional<int> y) {
  Manpu& m = manpu_;
  VariableBanks& v = p_.vars;
  Layers& l = p_.layers;
  if (!loadPicture(p_.archives, name, m.picture))
    logWarn("manpu: no picture ", sjisToUtf8(name), ": the last symbol is shown");
  // The picture holds two halves side by side, so a 120 × 50 bitmap makes a 60 × 50 symbol.
  const int w = m.picture.width() / 2, h = m.picture.height();
  if (mode) m.mode = *mode;
  if (x) v.setS(Sys::SymbolX, *x);
  if (y) v.setS(Sys::SymbolY, *y);
  const int sx = v.s(Sys::SymbolX), sy = v.s(Sys::SymbolY);
  m.active = true;
  m.under.resize(w, h);
  // The saved pixels come from the scene, not from the picture area, so a symbol that is already
  // showing does not end up in them.
  m.under.copyFrom(l.scene, {sx, sy, w, h}, 0, 0);
  m.withSymbol = m.under;
  m.underCopy = m.under;
  l.pixels.drawHalfSplit(m.withSymbol, 0, m.picture, 0);
  l.paintBox.copyFrom(m.withSymbol, {0, 0, w, h}, sx, sy);
  if (m.mode == 1) l.screen.copyFrom(m.withSymbol, {0, 0, w, h}, sx, sy);
  flushPaintBox(p_.platform, l, {sx, sy, w, h});
}

void PictureMotion::tickManpu() {
  Manpu& m = manpu_;
  if (!m.active) return;
  const Bitmap* shown = nullptr;
  if (m.mode == 1) {
    shown = &m.underCopy;
  } else if (m.mode == 2 && (p_.host.timerTicks & 3) == 0) {
    // Mode 2 changes only on every fourth tick: at 4 the symbol is shown, at 8 the bare scene, at
    // 12 the symbol again, a full blink in 8 ticks.
    shown = (p_.host.timerTicks & 4) != 0 ? &m.withSymbol : &m.underCopy;
  }
  if (!shown) return;
  const int sx = p_.vars.s(Sys::SymbolX), sy = p_.vars.s(Sys::SymbolY);
  const Rect area{sx, sy, shown->width(), shown->height()};
  p_.layers.paintBox.copyFrom(*shown, {0, 0, area.w, area.h}, sx, sy);
  flushPaintBox(p_.platform, p_.layers, area);
}

void PictureMotion::removeManpu() {
  Manpu& m = manpu_;
  if (!m.active) return;
  m.active = false;
  // The position is read again here, so S032 and S033 must still hold the place where the symbol
  // was drawn for the saved pixels to land over it.
  const int sx = p_.vars.s(Sys::SymbolX), sy = p_.vars.s(Sys::SymbolY);
  const Rect area{sx, sy, m.under.width(), m.under.height()};
  p_.layers.paintBox.copyFrom(m.under, {0, 0, area.w, area.h}, sx, sy);
  flushPaintBox(p_.platform, p_.layers, area);
}

}  // namespace zorvel
