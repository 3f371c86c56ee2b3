// The credits roll and the staff scroll.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Credits {
 public:
  explicit Credits(Engine& engine) : engine_(engine) {}

  // "roll " (dispatcher result)
  int commandRoll(std::string_view argument);
  // "sroll" (dispatcher result)
  int commandSroll(std::string_view argument);
  // a modal dialog is open over the roll
  void setDialogOpen(bool open);
  void requestEnd();
  void stopStaffScroll();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
