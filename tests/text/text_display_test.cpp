// The message display built alone, over the graphics it draws into: characters land in their cells
// of the message window in the colour in force, and a cleared window asks the parts above it for
// what only they can do.
#include "text/text_display.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/standalone_graphics.h"
#include "state/system_variables.h"
#include "text/backlog.h"

namespace zorvel::test {
namespace {

constexpr Colour kWhite = makeColour(255, 255, 255);

class RecordingTextLinks final : public TextDisplayLinks, public PagePicture {
 public:
  void refreshQuickButtons() override { ++quickButtonRefreshes; }
  void forgetSpeaker() override { ++speakersForgotten; }
  std::string pagePicture() const override { return "A01,"; }

  int quickButtonRefreshes = 0;
  int speakersForgotten = 0;
};

struct StandaloneText : StandaloneGraphics {
  StandaloneText() {
    definition.windowX = 20;
    definition.windowY = 400;
    definition.windowWidth = 760;
    definition.windowHeight = 180;
    definition.textX = 30;
    definition.textY = 20;
    definition.textPitchX = 13;  // a column is half a character wide
    definition.textPitchY = 30;
    definition.textColumns = 26;
    definition.textRows = 4;
    settings.fontSize = 24;
    windowGraphics.prepare();
  }

  // How many pixels of the screen layer inside `area` are `colour`, give or take the glyphs'
  // coverage steps (a fully covered pixel of white text is 254, 254, 254).
  int count(Rect area, Colour colour) const {
    auto near = [](uint32_t a, uint32_t b) {
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
        if (d < -2 || d > 2) return false;
      }
      return true;
    };
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x)
        n += near(uint32_t(layers.screen.pixel(x, y)), uint32_t(colour));
    return n;
  }

  RecordingTextLinks textLinks;
  TextDisplay text{TextDisplayParts{platform, settings, definition, archives, vars, wait, host,
                                    layers, windowGraphics, animations, effects, backlog,
                                    textLinks}};
  Backlog backlog{BacklogParts{text.state(), textLinks, vars}};
};

TEST(TextDisplayAlone, CharactersLandInTheirCellsInTheColourInForce) {
  StandaloneText t;
  const Colour blue = makeColour(0, 0, 200);
  const Colour red = makeColour(255, 0, 0);
  t.layers.screen.fill(blue);
  t.windowGraphics.windowBackground().fill(makeColour(0, 0, 0));
  t.windowGraphics.setWindowShown(true);

  // A clear puts the window's background on the screen and asks for what the display cannot do.
  t.text.clearTextWindow();
  EXPECT_EQ(t.textLinks.speakersForgotten, 1);
  const Rect window{20, 400, 760, 180};
  EXPECT_EQ(t.count(window, makeColour(0, 0, 0)), window.w * window.h);
  EXPECT_EQ(t.layers.screen.pixel(10, 10), blue);

  // Row 0 is the speaker's and a line is set in by two columns: "あ" lands in row 1, column 2 from
  // the window's text origin, white by default, and "い" two columns (one character) further on.
  t.text.outputCharacter("\x82\xa0");
  const Rect first{76, 450, 26, 30};
  const Rect second{102, 450, 26, 30};
  EXPECT_GT(t.count(first, kWhite), 10);
  EXPECT_EQ(t.count(second, kWhite), 0);
  t.text.outputCharacter("\x82\xa2");
  EXPECT_GT(t.count(second, kWhite), 10);
  EXPECT_EQ(t.text.charactersOnPage(), 2);

  // The next row starts one row pitch down, in the colour S037 gives colour 0.
  t.vars.setS(Sys::TextColour, int32_t(red));
  t.text.resetTextColour();
  t.text.nextRow();
  t.text.outputCharacter("\x82\xa4");
  const Rect third{0, 480, 780, 30};
  EXPECT_GT(t.count(third, red), 10);
  EXPECT_EQ(t.count(third, kWhite), 0);
  // Nothing was drawn outside the window.
  EXPECT_EQ(t.count({0, 0, 800, 400}, blue), 800 * 400);
}

}  // namespace
}  // namespace zorvel::test
