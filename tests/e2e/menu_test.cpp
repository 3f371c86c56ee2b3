// The tool strip's quit menu as the headless platform holds it: which items a player sees while
// no scene is being replayed.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

bool visible(const HeadlessRun& r, MenuItem item) { return r.platform->menuItem(item).visible; }

// Outside a replay the quit menu offers only タイトルへ戻る and ゲーム終了: シーンスキップ and
// 回想モード終了 stay hidden from start-up on, through the refreshes that follow the script's
// changes of S000 and S028, the right-click menu and a return to the title.
TEST(QuitMenu, ReplayItemsAreHiddenOutsideAReplay) {
  TempDir dir;
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "!S000=0\n!S028=1\ntext\n\\\n")
      .script("STITLE", "title\n\\\n")
      .write(dir / "game");
  HeadlessRunOptions options;
  options.events = "800 click 10 10 right\n";
  options.until = 1000;
  HeadlessRun run = runHeadless(dir / "game", options);
  Engine& e = *run.engine;
  ASSERT_EQ(e.wait.waitState, WaitState::PageEnd);
  ASSERT_EQ(e.script.flow.replayKind, ReplayKind::None);
  ASSERT_TRUE(run.platform->popupOpen());  // the right-click menu was shown

  auto expectQuitMenuOutsideReplay = [&](const char* when) {
    for (MenuItem item : {MenuItem::ReturnToTitle, MenuItem::ExitGame, MenuItem::StripQuit})
      EXPECT_TRUE(visible(run, item)) << menuItemLabel(item) << " " << when;
    for (MenuItem item : {MenuItem::SceneSkip, MenuItem::EndRecollection})
      EXPECT_FALSE(visible(run, item)) << menuItemLabel(item) << " " << when;
  };
  expectQuitMenuOutsideReplay("after start-up and the script's first lines");
  e.refreshCommands();
  expectQuitMenuOutsideReplay("after a refresh");
  e.notices.returnToTitle();
  expectQuitMenuOutsideReplay("after the return to the title");
}

}  // namespace
}  // namespace zorvel::test
