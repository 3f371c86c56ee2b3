// Scene composition: background, overlay and sprites, the sprite cache, and the picture commands that rebuild and show the scene.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine) : engine_(engine) {}

  // "gra " (dispatcher result)
  int commandGra(std::string_view argument);
  // "grb " (dispatcher result)
  int commandGrb(std::string_view argument);
  // "bg " (dispatcher result)
  int commandBg(std::string_view argument);
  // "spr " (dispatcher result)
  int commandSpr(std::string_view argument);
  // "clrb" (dispatcher result)
  int commandClrb(std::string_view argument);
  // "ovr" (dispatcher result)
  int commandOvr(std::string_view argument);
  // "fix" (dispatcher result)
  int commandFix(std::string_view argument);
  // "cgfull" (dispatcher result)
  int commandCgfull(std::string_view argument);
  // "partsload " (dispatcher result)
  int commandPartsload(std::string_view argument);
  // "ptset " (dispatcher result)
  int commandPtset(std::string_view argument);
  // "direct " (dispatcher result)
  int commandDirect(std::string_view argument);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
