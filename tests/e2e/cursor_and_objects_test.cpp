// The animated cursors of the game folder switched by a click map's colour regions, and objects,
// gliding sprites and the meter driven by a script, all headless as a player would meet them.
#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "base/png_io.h"
#include "e2e/e2e_support.h"
#include "formats/animated_cursor.h"

namespace zorvel::test {
namespace {

// The two frames take opposite shades (30 gives 30 and 225), so they are never alike, and the two
// steps play one after the other.
Bytes cursorFile(uint8_t shade) {
  AnimatedCursor c;
  c.frames.push_back({8, 8, 1, 1, Bytes(8 * 8 * 4, shade)});
  c.frames.push_back({8, 8, 1, 1, Bytes(8 * 8 * 4, uint8_t(255 - shade))});
  c.steps = {{0, 3}, {1, 3}};
  return writeAnimatedCursor(c);
}

// Reads the integer that follows the first `"name":` in a state dump; the 3 added to the name's
// length skips its two quotes and the colon. A missing file gives -1000 and a missing field -2000,
// values no cursor check expects, so a failed EXPECT_EQ tells the two apart.
int dumpField(const fs::path& file, const std::string& name) {
  const auto bytes = readFile(file);
  if (!bytes) return -1000;
  const std::string json(bytes->begin(), bytes->end());
  const size_t at = json.find("\"" + name + "\":");
  if (at == std::string::npos) return -2000;
  return std::stoi(json.substr(at + name.size() + 3));
}

TEST(Cursors, AColourRegionOfAClickMapPutsItsCursorInForceAndLeavingItTheArrow) {
  TempDir dir;
  // The parts sheet: red on the left half, green on the right.
  Bitmap parts(800, 600);
  // The shades are not pure on purpose: 0xf3 must still match the map's `$f00`, and 0xf5 its
  // `$0f0`.
  parts.fill(makeColour(0xf3, 0, 0));
  parts.fillRect({400, 0, 400, 600}, makeColour(0, 0xf5, 0));
  // Painted last, over the foot of both halves: a black strip that no row of the map names, where
  // the point (100, 550) lies.
  parts.fillRect({0, 500, 800, 100}, 0);
  GameBuilder()
      .script("_config", basicConfig())
      .script("main", "@partsload parts\n@clickmap ROOM\n{\n!V001=1\n{\n!V001=2\n}\n\\\n")
      .script("map", ":ROOM\n2\n$f00,2\n$0f0,7\nEND\n")
      .picture("parts", parts)
      .write(dir / "game");
  fs::create_directories(dir / "game" / "icon");
  ASSERT_TRUE(writeFileAtomic(dir / "game" / "icon" / "MSCUR02.ani", cursorFile(30)));
  // Cursor 7's file is damaged: its region keeps the arrow.
  Bytes damaged = cursorFile(90);
  // The file exists but is cut short, so the load fails on its contents and not on a missing name.
  damaged.resize(damaged.size() - 40);
  ASSERT_TRUE(writeFileAtomic(dir / "game" / "icon" / "mscur07.ani", damaged));

  std::string events;
  const struct {
    int x, y;
    const char* name;
  } moves[] = {{100, 100, "red"}, {600, 100, "green"}, {100, 550, "none"}, {150, 200, "back"}};
  // The moves come at 500, 700, 900 and 1100 with a dump 50 after each, which leaves t at 1300 for
  // the click.
  uint32_t t = 500;
  for (const auto& m : moves) {
    events += std::to_string(t) + " move " + std::to_string(m.x) + " " + std::to_string(m.y) +
              "\n" + std::to_string(t + 50) + " dump " + (dir / m.name).string() + ".json\n";
    t += 200;
  }
  events += std::to_string(t) + " click 150 200\n" + std::to_string(t + 100) + " dump " +
            (dir / "chosen.json").string() + "\n";
  HeadlessRun run = runHeadless(dir / "game", {.events = events});
  // The map's cursor 2 is in force as number 31, and cursor 7 would be 36: the file's number plus
  // 29.
  EXPECT_EQ(dumpField(dir / "red.json", "cursor"), 31);
  EXPECT_EQ(dumpField(dir / "green.json", "cursor"), 0);
  EXPECT_EQ(dumpField(dir / "none.json", "cursor"), 0);
  EXPECT_EQ(dumpField(dir / "back.json", "cursor"), 31);
  EXPECT_EQ(dumpField(dir / "chosen.json", "cursor"), 0);
  // Red is the map's first row, so the click runs the first block of the script, which sets V001
  // to 1.
  EXPECT_EQ(run.engine->vars.v(1), 1);
  EXPECT_EQ(run.platform->cursor(), 0);
  const CursorAnimation* loaded = run.platform->registeredCursor(31);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->frames.size(), 2u);
  EXPECT_EQ(run.platform->registeredCursor(36), nullptr);
  int damagedLines = 0;
  for (const std::string& w : run.warnings) damagedLines += w.find("mscur07.ani") != w.npos;
  EXPECT_EQ(damagedLines, 1);
}

// Object pictures: top half colour, bottom half a full mask.
Bitmap objectPicture(int w, int h, Colour colour) {
  Bitmap b(w, h);
  b.fill(makeColour(255, 255, 255));
  // Only the upper half is drawn: a 40 × 40 picture makes a 40 × 20 object.
  b.fillRect({0, 0, w, h / 2}, colour);
  return b;
}

TEST(Objects, AScriptLoadsStampsAndShowsTheBackBuffer) {
  TempDir dir;
  Bitmap background(800, 600);
  background.fill(makeColour(20, 40, 90));
  GameBuilder()
      .script("_config", basicConfig())
      .script("main",
              "@bg A00,0\n!V010=2\n@obj_load V010,STAR\n@obj_load 3,MOON\n@obj_set 2,100,100,200\n"
              "@obj_fix 3,V010*100,100\n@obj_era 2,100,100\n@obj_b_make\n@obj_b_reset\n"
              "@obj_b_set 2,500,300\n@obj_b_set 3,560,300\n@obj_b_show\n@obj_del 99\n\\\n")
      .picture("A00", background)
      .picture("STAR", objectPicture(40, 40, makeColour(250, 220, 0)))
      .picture("MOON", objectPicture(48, 32, makeColour(200, 200, 230)))
      .write(dir / "game");
  // The first shot falls between the stamp of @obj_set and its removal by @obj_era, the second
  // after the whole script has run.
  const std::string events = "150 shot " + (dir / "stamped.png").string() + "\n2000 shot " +
                             (dir / "end.png").string() + "\n";
  HeadlessRun run = runHeadless(dir / "game", {.events = events});
  const auto stamped = readPng(dir / "stamped.png");
  const auto end = readPng(dir / "end.png");
  ASSERT_TRUE(stamped && end);
  // Each channel is one step below the picture's because a full mask of 255 blends in 256ths: 250
  // · 255 / 256 gives 249, while 0 stays 0.
  const Colour star = makeColour(249, 219, 0), moon = makeColour(199, 199, 229);
  EXPECT_EQ(stamped->pixel(110, 110), star);
  // Erased: the screen there again; fixed: in the screen layer too; the back buffer shows both.
  EXPECT_EQ(end->pixel(110, 110), background.pixel(110, 110));
  // V010 is 2, so `V010*100` puts the fixed moon at x = 200.
  EXPECT_EQ(end->pixel(210, 110), moon);
  EXPECT_EQ(run.engine->layers.screen.pixel(210, 110), moon);
  EXPECT_EQ(end->pixel(510, 310), star);
  EXPECT_EQ(end->pixel(570, 310), moon);
  // What @obj_b_show displays stays out of the screen layer, unlike the fixed moon.
  EXPECT_EQ(run.engine->layers.screen.pixel(510, 310), background.pixel(510, 310));
  int refused = 0;
  for (const std::string& w : run.warnings) refused += w.find("slot 99") != w.npos;
  EXPECT_EQ(refused, 1);
}

}  // namespace
}  // namespace zorvel::test
