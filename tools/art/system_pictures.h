// The system pictures the engine loads by name (the message window's shape, the choice buttons,
// the click-wait mark, the quick-button bar, the auto-mode gauge, the backlog's scroll bar) in
// the colours of the night sea and the lamp, already in the layout the engine reads.
#pragma once

#include "art/paint.h"

namespace art {

zorvel::Bitmap windowFrame(int width, int height);  // "sys_tw1": a grey opacity mask
zorvel::Bitmap choiceButton(bool lit);              // "sys_sw" / "sys_sw2"
zorvel::Bitmap fullScreenChoice(bool lit);          // "sys_sw_m1" / "sys_sw_m1om"
// "sys_clickw": `frames` marks of size × size side by side, colour above the mask.
zorvel::Bitmap clickWaitFrames(int size, int frames);
// "sys_qbtn": the six buttons of the bar in three looks, labelled in `gothic`.
zorvel::Bitmap quickButtons(Font& gothic);
zorvel::Bitmap autoGaugeFrame();    // "sys_autobar"
zorvel::Bitmap autoGaugeSegment();  // "sys_auto"
zorvel::Bitmap backlogBar();        // "sys_bl_bar": three looks and the mask
zorvel::Bitmap backlogCursor();     // "sys_bl_cur"

// The palette and the helpers the pictures above are painted with, for the other pictures of
// the same look. In a namespace of their own: generators keep helpers of these names.
namespace look {

extern const Rgb kNight, kDeep, kRim;      // the sea at night, its depth, a moonlit rim
extern const Rgb kLamp, kEmber, kLampRim;  // the lamp's light, its glow, a lit rim

Paint solid(Rgb c);
// From c0 at y0 to c1 at y1 (held beyond them).
Paint vertical(double y0, Rgb c0, double y1, Rgb c1);
// The coverage of `outer` less `inner`: a rim.
Coverage ringOf(const Polygon& outer, const Polygon& inner, int w, int h);

}  // namespace look

}  // namespace art
