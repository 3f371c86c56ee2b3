// The quick-button bar in the message window and the auto gauge.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class QuickButtons {
 public:
  explicit QuickButtons(Engine& engine) : engine_(engine) {}

  void refresh();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
