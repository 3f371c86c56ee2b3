// The recollection screen's slideshow of a scene drawn from the scene's own picture lines: a
// picture line that places a sprite on a side with a transition ("gra B01 R 6") shows that
// sprite, as the scene itself would, instead of asking for a picture named by the whole line;
// and gliding sprites ("sprmv") are no step of the slideshow.
#include <gtest/gtest.h>

#include "base/png_io.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

TEST(RecollectionPreview, APictureLineWithSideAndTransitionShowsItsSprite) {
  TempDir dir;
  const auto game = dir / "game";
  Bitmap screen(800, 600);
  screen.fill(makeColour(18, 22, 40));
  Bitmap sprite(300, 600), mask(300, 600);
  sprite.fill(makeColour(220, 40, 40));
  mask.fill(makeColour(255, 255, 255));
  GameBuilder()
      .script("_config", basicConfig())
      // Run 1 reads the scene (unlocking it); run 2 opens the screen.
      .script("main", "@if (E001=1) screen\n@call s01\n!E001=1\n@end\n:screen\n@kaisou\n")
      .script("sys_flashbak", ":SETTING\nPAGE1\n:PAGE1\nScene,s01\n:END\n")
      .script("s01", "@gra S000 0\n@sprmv B01,400,0,0\n@gra B01 R 6\n@gra S000 0\n@end\n")
      .picture("ss_kaiso", screen)
      .picture("B01", sprite)
      .picture("M01", mask)
      .write(game);
  {
    HeadlessRun run = runHeadless(game, {.events = "1000 quit\n"});
    for (const std::string& w : run.warnings)
      EXPECT_EQ(w.find("in no archive"), std::string::npos) << w;
  }
  // The scene is cell 0 (x 25, y 155). The slideshow's first step comes at the next tick, the
  // sprite's nine ticks later; the last step only clears the preview away.
  const auto shot = dir / "preview.png";
  HeadlessRun run = runHeadless(game, {.events = "500 move 40 160\n600 click 40 160 right\n"
                                                 "1300 shot " +
                                                 shot.string() + "\n1400 quit\n"});
  // (This small game lacks the system pictures; only a missing scene picture is a fault here.)
  for (const std::string& w : run.warnings)
    EXPECT_EQ(w.find("in no archive"), std::string::npos) << w;
  std::optional<Bitmap> b = readPng(shot);
  ASSERT_TRUE(b);
  // The preview (160 × 120 at 211, 21) shows the shrunk scene: the sprite's red in its middle,
  // the black background at its left edge.
  const Colour middle = b->pixel(211 + 80, 21 + 60);
  EXPECT_GT(colourRed(middle), 180);
  EXPECT_LT(colourGreen(middle), 80);
  EXPECT_EQ(b->pixel(212, 80), makeColour(0, 0, 0));
}

}  // namespace
}  // namespace zorvel::test
