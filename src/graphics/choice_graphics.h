// Drawing of window and full-screen choices: the button pictures on the screen layer and the
// highlight layer, the hovered row, the blink of a chosen row, and the restore of the screen.
#pragma once

#include <string_view>

#include "base/bitmap.h"
#include "state/choice_table.h"

namespace zorvel {

class ArchiveSet;
class Effects;
class Platform;
struct GameDefinition;
struct Layers;
struct WaitStatus;

// The text on the buttons: drawn by the message display, which lives above graphics.
class ChoiceText {
 public:
  virtual ~ChoiceText() = default;
  // The row the message text has reached: full-screen choices continue from there.
  virtual int textRow() const = 0;
  // A choice's label centred on `xc`, in text colour `colour` (0 is the colour in force).
  virtual void drawCentredString(Bitmap& surface, int xc, int y, std::string_view sjis,
                                 int colour) = 0;
  // A click-map label: plain text in the message font's face, `pixelHeight` high, its top at y;
  // the width is the pen advance.
  virtual int labelWidth(std::string_view sjis, int pixelHeight) = 0;
  virtual void drawLabel(Bitmap& surface, int x, int y, std::string_view sjis, int pixelHeight,
                         Colour colour) = 0;
};

struct ChoiceGraphicsParts {
  Platform& platform;
  Layers& layers;
  const WaitStatus& wait;
  const GameDefinition& definition;
  const ArchiveSet& archives;
  Effects& effects;
  ChoiceText& text;
};

class ChoiceGraphics {
 public:
  explicit ChoiceGraphics(const ChoiceGraphicsParts& parts) : p_(parts) {}

  // Start-up: the button pictures "sys_sw", "sys_sw2", "sys_sw_m1" and "sys_sw_m1om".
  void loadPictures();

  // Saves the screen, draws every choice of the table (kind from the engine's wait status) and
  // shows it; fills in the rectangles of full-screen choices.
  void present(ChoiceTable& table);
  // The hovered choice changed from `previous` to `current` (0 = none).
  void highlight(const ChoiceTable& table, int previous, int current);
  // The chosen row alternates between its two looks `times` times, 100 ms apart.
  void blink(const ChoiceTable& table, int choice, int times);
  // Puts back the screen saved by present.
  void restore();

  // width and height of the full-screen choice picture "sys_sw_m1" (0 when missing); the picture
  // holds its colour over its mask, so a button is half that height
  int fullScreenButtonWidth() const;
  int fullScreenButtonHeight() const;

  // The layer that holds every choice in its highlighted look.
  const Bitmap& highlightLayer() const { return highlight_; }

 private:
  // Where choice `choice` (1..count) is drawn, and where its row is copied from the two layers.
  Rect rowRect(const ChoiceTable& table, int choice) const;
  // The screen area of a "#" click-map region's second picture; empty for other choices.
  Rect secondRect(const ChoiceTable& table, int choice) const;
  void copyRow(const ChoiceTable& table, int choice, bool lit);
  void presentClickMap(ChoiceTable& table);

  ChoiceGraphicsParts p_;
  Bitmap button_, buttonLit_;          // "sys_sw", "sys_sw2": window choices
  Bitmap fullButton_, fullButtonLit_;  // "sys_sw_m1", "sys_sw_m1om": full-screen choices
  Bitmap highlight_;                   // every choice in its highlighted look
  Bitmap saved_;                       // the screen before the choice
};

}  // namespace zorvel
