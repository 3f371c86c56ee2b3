// Drawing of window and full-screen choices: the button pictures on the screen layer and the
// highlight layer, the hovered row, the blink of a chosen row, and the restore of the screen.
#pragma once

#include "script/choice_table.h"

namespace zorvel {

class Engine;

class ChoiceGraphics {
 public:
  explicit ChoiceGraphics(Engine& engine) : engine_(engine) {}

  // Saves the screen, draws every choice of the table (kind from the engine's wait status) and
  // shows it; fills in the rectangles of full-screen choices.
  void present(ChoiceTable& table);
  // The hovered choice changed from `previous` to `current` (0 = none).
  void highlight(const ChoiceTable& table, int previous, int current);
  // The chosen row alternates between its two looks `times` times, 100 ms apart.
  void blink(const ChoiceTable& table, int choice, int times);
  // Puts back the screen saved by present.
  void restore();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
