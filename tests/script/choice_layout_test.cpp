// Where choices sit and which one the pointer is over, the click-map definitions, and the
// automatic mode's wait.
#include "script/choice_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "script/click_map.h"

namespace zorvel {
namespace {

ByteView bytesOf(const std::string& s) {
  return ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A definition script's lines, each ended by its NUL.
std::string lines(std::initializer_list<std::string> list) {
  std::string out;
  for (const std::string& l : list) out += l + std::string(1, '\0');
  return out;
}

TEST(ChoiceLayout, WindowRowsAreCentredAndHitStrictlyInside) {
  EXPECT_EQ(windowChoiceTop(4), 134);
  EXPECT_EQ(windowChoiceTop(1), 209);
  const int top = windowChoiceTop(3);  // 159: rows 159–209, 209–259, 259–309
  struct Case {
    int x, y, choice;
  };
  const Case cases[] = {
      {400, 160, 1}, {400, 208, 1}, {400, 209, 2}, {400, 259, 3},
      {400, 308, 3}, {400, 159, 0},  // on the top edge
      {400, 309, 0},                 // on the bottom edge
      {196, 200, 1}, {195, 200, 0}, {603, 200, 1}, {604, 200, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(windowChoiceAt(c.x, c.y, top, 3), c.choice) << c.x << "," << c.y;
  EXPECT_EQ(windowChoiceAt(400, 200, top, 0), 0);
  int x = 0, y = 0;
  windowChoicePointer(top, 2, x, y);
  EXPECT_EQ(x, 597);
  EXPECT_EQ(y, 159 + 50 + 31);
  EXPECT_EQ(windowChoiceAt(x, y, top, 3), 2);
}

TEST(ChoiceLayout, RectanglesColourKeysAndDisabledRegions) {
  ChoiceTable t;
  t.count = 3;
  t.entries[1].rect = fullScreenChoiceRect(2, 300, 60, 32, 50);  // {250, 114, 300, 30}
  t.entries[2].regionKind = ClickRegionKind::ColourKey;
  t.entries[2].keyColour = makeColour(0x30, 0x00, 0xF0);
  t.entries[3].rect = Rect{0, 0, 800, 600};
  t.entries[3].enabled = false;
  EXPECT_EQ(t.entries[1].rect.x, 250);
  EXPECT_EQ(t.entries[1].rect.y, 114);
  EXPECT_EQ(t.entries[1].rect.h, 30);

  Bitmap sheet(800, 600);
  sheet.setPixel(10, 10, makeColour(0x3F, 0x0A, 0xF9));  // low bits are ignored
  sheet.setPixel(11, 10, makeColour(0x40, 0x00, 0xF0));
  EXPECT_EQ(regionChoiceAt(t, 250, 114, &sheet), 1);
  EXPECT_EQ(regionChoiceAt(t, 549, 143, &sheet), 1);
  EXPECT_EQ(regionChoiceAt(t, 550, 143, &sheet), 0);  // right edge excluded
  EXPECT_EQ(regionChoiceAt(t, 250, 144, &sheet), 0);  // only the upper half of the picture
  EXPECT_EQ(regionChoiceAt(t, 10, 10, &sheet), 2);
  EXPECT_EQ(regionChoiceAt(t, 11, 10, &sheet), 0);
  EXPECT_EQ(regionChoiceAt(t, 10, 10, nullptr), 0);  // no parts sheet, no colour hits
  EXPECT_EQ(regionChoiceAt(t, 900, 10, &sheet), 0);  // outside the sheet
}

TEST(ChoiceLayout, AutoModeWait) {
  EXPECT_EQ(autoModeWaitTicks(0, 5), 12);
  EXPECT_EQ(autoModeWaitTicks(46, 5), 46 / 23 + 12);
  EXPECT_EQ(autoModeWaitTicks(100, 16), 100 / 12 + 34);
  EXPECT_EQ(autoModeWaitTicks(100, 27), 100 + 56);
  EXPECT_EQ(autoModeWaitTicks(100, 28), 100 + 58);  // divides by 1, not by 0
  EXPECT_EQ(autoModeWaitTicks(100, INT32_MAX), INT32_MAX);
  EXPECT_EQ(autoModeWaitTicks(10, -100), 0);
}

TEST(ClickMap, ReadsEveryRegionKind) {
  const std::string script = lines({";maps", ":OTHER", "1", "x,0,0,1,1", ":MAP1", "5",
                                    "Door,100,200,50,150",  // corners given in any order
                                    "*Window,10,20,30,40", "#Desk,1,2,3,4,500,510,520,530",
                                    "#Lamp,1,2,3,4,5,6,7,8,600,610", "$A0f,3", "ignored,0,0,9,9"});
  auto map = readClickMap(bytesOf(script), "map1");
  ASSERT_TRUE(map);
  ASSERT_EQ(map->count, 5);
  const ClickRegion& door = map->regions[0];
  EXPECT_EQ(door.kind, ClickRegionKind::Plain);
  EXPECT_EQ(door.label, "Door");
  EXPECT_EQ(door.rect.x, 50);
  EXPECT_EQ(door.rect.y, 150);
  EXPECT_EQ(door.rect.w, 50);
  EXPECT_EQ(door.rect.h, 50);
  EXPECT_EQ(map->regions[1].kind, ClickRegionKind::Highlight);
  EXPECT_EQ(map->regions[1].label, "Window");
  const ClickRegion& desk = map->regions[2];
  EXPECT_EQ(desk.kind, ClickRegionKind::DoubleHighlight);
  EXPECT_EQ(desk.secondSource.x, 500);
  EXPECT_EQ(desk.secondSource.w, 20);
  EXPECT_EQ(desk.secondX, 500);  // no destination: where it lies in the sheet
  EXPECT_EQ(desk.secondY, 510);
  EXPECT_EQ(map->regions[3].secondX, 600);
  EXPECT_EQ(map->regions[3].secondY, 610);
  const ClickRegion& colour = map->regions[4];
  EXPECT_EQ(colour.kind, ClickRegionKind::ColourKey);
  EXPECT_EQ(colour.keyColour, makeColour(0xA0, 0x00, 0xF0));
  EXPECT_EQ(colour.cursor, 3);
  EXPECT_FALSE(readClickMap(bytesOf(script), "MAP2"));
}

TEST(ClickMap, CountsAreBoundedByTheTableAndTheScript) {
  std::string script = lines({":BIG", "99"});
  for (int i = 0; i < 40; ++i) script += lines({"r," + std::to_string(i) + ",0,1,1"});
  auto big = readClickMap(bytesOf(script), "BIG");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->count, ChoiceTable::kMaxChoices);
  // The script ends before the count is reached: what is there is read.
  const std::string shortScript = lines({":S", "3"}) + "a,0,0,1,1";  // no final NUL either
  auto s = readClickMap(bytesOf(shortScript), "S");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 1);
  // Huge numbers stay within range.
  ClickRegion r = parseClickRegion("x,-99999999999,0,99999999999,5");
  EXPECT_EQ(r.rect.x, -1000000);
  EXPECT_EQ(r.rect.w, 2000000);
}

}  // namespace
}  // namespace zorvel
