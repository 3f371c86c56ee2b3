// Numbered transitions, the frame clock and the screen effects ("effect", "shake", "special ").
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Effects {
 public:
  explicit Effects(Engine& engine) : engine_(engine) {}

  // "effect" (dispatcher result)
  int commandEffect(std::string_view argument);
  // "shake" (dispatcher result)
  int commandShake(std::string_view argument);
  // "special " (dispatcher result)
  int commandSpecial(std::string_view argument);
  // a close was asked for while a transition runs
  void recordCloseRequest();
  // a click while a transition runs
  void recordClick();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
