// The keeper's chart of the cape, on which the reader picks where to walk, with the things drawn
// for it: the colour sheet that tells its places apart, the animated cursors shown over them,
// and the two objects stamped over the keeper's room (the turned-up lamp, a note on the desk).
#pragma once

#include <cstdint>
#include <vector>

#include "pictures.h"

namespace demo {

// The places of the chart, in the order of the click map's regions (map.txt): the lighthouse on
// the cape, the harbour town, the path over the snow field.
inline constexpr int kChartPlaces = 3;
// Their colours in the sheet, each channel a multiple of 16 as the map writes them ($f00 …).
inline constexpr uint32_t kChartKeys[kChartPlaces] = {0xf00000, 0x00f000, 0x0000f0};

// "A07": the chart spread over the whole screen, its places named.
Canvas paintCapeChart(Fonts& fonts);
// "CHART_KEY": the parts sheet of the click map: each place filled with its key, black elsewhere.
zorvel::Bitmap capeChartKey();

// "OBJ_GLOW" and "OBJ_NOTE": objects (colour above, mask below) for the keeper's room. The glow
// lies centred on the lamp from (kGlowX, kGlowY); the note stands on the desk at (kNoteX, kNoteY).
inline constexpr int kGlowX = 48, kGlowY = 198;
inline constexpr int kNoteX = 204, kNoteY = 262;
zorvel::Bitmap lampGlow();
zorvel::Bitmap deskNote(Fonts& fonts);

// Frame k of the animated cursor of place p (0 …), 32 × 32, as an RGBA PNG for `zrv cursor
// build`. The hot spot is the arrow's tip at (1, 1).
inline constexpr int kCursorFrames = 6;
std::vector<uint8_t> chartCursorFrame(int place, int k);

}  // namespace demo
