// Where choices sit on the picture and which one the pointer is over: the rows of window
// choices, the rectangles of full-screen text choices and click-map regions, and the length of
// the automatic mode's wait. Plain arithmetic, shared by the choice commands and the input rules.
#pragma once

#include "base/bitmap.h"
#include "state/choice_table.h"

namespace zorvel {

inline constexpr int kChoiceRowHeight = 50;
// Window choices are hit strictly inside these columns.
inline constexpr int kWindowChoiceLeft = 195;
inline constexpr int kWindowChoiceRight = 604;
// The row band that a hover change redraws.
inline constexpr int kWindowChoiceBandX = 180;
inline constexpr int kWindowChoiceBandWidth = 440;

// The rows are centred on y = 234.
constexpr int windowChoiceTop(int count) { return 234 - 25 * count; }

// The window choice (1…count) under the point, 0 for none.
int windowChoiceAt(int x, int y, int top, int count);

// Where the keyboard puts the pointer to point at window choice `choice` (1…count).
void windowChoicePointer(int top, int choice, int& x, int& y);

// Full-screen text choice on text row `row`: centred, `buttonWidth` wide and half the button
// picture's height (the lower half is its highlighted look).
Rect fullScreenChoiceRect(int row, int buttonWidth, int buttonHeight, int pitchY, int offsetY);

// Whether a parts-sheet pixel matches a colour region: each byte with its low four bits cleared
// equals the region's key.
bool colourKeyMatches(Colour sheetPixel, Colour key);

// The first enabled choice, in table order, under the point: full-screen choices and rectangle
// regions by their rectangles (right and bottom edges excluded), colour regions by the pixel of
// `partsSheet` under the point (never when there is no sheet). 0 for none.
int regionChoiceAt(const ChoiceTable& table, int x, int y, const Bitmap* partsSheet);

// The automatic mode's wait after a page: characters / (28 − level) + 2·level + 2 timer ticks.
// A level of 28 or more (only a script can set one) divides by 1 instead of by zero or less, and
// the result stays within 0…INT32_MAX.
int autoModeWaitTicks(int charactersOnPage, int level);

}  // namespace zorvel
