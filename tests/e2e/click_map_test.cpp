// Click maps as the player sees them: label bands for plain regions, highlights taken from the
// parts sheet for "*" and "#" regions, and the screen put back when the pointer leaves.
#include <gtest/gtest.h>

#include "base/png_io.h"
#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

int countInRow(const Bitmap& b, int y, int x0, int x1, Colour c) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += b.pixel(x, y) == c;
  return n;
}

TEST(ClickMapPicture, BandsAndPartsSheetHighlightsFollowThePointer) {
  TempDir dir;
  Bitmap parts(800, 600);
  const Colour red = makeColour(200, 0, 0);
  parts.fill(red);
  GameBuilder()
      .script("_config", basicConfig())
      .script("main",
              "@partsload parts\n@clickmap ROOM\n{\n!V001=1\n{\n!V001=2\n{\n!V001=3\n}\n\\\n")
      .script("map",
              ":ROOM\n3\nDoor,100,100,300,200\n*Bed,400,300,600,400\n"
              "#Lamp,100,400,200,500,600,0,700,100,650,450\nEND\n")
      .picture("parts", parts)
      .write(dir / "game");
  std::string events;
  const char* names[] = {"a", "b", "c", "d", "e"};
  const int moves[][2] = {{-1, -1}, {200, 150}, {500, 350}, {150, 450}, {10, 10}};
  for (int i = 0; i < 5; ++i) {
    int t = 500 + 200 * i;
    if (moves[i][0] >= 0)
      events += std::to_string(t - 100) + " move " + std::to_string(moves[i][0]) + " " +
                std::to_string(moves[i][1]) + "\n";
    events +=
        std::to_string(t) + " shot " + (dir / (std::string(names[i]) + ".png")).string() + "\n";
  }
  HeadlessRun run = runHeadless(dir / "game", {.events = events});
  ASSERT_EQ(run.engine->wait.choiceKind, ChoiceKind::ClickMap);
  Bitmap shot[5];
  for (int i = 0; i < 5; ++i) {
    auto b = readPng(dir / (std::string(names[i]) + ".png"));
    ASSERT_TRUE(b);
    shot[i] = *b;
  }
  const Colour band = makeColour(24, 32, 56), lit = makeColour(70, 104, 168), black = 0;
  const int bandRow = 100 + (100 - 24) / 2 + 1;
  // The plain region's band is drawn; hovering lights it; leaving puts the normal one back.
  EXPECT_GT(countInRow(shot[0], bandRow, 100, 300, band), 32);
  EXPECT_GT(countInRow(shot[1], bandRow, 100, 300, lit), 32);
  EXPECT_EQ(countInRow(shot[1], bandRow, 100, 300, band), 0);
  EXPECT_GT(countInRow(shot[2], bandRow, 100, 300, band), 32);
  // "*": the region shows the parts sheet while hovered.
  EXPECT_EQ(shot[1].pixel(500, 350), black);
  EXPECT_EQ(shot[2].pixel(500, 350), red);
  EXPECT_EQ(shot[2].pixel(650, 450), black);
  // "#": the region and its second area (placed at 650,450) while hovered; the "*" one is back.
  EXPECT_EQ(shot[3].pixel(150, 450), red);
  EXPECT_EQ(shot[3].pixel(660, 460), red);
  EXPECT_EQ(shot[3].pixel(500, 350), black);
  EXPECT_EQ(shot[4].pixel(150, 450), black);
  EXPECT_EQ(shot[4].pixel(660, 460), black);
}

TEST(ClickMapPicture, TimedChoiceRemovesTheHighlightUnderThePointer) {
  TempDir dir;
  Bitmap parts(800, 600);
  const Colour red = makeColour(200, 0, 0);
  parts.fill(red);
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "@partsload parts\n@clickmap ROOM\n{\n!V001=1\n{@1\n!V001=2\n}\n\\\n")
      .script("map", ":ROOM\n1\n*Bed,400,300,600,400\nEND\n")
      .picture("parts", parts)
      .write(dir / "game");
  std::string lit = (dir / "lit.png").string(), after = (dir / "after.png").string();
  HeadlessRun run = runHeadless(dir / "game", {.events = "300 move 500 350\n500 shot " + lit +
                                                         "\n3000 shot " + after + "\n"});
  EXPECT_EQ(run.engine->vars.v(1), 2);  // the timed block was taken
  auto a = readPng(lit), b = readPng(after);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pixel(500, 350), red);
  EXPECT_EQ(b->pixel(500, 350), 0u);
}

}  // namespace
}  // namespace zorvel::test
