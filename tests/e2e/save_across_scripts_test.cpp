// A save taken in the pass after the story moved into another script (a chain, or the return
// from a called script's end) loads again: the new script's run starts with no line read, so no
// position of the script it left is saved with it. The soak met this as "slot 5 refused: line
// start in story3" when a quick save came right after a chain from a longer script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_support.h"
#include "formats/slot_file.h"

namespace zorvel::test {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Enough text that a line start in it lies past the end of the short script.
std::string longPages() {
  std::string s;
  for (int i = 0; i < 6; ++i) s += "長い台本の頁です。ここに置いた文字で位置を先へ進めます。\n\\\n";
  return s;
}

TEST(SaveAcrossScripts, ASaveRightAfterTheStoryEntersAnotherScriptLoadsAgain) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "the IPA Gothic font is not installed";
  struct Case {
    const char* what;
    std::string main, other;
    const char* entered;  // the script the run is in once the move has happened
  };
  const Case cases[] = {
      {"chain to a shorter script", "!S000=0\n!S028=1\n" + longPages() + "@chain next\n",
       "短い。\n\\\n", "next"},
      {"return from a longer called script", "!S000=0\n!S028=1\n@call next\n短い。\n\\\n",
       longPages(), "main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GameBuilder g;
    g.script("_config", basicConfig()).script("main", c.main).script("next", c.other);
    g.write(dir / "game");
    HeadlessRunOptions o;
    o.until = 200;
    o.fontFile = kFont;
    o.settingsFile = dir / "settings.ini";
    HeadlessRun r = runHeadless(dir / "game", o);
    Engine& e = *r.engine;
    // Pages are clicked through until the pass in which the run has just entered the script.
    bool left = false, entered = false;
    for (int pass = 0; pass < 20000 && !entered; ++pass) {
      const bool inEntered = e.scripts.run().loadedName.view() == c.entered;
      left = left || !inEntered;
      entered = left && inEntered;
      if (entered) break;
      if (e.wait.waitState != WaitState::None) {
        e.onMouseDown(400, 500, MouseButton::Left);
        e.onMouseUp(400, 500, MouseButton::Left);
      }
      r.platform->processMessages();
      e.onIdle();
    }
    ASSERT_TRUE(entered) << "the story never moved into " << c.entered;
    ASSERT_TRUE(e.saves.saveSlot(3, true));
    const auto bytes = readFile(*slotFilePath(dir / "game", 3));
    ASSERT_TRUE(bytes);
    const SlotParseResult parsed = parseSlotFile(*bytes);
    ASSERT_TRUE(parsed.slot) << parsed.reason;
    EXPECT_LE(uint32_t(parsed.slot->state.lineStart), e.scripts.run().size);
    EXPECT_TRUE(e.saves.loadSlot(3, true)) << "the engine refused its own save";
  }
}

}  // namespace
}  // namespace zorvel::test
