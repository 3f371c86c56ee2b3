// Transitions and effect sequences built alone on the virtual clock: the effect definition comes
// from what the engine hands over, and a click cuts a transition short.
#include <gtest/gtest.h>

#include <string_view>

#include "graphics/standalone_graphics.h"

namespace zorvel::test {
namespace {

Bytes definitionBytes(std::string_view text) {
  Bytes b(text.begin(), text.end());
  for (uint8_t& c : b)
    if (c == '\n') c = 0;
  return b;
}

TEST(EffectsAlone, AnEffectSequenceIsReadFromTheDefinitionHandedOver) {
  StandaloneGraphics g;
  const Bitmap screen = patternPicture(kScreenWidth, kScreenHeight, 5);
  g.layers.screen = screen;
  g.links.effectDefinition = definitionBytes(":FLASH\nF,40\n:NEG\nN,30,20\n:END\n");

  g.effects.playSequence("neg");
  EXPECT_EQ(g.links.definitionLoads, 1);
  EXPECT_EQ(g.platform.ticks(), 50u);
  Bitmap negative = screen;
  for (uint8_t& b : negative.bytes()) b = uint8_t(255 - b);
  EXPECT_TRUE(g.layers.effect == negative);  // what the negative entry showed
  EXPECT_TRUE(g.platform.shownPicture() == screen);

  // Without a definition nothing is shown and no time passes.
  g.links.effectDefinition.reset();
  const uint64_t flushes = g.layers.flushes;
  g.effects.playSequence("NEG");
  EXPECT_EQ(g.links.definitionLoads, 2);
  EXPECT_EQ(g.platform.ticks(), 50u);
  EXPECT_EQ(g.layers.flushes, flushes);
}

TEST(EffectsAlone, AClickCutsTheBlindsShortAndShowsTheNewPicture) {
  struct Case {
    std::optional<uint32_t> clickAt;
    uint32_t ms;
    int cutShort;
  } cases[] = {{std::nullopt, 240, 0}, {50, 60, 1}, {0, 15, 1}};
  for (const Case& c : cases) {
    StandaloneGraphics g;
    const Bitmap before = patternPicture(kScreenWidth, kScreenHeight, 6);
    const Bitmap after = patternPicture(kScreenWidth, kScreenHeight, 7);
    g.layers.previous = before;
    g.layers.paintBox = before;
    g.layers.screen = after;
    if (c.clickAt) {
      ScriptedEvent click;
      click.time = *c.clickAt;
      click.verb = EventVerb::Click;
      g.platform.postEvent(click);
    }
    g.effects.runTransition(1);  // sixteen 15 ms steps of every sixteenth column
    EXPECT_EQ(g.platform.ticks(), c.ms) << c.ms;
    EXPECT_EQ(g.vars.s(Sys::CutShort), c.cutShort) << c.ms;
    EXPECT_TRUE(g.platform.shownPicture() == after) << c.ms;
    EXPECT_FALSE(g.host.busy);
    EXPECT_FALSE(g.host.transitionRunning);
  }
}

}  // namespace
}  // namespace zorvel::test
