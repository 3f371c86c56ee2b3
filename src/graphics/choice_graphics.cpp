/*
 * Draws each choice in two looks, the normal one on the screen layer and the hovered one on a
 * second full-size layer, so that a hover or a blink is only a rectangle copied to the display
 * from one layer or the other. present has to run first: it saves the screen, fills both layers
 * and settles the places that rowRect reads later. highlight and blink then work through copyRow,
 * and restore brings the saved screen back. The choice kind is read from the wait status in each
 * call, so it must stay the same from present until the last copy.
 */
#include "graphics/choice_graphics.h"

#include <algorithm>

#include "base/log.h"
#include "formats/game_definition.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "state/engine_state.h"

namespace zorvel {
namespace {

// Window choices: rows 50 pixels high centred on y = 234; the hovered row is copied 440 pixels
// wide from x = 180.
constexpr int kRowHeight = 50;
constexpr int kRowLeft = 180;
// 180 + 440 leaves 180 pixels on the right as well, so the copied strip is centred on the
// 800-pixel screen whatever the width of the button picture.
constexpr int kRowWidth = 440;
// Click-map labels: 16-pixel text centred in a band 24 pixels high and 32 pixels wider than it.
constexpr int kLabelHeight = 16;
constexpr int kBandHeight = 24;
// Both sides together: the text starts 16 pixels inside the band.
constexpr int kBandPadding = 32;
const Colour kBandColour = makeColour(24, 32, 56);
const Colour kBandLitColour = makeColour(70, 104, 168);
const Colour kLabelColour = makeColour(255, 255, 255);

}  // namespace

// A missing picture is logged and start-up goes on with the next one.
void ChoiceGraphics::loadPictures() {
  const ArchiveSet& a = p_.archives;
  struct Picture {
    const char* name;
    Bitmap* target;
  } pictures[] = {{"sys_sw", &button_},
                  {"sys_sw2", &buttonLit_},
                  {"sys_sw_m1", &fullButton_},
                  {"sys_sw_m1om", &fullButtonLit_}};
  for (const Picture& p : pictures)
    if (!loadPicture(a, p.name, *p.target)) logWarn("the game has no choice picture ", p.name);
}

int ChoiceGraphics::fullScreenButtonWidth() const { return fullButton_.width(); }

int ChoiceGraphics::fullScreenButtonHeight() const { return fullButton_.height(); }

// An empty rectangle stands for "no such choice", 0 included, and copyRow skips it; that is how
// "nothing hovered" needs no special case. For full-screen text the stored rectangle is valid only
// after present has filled it in.
Rect ChoiceGraphics::rowRect(const ChoiceTable& table, int choice) const {
  if (choice < 1 || choice > table.count) return {};
  if (p_.wait.choiceKind == ChoiceKind::FullScreenText ||
      p_.wait.choiceKind == ChoiceKind::ClickMap)
    return table.entries[size_t(choice)].rect;
  // With three choices windowTop is 234 - 75 = 159, so choice 2 covers y = 209 to 259, centred on
  // 234.
  return {kRowLeft, table.windowTop + kRowHeight * (choice - 1), kRowWidth, kRowHeight};
}

// The place comes from secondX and secondY but the size from secondSource, because the second
// picture is taken from one spot of the parts sheet and shown at another.
Rect ChoiceGraphics::secondRect(const ChoiceTable& table, int choice) const {
  if (p_.wait.choiceKind != ChoiceKind::ClickMap || choice < 1 || choice > table.count) return {};
  const Choice& c = table.entries[size_t(choice)];
  if (c.regionKind != ClickRegionKind::DoubleHighlight) return {};
  return {c.secondX, c.secondY, c.secondSource.w, c.secondSource.h};
}

// Plain regions get their label band on the screen (and a lit band for their hover); highlight
// regions take their hover look from the parts sheet, "#" regions a second area of it as well;
// colour-key regions only change the cursor.
void ChoiceGraphics::presentClickMap(ChoiceTable& table) {
  Layers& l = p_.layers;
  ChoiceText& text = p_.text;
  // Choices are numbered from 1, hence the loop bounds; a negative count becomes 0 and draws
  // nothing.
  const int count = std::clamp(table.count, 0, ChoiceTable::kMaxChoices);
  for (int i = 1; i <= count; ++i) {
    const Choice& c = table.entries[size_t(i)];
    switch (c.regionKind) {
      case ClickRegionKind::Plain: {
        // Without a label both layers stay alike here, so hovering shows no change.
        if (c.rect.empty() || c.text.empty()) break;
        // A label 100 wide in a region at x = 200, 300 wide, gets a band of 132 at x = 200 + 84 =
        // 284, with its text at 300.
        const int bandW = text.labelWidth(c.text, kLabelHeight) + kBandPadding;
        const int bandX = c.rect.x + (c.rect.w - bandW) / 2;
        const int bandY = c.rect.y + (c.rect.h - kBandHeight) / 2;
        const Rect band{bandX, bandY, bandW, kBandHeight};
        const int textX = bandX + kBandPadding / 2,
                  textY = bandY + (kBandHeight - kLabelHeight) / 2;
        l.screen.fillRect(band, kBandColour);
        highlight_.fillRect(band, kBandLitColour);
        text.drawLabel(l.screen, textX, textY, c.text, kLabelHeight, kLabelColour);
        text.drawLabel(highlight_, textX, textY, c.text, kLabelHeight, kLabelColour);
        break;
      }
      case ClickRegionKind::Highlight:
        // The sheet is laid out like the screen: one rectangle is both source and place. The
        // screen layer is left alone, as the scene itself is the normal look.
        highlight_.copyFrom(l.partsSheet, c.rect, c.rect.x, c.rect.y);
        break;
      case ClickRegionKind::DoubleHighlight:
        highlight_.copyFrom(l.partsSheet, c.rect, c.rect.x, c.rect.y);
        highlight_.copyFrom(l.partsSheet, c.secondSource, c.secondX, c.secondY);
        break;
      case ClickRegionKind::ColourKey:
        break;
    }
  }
}

void ChoiceGraphics::present(ChoiceTable& table) {
  Layers& l = p_.layers;
  const GameDefinition& d = p_.definition;
  ChoiceText& text = p_.text;
  // Both copies are taken before anything is drawn: saved_ must be free of buttons for restore,
  // and highlight_ must match the screen everywhere outside the choices.
  saved_ = l.screen;
  highlight_ = l.screen;
  const int count = std::clamp(table.count, 0, ChoiceTable::kMaxChoices);
  if (p_.wait.choiceKind == ChoiceKind::ClickMap) {
    presentClickMap(table);
  } else if (p_.wait.choiceKind == ChoiceKind::FullScreenText) {
    const int w = fullButton_.width(), h = fullButton_.height();
    const int x = (kScreenWidth - w) / 2;
    const int firstRow = text.textRow();
    for (int i = 1; i <= count; ++i) {
      Choice& c = table.entries[size_t(i)];
      // Buttons continue on the text's row grid: with the text at row 4, choice 2 takes row 5, at
      // 5 * fullTextPitchY + fullTextY.
      const int y = (firstRow + i - 1) * d.fullTextPitchY + d.fullTextY;
      l.pixels.drawTopBottom(l.screen, x, fullButton_, y);
      l.pixels.drawTopBottom(highlight_, x, fullButtonLit_, y);
      // Only the colour half is visible, so a picture 60 high gives a rectangle 30 high. rowRect
      // returns this rectangle for later copies.
      c.rect = {x, y, w, h / 2};
      text.drawCentredString(l.screen, x + w / 2, y + 5, c.text, 7);
      text.drawCentredString(highlight_, x + w / 2, y + 5, c.text, 4);
    }
  } else {
    // 25 is half a row, which keeps the block centred on 234: four choices run from 134 to 334.
    table.windowTop = 234 - 25 * count;
    const int x = (kScreenWidth - button_.width()) / 2;
    for (int i = 1; i <= count; ++i) {
      const Choice& c = table.entries[size_t(i)];
      const int y = table.windowTop + kRowHeight * (i - 1);
      l.pixels.drawTopBottom(l.screen, x, button_, y);
      l.pixels.drawTopBottom(highlight_, x, buttonLit_, y);
      // A quarter of the picture's height is the middle of its visible half. With a picture 80
      // high and a font size of 24 the text starts at y + 20 - 12 - 3 = y + 5.
      const int textY = y + button_.height() / 4 - d.fontSize / 2 - 3;
      text.drawCentredString(l.screen, kScreenWidth / 2, textY, c.text, 0);
      text.drawCentredString(highlight_, kScreenWidth / 2, textY, c.text, 2);
    }
  }
  presentScreen(p_.platform, p_.layers);
}

void ChoiceGraphics::copyRow(const ChoiceTable& table, int choice, bool lit) {
  // Before present has filled the highlight layer, a lit copy falls back to the normal screen.
  const Bitmap& from = lit && !highlight_.empty() ? highlight_ : p_.layers.screen;
  if (p_.wait.choiceKind == ChoiceKind::ClickMap && choice >= 1 && choice <= table.count &&
      table.entries[size_t(choice)].regionKind == ClickRegionKind::ColourKey)
    return;  // colour regions only change the cursor
  const Rect r = rowRect(table, choice);
  if (!r.empty()) showLayer(p_.platform, p_.layers, from, r);
  const Rect second = secondRect(table, choice);
  if (!second.empty()) showLayer(p_.platform, p_.layers, from, second);
}

// The old row is put back before the new one is lit, so where two regions overlap the lit look
// stays on top.
void ChoiceGraphics::highlight(const ChoiceTable& table, int previous, int current) {
  if (previous != current) copyRow(table, previous, false);
  copyRow(table, current, true);
}

// Even rounds show the normal look and odd ones the lit look, so an even `times` ends lit and an
// odd one ends normal. The frame count from waitFrame is ignored: a late round makes the blink
// longer but drops no look.
void ChoiceGraphics::blink(const ChoiceTable& table, int choice, int times) {
  Effects& fx = p_.effects;
  fx.startFrameClock();
  for (int i = 0; i < times; ++i) {
    copyRow(table, choice, i % 2 == 1);
    fx.waitFrame(100);
  }
}

// Does nothing before the first present. The saved picture is kept, so a second call shows the
// same screen again.
void ChoiceGraphics::restore() {
  if (saved_.empty()) return;
  p_.layers.screen = saved_;
  presentScreen(p_.platform, p_.layers);
}

}  // namespace zorvel
