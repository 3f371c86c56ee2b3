// "efxanim ": masked frames NAME_000, NAME_001, … blended over the `ScreenLayer` one after the
// other on the frame clock; the `ScreenLayer` comes back when the frames end.
#include <cstdio>
#include <string>

#include "base/log.h"
#include "base/sjis.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/picture_motion.h"

namespace zorvel {

void PictureMotion::playEffectAnimation(std::string_view name, int periodMs,
                                        std::span<const int> sequence) {
  Layers& l = p_.layers;
  ensureScreenSize(l.effect);
  // The frames are loaded into the previous screen, widened to hold the colour and the mask
  // halves side by side.
  l.previous.resize(2 * kScreenWidth, kScreenHeight);
  p_.effects.startFrameClock();
  const size_t half = size_t(3 * kScreenWidth);
  const size_t groups = half / kGroupBytes;
  for (size_t j = 0; j < size_t(kMaxEffectFrames);) {
    const int frame = sequence.empty() ? int(j) : (j < sequence.size() ? sequence[j] : -1);
    if (frame < 0) break;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%03d", frame);
    const std::string frameName = std::string(name) + suffix;
    if (!loadPicture(p_.archives, frameName, l.previous)) {
      logDebug("efxanim: no frame ", sjisToUtf8(frameName), ": the animation ends");
      break;
    }
    const Bitmap& f = l.previous;
    l.effect.copyFrom(l.screen, kScreenRect, 0, 0);
    const size_t stride = size_t(f.stride());
    for (int r = 0; r < std::min(f.height(), kScreenHeight); ++r) {
      std::span<uint8_t> out(l.effect.row(r), half);
      // A frame narrower than two screens blends only what both its halves hold.
      const ByteView colour(f.row(r), std::min(stride, half));
      const ByteView mask = stride > half ? ByteView(f.row(r) + half, stride - half) : ByteView();
      l.pixels.blendMasked(out, colour, groups, mask, out);
    }
    showLayer(p_.platform, l, l.effect);
    j += size_t(p_.effects.waitFrame(periodMs));
  }
  showLayer(p_.platform, l, l.screen);
  ensureScreenSize(l.previous);
}

}  // namespace zorvel
