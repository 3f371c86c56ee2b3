// The SDL window on SDL's dummy video driver (software renderer), driven by a small fake engine
// and by events as the events file gives them.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>

#include "base/files.h"
#include "base/log_hook.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "imgui.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/tick_clock.h"
#include "platform/sdl/window_layout.h"
#include "state/texts.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

// ---------------------------------------------------------------------------------------------
// Pure parts.

TEST(WindowLayout, PlacesStripAndPictureAndMapsTheCornersBack) {
  struct Case {
    int w, h;
    bool reserve;
    Rect picture;
    int uiScale;
    bool sharp;
  };
  const Case cases[] = {
      {800, 624, true, {0, 24, 800, 600}, 1, true},
      {1600, 1248, true, {0, 48, 1600, 1200}, 2, true},
      {1000, 624, true, {100, 24, 800, 600}, 1, true},      // bars left and right
      {800, 700, true, {0, 62, 800, 600}, 1, true},         // bars above and below
      {1200, 924, true, {0, 24, 1200, 900}, 1, false},      // 1.5×: smooth
      {1920, 1080, false, {240, 0, 1440, 1080}, 1, false},  // full screen, no strip reserved
      {1600, 1200, false, {0, 0, 1600, 1200}, 1, true},
      {400, 312, true, {8, 24, 384, 288}, 1, false},  // smaller than the picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.reserve ? " window" : " full"));
    WindowLayout l = layoutWindow(c.w, c.h, c.reserve);
    EXPECT_EQ(l.picture.x, c.picture.x);
    EXPECT_EQ(l.picture.y, c.picture.y);
    EXPECT_EQ(l.picture.w, c.picture.w);
    EXPECT_EQ(l.picture.h, c.picture.h);
    EXPECT_EQ(l.uiScale, c.uiScale);
    EXPECT_EQ(l.sharp, c.sharp);
    EXPECT_EQ(l.strip.h, kStripHeight * c.uiScale);

    const Rect& p = l.picture;
    auto at = [&](double x, double y) {
      PicturePoint q = pixelToPicture(l, x, y);
      return std::make_pair(q.x, q.y);
    };
    EXPECT_EQ(at(p.x, p.y), std::make_pair(0, 0));
    const double e = 1e-6;  // just inside the far edges
    EXPECT_EQ(at(p.x + p.w - e, p.y + p.h - e), std::make_pair(799, 599));
    EXPECT_EQ(at(p.x + p.w - e, p.y), std::make_pair(799, 0));
    EXPECT_EQ(at(p.x, p.y + p.h - e), std::make_pair(0, 599));
    EXPECT_EQ(at(p.x + p.w / 2.0, p.y + p.h / 2.0), std::make_pair(400, 300));
    // Letterbox bars and the strip clamp to the nearest edge.
    EXPECT_EQ(at(-50, -50), std::make_pair(0, 0));
    EXPECT_EQ(at(c.w + 50, c.h + 50), std::make_pair(799, 599));
    if (p.w >= kPictureWidth) {
      for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}, {1, 598}}) {
        PixelPoint px = pictureToPixel(l, x, y);
        EXPECT_EQ(at(px.x, px.y), std::make_pair(x, y));
      }
    }
  }
  EXPECT_TRUE(layoutWindow(0, 0, true).picture.empty());
  EXPECT_TRUE(layoutWindow(800, 20, true).picture.empty());
}

TEST(SdlKeys, MapsKeysAndRepeatsOnlyTheAdvancingOnes) {
  struct Case {
    SDL_Keycode sym;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {SDLK_z, Key::Z},           {'Z', Key::Z},
      {SDLK_x, Key::X},           {'S', Key::S},
      {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter},
      {SDLK_LSHIFT, Key::Shift},  {SDLK_RSHIFT, Key::Shift},
      {SDLK_LCTRL, Key::Ctrl},    {SDLK_RCTRL, Key::Ctrl},
      {SDLK_F1, Key::F1},         {SDLK_F12, Key::F12},
      {SDLK_ESCAPE, Key::Escape}, {SDLK_BACKSPACE, Key::Backspace},
      {SDLK_a, std::nullopt},     {SDLK_LALT, std::nullopt},
      {SDLK_KP_5, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromSdl(c.sym), c.key) << c.sym;

  for (Key k : {Key::Enter, Key::Z, Key::Up, Key::Down, Key::Left, Key::Right})
    EXPECT_TRUE(keyRepeats(k)) << keyName(k);
  for (Key k : {Key::Ctrl, Key::Shift, Key::Space, Key::W, Key::Tab, Key::X, Key::Backspace, Key::S,
                Key::Escape, Key::F1})
    EXPECT_FALSE(keyRepeats(k)) << keyName(k);
}

TEST(TickClock, KeepsItsCadenceButNeverBursts) {
  TickClock clock(55, 1000);
  struct Step {
    uint32_t now;
    bool tick;
    uint32_t due;
  };
  const Step steps[] = {
      {1054, false, 1055}, {1055, true, 1110},  {1060, false, 1110},
      {1125, true, 1165},  // 15 ms late: the next keeps the cadence
      {1400, true, 1455},  // four periods late: one tick, the next a full period on
      {1401, false, 1455}, {1454, false, 1455}, {1455, true, 1510},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(clock.take(s.now), s.tick) << s.now;
    EXPECT_EQ(clock.due(), s.due) << s.now;
  }
  TickClock wrapping(55, 0xFFFFFFF0u);  // the millisecond counter wraps after 49 days
  EXPECT_FALSE(wrapping.take(0xFFFFFFFFu));
  EXPECT_TRUE(wrapping.take(0x30u));
}

TEST(MessageReply, AnswersFitTheButtons) {
  using R = std::optional<MessageResult>;
  EXPECT_EQ(messageReplyFromAnswer("ok", MessageButtons::OkCancel), R(MessageResult::Ok));
  EXPECT_EQ(messageReplyFromAnswer("yes", MessageButtons::OkCancel), R(MessageResult::Ok));
  EXPECT_EQ(messageReplyFromAnswer("cancel", MessageButtons::OkCancel), R(MessageResult::Cancel));
  EXPECT_EQ(messageReplyFromAnswer("no", MessageButtons::OkCancel), R(MessageResult::Cancel));
  EXPECT_EQ(messageReplyFromAnswer("cancel", MessageButtons::Ok), R(MessageResult::Ok));
  EXPECT_EQ(messageReplyFromAnswer("select 3", MessageButtons::OkCancel), std::nullopt);
  EXPECT_EQ(messageReplyFromAnswer("OK", MessageButtons::Ok), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// The window on the dummy driver.

// The window runs on a virtual clock that moves only when it sleeps or waits, so what happens
// at which time never depends on how busy the machine is.
class DummyDisplay : public testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }

  std::unique_ptr<SdlPlatform> open(std::string_view events, int scale = 1) {
    SdlOptions o;
    o.time = &time_;
    o.scale = scale;
    auto parsed = parseEventScript(events);
    EXPECT_EQ(parsed.error, "");
    o.events = parsed.events;
    // Whatever a test does, the run ends.
    ScriptedEvent stop;
    stop.time = 8000;
    stop.verb = EventVerb::Quit;
    o.events.push_back(stop);
    auto p = SdlPlatform::open(o);
    EXPECT_NE(p, nullptr);
    return p;
  }

 private:
  VirtualTime time_;
};

ScriptedEvent eventAt(uint32_t time, EventVerb verb, int x = 0, int y = 0,
                      MouseButton button = MouseButton::Left) {
  ScriptedEvent e;
  e.time = time;
  e.verb = verb;
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}

const char* buttonName(MouseButton b) {
  return b == MouseButton::Left ? "left" : b == MouseButton::Right ? "right" : "middle";
}

// Records what the platform delivers; `pass` runs at every idle pass.
class FakeEngine : public EngineHandlers {
 public:
  explicit FakeEngine(SdlPlatform& p) : platform(p) { p.attach(*this); }

  SdlPlatform& platform;
  std::vector<std::string> log;
  std::vector<uint32_t> tickTimes;
  int idlePasses = 0;
  int idleAfterDestroy = 0;
  int closeQueries = 0;
  int destroyed = 0;
  uint32_t idleSleep = 5;
  bool popupOnRightClick = false;
  std::function<void(int)> pass;
  std::function<bool()> closeQuery = [] { return true; };
  std::string dump = "{\"fake\":true}";

  void onIdle() override {
    ++idlePasses;
    if (destroyed) ++idleAfterDestroy;
    if (pass) pass(idlePasses);
    platform.sleep(idleSleep);
  }
  void onTimer() override { tickTimes.push_back(platform.ticks()); }
  void onPaint() override {}
  void onMouseDown(int x, int y, MouseButton b) override {
    add("down", x, y, buttonName(b));
    if (b == MouseButton::Right && popupOnRightClick) platform.openPopupMenu(x + 16, y);
  }
  void onMouseMove(int x, int y) override { add("move", x, y); }
  void onMouseUp(int x, int y, MouseButton b) override { add("up", x, y, buttonName(b)); }
  void onWheel(int delta) override { log.push_back("wheel " + std::to_string(delta)); }
  void onKeyDown(Key key) override { log.push_back("keydown " + std::string(keyName(key))); }
  void onKeyUp(Key key) override { log.push_back("keyup " + std::string(keyName(key))); }
  void onMenu(MenuItem item) override { log.push_back("menu " + std::string(menuItemLabel(item))); }
  void onPopupClosed() override { log.push_back("popup closed"); }
  // As the engine answers Alt+Enter: the other display kind.
  void onToggleFullScreen() override {
    platform.setDisplayKind(platform.displayKind() == DisplayKind::Window ? DisplayKind::FullScreen
                                                                          : DisplayKind::Window);
  }
  bool onCloseQuery() override {
    ++closeQueries;
    return closeQuery();
  }
  void onDestroy() override { ++destroyed; }
  std::string dumpState() override { return dump; }

  // The log without pointer moves, which depend on where the pointer was before.
  std::vector<std::string> withoutMoves() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind("move", 0) != 0) out.push_back(l);
    return out;
  }

 private:
  void add(const char* what, int x, int y, const char* button = nullptr) {
    std::ostringstream s;
    s << what << ' ' << x << ' ' << y;
    if (button) s << ' ' << button;
    log.push_back(s.str());
  }
};

// A picture where neighbouring pixels and channels all differ.
Bitmap pattern(int seed) {
  Bitmap b(kPictureWidth, kPictureHeight);
  for (int y = 0; y < b.height(); ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < b.width(); ++x) {
      row[3 * x] = uint8_t(x * 7 + y * 3 + seed);
      row[3 * x + 1] = uint8_t(x ^ (y * 5) ^ seed);
      row[3 * x + 2] = uint8_t(y * 11 + (x >> 2) + seed * 3);
    }
  }
  return b;
}

TEST_F(DummyDisplay, ShowsThePresentedPictureExactly) {
  struct Case {
    int scale;
    int dx, dy;
  };
  const Case cases[] = {{1, 0, 0}, {2, 0, 0}, {1, 8, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " offset " << c.dx << "," << c.dy);
    test::TempDir dir;
    std::string shot = (dir / "shot.png").string();
    auto p = open("", c.scale);
    ASSERT_NE(p, nullptr);
    FakeEngine engine(*p);
    Bitmap a = pattern(1), b = pattern(90);
    engine.pass = [&](int n) {
      if (n == 1) p->present(a, {0, 0, kPictureWidth, kPictureHeight});
      // Only the given rectangle of a later picture reaches the screen.
      if (n == 2) p->present(b, {100, 120, 50, 40});
      if (n == 3) {
        p->setWindowOffset(c.dx, c.dy);
        ScriptedEvent e = eventAt(p->ticks(), EventVerb::Shot);
        e.text = shot;
        p->postEvent(e);
        p->postEvent(eventAt(p->ticks() + 30, EventVerb::Quit));
      }
    };
    EXPECT_EQ(p->run(), 0);

    Bitmap expected = a;
    expected.copyFrom(b, {100, 120, 50, 40}, 100, 120);
    Bitmap shaken(kPictureWidth, kPictureHeight);
    shaken.copyFrom(expected, {0, 0, kPictureWidth, kPictureHeight}, c.dx, c.dy);
    Bitmap scaled(kPictureWidth * c.scale, kPictureHeight * c.scale);
    for (int y = 0; y < scaled.height(); ++y)
      for (int x = 0; x < scaled.width(); ++x)
        scaled.setPixel(x, y, shaken.pixel(x / c.scale, y / c.scale));

    auto got = readPng(shot);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->width(), scaled.width());
    EXPECT_EQ(got->height(), scaled.height());
    EXPECT_TRUE(*got == scaled);
  }
}

// At rest nothing is drawn; a small change is drawn alone, where it belongs, without the strip
// being built again; and the pointer over the picture costs the strip no frame, over it one.
TEST_F(DummyDisplay, DrawsOnlyWhatChanged) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    test::TempDir dir;
    std::string shot = (dir / "shot.png").string();
    auto p = open("", scale);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->softwareRenderer());
    FakeEngine engine(*p);
    Bitmap a = pattern(1), b = pattern(60);
    const Rect mark{700, 560, 24, 24};
    FrameStats atRest, afterMark, afterPictureMoves;
    engine.pass = [&](int n) {
      if (n == 1) p->present(a, {0, 0, kPictureWidth, kPictureHeight});
      if (n == 40) atRest = p->frameStats();
      if (n == 80) {
        EXPECT_EQ(p->frameStats().full, atRest.full) << "drawn again with nothing changed";
        EXPECT_EQ(p->frameStats().partial, atRest.partial);
        p->present(b, mark);
      }
      if (n == 81) {
        afterMark = p->frameStats();
        for (int i = 0; i < 5; ++i) {
          ScriptedEvent e = eventAt(p->ticks(), EventVerb::Move, 200 + 20 * i, 300);
          p->postEvent(e);
        }
      }
      if (n == 90) {
        afterPictureMoves = p->frameStats();
        p->postEvent(eventAt(p->ticks(), EventVerb::Move, 20, -10));  // over the strip
      }
      if (n == 100) {
        ScriptedEvent e = eventAt(p->ticks(), EventVerb::Shot);
        e.text = shot;
        p->postEvent(e);
        p->postEvent(eventAt(p->ticks() + 30, EventVerb::Quit));
      }
    };
    EXPECT_EQ(p->run(), 0);
    EXPECT_EQ(afterMark.partial, atRest.partial + 1);
    EXPECT_EQ(afterMark.full, atRest.full);
    EXPECT_EQ(afterMark.ui, atRest.ui);
    EXPECT_EQ(afterPictureMoves.ui, afterMark.ui) << "pointer moves over the picture";
    EXPECT_EQ(afterPictureMoves.full, afterMark.full);
    EXPECT_GT(p->frameStats().ui, afterPictureMoves.ui) << "the pointer over the strip";

    // What the screen holds after the small update is the whole picture as presented.
    Bitmap expected = a;
    expected.copyFrom(b, mark, mark.x, mark.y);
    Bitmap scaled(kPictureWidth * scale, kPictureHeight * scale);
    for (int y = 0; y < scaled.height(); ++y)
      for (int x = 0; x < scaled.width(); ++x)
        scaled.setPixel(x, y, expected.pixel(x / scale, y / scale));
    auto got = readPng(shot);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(*got == scaled);
  }
}

// Minimised, the window draws nothing of what is presented; shown again, it draws it all.
TEST_F(DummyDisplay, MinimisedDrawsNothingUntilShownAgain) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  Bitmap a = pattern(5), b = pattern(77);
  auto windowEvent = [](uint8_t which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    SDL_PushEvent(&e);
  };
  FrameStats minimised, beforeRestore;
  std::optional<Bitmap> after;
  int ticksWhileMinimised = 0;
  engine.pass = [&](int n) {
    if (n == 1) p->present(a, {0, 0, kPictureWidth, kPictureHeight});
    if (n == 20) windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    if (n == 21) {
      minimised = p->frameStats();
      ticksWhileMinimised = int(engine.tickTimes.size());
    }
    if (n > 21 && n < 60) p->present(n % 2 ? a : b, {10 * (n % 7), 40, 24, 24});
    if (n == 60) {
      beforeRestore = p->frameStats();
      ticksWhileMinimised = int(engine.tickTimes.size()) - ticksWhileMinimised;
      p->present(b, {0, 0, kPictureWidth, kPictureHeight});
      windowEvent(SDL_WINDOWEVENT_RESTORED);
    }
    if (n == 62) {
      after = p->capturePicture();
      p->requestClose();
    }
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(beforeRestore.full, minimised.full);
  EXPECT_EQ(beforeRestore.partial, minimised.partial);
  EXPECT_EQ(beforeRestore.ui, minimised.ui);
  EXPECT_GT(ticksWhileMinimised, 0) << "the timer stops with the window";
  EXPECT_GT(p->frameStats().full, beforeRestore.full);
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(*after == b);
}

// Between whole factors the picture is scaled nearest to the largest whole multiple and linear
// from there: a hard edge softens over at most two window pixels, where linear filtering alone
// would spread it over three at 2.5×.
TEST_F(DummyDisplay, SharpScalingKeepsEdgesWithinTwoPixels) {
  struct Case {
    double factor;
    int windowW, windowH;  // the picture's size plus the strip at its UI scale
  };
  const Case cases[] = {{1.5, 1200, 900 + 24}, {2.5, 2000, 1500 + 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor);
    auto p = open("");
    ASSERT_NE(p, nullptr);
    FakeEngine engine(*p);
    // Black left of column 401 and above row 301, white elsewhere.
    Bitmap edge(kPictureWidth, kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y)
      for (int x = 0; x < kPictureWidth; ++x)
        edge.setPixel(x, y, x < 401 || y < 301 ? 0x000000 : 0xffffff);
    std::optional<Bitmap> shown;
    engine.pass = [&](int n) {
      if (n == 1) {
        p->present(edge, {0, 0, kPictureWidth, kPictureHeight});
        p->postEvent(eventAt(p->ticks(), EventVerb::Resize, c.windowW, c.windowH));
      }
      if (n == 10) {
        shown = p->capturePicture();
        p->requestClose();
      }
    };
    EXPECT_EQ(p->run(), 0);
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->width(), int(kPictureWidth * c.factor));
    ASSERT_EQ(shown->height(), int(kPictureHeight * c.factor));
    auto grey = [](Colour v) { return v != 0x000000 && v != 0xffffff; };
    int across = 0, down = 0;
    const int row = shown->height() * 3 / 4, column = shown->width() * 3 / 4;
    for (int x = 0; x < shown->width(); ++x) across += grey(shown->pixel(x, row) & 0xffffff);
    for (int y = 0; y < shown->height(); ++y) down += grey(shown->pixel(column, y) & 0xffffff);
    EXPECT_LE(across, 2);
    EXPECT_LE(down, 2);
    // The edge is where it belongs.
    EXPECT_EQ(shown->pixel(int(399 * c.factor), row) & 0xffffff, 0x000000u);
    EXPECT_EQ(shown->pixel(int(403 * c.factor), row) & 0xffffff, 0xffffffu);
  }
}

// The stored window scale sizes a window the player had resized, never larger than the
// desktop (the dummy one is 1024 × 768), and gives way to a scale given on the command line.
TEST_F(DummyDisplay, WindowScaleSettingFitsTheDesktopAndGivesWayToTheCommandLine) {
  struct Case {
    int commandLine;  // 0: none given
    int setting;
    int width, height;
  };
  const Case cases[] = {{0, 1, 800, 624}, {0, 3, 800, 624}, {1, 1, 1000, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "--scale " << c.commandLine << ", setting " << c.setting);
    auto p = open("", c.commandLine);
    ASSERT_NE(p, nullptr);
    p->setWindowPlacement({10, 10, 1000, 700});
    p->setWindowScale(c.setting);
    auto placement = p->windowPlacement();
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->w, c.width);
    EXPECT_EQ(placement->h, c.height);
  }
}

TEST_F(DummyDisplay, RepaintsFromTheKeptPictureWithoutTheEngine) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  Bitmap a = pattern(7);
  p->present(a, {0, 0, kPictureWidth, kPictureHeight});
  auto first = p->capturePicture();
  auto again = p->capturePicture();  // nothing new presented: drawn from what was kept
  ASSERT_TRUE(first && again);
  EXPECT_TRUE(*first == a);
  EXPECT_TRUE(*again == a);
}

TEST_F(DummyDisplay, DisplayKindsScaleThePictureAndTheWindowComesBack) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  Bitmap a = pattern(3);
  p->present(a, {0, 0, kPictureWidth, kPictureHeight});

  p->setDisplayKind(DisplayKind::FullScreen);
  EXPECT_EQ(p->displayKind(), DisplayKind::FullScreen);
  auto full = p->capturePicture();
  ASSERT_TRUE(full.has_value());
  const Rect& fp = p->layout().picture;
  EXPECT_EQ(full->width(), fp.w);
  EXPECT_GE(fp.w, kPictureWidth);  // the dummy desktop is larger than the window
  EXPECT_NEAR(double(fp.w) / fp.h, 4.0 / 3.0, 0.01);
  EXPECT_FALSE(p->itemArea(MenuItem::StripQuit).has_value());  // the strip waits for the pointer
  p->setToolStripVisible(true);
  p->capturePicture();
  auto over = p->itemArea(MenuItem::StripQuit);
  ASSERT_TRUE(over.has_value());
  EXPECT_GE(over->y, 0);  // drawn over the picture's top

  p->setDisplayKind(DisplayKind::Borderless);
  auto borderless = p->capturePicture();
  ASSERT_TRUE(borderless.has_value());
  EXPECT_EQ(p->layout().picture.y, 0);
  EXPECT_TRUE(*borderless == a);

  p->setDisplayKind(DisplayKind::Window);
  auto windowed = p->capturePicture();
  ASSERT_TRUE(windowed.has_value());
  EXPECT_EQ(p->layout().picture.x, 0);
  EXPECT_EQ(p->layout().picture.y, kStripHeight);
  EXPECT_TRUE(*windowed == a);
  EXPECT_TRUE(p->itemArea(MenuItem::StripQuit).has_value());
}

TEST_F(DummyDisplay, TimerTicksEvery55MsAndALatePassBringsNoBurst) {
  // Idle passes take 5 ms each; the tenth starts at 45 ms and takes longer.
  const struct {
    const char* what;
    uint32_t slowPass;
    std::vector<uint32_t> firstTicks;  // then every 55 ms until the quit at 900
  } cases[] = {
      {"no slow pass", 5, {55}},
      // Late by less than a period: the tick after it keeps the cadence.
      {"a pass of 50 ms", 50, {95, 110}},
      // Late by several periods: one tick, and the next a full period after it.
      {"a pass of 205 ms", 205, {250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = open("900 quit\n");
    ASSERT_NE(p, nullptr);
    FakeEngine engine(*p);
    engine.pass = [&](int n) {
      if (n == 10) p->sleep(c.slowPass - engine.idleSleep);
    };
    EXPECT_EQ(p->run(), 0);
    std::vector<uint32_t> expected = c.firstTicks;
    for (uint32_t t = expected.back() + 55; t < 900; t += 55) expected.push_back(t);
    EXPECT_EQ(engine.tickTimes, expected);
    // The loop keeps running idle passes between the ticks.
    EXPECT_EQ(engine.idlePasses, 9 + 1 + int(900 - 45 - c.slowPass) / 5);
  }
}

TEST_F(DummyDisplay, SoundsPlayOnTheWindowsOwnClock) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  SoundDevice& sound = p->sound();
  ASSERT_TRUE(sound.available());
  PcmFormat mono{1, 22050, 16};
  SoundBufferId id = sound.createBuffer(mono, 22050 * 2);  // one second
  std::vector<uint8_t> tone(22050 * 2, 0x40);
  ASSERT_TRUE(sound.write(id, 0, ByteView(tone.data(), tone.size())));
  sound.play(id, false);
  p->sleep(900);
  EXPECT_TRUE(sound.isPlaying(id));
  EXPECT_NEAR(double(sound.playPosition(id)), 0.9 * 22050 * 2, 2 * 2 * 22050 / 1000.0);
  p->sleep(200);
  EXPECT_FALSE(sound.isPlaying(id));
}

// On the real clock and SDL's dummy sound driver: a device left silent is closed, and the next
// sound opens it again and plays to its end.
TEST_F(DummyDisplay, ASilentSoundDeviceClosesAndOpensAgainForTheNextSound) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlOptions o;
  o.closeSilentSoundAfterMs = 100;
  ScriptedEvent stop;
  stop.time = 5000;
  stop.verb = EventVerb::Quit;
  o.events.push_back(stop);
  auto p = SdlPlatform::open(o);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  SoundDevice& sound = p->sound();
  PcmFormat mono{1, 22050, 16};
  const SoundBufferId id = sound.createBuffer(mono, 2205 * 2);  // a tenth of a second
  std::vector<uint8_t> tone(2205 * 2, 0x40);
  ASSERT_TRUE(sound.write(id, 0, ByteView(tone.data(), tone.size())));
  bool wasOpen = false, closedBeforePlaying = false, played = false, openAgain = false;
  engine.pass = [&](int) {
    wasOpen = wasOpen || p->soundDeviceOpen();
    if (!closedBeforePlaying && wasOpen && !p->soundDeviceOpen()) {
      closedBeforePlaying = true;
      sound.play(id, false);
    } else if (closedBeforePlaying && !played && !sound.isPlaying(id)) {
      played = true;
      openAgain = p->soundDeviceOpen();
      p->postEvent(eventAt(p->ticks(), EventVerb::Quit));
    }
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_TRUE(closedBeforePlaying);
  EXPECT_TRUE(played);
  EXPECT_TRUE(openAgain);  // a device took the sound to its end, not the fallback's clock
}

TEST_F(DummyDisplay, CloseGoesThroughTheCloseQuery) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  int answers = 0;
  engine.closeQuery = [&] { return ++answers == 2; };  // refused, then allowed
  int passesAtFirstRefusal = 0;
  engine.pass = [&](int n) {
    if (n == 3 || n == 8) p->requestClose();
    if (engine.closeQueries == 1 && passesAtFirstRefusal == 0) passesAtFirstRefusal = n;
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(engine.closeQueries, 2);
  EXPECT_EQ(engine.destroyed, 1);
  EXPECT_EQ(passesAtFirstRefusal, 4);  // the refused close let the loop go on
  EXPECT_EQ(engine.idlePasses, 8);     // nothing ran after the window went away
  EXPECT_EQ(engine.idleAfterDestroy, 0);
}

TEST_F(DummyDisplay, CloseConfirmationBoxTakesAnswersAndQuitForces) {
  // The engine asks with a box; the events file answers it.
  auto p = open("0 answer cancel\n0 answer ok\n");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  std::vector<MessageResult> results;
  engine.closeQuery = [&] {
    results.push_back(p->messageBox(sjisFromUtf8Literal("ゲームを終了しますか？"), "",
                                    MessageButtons::OkCancel, MessageIcon::Question));
    return results.back() == MessageResult::Ok;
  };
  engine.pass = [&](int n) {
    if (n == 2 || n == 4) p->requestClose();
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(results, (std::vector<MessageResult>{MessageResult::Cancel, MessageResult::Ok}));
  EXPECT_EQ(engine.destroyed, 1);

  // `quit` closes even an engine that keeps refusing.
  auto q = open("100 quit\n");
  ASSERT_NE(q, nullptr);
  FakeEngine stubborn(*q);
  stubborn.closeQuery = [] { return false; };
  EXPECT_EQ(q->run(), 0);
  EXPECT_EQ(stubborn.closeQueries, 1);
  EXPECT_EQ(stubborn.destroyed, 1);
}

TEST_F(DummyDisplay, MessageBoxKeepsTimerGoingAndTakesInputItself) {
  struct Case {
    MessageButtons buttons;
    const char* key;
    MessageResult expected;
  };
  const Case cases[] = {
      {MessageButtons::OkCancel, "Enter", MessageResult::Ok},
      {MessageButtons::OkCancel, "Escape", MessageResult::Cancel},
      {MessageButtons::Ok, "Escape", MessageResult::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto p = open(std::string("200 click 400 300\n210 key Z\n400 key ") + c.key + "\n600 quit\n");
    ASSERT_NE(p, nullptr);
    FakeEngine engine(*p);
    std::optional<MessageResult> result;
    size_t ticksBefore = 0, ticksAfter = 0;
    engine.pass = [&](int n) {
      if (n != 2) return;
      ticksBefore = engine.tickTimes.size();
      p->postEvent(eventAt(p->ticks() + 100, EventVerb::Move, 10, 10));
      result = p->messageBox(sjisFromUtf8Literal("テスト"), "Zorvel", c.buttons,
                             MessageIcon::Information);
      ticksAfter = engine.tickTimes.size();
    };
    EXPECT_EQ(p->run(), 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected);
    EXPECT_GE(ticksAfter - ticksBefore, 4u);            // about 390 ms inside the box
    EXPECT_EQ(engine.log, std::vector<std::string>{});  // the box took every move, click and key
  }
}

TEST_F(DummyDisplay, EventsDrivePointerKeysAndWheelIntoTheHandlers) {
  test::TempDir dir;
  std::string dumpPath = (dir / "state.json").string();
  auto p = open(
      "100 click 10 20\n"
      "110 click 900 700 right\n"  // outside the picture: clamped
      "120 down 5 6 middle\n"
      "130 up 5 6 middle\n"
      "140 key Enter\n"
      "150 keydown Ctrl\n"
      "160 keyup Ctrl\n"
      "170 wheel 120\n"
      "180 wheel -120\n"
      "190 move 799 599\n"
      "200 dump " +
      dumpPath +
      "\n"
      "300 quit\n");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  engine.dump = "{\"V\":[1,2,3]}";
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(engine.log, (std::vector<std::string>{
                            "move 10 20", "down 10 20 left", "up 10 20 left", "move 799 599",
                            "down 799 599 right", "up 799 599 right", "move 5 6", "down 5 6 middle",
                            "up 5 6 middle", "keydown Enter", "keyup Enter", "keydown Ctrl",
                            "keyup Ctrl", "wheel 120", "wheel -120", "move 799 599"}));
  auto dumped = readFile(dumpPath);
  ASSERT_TRUE(dumped.has_value());
  EXPECT_EQ(std::string(dumped->begin(), dumped->end()), engine.dump);
  int x = -1, y = -1;
  p->pointerPosition(x, y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 599);
}

TEST_F(DummyDisplay, MenuAndCloseEventsActAsTheirClicksWould) {
  EXPECT_NE(parseEventScript("10 menu NoSuchItem\n").error, "");
  EXPECT_NE(parseEventScript("10 menu\n").error, "");
  // The close at 300 comes while the close question of the one at 200 is open: like the close
  // box of a window with a modal box, it does nothing.
  auto p = open("100 menu QuickSave\n200 close\n300 close\n350 answer cancel\n400 menu Load\n");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  std::vector<MessageResult> answers;
  engine.closeQuery = [&] {
    if (!answers.empty()) return true;
    answers.push_back(p->messageBox("?", "", MessageButtons::OkCancel, MessageIcon::Question));
    return false;
  };
  engine.pass = [&](int) {
    if (p->ticks() > 600) p->requestClose();
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(engine.withoutMoves(),
            (std::vector<std::string>{"menu クイックセーブ", "menu ロード"}));
  EXPECT_EQ(answers, std::vector<MessageResult>{MessageResult::Cancel});
  EXPECT_EQ(engine.closeQueries, 2);  // the close at 200 and the one after 600
}

TEST_F(DummyDisplay, MenuEventsTakeOnlyWhatCouldBeClicked) {
  auto p = open(
      "100 menu StripSave\n110 menu QuickSave\n120 menu Load\n130 menu StripLoad\n"
      "140 menu Save\n");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  p->setMenuItem(MenuItem::StripSave, {false, true, false});  // disabled
  p->setMenuItem(MenuItem::QuickSave, {true, false, false});  // hidden
  p->setToolStripFrozen(true);                                // no strip button
  engine.pass = [&](int) {
    if (p->ticks() > 200) p->requestClose();
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(engine.withoutMoves(), (std::vector<std::string>{"menu ロード", "menu セーブ"}));
}

TEST_F(DummyDisplay, ResizeAndFullScreenEventsActAsTheWindowManagersWould) {
  for (const char* bad :
       {"10 resize 800\n", "10 resize 0 600\n", "10 resize 800 -1\n", "10 resize a 600\n"})
    EXPECT_NE(parseEventScript(bad).error, "") << bad;
  auto p = open(
      "100 resize 1000 624\n"
      "200 fullscreen\n"
      "250 resize 640 480\n"  // a full-screen window has no frame to drag
      "300 fullscreen\n"
      "400 resize 200 100\n"  // below the window's minimum
      "500 quit\n");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  Bitmap a = pattern(5);
  p->present(a, {0, 0, kPictureWidth, kPictureHeight});
  struct Seen {
    DisplayKind kind;
    Rect picture;
    int shotWidth;
  };
  std::map<uint32_t, Seen> seen;
  engine.pass = [&](int) {
    const uint32_t at = p->ticks() / 100 * 100 + 90;  // just before the next event
    if (p->ticks() < at - 5 || p->ticks() > at || seen.count(at)) return;
    auto shot = p->capturePicture();
    seen[at] = {p->displayKind(), p->layout().picture, shot ? shot->width() : 0};
  };
  EXPECT_EQ(p->run(), 0);
  auto expectSeen = [&](uint32_t at, DisplayKind kind, Rect picture) {
    SCOPED_TRACE(at);
    ASSERT_EQ(seen.count(at), 1u);
    const Seen& s = seen[at];
    EXPECT_EQ(s.kind, kind);
    EXPECT_EQ(s.picture.x, picture.x);
    EXPECT_EQ(s.picture.y, picture.y);
    EXPECT_EQ(s.picture.w, picture.w);
    EXPECT_EQ(s.picture.h, picture.h);
    EXPECT_EQ(s.shotWidth, picture.w);  // the picture is drawn where the layout says
  };
  expectSeen(90, DisplayKind::Window, {0, kStripHeight, 800, 600});
  expectSeen(190, DisplayKind::Window, {100, kStripHeight, 800, 600});  // bars left and right
  ASSERT_EQ(seen.count(290), 1u);
  const Rect full = seen[290].picture;
  EXPECT_EQ(seen[290].kind, DisplayKind::FullScreen);
  EXPECT_GT(full.w, 800);  // the dummy desktop is larger than the window
  EXPECT_EQ(full.y, 0);
  expectSeen(290, DisplayKind::FullScreen, full);
  expectSeen(390, DisplayKind::Window, {100, kStripHeight, 800, 600});  // the window came back
  expectSeen(490, DisplayKind::Window, {8, kStripHeight, 384, 288});    // 400 × 312 at least
}

// Clicks the middle of a drawn item a little later, as a person would (two clicks in the same
// instant would reach the menus as one).
void clickItem(SdlPlatform& p, MenuItem item, uint32_t after = 20) {
  auto r = p.itemArea(item);
  ASSERT_TRUE(r.has_value()) << menuItemLabel(item);
  p.postEvent(eventAt(p.ticks() + after, EventVerb::Click, r->x + r->w / 2, r->y + r->h / 2));
}

TEST_F(DummyDisplay, ToolStripButtonsAndTheirQuitMenu) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  p->setMenuItem(MenuItem::StripSave, {false, true, false});  // disabled: a click does nothing
  p->setMenuItem(MenuItem::SceneSkip, {true, false, false});
  p->setMenuItem(MenuItem::EndRecollection, {true, false, false});
  int step = 0;
  auto strip = p->itemArea(MenuItem::StripQuit);
  std::optional<Rect> lastArea;
  int stablePasses = 0;
  auto settled = [&](MenuItem item) {
    auto area = p->itemArea(item);
    bool same = area && lastArea && area->x == lastArea->x && area->y == lastArea->y &&
                area->w == lastArea->w && area->h == lastArea->h;
    stablePasses = same ? stablePasses + 1 : 0;
    lastArea = area;
    if (stablePasses < 3) return false;
    stablePasses = 0;
    lastArea.reset();
    return true;
  };
  engine.pass = [&](int) {
    switch (step) {
      case 0:
        clickItem(*p, MenuItem::StripSave);
        clickItem(*p, MenuItem::StripConfig, 120);
        ++step;
        break;
      case 1:
        if (engine.log.size() < 1) break;
        clickItem(*p, MenuItem::StripQuit);
        ++step;
        break;
      case 2:
        // A menu settles its size over its first frames: click once its place is stable.
        if (!p->quitMenuOpen() || !settled(MenuItem::ExitGame)) break;
        EXPECT_FALSE(p->itemArea(MenuItem::SceneSkip).has_value());
        clickItem(*p, MenuItem::ExitGame);
        ++step;
        break;
      case 3:
        if (p->quitMenuOpen()) break;
        // During a replay the hidden items show.
        p->setMenuItem(MenuItem::SceneSkip, {true, true, false});
        clickItem(*p, MenuItem::StripQuit);
        ++step;
        break;
      case 4:
        if (!p->quitMenuOpen() || !settled(MenuItem::SceneSkip)) break;
        clickItem(*p, MenuItem::SceneSkip);
        ++step;
        break;
      case 5:
        if (!p->quitMenuOpen()) p->requestClose();
        break;
    }
  };
  EXPECT_EQ(p->run(), 0);
  ASSERT_TRUE(strip.has_value());
  EXPECT_LT(strip->y + strip->h, 1);  // the strip lies above the picture
  EXPECT_EQ(engine.withoutMoves(),
            (std::vector<std::string>{"menu 設定", "menu 終了", "menu ゲーム終了", "menu 終了",
                                      "menu シーンスキップ"}));
  EXPECT_EQ(step, 5);
}

TEST_F(DummyDisplay, PopupMenuChoosesClosesAndSwallowsTheClosingClick) {
  auto p = open("100 click 300 200 right\n");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  engine.popupOnRightClick = true;
  p->setMenuItem(MenuItem::Log, {false, true, false});
  p->setMenuItem(MenuItem::Auto, {true, true, true});
  int step = 0;
  engine.pass = [&](int) {
    switch (step) {
      case 0:
        if (!p->popupMenuOpen() || !p->itemArea(MenuItem::Skip)) break;
        {
          // Opened at the asked place: 16 pixels right of the click.
          auto r = p->itemArea(MenuItem::Auto);
          ASSERT_TRUE(r.has_value());
          EXPECT_NEAR(r->x, 316, 12);
          EXPECT_NEAR(r->y, 200, 12);
        }
        clickItem(*p, MenuItem::Log);  // disabled: stays open
        clickItem(*p, MenuItem::Skip, 120);
        ++step;
        break;
      case 1:
        if (p->popupMenuOpen()) break;
        p->postEvent(eventAt(p->ticks() + 10, EventVerb::Click, 500, 400, MouseButton::Right));
        ++step;
        break;
      case 2:
        if (!p->popupMenuOpen() || !p->itemArea(MenuItem::Skip)) break;
        p->postEvent(eventAt(p->ticks() + 10, EventVerb::Click, 20, 580));  // outside it
        ++step;
        break;
      case 3:
        if (p->popupMenuOpen()) break;
        p->openPopupMenu(100, 100);
        p->postEvent(eventAt(p->ticks() + 60, EventVerb::Key));  // Enter does not reach the game
        {
          ScriptedEvent esc = eventAt(p->ticks() + 80, EventVerb::Key);
          esc.key = Key::Escape;
          p->postEvent(esc);
        }
        ++step;
        break;
      case 4:
        if (!p->popupMenuOpen()) p->requestClose();
        break;
    }
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(engine.withoutMoves(),
            (std::vector<std::string>{"down 300 200 right", "up 300 200 right", "menu スキップ",
                                      "down 500 400 right", "up 500 400 right", "popup closed",
                                      "popup closed"}));
}

TEST_F(DummyDisplay, FrozenStripTakesNoClicks) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  p->setToolStripFrozen(true);
  int step = 0;
  uint32_t thawedAt = 0;
  engine.pass = [&](int) {
    if (step == 0) {
      clickItem(*p, MenuItem::StripConfig);
      step = 1;
    } else if (step == 1 && p->ticks() > 200) {
      p->setToolStripFrozen(false);
      thawedAt = p->ticks();
      clickItem(*p, MenuItem::StripConfig);
      step = 2;
    } else if (step == 2 && !engine.log.empty()) {
      p->requestClose();
    }
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(engine.log, std::vector<std::string>{"menu 設定"});
  EXPECT_GT(thawedAt, 0u);
}

TEST_F(DummyDisplay, WarpsThePointerInPictureCoordinates) {
  auto p = open("", 2);
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  p->setPointerPosition(123, 45);
  int x = -1, y = -1;
  p->pointerPosition(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(123, 45));
  p->processMessages();  // the warp comes back as a move to the same picture pixel
  EXPECT_EQ(engine.log, std::vector<std::string>{"move 123 45"});
  p->setPointerPosition(-5, 900);
  p->pointerPosition(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 599));
}

class FakeDialog : public ModalDialog {
 public:
  explicit FakeDialog(std::string kind) : kind_(std::move(kind)) {}
  std::string_view kind() const override { return kind_; }
  bool answer(std::string_view command) override {
    replies.emplace_back(command);
    closed_ = command == "ok" || command == "cancel";
    return closed_;
  }
  bool closed() const override { return closed_; }
  std::vector<std::string> replies;

 private:
  std::string kind_;
  bool closed_ = false;
};

// Replies "ok" at its third frame.
class SlowView : public SdlDialogView {
 public:
  std::optional<std::string> draw(ModalDialog&, const Rect&, int) override {
    if (++frames == 3) return "ok";
    return std::nullopt;
  }
  int frames = 0;
};

TEST_F(DummyDisplay, DialogsWithoutAViewAreCancelledAndViewsReply) {
  auto p = open("0 answer pick 2\n");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> warnings;
  setLogHook([&](LogLevel l, const std::string& text) {
    if (l == LogLevel::Warn) warnings.push_back(text);
  });
  p->processMessages();
  FakeDialog unknown("settings");
  p->runModal(unknown);  // the queued answer first, then cancel
  EXPECT_EQ(unknown.replies, (std::vector<std::string>{"pick 2", "cancel"}));
  EXPECT_EQ(warnings.size(), 1u);

  auto view = std::make_unique<SlowView>();
  SlowView* seen = view.get();
  p->setDialogView("name entry", std::move(view));
  FakeDialog shown("name entry");
  p->runModal(shown);
  setLogHook(nullptr);
  EXPECT_EQ(shown.replies, std::vector<std::string>{"ok"});
  EXPECT_EQ(seen->frames, 3);
}

TEST_F(DummyDisplay, UiFontShowsEveryLabel) {
  auto p = open("");
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < kMenuItemCount; ++i)
    EXPECT_EQ(p->missingUiGlyphs(menuItemLabel(MenuItem(i))), 0) << menuItemLabel(MenuItem(i));
  EXPECT_EQ(p->missingUiGlyphs("キャンセル ゲームを終了しますか？ ゲームデータを読み込めません。"),
            0);
}

// Draws a text of the dialog's own (what a save comment or a typed name would be) and replies
// "ok" at its third frame.
class TextView : public SdlDialogView {
 public:
  explicit TextView(std::string utf8) : text_(std::move(utf8)) {}
  std::optional<std::string> draw(ModalDialog&, const Rect& picture, int) override {
    ImGui::SetNextWindowPos(ImVec2(float(picture.x + 40), float(picture.y + 40)));
    ImGui::Begin("##text", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted(text_.c_str());
    ImGui::Button(text_.c_str());
    ImGui::End();
    if (++frames_ == 3) return "ok";
    return std::nullopt;
  }

 private:
  std::string text_;
  int frames_ = 0;
};

TEST_F(DummyDisplay, UiFontRasterisesEachGlyphWhenTheWindowFirstShowsIt) {
  // Every box text of the engine, a text only a dialog knows, and the right-click menu: each
  // frame shown has every glyph it draws in the atlas, and the atlas holds only what was shown.
  const std::vector<std::string> boxes = {texts::kCannotReadGameData, texts::kConfirmQuit,
                                          texts::kAskReturnToTitle, texts::kAskQuickLoad,
                                          texts::kSaveFailed};
  std::string events;
  for (size_t i = 0; i < boxes.size(); ++i)
    events += std::to_string(200 * (i + 1)) + " answer ok\n";
  auto p = open(events);
  ASSERT_NE(p, nullptr);
  FakeEngine engine(*p);
  const std::string dialogText = "\xE7\x81\xAF\xE5\x8F\xB0\xE5\xAE\x88 \xE9\xAC\xB1";  // 灯台守 鬱
  const size_t atStart = p->rasterisedUiGlyphs();
  size_t beforeDialog = 0;
  engine.pass = [&](int n) {
    if (n == 2) p->openPopupMenu(100, 100);
    if (n == 4) {
      p->closePopupMenu();
      for (const std::string& text : boxes)
        p->messageBox(text, texts::kConfirmCaption, MessageButtons::OkCancel,
                      MessageIcon::Question);
      beforeDialog = p->rasterisedUiGlyphs();
      p->setDialogView("name entry", std::make_unique<TextView>(dialogText));
      FakeDialog dialog("name entry");
      p->runModal(dialog);
      EXPECT_EQ(dialog.replies, std::vector<std::string>{"ok"});
      p->requestClose();
    }
  };
  EXPECT_EQ(p->run(), 0);
  EXPECT_EQ(p->unrasterisedUiGlyphsShown(), 0);
  for (const std::string& text : boxes) EXPECT_EQ(p->missingUiGlyphs(sjisToUtf8(text)), 0);
  EXPECT_EQ(p->missingUiGlyphs(dialogText), 0);
  // The boxes brought their own characters, the dialog its four; nothing else was rasterised.
  EXPECT_GT(beforeDialog, atStart);
  EXPECT_EQ(p->rasterisedUiGlyphs(), beforeDialog + 4);
  EXPECT_LT(p->rasterisedUiGlyphs(), 400u);
}

// Every scale --scale accepts (1 to 16) opens, and the tool strip keeps its place and size over
// the picture: past the largest scale the menu font is rasterised at, its glyphs are magnified.
TEST_F(DummyDisplay, EveryWindowScaleShowsTheStripAtItsSize) {
  std::optional<Rect> atOne;
  for (int scale = 1; scale <= 16; ++scale) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    auto p = open("", scale);
    ASSERT_NE(p, nullptr);
    FakeEngine engine(*p);
    std::optional<Rect> quit;
    engine.pass = [&](int n) {
      if (n < 3) return;
      quit = p->itemArea(MenuItem::StripQuit);
      p->requestClose();
    };
    EXPECT_EQ(p->run(), 0);
    EXPECT_EQ(p->layout().uiScale, scale);
    EXPECT_EQ(p->missingUiGlyphs(menuItemLabel(MenuItem::StripQuit)), 0);
    ASSERT_TRUE(quit.has_value());
    if (scale == 1) atOne = quit;
    ASSERT_TRUE(atOne.has_value());
    // Picture coordinates: the same button at every scale, give or take the rounding.
    EXPECT_NEAR(quit->x, atOne->x, 1);
    EXPECT_NEAR(quit->y, atOne->y, 1);
    EXPECT_NEAR(quit->w, atOne->w, 1);
    EXPECT_NEAR(quit->h, atOne->h, 1);
  }
}

TEST(SdlPlatformOpen, FailsWithOneLineWithoutADisplay) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    unsetenv(name);
  }
  std::vector<std::string> errors;
  setLogHook([&](LogLevel l, const std::string& text) {
    if (l == LogLevel::Error) errors.push_back(text);
  });
  auto p = makeSdlPlatform(SdlOptions{});
  setLogHook(nullptr);
  for (const Saved& s : saved)
    if (s.value) setenv(s.name, s.value->c_str(), 1);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("display"), std::string::npos);
}

}  // namespace
}  // namespace zorvel
