// The game's animated cursors in a real SDL window on an X server: the cursor set in force is the
// SDL colour cursor of the frame due, and it changes at the step rates. SDL's dummy driver has no
// cursors, so the test runs itself again under xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/tick_clock.h"
#include "support/test_support.h"

namespace zorvel::test {
namespace {

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

CursorAnimation twoFrames() {
  CursorAnimation c;
  for (uint8_t shade : {uint8_t(40), uint8_t(220)}) {
    CursorFrame f{16, 16, 2, 3, {}};
    for (int i = 0; i < 16 * 16; ++i) f.rgba.insert(f.rgba.end(), {shade, 0, 0, 255});
    c.frames.push_back(f);
  }
  c.steps = {{0, 6}, {1, 12}};  // 100 ms, then 200 ms
  return c;
}

TEST(SdlCursorUnderX, TheCursorInForceIsTheFrameDueAndFollowsItsRates) {
  if (!std::getenv("ZORVEL_CURSOR_UNDER_X")) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string self = (binDir() / "test_platform").string();
    // The X and D-Bus client libraries keep allocations to the end of the process, which the
    // leak checker of sanitizer builds would count against the run.
    const std::string command =
        "env -u SDL_VIDEODRIVER ZORVEL_CURSOR_UNDER_X=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "
        "'-screen 0 1024x768x24' '" +
        self + "' --gtest_filter=SdlCursorUnderX.* >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "run alone to see why: ZORVEL_CURSOR_UNDER_X=1 "
        << "xvfb-run -a " << self << " --gtest_filter=SdlCursorUnderX.*";
    return;
  }
  VirtualTime time;
  SdlOptions o;
  o.time = &time;
  o.scale = 1;
  auto p = SdlPlatform::open(o);
  ASSERT_NE(p, nullptr);
  const SDL_Cursor* arrow = SDL_GetCursor();
  p->registerCursor(31, twoFrames());
  EXPECT_EQ(p->cursors().inForce(), 0);
  p->setCursor(31);
  EXPECT_EQ(p->cursors().inForce(), 31);
  const SDL_Cursor* first = SDL_GetCursor();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, p->cursors().shown());
  EXPECT_NE(first, arrow);

  time.sleep(60);
  p->processMessages();
  EXPECT_EQ(SDL_GetCursor(), first);  // the first frame stays 100 ms
  time.sleep(50);
  p->processMessages();
  const SDL_Cursor* second = SDL_GetCursor();
  EXPECT_NE(second, first);
  EXPECT_EQ(second, p->cursors().shown());
  time.sleep(150);
  p->processMessages();
  EXPECT_EQ(SDL_GetCursor(), second);  // the second stays 200 ms
  time.sleep(60);
  p->processMessages();
  EXPECT_EQ(SDL_GetCursor(), first);

  // An unknown number is the arrow again.
  p->setCursor(35);
  EXPECT_EQ(p->cursors().inForce(), 0);
  EXPECT_EQ(p->cursors().shown(), nullptr);
  EXPECT_NE(SDL_GetCursor(), first);
  EXPECT_NE(SDL_GetCursor(), second);
}

}  // namespace
}  // namespace zorvel::test
