// "sprmv ": sprites glide in a straight line from where the layout puts them to their targets,
// one step every 30 ms; a click lets every sprite arrive at once.
#include <algorithm>
#include <array>
#include <string>

#include "base/log.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/picture_motion.h"
#include "graphics/scene_control.h"
#include "graphics/window_graphics.h"
#include "state/system_variables.h"
#include "state/variables.h"

namespace zorvel {
namespace {

// Where layout n (1..4) begins in the sprite position lists (as the scene reads them).
constexpr std::array<int, PictureMotion::kMaxGlides + 1> kLayoutBase{0, 0, 1, 3, 6};
constexpr int kGlideFrameMs = 30;

}  // namespace

void PictureMotion::moveSprites(std::span<const SpriteGlide> glides) {
  const int count = int(glides.size());
  if (count == 0) return;
  if (count > kMaxGlides) {
    logWarn("sprmv: ", count, " sprites, but a layout holds at most ", kMaxGlides, ": ignored");
    return;
  }
  VariableBanks& v = p_.vars;
  Layers& l = p_.layers;
  p_.windowGraphics.closeWindow();
  std::string line;
  for (const SpriteGlide& g : glides) line += (line.empty() ? "" : ",") + g.name;
  p_.scene.spriteCommand(line);

  const int base = kLayoutBase[size_t(count)];
  struct Track {
    int x0, y0;
  };
  std::array<Track, kMaxGlides> start{};
  for (int g = 0; g < count; ++g)
    start[size_t(g)] = {v.s(spriteX(base + g)), v.s(spriteTop(base + g))};

  Effects::RunningScope running(p_.effects);
  p_.effects.clearSkipRequest();
  p_.effects.startFrameClock();
  int t = 0;
  for (;;) {
    bool moving = false;
    for (int g = 0; g < count; ++g) {
      const SpriteGlide& glide = glides[size_t(g)];
      if (glide.steps == 0) continue;
      const Track& s = start[size_t(g)];
      int x = glide.x, y = glide.y;
      if (t < glide.steps) {
        // In 64 bits: targets and starts come from scripts and may lie anywhere in the int range.
        x = int(s.x0 + (int64_t(glide.x) - s.x0) * t / glide.steps);
        y = int(s.y0 + (int64_t(glide.y) - s.y0) * t / glide.steps);
        moving = true;
      }
      v.setS(spriteX(base + g), x);
      v.setS(spriteTop(base + g), y);
    }
    if (p_.effects.skipRequest() != 0) {
      if (moving) {
        // Every step left is taken without drawing; going there at once ends the same way
        // without counting through a script's huge step counts.
        for (const SpriteGlide& g : glides) t = std::max(t, g.steps);
        continue;
      }
      v.setS(Sys::CutShort, 1);
    }
    p_.scene.composeScene();
    showLayer(p_.platform, l, l.scene);
    if (!moving) break;
    t += p_.effects.waitFrame(kGlideFrameMs);
  }
  l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
}

}  // namespace zorvel
