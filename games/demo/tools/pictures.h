// The demo's pictures, each painted from nothing but code: backgrounds, the four characters
// (colour and mask), the letter overlay and the system pictures the engine loads by name.
#pragma once

#include <string>

#include "art/system_pictures.h"
#include "paint.h"

namespace demo {

inline constexpr int kWidth = 800;
inline constexpr int kHeight = 600;

struct Fonts {
  Font& mincho;
  Font& gothic;
};

// Backgrounds, 800 × 600.
Canvas paintTitle(Fonts& fonts);
Canvas paintCoastAtDusk();
Canvas paintKeepersRoom();
Canvas paintHarbourAtNight();
Canvas paintSnowField();
Canvas paintLampRoom();
Canvas paintDeskScreen(Fonts& fonts);  // the panic picture

// Characters on clear canvases 300 × 600, standing on the bottom edge.
Canvas paintMinato();
Canvas paintToko(bool smiling);
Canvas paintKeeper();
Canvas paintFisherman();  // 健さん, a young fisherman of the harbour

// The letter shown over the scene (a clear canvas).
Canvas paintLetter(Fonts& fonts);

// System pictures, already in the layout the engine reads (the message window, the choices, the
// click-wait mark, the auto gauge and the backlog's bar are art's, in art/system_pictures.h).
zorvel::Bitmap quickButtons(Fonts& fonts);           // "sys_qbtn"
zorvel::Bitmap voiceMarker(Fonts& fonts, bool lit);  // "sys_blVR" / "sys_blVR2"

// The configuration screen: every button in its base look, or every button lit; and the knob of
// its volume bars (half-split).
Canvas paintConfigScreen(Fonts& fonts, bool lit);
zorvel::Bitmap volumeKnob();

}  // namespace demo
