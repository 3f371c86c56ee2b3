// The graphics engine on a whole game run headless: scene composition byte for byte against the
// formulas, the sprite command's forms, the post filters, every numbered transition on the virtual
// clock (its time, its last picture, its reaction to a click), the effect sequences, shakes and
// the message window's fades.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <random>

#include "base/files.h"
#include "e2e/e2e_support.h"
#include "formats/packed_picture_encoder.h"
#include "graphics/layers.h"
#include "graphics/scene_control.h"
#include "platform/event_script.h"
#include "script/commands/commands.h"

namespace zorvel::test {
namespace {

constexpr int kW = 800, kH = 600;
constexpr const char* kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// ---- Test pictures ----

Bitmap noisePicture(int w, int h, uint32_t seed) {
  Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (uint8_t& v : b.bytes()) v = uint8_t(rng());
  return b;
}

// A JPEG of a flat grey picture, through stb's encoder.
Bytes jpegOf(int w, int h) {
  std::vector<uint8_t> rgb(size_t(w) * h * 3, 128);
  Bytes out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 3, rgb.data(), 90);
  return out;
}

// Smooth colours, so that a human looking at frames sees shapes move.
Bitmap gradientPicture(int w, int h, int variant) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int r = (x * 255 / std::max(w - 1, 1) + variant * 90) & 255;
      const int g = (y * 255 / std::max(h - 1, 1) + variant * 40) & 255;
      const int bl = ((x / 40 + y / 40) % 2 == 0 ? 200 : 60) ^ (variant * 70);
      b.setPixel(x, y, makeColour(uint8_t(r), uint8_t(g), uint8_t(bl)));
    }
  return b;
}

// A soft-edged ellipse: 255 inside, 0 outside, a ramp between; the bytes of one pixel may differ
// so that every mask byte counts on its own.
Bitmap ellipseMask(int w, int h) {
  Bitmap m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      const double d = dx * dx + dy * dy;
      const int v = d < 0.7 ? 255 : d < 1.0 ? int((1.0 - d) / 0.3 * 255) : 0;
      m.setPixel(x, y, makeColour(uint8_t(v), uint8_t(v * 3 / 4), uint8_t(v / 2)));
    }
  return m;
}

// ---- The formulas, written out here independently of the pixel routines ----

// One row of a masked blend over `bytes` bytes: whole 8-byte groups whose mask bytes are all 0
// keep the background; every other byte of a whole group, and every byte after the last whole
// group when `tail` is set, becomes (bg · (255 − m) + pic · m) >> 8.
void blendRowFormula(uint8_t* bg, const uint8_t* pic, const uint8_t* mask, int bytes, bool tail) {
  const int groups = bytes / 8;
  for (int g = 0; g < groups; ++g) {
    bool zero = true;
    for (int i = 0; i < 8; ++i) zero = zero && mask[8 * g + i] == 0;
    if (zero) continue;
    for (int i = 8 * g; i < 8 * g + 8; ++i)
      bg[i] = uint8_t((bg[i] * (255 - mask[i]) + pic[i] * mask[i]) >> 8);
  }
  if (!tail) return;
  for (int i = 8 * groups; i < bytes; ++i)
    bg[i] = uint8_t((bg[i] * (255 - mask[i]) + pic[i] * mask[i]) >> 8);
}

// A sprite at (x, y), clipped at the destination's edges: in each row whole groups of
// 3 · (w >> 3) groups, then the last (w AND 7) pixels byte by byte.
void spriteFormula(Bitmap& dst, const Bitmap& img, const Bitmap& mask, int x, int y) {
  int w = img.width(), h = img.height(), sx = 0, sy = 0;
  if (x < 0) w += x, sx = -x, x = 0;
  if (y < 0) h += y, sy = -y, y = 0;
  w = std::min(w, dst.width() - x);
  h = std::min(h, dst.height() - y);
  for (int r = 0; r < h; ++r) {
    uint8_t* d = dst.row(y + r) + 3 * x;
    const uint8_t* p = img.row(sy + r) + 3 * sx;
    const uint8_t* m = mask.row(sy + r) + 3 * sx;
    blendRowFormula(d, p, m, 3 * (w & ~7), false);
    for (int i = 3 * (w & ~7); i < 3 * w; ++i)
      d[i] = uint8_t((d[i] * (255 - m[i]) + p[i] * m[i]) >> 8);
  }
}

// ---- A platform that remembers what was shown when ----

struct Shown {
  uint32_t time;
  Rect area;
};

class ProbePlatform final : public Platform {
 public:
  explicit ProbePlatform(HeadlessOptions o) : inner_(std::move(o)) {}
  HeadlessPlatform& inner() { return inner_; }

  std::vector<Shown> presents;
  std::vector<std::pair<int, int>> offsets;  // every window offset set, in order
  // Copies of the whole picture area at chosen present calls (index → picture).
  std::map<size_t, Bitmap> captures;
  std::vector<size_t> captureAt;

  uint32_t ticks() override { return inner_.ticks(); }
  void sleep(uint32_t ms) override { inner_.sleep(ms); }
  void attach(EngineHandlers& h) override { inner_.attach(h); }
  int run() override { return inner_.run(); }
  void processMessages() override { inner_.processMessages(); }
  void requestClose() override { inner_.requestClose(); }
  void present(const Bitmap& paintBox, Rect area) override {
    inner_.present(paintBox, area);
    presents.push_back({inner_.ticks(), area});
    const size_t index = presents.size() - 1;
    if (std::find(captureAt.begin(), captureAt.end(), index) != captureAt.end())
      captures[index] = inner_.shownPicture();
  }
  void setCaption(std::string_view s) override { inner_.setCaption(s); }
  void setWindowOffset(int dx, int dy) override {
    offsets.emplace_back(dx, dy);
    inner_.setWindowOffset(dx, dy);
  }
  void setDisplayKind(DisplayKind k) override { inner_.setDisplayKind(k); }
  DisplayKind displayKind() const override { return inner_.displayKind(); }
  int desktopWidth() const override { return inner_.desktopWidth(); }
  void setPointerPosition(int x, int y) override { inner_.setPointerPosition(x, y); }
  void pointerPosition(int& x, int& y) const override { inner_.pointerPosition(x, y); }
  void setMenuItem(MenuItem i, MenuItemState s) override { inner_.setMenuItem(i, s); }
  void openPopupMenu(int x, int y) override { inner_.openPopupMenu(x, y); }
  void closePopupMenu() override { inner_.closePopupMenu(); }
  void setToolStripVisible(bool v) override { inner_.setToolStripVisible(v); }
  void setToolStripFrozen(bool f) override { inner_.setToolStripFrozen(f); }
  MessageResult messageBox(std::string_view t, std::string_view c, MessageButtons b,
                           MessageIcon i) override {
    return inner_.messageBox(t, c, b, i);
  }
  void runModal(ModalDialog& d) override { inner_.runModal(d); }
  SoundDevice& sound() override { return inner_.sound(); }
  GlyphSource& glyphs() override { return inner_.glyphs(); }

 private:
  HeadlessPlatform inner_;
};

// ---- The game ----

struct Sprite {
  const char* name;
  const char* maskName;
  int w, h;
  uint32_t seed;
};
constexpr Sprite kSprites[] = {{"B01", "M01", 203, 300, 11},
                               {"B02", "M02", 181, 250, 12},
                               {"B05", "M05", 160, 200, 15},
                               {"B07", "M07", 201, 280, 17}};

const char* const kEffectDefinition =
    ":NEG\n"
    "N,100,100,100\n"
    ":FLASH\n"
    "F,40,Fg00,60,F00g8,80\n"
    ":SHAKE\n"
    "S,30,10,0,-10,0,0,10\n"
    ":END\n";

// The game every test plays, built once: packing the pictures is the slow part.
const std::filesystem::path& gameDir() {
  static TempDir dir;
  static const bool built = [] {
    GameBuilder g;
    g.script("_config", basicConfig());
    g.script("main", "テキスト\n");
    g.script("effect", kEffectDefinition);
    g.picture("A01", gradientPicture(kW, kH, 0));
    g.picture("A02", gradientPicture(kW, kH, 1));
    g.picture("A03", noisePicture(kW, kH, 3));
    for (const Sprite& s : kSprites) {
      g.picture(s.name, noisePicture(s.w, s.h, s.seed));
      g.picture(s.maskName, ellipseMask(s.w, s.h));
    }
    // Half-split overlay: colour on the left, mask on the right.
    Bitmap overlay(2 * 130, 90);
    overlay.copyFrom(noisePicture(130, 90, 21), {0, 0, 130, 90}, 0, 0);
    overlay.copyFrom(ellipseMask(130, 90), {0, 0, 130, 90}, 130, 0);
    g.picture("O01", overlay);
    g.picture("O02", noisePicture(96, 50, 22));  // a plain overlay for blend levels
    // The window frame's mask: opaque in the middle, fading at the edges, a clear notch.
    Bitmap frame(760, 160);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 760; ++x) {
        const int edge = std::min({x, y, 759 - x, 159 - y});
        const int v = x >= 300 && x < 340 && y < 20 ? 0 : std::min(255, edge * 16);
        frame.setPixel(x, y, makeColour(uint8_t(v), uint8_t(v), uint8_t(v)));
      }
    g.picture("sys_tw1", frame);
    // A parts sheet with a see-through (cyan) band on its left.
    Bitmap sheet(40, 20);
    sheet.fill(makeColour(9, 200, 30));
    sheet.fillRect({0, 0, 10, 20}, 0x00FFFF00);
    g.picture("P01", sheet);
    // Choice buttons: colour over mask (top-bottom pictures).
    auto button = [](int w, int h, uint32_t seed) {
      Bitmap b(w, 2 * h);
      b.copyFrom(noisePicture(w, h, seed), {0, 0, w, h}, 0, 0);
      b.copyFrom(ellipseMask(w, h), {0, 0, w, h}, 0, h);
      return b;
    };
    g.picture("sys_sw", button(408, 40, 31));
    g.picture("sys_sw2", button(408, 40, 32));
    g.picture("sys_sw_m1", button(320, 28, 33));
    g.picture("sys_sw_m1om", button(320, 28, 34));
    // The same names in several picture archives, and entries that do not decode.
    g.media(ArchiveId::Gjp, "X01", jpegOf(64, 48));
    g.picture("X01", noisePicture(32, 32, 41));
    g.picture("Y01", noisePicture(10, 10, 42));
    g.picture("Y01", noisePicture(20, 20, 43), ArchiveId::Gra3);
    g.picture("Y01", noisePicture(30, 30, 44), ArchiveId::Gra2);
    Bytes cut = *encodePackedPicture(noisePicture(50, 50, 45));
    cut.resize(cut.size() / 2);
    g.media(ArchiveId::Gra, "Z01", cut);
    g.media(ArchiveId::Gjp, "Z02", Bytes(300, 0x5A));
    g.write(dir / "game");
    return true;
  }();
  static const std::filesystem::path path = built ? dir / "game" : std::filesystem::path();
  return path;
}

class GraphicsGame : public ::testing::Test {
 protected:
  // Starts the engine (events given as an events-file text) with a fixed random seed and the
  // default sprite positions.
  void start(const std::string& events = "") {
    HeadlessOptions o;
    o.fontFile = kFontFile;  // labels drawn with one known face
    if (!events.empty()) {
      EventScriptResult r = parseEventScript(events);
      ASSERT_TRUE(r.error.empty()) << r.error;
      o.events = std::move(r.events);
    }
    platform = std::make_unique<ProbePlatform>(std::move(o));
    EngineOptions eo;
    eo.gameDir = gameDir();
    eo.saveDir = dir.path();
    eo.settingsFile = dir / "settings.ini";
    engine = std::make_unique<Engine>(*platform, eo);
    ASSERT_TRUE(engine->startUp());
    engine->random.seed(1234);
    writeDefaultSpritePositions(engine->vars);
  }

  Bitmap picture(const char* name) {
    Bitmap b;
    EXPECT_TRUE(loadPicture(engine->archives, name, b)) << name;
    return b;
  }
  Bitmap spriteImage(int i) { return picture(kSprites[i].name); }
  Bitmap spriteMask(int i) { return picture(kSprites[i].maskName); }
  const Bitmap& shown() { return platform->inner().shownPicture(); }
  uint32_t now() { return platform->ticks(); }

  // Runs `command` and returns the virtual time it took.
  template <typename F>
  uint32_t timed(F&& command) {
    const uint32_t t0 = now();
    command();
    return now() - t0;
  }

  TempDir dir;
  std::unique_ptr<ProbePlatform> platform;
  std::unique_ptr<Engine> engine;
};

// ---- Composition ----

struct OverlayCase {
  const char* name;
  int placement;  // S020
  int level;      // S023
};

class ComposedFrame : public GraphicsGame, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(ComposedFrame, BackgroundSpritesOverlayAndWindowMatchTheFormulas) {
  const OverlayCase c = GetParam();
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  e.vars.setS(82, 420);  // B02 overlaps B01
  sprCommand(e.commandContext(), "B01,B02,0");
  e.vars.setS(20, c.placement);
  e.vars.setS(23, c.level);
  ovrCommand(e.commandContext(), std::string(c.name) + ",0,240,150");
  winOpenCommand(e.commandContext(), "");

  // The scene: the background, then the overlay below or above the two sprites of layout 2
  // (position 0 at S081, position 1 at S082, drawn in that order, so B02 lies over B01).
  Bitmap expected = picture("A01");
  auto overlay = [&] {
    const Bitmap o = picture(c.name);
    if (c.level == 0) {
      const int w = o.width() / 2;
      for (int r = 0; r < o.height(); ++r) {
        uint8_t* d = expected.row(150 + r) + 3 * 240;
        blendRowFormula(d, o.row(r), o.row(r) + 3 * w, 3 * w, true);
      }
    } else {
      for (int r = 0; r < o.height(); ++r) {
        uint8_t* d = expected.row(150 + r) + 3 * 240;
        for (int i = 0; i < o.width() * 3 / 8 * 8; ++i)
          d[i] = uint8_t((o.row(r)[i] * c.level + d[i] * (256 - c.level)) >> 8);
      }
    }
  };
  if (c.placement == 0) overlay();
  spriteFormula(expected, spriteImage(0), spriteMask(0), 250 - 203 / 2, 0);
  spriteFormula(expected, spriteImage(1), spriteMask(1), 420 - 181 / 2, 0);
  if (c.placement == 1) overlay();
  ASSERT_TRUE(e.layers.scene == expected);

  // The window: the scene under it blended with the window colour through the frame's mask at
  // the window opacity (160), 760 × 3 / 8 = 285 whole groups a row, pasted at (20, 430).
  const Bitmap frame = picture("sys_tw1");
  const uint8_t colour[3] = {48, 24, 16};  // blue, green, red of TXW_COLOR_*
  for (int r = 0; r < 160; ++r) {
    uint8_t* d = expected.row(430 + r) + 3 * 20;
    uint8_t pic[760 * 3], mask[760 * 3];
    for (int i = 0; i < 760 * 3; ++i) {
      pic[i] = colour[i % 3];
      mask[i] = uint8_t(frame.row(r)[i] * 160 >> 8);
    }
    blendRowFormula(d, pic, mask, 760 * 3, false);
  }
  EXPECT_TRUE(e.layers.screen == expected);
  EXPECT_TRUE(shown() == expected);
  EXPECT_TRUE(e.windowGraphics.windowShown());
}

INSTANTIATE_TEST_SUITE_P(Overlays, ComposedFrame,
                         ::testing::Values(OverlayCase{"O01", 1, 0}, OverlayCase{"O01", 0, 0},
                                           OverlayCase{"O02", 0, 100}, OverlayCase{"O02", 1, 255}),
                         [](const auto& info) {
                           return std::string(info.param.level ? "Blended" : "HalfSplit") +
                                  (info.param.placement ? "Above" : "Below");
                         });

// ---- The sprite command ----

TEST_F(GraphicsGame, SpriteLinesPlaceSpritesByTheirForms) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  const Bitmap bg = picture("A01");
  struct Case {
    std::string command;  // "spr ARG" or "gra ARG"
    int count;
    std::vector<std::pair<int, int>> drawn;  // (sprite index, centre x) in drawing order
    uint32_t ms;                             // the transition's time
  } cases[] = {
      {"spr B01,B02,5", 2, {{0, 250}, {1, 550}}, 2320},  // transition 5
      {"spr B01", 1, {{0, 400}}, 130},                   // alone: transition 6, centred
      {"spr B01,B02", 2, {{0, 250}, {1, 550}}, 130},
      {"spr -,B05", 2, {{0, 250}, {2, 550}}, 130},  // position 0 kept
      {"spr B01,", 2, {{0, 250}}, 130},             // trailing comma: layout 2, right empty
      {"spr B05", 1, {{2, 400}}, 130},
      {"gra B07 R 0", 2, {{3, 550}}, 0},  // the single sprite goes, B07 stands right
      {"spr ", 0, {}, 0},                 // nothing: all sprites removed, transition 0
  };
  for (const Case& c : cases) {
    const std::string arg = c.command.substr(4);
    const uint32_t ms = timed([&] {
      if (c.command.rfind("spr", 0) == 0) {
        sprCommand(e.commandContext(), arg);
      } else {
        graCommand(e.commandContext(), arg);
      }
    });
    EXPECT_EQ(ms, c.ms) << c.command;
    EXPECT_EQ(e.scene.spriteCount(), c.count) << c.command;
    Bitmap expected = bg;
    for (auto [i, cx] : c.drawn)
      spriteFormula(expected, spriteImage(i), spriteMask(i), cx - kSprites[i].w / 2, 0);
    EXPECT_TRUE(e.layers.scene == expected) << c.command;
    EXPECT_TRUE(shown() == expected) << c.command;
    EXPECT_EQ(e.vars.s(19), 0) << c.command;
  }
}

TEST_F(GraphicsGame, SpriteCacheReplacesItsOldestEntryAndKeepsPixelsOfMissingPictures) {
  start();
  Engine& e = *engine;
  for (const char* name : {"B01", "B02", "B05", "B07", "B11"})
    sprCommand(e.commandContext(), std::string(name) + ",0");
  const auto& cache = e.layers.spriteCache;
  EXPECT_EQ(cache[0].name, "B01");
  EXPECT_EQ(cache[4].name, "B11");  // in no archive: named, but keeping its earlier pixels
  EXPECT_EQ(cache[4].image.width(), 200);
  sprCommand(e.commandContext(), "B01,0");  // a hit loads nothing
  EXPECT_EQ(e.scene.replacementIndex(), 0);
  sprCommand(e.commandContext(), "B12,0");  // the sixth name evicts the first loaded
  EXPECT_EQ(cache[0].name, "B12");
  EXPECT_TRUE(cache[0].image == spriteImage(0));
  EXPECT_EQ(e.scene.replacementIndex(), 1);
}

TEST_F(GraphicsGame, LayoutFourUsesItsOwnRowOfPositionsAndDrawingOrder) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  // B01 overlaps B02, which overlaps B05; B01 and B07 reach past the edges.
  const int xs[4] = {100, 260, 380, 720}, ys[4] = {0, 0, 40, 90};
  for (int p = 0; p < 4; ++p) {
    e.vars.setS(86 + p, xs[p]);
    e.vars.setS(96 + p, ys[p]);
  }
  for (int order : {0, 1}) {
    e.vars.setS(24, order);
    sprCommand(e.commandContext(), "B01,B02,B05,B07,0");
    Bitmap expected = picture("A01");
    const std::vector<int> drawOrder =
        order == 0 ? std::vector{0, 1, 3, 2} : std::vector{3, 2, 0, 1};
    for (int p : drawOrder)
      spriteFormula(expected, spriteImage(p), spriteMask(p), xs[p] - kSprites[p].w / 2, ys[p]);
    EXPECT_TRUE(e.layers.scene == expected) << "S024 " << order;
  }
}

// ---- Post filters ----

TEST_F(GraphicsGame, PostFiltersChangeTheComposedScene) {
  start();
  Engine& e = *engine;
  const Bitmap bg = picture("A03");
  struct Case {
    int kind, brightness;
  } cases[] = {{1, 8}, {1, 32}, {2, 0}, {3, 0}, {4, 0}, {7, 0}};
  for (const Case& c : cases) {
    e.vars.setS(11, c.kind);
    e.vars.setS(13, c.brightness);
    bgCommand(e.commandContext(), "A03 0");
    for (auto [x, y] : {std::pair{0, 0}, {123, 45}, {799, 599}, {400, 300}}) {
      const uint8_t* s = bg.row(y) + 3 * x;
      uint8_t want[3] = {s[0], s[1], s[2]};
      if (c.kind == 1) {
        for (uint8_t& v : want) v = uint8_t((c.brightness * v) >> 4);
      } else if (c.kind == 2 || c.kind == 3) {
        const int g = (s[0] + s[1] + s[2]) / 3;
        want[0] = uint8_t(c.kind == 2 ? g >> 2 : g);
        want[1] = uint8_t(c.kind == 2 ? (3 * g) >> 2 : g);
        want[2] = uint8_t(g);
      } else if (c.kind == 4) {
        const uint8_t* o = bg.row(599 - y) + 3 * (799 - x);
        want[0] = o[0], want[1] = o[1], want[2] = o[2];
      }
      const uint8_t* got = e.layers.scene.row(y) + 3 * x;
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[i], want[i])
            << "S011 " << c.kind << "/" << c.brightness << " at " << x << "," << y;
    }
  }
}

// ---- Transitions ----

struct TransitionCase {
  int n;
  uint32_t ms;         // the time it takes untouched
  int s019AfterClick;  // −1: no click is tried
};

class Transitions : public GraphicsGame, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, EndWithTheNewPictureInTheirTimeAndStopAtAClick) {
  const TransitionCase c = GetParam();
  // Untouched.
  {
    start();
    bgCommand(engine->commandContext(), "A01");
    const uint32_t ms =
        timed([&] { bgCommand(engine->commandContext(), "A02 " + std::to_string(c.n)); });
    EXPECT_EQ(ms, c.ms);
    EXPECT_TRUE(shown() == picture("A02"));
    EXPECT_EQ(engine->vars.s(19), 0);
    EXPECT_FALSE(engine->host.busy || engine->host.effectRunning);
  }
  if (c.s019AfterClick < 0) return;
  // A click 50 ms in (or at once for the one transition that takes no time).
  const uint32_t at = c.ms > 0 ? 50 : 0;
  start(std::to_string(at) + " click 400 300\n");
  bgCommand(engine->commandContext(), "A01");
  const uint32_t ms =
      timed([&] { bgCommand(engine->commandContext(), "A02 " + std::to_string(c.n)); });
  if (c.n != 6) {
    EXPECT_LT(ms, std::max<uint32_t>(c.ms, 1));  // cut short
  } else {
    EXPECT_EQ(ms, c.ms);  // too short to stop; the click still counts
  }
  EXPECT_TRUE(shown() == picture("A02"));
  EXPECT_EQ(engine->vars.s(19), c.s019AfterClick);
  EXPECT_EQ(engine->effects.skipRequest(), 1);
}

INSTANTIATE_TEST_SUITE_P(All, Transitions,
                         ::testing::Values(TransitionCase{0, 0, -1}, TransitionCase{1, 240, 1},
                                           TransitionCase{2, 320, 1}, TransitionCase{3, 1400, 1},
                                           TransitionCase{4, 1500, 1}, TransitionCase{5, 2320, 1},
                                           TransitionCase{6, 130, 1}, TransitionCase{7, 900, 1},
                                           TransitionCase{8, 800, 1}, TransitionCase{9, 880, 0},
                                           TransitionCase{10, 1710, 1}, TransitionCase{11, 1770, 1},
                                           TransitionCase{12, 2700, 1}, TransitionCase{13, 6450, 0},
                                           TransitionCase{14, 1000, 1}, TransitionCase{15, 0, 1},
                                           TransitionCase{16, 1410, 1}, TransitionCase{17, 3200, 0},
                                           TransitionCase{18, 480, 1}, TransitionCase{19, 600, 1},
                                           TransitionCase{20, 1600, 1}, TransitionCase{21, 465, 1},
                                           TransitionCase{22, 465, 1}, TransitionCase{23, 465, 1},
                                           TransitionCase{24, 5240, 0}),
                         [](const auto& info) { return "T" + std::to_string(info.param.n); });

TEST_F(GraphicsGame, TransitionNumbersOutsideTheTableAndSettingsThatCutThem) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  // −1 is a cut; 30 leaves the old picture until the next repaint.
  EXPECT_EQ(timed([&] { bgCommand(e.commandContext(), "A02"); }), 0u);
  EXPECT_TRUE(shown() == picture("A02"));
  EXPECT_EQ(timed([&] { bgCommand(e.commandContext(), "A01 30"); }), 0u);
  EXPECT_TRUE(shown() == picture("A02"));
  e.onPaint();
  EXPECT_TRUE(shown() == picture("A01"));
  // GMode and skip mode make every transition a cut.
  e.settings.fastGraphics = 1;
  EXPECT_EQ(timed([&] { bgCommand(e.commandContext(), "A02 13"); }), 0u);
  EXPECT_TRUE(shown() == picture("A02"));
  e.settings.fastGraphics = 0;
  e.wait.skipMode = SkipMode::On;
  EXPECT_EQ(timed([&] { bgCommand(e.commandContext(), "A01 9"); }), 0u);
  EXPECT_TRUE(shown() == picture("A01"));
}

TEST_F(GraphicsGame, IrisFollowsS020AndS021AndCheckeredFadeFollowsS016) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  e.vars.setS(20, 400);
  e.vars.setS(21, 300);
  // R = 500: radii 5 … 495, fifty steps of 20 ms; the far corners stay old.
  EXPECT_EQ(timed([&] { bgCommand(e.commandContext(), "A02 4"); }), 1000u);
  EXPECT_EQ(shown().pixel(0, 0), picture("A01").pixel(0, 0));
  EXPECT_EQ(shown().pixel(400, 300), picture("A02").pixel(400, 300));
  for (auto [levels, ms] : {std::pair{1, 200u}, {0, 3200u}, {129, 3200u}, {4, 800u}}) {
    e.vars.setS(16, levels);
    EXPECT_EQ(timed([&] { bgCommand(e.commandContext(), "A01 17"); }), ms) << levels;
    EXPECT_TRUE(shown() == picture("A01"));
    bgCommand(e.commandContext(), "A02");
  }
}

// ---- Effects ----

TEST_F(GraphicsGame, EffectSequencesShowTheirEntriesForTheirDurations) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  const Bitmap normal = picture("A01");
  Bitmap negative = normal;
  for (uint8_t& b : negative.bytes()) b = uint8_t(255 - b);

  platform->presents.clear();
  platform->captureAt = {0, 1, 2, 3};
  EXPECT_EQ(timed([&] { effectCommand(e.commandContext(), "neg"); }), 300u);
  ASSERT_EQ(platform->presents.size(), 4u);
  const uint32_t times[4] = {0, 100, 200, 300};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(platform->presents[i].time, times[i]) << i;
  EXPECT_TRUE(platform->captures[0] == negative);
  EXPECT_TRUE(platform->captures[1] == normal);
  EXPECT_TRUE(platform->captures[2] == negative);
  EXPECT_TRUE(platform->captures[3] == normal);

  // Flashes: the screen, red, then blue blended in at level 128.
  platform->presents.clear();
  platform->captures.clear();
  EXPECT_EQ(timed([&] { effectCommand(e.commandContext(), "FLASH"); }), 180u);
  ASSERT_EQ(platform->presents.size(), 4u);
  EXPECT_TRUE(platform->captures[0] == normal);
  EXPECT_EQ(platform->captures[1].pixel(10, 10), makeColour(255, 0, 0));
  const uint8_t* n = normal.row(7) + 3 * 9;
  const Colour mixed = makeColour(uint8_t((n[2] * 128) >> 8), uint8_t((n[1] * 128) >> 8),
                                  uint8_t((255 * 128 + n[0] * 128) >> 8));
  EXPECT_EQ(platform->captures[2].pixel(9, 7), mixed);
  EXPECT_TRUE(platform->captures[3] == normal);

  // Window moves from where the window was, and back at the end.
  platform->offsets.clear();
  EXPECT_EQ(timed([&] { effectCommand(e.commandContext(), "shake"); }), 90u);
  EXPECT_EQ(platform->offsets,
            (std::vector<std::pair<int, int>>{{10, 0}, {-10, 0}, {0, 10}, {0, 0}}));

  // Unknown names do nothing; with skip mode on and EFX_CUT set nothing runs either.
  EXPECT_EQ(timed([&] { effectCommand(e.commandContext(), "NONE"); }), 0u);
  e.wait.skipMode = SkipMode::On;
  EXPECT_EQ(timed([&] { effectCommand(e.commandContext(), "NEG"); }), 0u);
  EXPECT_EQ(timed([&] { shakeCommand(e.commandContext(), "2"); }), 0u);
}

TEST_F(GraphicsGame, ShakesMoveTheWindowOncePerFrameUntilTheAmplitudeIsSpent) {
  start();
  Engine& e = *engine;
  struct Case {
    std::string arg;
    size_t moves;
    uint32_t ms;
  } cases[] = {{"2", 10, 500},
               {"0,6,10", 3, 30},
               {"1,3", 2, 100},
               {"9", 10, 500},
               {"0,4,0", 2, 2},  // a period of 0 counts as 1 ms
               // No more than the picture's width: 800, 798, …, 2.
               {"1,2147483647,1", 400, 400},
               {"0,6666666666Ming,10", 400, 4000}};
  for (const Case& c : cases) {
    platform->offsets.clear();
    EXPECT_EQ(timed([&] { shakeCommand(e.commandContext(), c.arg); }), c.ms) << c.arg;
    ASSERT_EQ(platform->offsets.size(), c.moves + 1) << c.arg;
    EXPECT_EQ(platform->offsets.back(), (std::pair{0, 0}));
    if (c.arg == "0,6,10") {
      // p = 6, 4, 2: down when p AND 2 is set, else up.
      EXPECT_EQ(platform->offsets[0], (std::pair{0, 6}));
      EXPECT_EQ(platform->offsets[1], (std::pair{0, -4}));
      EXPECT_EQ(platform->offsets[2], (std::pair{0, 2}));
    }
    if (c.arg == "2") {
      for (size_t i = 0; i < c.moves; ++i) {
        const int p = 20 - 2 * int(i);
        auto [dx, dy] = platform->offsets[i];
        EXPECT_TRUE((std::abs(dx) == p || dx == 0) && (std::abs(dy) == p || dy == 0) &&
                    (dx != 0 || dy != 0))
            << i;
      }
    }
  }
}

TEST_F(GraphicsGame, SpecialEffectsDarkenBandsAndFlash) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  const Bitmap bg = picture("A01");
  EXPECT_EQ(timed([&] { specialCommand(e.commandContext(), "0"); }), 280u);
  EXPECT_TRUE(shown() == bg);
  specialCommand(e.commandContext(), "2,100,500,8");
  for (int y : {0, 99, 100, 499, 500, 599}) {
    const uint8_t* want = bg.row(y) + 3 * 5;
    const uint8_t* got = shown().row(y) + 3 * 5;
    const bool dark = y < 100 || y >= 500;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(got[i], dark ? uint8_t((8 * want[i]) >> 4) : want[i]) << y;
  }
}

// ---- The message window ----

// "map" puts the window out of the scene for a click map drawn over the whole screen: the next
// background is shown without it, and the next text brings it back.
TEST_F(GraphicsGame, MapLeavesTheWindowOutOfTheNextPicture) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  winOpenCommand(e.commandContext(), "");
  ASSERT_TRUE(e.windowGraphics.windowShown());
  mapCommand(e.commandContext(), "");
  EXPECT_FALSE(e.windowGraphics.windowShown());
  bgCommand(e.commandContext(), "A02");
  EXPECT_TRUE(shown() == picture("A02"));
  EXPECT_TRUE(e.layers.screen == picture("A02"));
  winOpenCommand(e.commandContext(), "");
  EXPECT_TRUE(e.windowGraphics.windowShown());
  EXPECT_FALSE(shown() == picture("A02"));
}

TEST_F(GraphicsGame, WindowFadesInAndOutAndACachedBackgroundIsReused) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  WindowGraphics& w = e.windowGraphics;
  EXPECT_EQ(timed([&] { winOpenCommand(e.commandContext(), ""); }), 320u);
  const Bitmap opened = e.layers.screen;
  EXPECT_TRUE(shown() == opened);
  EXPECT_TRUE(w.windowBackgroundValid());
  EXPECT_EQ(timed([&] { winOpenCommand(e.commandContext(), ""); }), 0u);  // already shown
  // A sprite command makes the cached background stale; the next build blends again.
  e.scene.spriteCommand("B01");
  EXPECT_FALSE(w.windowBackgroundValid());
  e.scene.buildScreen();
  EXPECT_TRUE(w.windowBackgroundValid());
  sprCommand(e.commandContext(), "");
  EXPECT_EQ(timed([&] { winCloseCommand(e.commandContext(), ""); }), 320u);
  EXPECT_FALSE(w.windowShown());
  EXPECT_TRUE(shown() == picture("A01"));
  EXPECT_EQ(timed([&] { winCloseCommand(e.commandContext(), ""); }), 0u);
  // In the full-screen layout "win_close" does nothing.
  winOpenCommand(e.commandContext(), "");
  e.vars.setS(150, 1);
  EXPECT_EQ(timed([&] { winCloseCommand(e.commandContext(), ""); }), 0u);
  EXPECT_TRUE(w.windowShown());
  e.vars.setS(150, 0);
  // With skip mode on both change the picture without a fade.
  e.wait.skipMode = SkipMode::On;
  EXPECT_EQ(timed([&] { winCloseCommand(e.commandContext(), ""); }), 0u);
  EXPECT_EQ(timed([&] { winOpenCommand(e.commandContext(), ""); }), 0u);
  EXPECT_TRUE(shown() == opened);
}

TEST_F(GraphicsGame, AClickDuringTheWindowFadeShowsTheOpenedWindowAtOnce) {
  start("100 click 10 10\n");
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  EXPECT_LT(timed([&] { winOpenCommand(e.commandContext(), ""); }), 320u);
  EXPECT_TRUE(shown() == e.layers.screen);
  EXPECT_TRUE(e.windowGraphics.windowShown());
}

TEST_F(GraphicsGame, FullScreenLayoutDarkensTheSceneIntoTheBackdrop) {
  start();
  Engine& e = *engine;
  e.vars.setS(150, 1);
  e.windowGraphics.setWindowShown(true);
  bgCommand(e.commandContext(), "A01");
  const Bitmap bg = picture("A01");
  const int level = 255 - e.settings.fullTextAlpha;  // TXW_ALPHA2 = 200
  for (auto [x, y] : {std::pair{0, 0}, {400, 500}})
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(shown().row(y)[3 * x + i], uint8_t((bg.row(y)[3 * x + i] * level) >> 8));
}

// ---- Pictures that are missing or do not decode ----

TEST_F(GraphicsGame, MissingPicturesLeaveTheSceneAsItWas) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  graCommand(e.commandContext(), "A99 9");
  EXPECT_TRUE(shown() == picture("A01"));
  EXPECT_EQ(e.scene.backgroundName(), "A99");  // the name is taken even so
  // "ovr" with a missing picture still turns the overlay on and redraws.
  ovrCommand(e.commandContext(), "O99,0");
  EXPECT_EQ(e.vars.s(35), 1);
  ovrCommand(e.commandContext(), "off,0");
  EXPECT_EQ(e.vars.s(35), 0);
}

TEST_F(GraphicsGame, PartsSheetDrawsWithItsColourKeyAndFixKeepsIt) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  partsloadCommand(e.commandContext(), "P01");
  ptsetCommand(e.commandContext(), "0,0,40,20,V001+100,50");
  const Bitmap bg = picture("A01");
  EXPECT_EQ(shown().pixel(105, 55), bg.pixel(105, 55));       // through the cyan
  EXPECT_EQ(shown().pixel(115, 55), makeColour(9, 200, 30));  // the sheet
  EXPECT_TRUE(e.layers.screen == bg);                         // no layer changed
  fixCommand(e.commandContext(), "");
  EXPECT_EQ(e.layers.scene.pixel(115, 55), makeColour(9, 200, 30));
  EXPECT_EQ(timed([&] { directCommand(e.commandContext(), "P01,250,700,0"); }), 250u);
  EXPECT_EQ(shown().pixel(715, 5), makeColour(9, 200, 30));
}

// Script numbers at the ends of the int range: the commands that put a rectangle of a picture at
// a position draw what lands on the picture area and nothing else (the sanitizer build aborts on
// any overflow on the way).
TEST_F(GraphicsGame, PicturesPlacedAtTheEndsOfTheIntRange) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  partsloadCommand(e.commandContext(), "P01");
  const Bitmap bg = picture("A01");
  const Colour sheet = makeColour(9, 200, 30);
  struct Case {
    const char* ptset;
    int x, y;  // where the sheet's top-left corner lands, or 9999: nowhere on the picture area
  } cases[] = {
      {"-100,-100,2147483647,2147483647,0,0", 100, 100},
      {"0,0,100,100,2147483600,2147483600", 9999, 9999},
      {"0,0,20000000,600,0,0", 0, 0},
      {"0,0,40,20,-2147483647-1,2147483647", 9999, 9999},
      {"-2147483647-1,-2147483647-1,2147483647,2147483647,0,0", 9999, 9999},
      {"2147483647,2147483647,-2147483647-1,0,0,0", 9999, 9999},
  };
  for (const Case& c : cases) {
    bgCommand(e.commandContext(), "A01");
    ptsetCommand(e.commandContext(), c.ptset);
    if (c.x == 9999) {
      EXPECT_TRUE(shown() == bg) << c.ptset;
    } else {
      EXPECT_EQ(shown().pixel(c.x + 5, c.y + 5), bg.pixel(c.x + 5, c.y + 5)) << c.ptset;  // cyan
      EXPECT_EQ(shown().pixel(c.x + 15, c.y + 5), sheet) << c.ptset;
      EXPECT_EQ(shown().pixel(c.x + 45, c.y + 5), bg.pixel(c.x + 45, c.y + 5)) << c.ptset;
    }
  }
  // The same ends as the position of a shown picture, an overlay and the sprites.
  for (const char* direct : {"P01,0,-2147483648,0", "P01,0,2147483647,2147483647",
                             "P01,0,0,-2147483648", "P01,0,-2147483600,-2147483600"}) {
    bgCommand(e.commandContext(), "A01");
    directCommand(e.commandContext(), direct);
    EXPECT_TRUE(shown() == bg) << direct;
  }
  for (const char* ovr : {"O01,0,-2147483648,2147483647", "O01,0,2147483647,-2147483648",
                          "O02,0,-2147483648,-2147483648", "O02,0,2147483647,2147483647"}) {
    e.vars.setS(20, 0);  // the overlay under the sprites
    e.vars.setS(23, ovr[2] == '2' ? 128 : 0);
    ovrCommand(e.commandContext(), ovr);
    EXPECT_TRUE(e.layers.scene == bg) << ovr;
  }
  ovrCommand(e.commandContext(), "OFF,0");
  for (const int32_t x : {INT32_MIN, INT32_MAX}) {
    for (int i = 80; i < 90; ++i) e.vars.setS(i, x);
    for (int i = 90; i < 100; ++i) e.vars.setS(i, x == INT32_MIN ? INT32_MAX : INT32_MIN);
    for (const char* spr : {"B01,0", "B01,B02,0", "B01,B02,B05,0", "B01,B02,B05,B07,0"}) {
      sprCommand(e.commandContext(), spr);
      EXPECT_TRUE(e.layers.scene == bg) << spr << " at " << x;
    }
  }
}

// ---- Two-stage show of the full-screen layout ----

TEST_F(GraphicsGame, FullScreenLayoutShowsABackgroundChangeInTwoStages) {
  start();
  Engine& e = *engine;
  e.vars.setS(150, 1);
  e.windowGraphics.setWindowShown(true);
  bgCommand(e.commandContext(), "A01");
  struct Case {
    int s009;
    const char* command;
    uint32_t ms;
  } cases[] = {
      {0, "A02 9", 880},        // one stage
      {1, "A01 9", 880 + 130},  // the bare scene through 9, then the text through 6
      {1, "B01 9", 880},        // a sprite change is not a background change
      {2, "B02 9", 880 + 130},  // every redraw
  };
  for (const Case& c : cases) {
    e.vars.setS(9, c.s009);
    EXPECT_EQ(timed([&] { graCommand(e.commandContext(), c.command); }), c.ms)
        << c.s009 << " " << c.command;
  }
}

// ---- Choices ----

TEST_F(GraphicsGame, WindowChoicesAreRowsOfButtonsWithAHighlightLayer) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  ChoiceTable table;
  table.count = 4;  // labels stay empty here: the buttons alone are compared
  e.wait.choiceKind = ChoiceKind::Window;
  e.choiceGraphics.present(table);
  EXPECT_EQ(table.windowTop, 134);  // four rows centred on y = 234

  // Each row's button is blended at x = (800 − 408) / 2 through the lower half's mask, 408 × 3 / 8
  // = 153 whole groups a row; the highlight layer holds the highlighted buttons the same way.
  const Bitmap normalButton = picture("sys_sw"), litButton = picture("sys_sw2");
  Bitmap expected = picture("A01"), lit = picture("A01");
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 40; ++r) {
      const int y = 134 + 50 * i + r;
      blendRowFormula(expected.row(y) + 3 * 196, normalButton.row(r), normalButton.row(40 + r),
                      408 * 3, false);
      blendRowFormula(lit.row(y) + 3 * 196, litButton.row(r), litButton.row(40 + r), 408 * 3,
                      false);
    }
  }
  EXPECT_TRUE(e.layers.screen == expected);
  EXPECT_TRUE(shown() == expected);
  EXPECT_TRUE(e.choiceGraphics.highlightLayer() == lit);

  // Hovering row 2 copies its band (x 180, 440 wide, 50 high) from the highlight layer; moving on
  // to row 3 puts row 2 back from the screen layer.
  auto band = [](const Bitmap& b, int row) {
    Bitmap out(440, 50);
    out.copyFrom(b, {180, 134 + 50 * (row - 1), 440, 50}, 0, 0);
    return out;
  };
  e.choiceGraphics.highlight(table, 0, 2);
  EXPECT_TRUE(band(shown(), 2) == band(lit, 2));
  e.choiceGraphics.highlight(table, 2, 3);
  EXPECT_TRUE(band(shown(), 2) == band(expected, 2));
  EXPECT_TRUE(band(shown(), 3) == band(lit, 3));

  // The chosen row blinks at 100 ms steps; then the screen from before the choice comes back.
  EXPECT_EQ(timed([&] { e.choiceGraphics.blink(table, 3, 4); }), 400u);
  e.choiceGraphics.restore();
  EXPECT_TRUE(shown() == picture("A01"));
  EXPECT_TRUE(e.layers.screen == picture("A01"));

  // A label is drawn by the text renderer about x = 400, from y = row top + 80 / 4 −
  // FONT_SIZE / 2 − 3 down; only that band of its own row changes.
  table.entries[2].text = "choice two";
  e.choiceGraphics.present(table);
  int left = 800, right = -1, top = 600, bottom = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (e.layers.screen.pixel(x, y) != expected.pixel(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  EXPECT_GT(left, 196);
  EXPECT_LT(right, 604);
  EXPECT_LT(left, 400);
  EXPECT_GT(right, 400);
  EXPECT_GE(top, 184 + 20 - 11 - 3);
  EXPECT_LT(bottom, 184 + 50);
  e.choiceGraphics.restore();
}

TEST_F(GraphicsGame, FullScreenChoicesStandOnTextRowsWithHalfHeightHitRectangles) {
  start();
  Engine& e = *engine;
  bgCommand(e.commandContext(), "A01");
  ChoiceTable table;
  table.count = 2;
  e.wait.choiceKind = ChoiceKind::FullScreenText;
  e.choiceGraphics.present(table);
  const int row = e.text.textRow();
  for (int i = 1; i <= 2; ++i) {
    const Rect r = table.entries[size_t(i)].rect;
    EXPECT_EQ(r.x, 240);
    EXPECT_EQ(r.y, (row + i - 1) * 32 + 50);  // TX2_PITCH_Y, TX2_OFS_Y
    EXPECT_EQ(r.w, 320);
    EXPECT_EQ(r.h, 28);
  }
  EXPECT_EQ(e.choiceGraphics.fullScreenButtonWidth(), 320);
  EXPECT_EQ(e.choiceGraphics.fullScreenButtonHeight(), 56);
  EXPECT_FALSE(e.layers.screen == picture("A01"));
}

// ---- The picture loader ----

TEST_F(GraphicsGame, PicturesComeFromTheJpegArchiveFirstThenTheNewestPackedOne) {
  start();
  const ArchiveSet& a = engine->archives;
  Bitmap b(3, 3);
  ASSERT_TRUE(loadPicture(a, "x01", b));  // letter case does not matter
  EXPECT_EQ(b.width(), 64);               // the JPEG, not the packed picture of the same name
  EXPECT_EQ(b.height(), 48);
  EXPECT_EQ(b.pixel(10, 10), makeColour(128, 128, 128));
  ASSERT_TRUE(loadPicture(a, "Y01", b));
  EXPECT_EQ(b.width(), 20);  // zr_gra3 before zr_gra2 before zr_gra
  // Missing and broken pictures leave the target as it was.
  const Bitmap before = b;
  for (const char* name : {"NONE", "Z01", "Z02"}) {
    EXPECT_FALSE(loadPicture(a, name, b)) << name;
    EXPECT_TRUE(b == before) << name;
  }
  EXPECT_TRUE(pictureExists(a, "z02"));
  EXPECT_FALSE(pictureExists(a, "NONE"));
}

// ---- Through the script ----

TEST_F(GraphicsGame, ScriptCommandsReachTheSceneAndTheTransitions) {
  GameBuilder g;
  g.script("_config", basicConfig());
  // The two positions of layout 2 are set here: the sprite-position reset that start-up runs
  // belongs to the sprite movement, which does not write them yet.
  g.script("main",
           "@calc S081=250;S082=550\n@bg A01\n@spr B01,B02,9\n@ovr O01,0,240,150\n@win_open\n"
           "@sleep 30000\n");
  // The pictures come from the shared game; only the scripts differ.
  const auto game = dir / "scripted";
  std::filesystem::copy(gameDir(), game);
  g.write(game);
  HeadlessRun run = runHeadless(game, {.until = 3000});
  Engine& e = *run.engine;
  EXPECT_EQ(e.scene.backgroundName(), "A01");
  EXPECT_EQ(e.scene.spriteCount(), 2);
  EXPECT_EQ(e.vars.s(35), 1);
  EXPECT_TRUE(e.windowGraphics.windowShown());
  EXPECT_TRUE(run.platform->shownPicture() == e.layers.screen);
  // The same commands called directly give the same picture.
  start();
  bgCommand(engine->commandContext(), "A01");
  sprCommand(engine->commandContext(), "B01,B02,9");
  ovrCommand(engine->commandContext(), "O01,0,240,150");
  winOpenCommand(engine->commandContext(), "");
  EXPECT_TRUE(e.layers.screen == engine->layers.screen);
  EXPECT_FALSE(engine->layers.screen == picture("A01"));
}

TEST_F(GraphicsGame, WindowOfAnOddWidthBlendsWholeGroupsAndKeepsTheSceneInItsLastBytes) {
  start();
  Engine& e = *engine;
  e.definition.windowWidth = 757;  // 2,271 bytes a row: 283 groups and 7 bytes more
  e.definition.windowHeight = 100;
  const Bitmap frame = ellipseMask(757, 100);
  e.windowGraphics.setWindowPicture(makeWindowPicture(frame, makeColour(10, 200, 90), 255));
  bgCommand(e.commandContext(), "A03");
  e.windowGraphics.recomputeWindowBackground();
  const Bitmap bg = picture("A03");
  const Bitmap& wb = e.windowGraphics.windowBackground();
  ASSERT_EQ(wb.width(), 757);
  const uint8_t colour[3] = {90, 200, 10};
  for (int r : {0, 50, 99}) {
    std::vector<uint8_t> want(bg.row(430 + r) + 3 * 20, bg.row(430 + r) + 3 * 20 + 3 * 757);
    std::vector<uint8_t> pic(3 * 757), mask(3 * 757);
    for (int i = 0; i < 3 * 757; ++i)
      pic[size_t(i)] = colour[i % 3], mask[size_t(i)] = uint8_t(frame.row(r)[i] * 255 >> 8);
    blendRowFormula(want.data(), pic.data(), mask.data(), 3 * 757, false);
    EXPECT_EQ(std::vector<uint8_t>(wb.row(r), wb.row(r) + 3 * 757), want) << r;
  }
  // The crops: the quick-button strip at (680, 15) and the name plate at (NP_OFS − TXW_OFS) =
  // (10, −34), which starts above the window, so only its lowest two rows come from it.
  EXPECT_EQ(e.windowGraphics.quickButtonBackground().pixel(3, 4), wb.pixel(683, 19));
  EXPECT_EQ(e.windowGraphics.namePlateBackground().pixel(5, 34), wb.pixel(15, 0));
  EXPECT_EQ(e.windowGraphics.namePlateBackground().pixel(5, 35), wb.pixel(15, 1));
}

}  // namespace
}  // namespace zorvel::test
