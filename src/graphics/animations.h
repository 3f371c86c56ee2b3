// Animations: JPEG movies from the animation archives, the background animation, effect overlays, gliding sprites, the mood symbol and picture scrolling.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Animations {
 public:
  explicit Animations(Engine& engine) : engine_(engine) {}

  // "bg_anim" (dispatcher result)
  int commandBgAnim(std::string_view argument);
  // "anim" (dispatcher result)
  int commandAnim(std::string_view argument);
  // "scroll " (dispatcher result)
  int commandScroll(std::string_view argument);
  // "manpu " (dispatcher result)
  int commandManpu(std::string_view argument);
  // "sprmv " (dispatcher result)
  int commandSprmv(std::string_view argument);
  // "efxanim " (dispatcher result)
  int commandEfxanim(std::string_view argument);
  // the sprite-position reset ("INIT")
  void resetSpritePositions(std::string_view name);
  // a background animation is loaded
  bool backgroundLoaded() const;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
