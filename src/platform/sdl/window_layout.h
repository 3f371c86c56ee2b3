// Where the tool strip and the 800 × 600 picture go inside a window of a given size (in output
// pixels), and the mapping of pointer positions between window pixels and picture pixels.
#pragma once

#include "base/bitmap.h"

namespace zorvel {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
constexpr int kStripHeight = 24;  // at a UI scale of 1

struct WindowLayout {
  int uiScale = 1;    // whole-number factor for the strip, menus and boxes
  Rect strip;         // where the tool strip is drawn (reserved in a window, overlaid otherwise)
  Rect picture;       // where the picture is shown, aspect kept, centred in what is left
  bool sharp = true;  // the picture is an exact whole multiple: sample it nearest
};

// `reserveStrip`: the window layout, with the strip above the picture; otherwise (full screen,
// borderless) the picture uses the whole window and the strip is drawn over its top.
WindowLayout layoutWindow(int width, int height, bool reserveStrip);

struct PicturePoint {
  int x = 0, y = 0;
};
struct PixelPoint {
  double x = 0, y = 0;
};

// A window pixel to the picture pixel under it, clamped to the picture (the letterbox bars
// belong to the nearest edge).
PicturePoint pixelToPicture(const WindowLayout& layout, double px, double py);
// The centre of a picture pixel in window pixels; not clamped, so positions above the picture
// (negative y) reach the tool strip.
PixelPoint pictureToPixel(const WindowLayout& layout, int x, int y);

}  // namespace zorvel
