// The title's extras: the viewer's pages, the recollection screen, the chapter tree and the
// tall lighthouse picture (painted in extras_pictures.cpp and tall_picture.cpp).
#pragma once

#include <vector>

#include "pictures.h"

namespace demo {

// The viewer's pages, 800 × 600, in their normal or pointed-at look. The gallery and the scene
// pages take the full-size pictures their thumbnails are shrunk from, in item order.
Canvas paintGalleryPage(Fonts& fonts, const std::vector<Canvas>& pictures, bool lit);
Canvas paintScenePage(Fonts& fonts, const std::vector<Canvas>& pictures, bool lit);
Canvas paintMusicPage(Fonts& fonts, bool lit);
zorvel::Bitmap lockPlate(Fonts& fonts, int w, int h);  // half-split, over a locked item
zorvel::Bitmap percentDigits(Fonts& fonts);            // half-split, ten 22 × 36 digits

// The recollection screen ("ss_kaiso", lit: "ss_kaiso2") and its page strip ("ss_kaiso_p").
Canvas paintRecollection(Fonts& fonts, bool lit);
zorvel::Bitmap recollectionPageStrip(Fonts& fonts);

// The chapter tree: its frame ("treelv0") and rows ("tree1a/b" head, "tree2a/b" others), all
// top-bottom pictures.
zorvel::Bitmap treeFrame(Fonts& fonts);
zorvel::Bitmap treeRow(bool head, bool lit);

// The lighthouse from the rocks to the sky, 800 × 1,000, for the scroll and the gallery.
Canvas paintTallLighthouse();

// The coast at dusk with the beam in frame k of 8 (background animation "BEAM0" … "BEAM7"),
// falling snow in frame k (effect animation "SNOW_000" …, half-split 1,600 × 600) and the
// blinking "!" over a character (half-split).
Canvas paintBeamFrame(int k);
zorvel::Bitmap snowFrame(int k);
zorvel::Bitmap surpriseMark(Fonts& fonts);
// Frame k of `count` of the movie of the lens lighting up (a close-up of the lamp room).
Canvas paintLensFrame(int k, int count);
// The status meter "sys_meter": eleven half-split frames, level 0 to 10 of ten flames.
zorvel::Bitmap statusMeter(Fonts& fonts);

// Shrinks a picture to w × h (each pixel the mean of those it covers).
Canvas shrink(Canvas source, int w, int h);

}  // namespace demo
