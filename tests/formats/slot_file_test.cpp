#include "formats/slot_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvel {
namespace {

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
Bytes textZ(std::string_view s) {
  Bytes b = text(s);
  b.push_back(0);
  return b;
}
Bytes le32(int32_t v) {
  Bytes b(4);
  storeU32(b.data(), uint32_t(v));
  return b;
}
void patch(Bytes& file, size_t offset, const Bytes& with) {
  std::copy(with.begin(), with.end(), file.begin() + offset);
}
void setBit(uint8_t* bytes, size_t n) { bytes[n / 8] = uint8_t(bytes[n / 8] | (1u << (n % 8))); }

const std::string kSpriteLine59(59, 'k');

// A game state with a distinct value in every region, valid in every respect.
SlotFile sampleSlot() {
  SlotFile s;
  s.header = makeSlotHeader({2024, 3, 5, 7, 8, 9}, "Chapter 1");
  setSlotComment(s.header, "Quick Save");
  setBit(s.fFlags.data(), 9);
  s.reserved[0] = 0xA1;
  s.reserved[1023] = 0xA2;
  s.v[0] = 0x11223344;
  s.v[999] = -2;
  s.s[0] = 0x01020304;
  s.s[199] = 0x0A0B0C0D;
  setBit(s.readMarks.data(), 0);
  setBit(s.readMarks.data(), 81919);
  setBit(s.tFlags.data(), 9999);

  SlotState& st = s.state;
  st.callDepth = 2;
  for (int i = 0; i < kCallStackLevels; ++i) st.returnOffsets[size_t(i)] = 0x101 + i;
  st.windowShown = 110;
  st.waitTicks = 111;
  st.charDelay = 112;
  st.waitState = 3;
  st.screenMode = 4;
  st.lastPictureWasGrb = 115;
  st.reservedFlag = 116;
  st.textColumn = 97;
  st.textRow = 18;
  st.wideSpacing = 119;
  st.colourNumber = 120;
  st.backlogCount = 21;
  st.backlogWritePosition = 21 * 70 + 22;
  st.scriptRunning = 123;
  st.needNewLine = 124;
  st.lineStart = 1025;
  st.resumeOffset = 1026;
  st.scriptSize = 100027;
  st.linePosition = 28;
  st.fullScreenText = 129;
  st.pageCounter = 130;
  st.gridEmpty = 132;

  s.backlogLines[0].set("first line");
  s.backlogLines[199].set("last line");
  s.lineBuffer.set(std::string(40, 'L'));
  for (int i = 0; i < kCallStackLevels; ++i)
    s.names.callNames[size_t(i)].set("CALLER" + std::to_string(i));
  s.names.frameName.set("FRAME");
  s.names.scriptName.set("SCRIPT");
  s.names.backgroundName.set("S0F0");
  s.names.spriteLine.set(kSpriteLine59);
  s.names.overlayName.set("OFF");
  s.names.recScript.set("RECSCN");
  s.names.loopingEffect.set("SEH1LOOP");
  s.names.lastVoice.set("VOICE01");
  s.names.speaker.set("SPK");
  s.strings[0].set("Alice");
  s.strings[9].set("Chapter");
  s.gridText[0][0] = 'N';
  s.gridText[19][99] = 0x99;
  s.gridColours[0][0] = 4;
  s.gridColours[19][99] = 7;
  s.pages.texts[0][0][0] = 'P';
  s.pages.texts[19][19][99] = 0x98;
  s.pages.s023[0] = 0x2300;
  s.pages.s023[19] = 0x2319;
  s.pages.pictures[0].set("BG01,A");
  s.pages.pictures[19].set("BG19,B");
  s.pages.voices[0].set("V1 V2 ");
  s.pages.voices[19].set("V19 ");
  s.pages.s150[0] = 1;
  s.pages.s150[19] = 0x15019;
  s.thumbnail.setPixel(0, 0, makeColour(3, 2, 1));
  s.thumbnail.setPixel(0, 1, makeColour(6, 5, 4));
  s.thumbnail.setPixel(159, 119, makeColour(9, 8, 7));
  return s;
}

TEST(SlotFile, WritesEveryRegionAtItsOffset) {
  const Bytes file = writeSlotFile(sampleSlot());
  ASSERT_EQ(file.size(), 144978u);
  const std::vector<std::pair<size_t, Bytes>> expected = {
      {0, text("2024/03/05 07:08:09  Chapter 1")},
      {96, textZ("Quick Save")},
      {129, {0x02}},  // F009
      {256, {0xA1}},  // reserved block, first and last byte
      {1279, {0xA2}},
      {1280, {0x44, 0x33, 0x22, 0x11}},  // V000
      {5276, le32(-2)},                  // V999
      {5280, le32(0x01020304)},          // S000
      {6076, le32(0x0A0B0C0D)},          // S199
      {6080, {0x01}},                    // read mark 0
      {16319, {0x80}},                   // read mark 81919
      {17569, {0x80}},                   // T9999
      {17570, le32(2)},                  // state block: call depth
      {17574, le32(0x101)},              // return offsets of levels 1 and 9
      {17606, le32(0x109)},
      {17610, le32(110)},            // windowShown
      {17614, le32(111)},            // waitTicks
      {17618, le32(112)},            // charDelay
      {17622, le32(3)},              // WaitState
      {17626, le32(4)},              // screen mode
      {17630, le32(115)},            // "grb " last
      {17634, le32(116)},            // reserved flag
      {17638, le32(97)},             // textColumn
      {17642, le32(18)},             // textRow
      {17646, le32(119)},            // wideSpacing
      {17650, le32(120)},            // colour number
      {17654, le32(21)},             // backlog count
      {17658, le32(21 * 70 + 22)},   // backlog write position
      {17662, le32(123)},            // script running
      {17666, le32(124)},            // need new line
      {17670, le32(1025)},           // line start
      {17674, le32(1026)},           // resume offset
      {17678, le32(100027)},         // script size
      {17682, le32(28)},             // position in the line
      {17686, le32(129)},            // S150
      {17690, le32(130)},            // page counter
      {17694, le32(0)},              // word 31
      {17698, le32(132)},            // grid empty
      {17702, Bytes(124, 0)},        // words 33-63
      {17826, textZ("first line")},  // backlog lines 0 and 199
      {31756, textZ("last line")},
      {31826, textZ(std::string(40, 'L'))},  // line buffer
      {33874, textZ("CALLER0")},             // name block
      {34114, textZ("CALLER8")},
      {34144, textZ("FRAME")},
      {34174, textZ("SCRIPT")},
      {34204, textZ("S0F0")},
      {34234, textZ(kSpriteLine59)},
      {34294, textZ("OFF")},
      {34324, textZ("RECSCN")},
      {34354, textZ("SEH1LOOP")},
      {34384, textZ("VOICE01")},
      {34414, textZ("SPK")},
      {34434, Bytes(464, 0)},
      {34898, textZ("Alice")},  // $0 and $9
      {35474, textZ("Chapter")},
      {35538, {'N'}},  // grid text and colours, first and last byte
      {37537, {0x99}},
      {37538, {4}},
      {39537, {7}},
      {39538, {'P'}},  // page texts
      {79537, {0x98}},
      {79538, le32(0x2300)},  // page S023
      {79614, le32(0x2319)},
      {79618, textZ("BG01,A")},  // page pictures
      {82050, textZ("BG19,B")},
      {82178, textZ("V1 V2 ")},  // page voices
      {87042, textZ("V19 ")},
      {87298, le32(1)},  // page S150
      {87374, le32(0x15019)},
      {87378, {1, 2, 3}},  // thumbnail: blue, green, red; rows top first
      {87378 + 480, {4, 5, 6}},
      {144975, {7, 8, 9}},
  };
  for (const auto& [offset, bytes] : expected) {
    ASSERT_LE(offset + bytes.size(), file.size());
    EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + bytes.size()), bytes)
        << "at offset " << offset;
  }
}

TEST(SlotFile, RoundTripsToTheByte) {
  const SlotFile slot = sampleSlot();
  const Bytes file = writeSlotFile(slot);
  SlotParseResult parsed = parseSlotFile(file);
  ASSERT_TRUE(parsed.slot) << parsed.reason;
  EXPECT_EQ(parsed.bytesFromFile, 144978u);
  EXPECT_EQ(*parsed.slot, slot);
  EXPECT_EQ(writeSlotFile(*parsed.slot), file);

  // Bytes that carry nothing are written as zeros whatever the file held; bytes after a
  // field's NUL and the reserved block survive.
  Bytes noisy = file;
  patch(noisy, 17694, le32(77));    // word 31
  patch(noisy, 17702, le32(78));    // word 33
  patch(noisy, 34434, {0x55});      // name block tail
  patch(noisy, 34174 + 10, {'Z'});  // after the script name's NUL
  parsed = parseSlotFile(noisy);
  ASSERT_TRUE(parsed.slot) << parsed.reason;
  Bytes rewritten = writeSlotFile(*parsed.slot);
  EXPECT_EQ(rewritten[34174 + 10], 'Z');
  patch(rewritten, 34174 + 10, {0});
  EXPECT_EQ(rewritten, file);

  // A missing or odd-sized thumbnail still gives the whole layout.
  SlotFile odd = slot;
  odd.thumbnail = Bitmap(2, 200);
  odd.thumbnail.fill(makeColour(9, 9, 9));
  const Bytes oddFile = writeSlotFile(odd);
  ASSERT_EQ(oddFile.size(), 144978u);
  EXPECT_EQ(oddFile[87378 + 119 * 480 + 5], 9);  // column 1 of the last row
  EXPECT_EQ(oddFile[87378 + 119 * 480 + 6], 0);  // column 2: nothing there
  odd.thumbnail = Bitmap();
  EXPECT_EQ(writeSlotFile(odd).size(), 144978u);
}

struct Refusal {
  const char* what;
  size_t offset;
  Bytes bytes;
  SlotFault fault;  // kNone: the value is still sound
};

TEST(SlotFile, RefusesValuesTheEngineCannotRestore) {
  const Bytes good = writeSlotFile(sampleSlot());
  const std::vector<Refusal> cases = {
      {"depth 9", 17570, le32(9), SlotFault::kNone},
      {"depth 10", 17570, le32(10), SlotFault::kCallDepth},
      {"depth -1", 17570, le32(-1), SlotFault::kCallDepth},
      {"level 2 offset -1", 17578, le32(-1), SlotFault::kReturnOffset},
      {"level 2 offset past the buffer", 17578, le32(262145), SlotFault::kReturnOffset},
      {"unused level 3 offset", 17582, le32(-1), SlotFault::kNone},
      {"script size past the buffer", 17678, le32(262145), SlotFault::kScriptSize},
      {"line start past the buffer", 17670, le32(262145), SlotFault::kLineStart},
      {"line start at the end mark", 17670, le32(16777215), SlotFault::kNone},
      {"resume offset -1", 17674, le32(-1), SlotFault::kResumeOffset},
      {"resume offset at the buffer end", 17674, le32(262144), SlotFault::kNone},
      {"position 2048 in the line", 17682, le32(2048), SlotFault::kLinePosition},
      {"position -1 in the line", 17682, le32(-1), SlotFault::kLinePosition},
      {"row 19", 17642, le32(19), SlotFault::kNone},
      {"row 20", 17642, le32(20), SlotFault::kTextRow},
      {"row -1", 17642, le32(-1), SlotFault::kTextRow},
      {"column 100", 17638, le32(100), SlotFault::kNone},
      {"column 101", 17638, le32(101), SlotFault::kTextColumn},
      {"backlog count 201", 17654, le32(201), SlotFault::kBacklogCount},
      {"backlog at the end of its line", 17658, le32(21 * 70 + 69), SlotFault::kNone},
      {"backlog in the next line", 17658, le32(22 * 70), SlotFault::kBacklogPosition},
      {"backlog in a complete line", 17658, le32(21 * 70 - 1), SlotFault::kBacklogPosition},
      {"page counter -1", 17690, le32(-1), SlotFault::kPageCounter},
      {"wait state 6", 17622, le32(6), SlotFault::kWaitState},
      {"wait of -1 ticks", 17614, le32(-1), SlotFault::kWaitTicks},
      {"wait of 2^31-1 ticks (a script can ask for it)", 17614, le32(INT32_MAX), SlotFault::kNone},
      {"character pause INT_MIN", 17618, le32(INT32_MIN), SlotFault::kCharDelay},
      {"character pause of a negative delay tag", 17618, le32(-INT32_MAX), SlotFault::kNone},
      {"screen mode 10", 17626, le32(10), SlotFault::kScreenMode},
      {"call name 9 unterminated", 34114, Bytes(30, 'A'), SlotFault::kUnterminatedText},
      {"script name unterminated", 34174, Bytes(30, 'A'), SlotFault::kUnterminatedText},
      {"sprite line unterminated", 34234, Bytes(60, 'A'), SlotFault::kUnterminatedText},
      {"speaker unterminated", 34414, Bytes(20, 'A'), SlotFault::kUnterminatedText},
      {"$9 unterminated", 35474, Bytes(64, 'A'), SlotFault::kUnterminatedText},
      {"backlog line 199 unterminated", 31756, Bytes(70, 'A'), SlotFault::kUnterminatedText},
      {"page picture unterminated", 79618, Bytes(128, 'A'), SlotFault::kUnterminatedText},
      {"page voices unterminated", 87042, Bytes(256, 'A'), SlotFault::kUnterminatedText},
      {"grid row full", 35538, Bytes(100, 'A'), SlotFault::kNone},
  };
  for (const auto& c : cases) {
    Bytes file = good;
    patch(file, c.offset, c.bytes);
    const SlotParseResult r = parseSlotFile(file);
    EXPECT_EQ(r.fault, c.fault) << c.what << ": " << r.reason;
    EXPECT_EQ(r.slot.has_value(), c.fault == SlotFault::kNone) << c.what;
    if (c.fault != SlotFault::kNone) {
      EXPECT_FALSE(r.reason.empty()) << c.what;
    }
  }

  // A file longer than the layout was not written by a save.
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_EQ(parseSlotFile(longer).fault, SlotFault::kTooLarge);

  // The step goes on from the position in the line up to a NUL, so one must follow it.
  Bytes file = good;
  patch(file, 31826 + 41, Bytes(2048 - 41, 'x'));  // the line's NUL stays at 40
  patch(file, 17682, le32(40));
  EXPECT_TRUE(parseSlotFile(file).slot);
  patch(file, 17682, le32(41));
  EXPECT_EQ(parseSlotFile(file).fault, SlotFault::kLinePosition);
}

TEST(SlotFile, ShortFileKeepsThePreviousStateWhereItEnds) {
  const SlotFile fromFile = sampleSlot();
  SlotFile previous;
  previous.state.lineStart = 0x00030000;
  previous.state.returnOffsets[5] = -1;  // unused at depth 2
  previous.names.scriptName.set("PREVIOUS");
  previous.v[999] = 5;
  previous.thumbnail.fill(makeColour(1, 1, 1));
  const Bytes full = writeSlotFile(fromFile);
  const Bytes before = writeSlotFile(previous);

  for (size_t cut : {size_t(0), size_t(1), size_t(5278), size_t(17672), size_t(34180),
                     size_t(100000), size_t(144977)}) {
    // Exactly the bytes a short read gives, so a read past them is caught by the sanitisers.
    const Bytes shortFile(full.begin(), full.begin() + cut);
    const SlotParseResult r = parseSlotFile(shortFile, previous);
    ASSERT_TRUE(r.slot) << cut << ": " << r.reason;
    EXPECT_EQ(r.bytesFromFile, cut);
    Bytes expected = before;
    std::copy(shortFile.begin(), shortFile.end(), expected.begin());
    EXPECT_EQ(writeSlotFile(*r.slot), expected) << "cut at " << cut;
  }

  // Cut in the middle of the line start: two bytes from the file, two kept.
  const SlotParseResult half = parseSlotFile(ByteView(full).first(17672), previous);
  ASSERT_TRUE(half.slot);
  EXPECT_EQ(half.slot->state.lineStart, 0x00030000 | 1025);
  EXPECT_EQ(half.slot->names.scriptName.text(), "PREVIOUS");

  // What the short file brings is checked together with what it keeps: its depth of 9 makes
  // the previous state's unused level 6 a level in use.
  Bytes deep(full.begin(), full.begin() + 17574);
  patch(deep, 17570, le32(9));
  EXPECT_EQ(parseSlotFile(deep, previous).fault, SlotFault::kReturnOffset);
}

TEST(SlotFile, ResumePositionsAgainstTheReloadedScript) {
  struct Case {
    int32_t lineStart, resume;
    uint32_t size;
    SlotFault fault;
  };
  const Case cases[] = {
      {10, 20, 20, SlotFault::kNone},
      {10, 21, 20, SlotFault::kResumeOffset},
      {21, 0, 20, SlotFault::kLineStart},
      {-1, 0, 20, SlotFault::kLineStart},
      {kScriptEndOffset, kScriptEndOffset, 20, SlotFault::kNone},
      {0, 0, 0, SlotFault::kNone},
  };
  for (const auto& c : cases) {
    SlotState st;
    st.lineStart = c.lineStart;
    st.resumeOffset = c.resume;
    EXPECT_EQ(checkResumePositions(st, c.size), c.fault)
        << c.lineStart << " " << c.resume << " in " << c.size;
  }
}

TEST(SlotFile, ResumeOffsetRule) {
  // Reading at 500, the current line begins at 480.
  EXPECT_EQ(resumeOffsetFor(500, 480, 0, 0), 500);
  EXPECT_EQ(resumeOffsetFor(500, 480, 0, 300), 500);  // S010 only matters during a choice
  EXPECT_EQ(resumeOffsetFor(500, 480, 1, 0), 480);
  EXPECT_EQ(resumeOffsetFor(500, 480, 4, 0), 480);
  EXPECT_EQ(resumeOffsetFor(500, 480, 1, 300), 300);  // "backto" marked a line
}

TEST(SlotFile, HeaderTextAndComment) {
  struct Case {
    std::string title;
    std::string expected;
  };
  const std::string prefix = "2024/03/05 07:08:09  ";
  const std::string a63(63, 'a'), a80(80, 'a'), a72(72, 'a');
  const Case cases[] = {
      {"Chapter 1", prefix + "Chapter 1"},
      {a63, prefix + a63},                   // fits before byte 94
      {a80, prefix + std::string(73, 'a')},  // bytes 0-93
      {a72 + "\x82\xA0"
             "b",
       prefix + a72},  // no half character at 93
      {std::string("ti\0tle", 6), prefix + "ti"},
  };
  for (const auto& c : cases) {
    const SlotHeader h = makeSlotHeader({2024, 3, 5, 7, 8, 9}, c.title);
    EXPECT_EQ(fieldText(h), c.expected);
    EXPECT_EQ(h[94], 0);
    EXPECT_EQ(h[95], 0);
    EXPECT_EQ(SlotHeader(h), [&] {
      SlotHeader z{};
      std::copy(c.expected.begin(), c.expected.end(), z.begin());
      return z;
    }()) << "bytes after the text are zeros";
  }

  const std::string fullWidth20 = [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "\x82\xA0";
    return s;
  }();
  const struct {
    std::string comment, stored;
  } comments[] = {
      {"Quick Save", "Quick Save"},
      {fullWidth20, fullWidth20.substr(0, 30)},              // 15 of the 20 characters
      {"A" + fullWidth20, "A" + fullWidth20.substr(0, 28)},  // 29 bytes, no half character
      {std::string(40, 'c'), std::string(30, 'c')},
  };
  for (const auto& c : comments) {
    SlotHeader h = makeSlotHeader({2024, 3, 5, 7, 8, 9}, "T");
    std::fill(h.begin() + 96, h.end(), 0xEE);  // a previous comment
    setSlotComment(h, c.comment);
    std::array<uint8_t, 32> field{};
    std::copy(c.stored.begin(), c.stored.end(), field.begin());
    EXPECT_TRUE(std::equal(field.begin(), field.end(), h.begin() + 96)) << c.stored;
    EXPECT_EQ(makeSlotComment(c.comment), field);
  }
}

TEST(SlotFile, HeaderColumnsForTheList) {
  SlotHeader h = makeSlotHeader({2024, 3, 5, 7, 8, 9}, "Chapter 1");
  setSlotComment(h, "note");
  SlotHeaderText t = readSlotHeader(h);
  EXPECT_EQ(t.date, "2024/03/05 07:08:09");
  EXPECT_EQ(t.title, " Chapter 1");
  EXPECT_EQ(t.comment, "note");

  // Bytes 19 and 95 count as ends even when they are not NUL, and the comment ends with its field.
  SlotHeader full;
  full.fill('x');
  t = readSlotHeader(full);
  EXPECT_EQ(t.date, std::string(19, 'x'));
  EXPECT_EQ(t.title, std::string(75, 'x'));
  EXPECT_EQ(t.comment, std::string(32, 'x'));

  // A file shorter than its header shows what it has.
  const Bytes shortHeader(h.begin(), h.begin() + 25);
  t = readSlotHeader(shortHeader);
  EXPECT_EQ(t.date, "2024/03/05 07:08:09");
  EXPECT_EQ(t.title, " Chap");
  EXPECT_EQ(t.comment, "");
  EXPECT_EQ(readSlotHeader({}).date, "");
}

TEST(SlotFile, ThumbnailIsAPlainFiveToOneStretch) {
  // Every scene pixel has a colour of its own, so each thumbnail pixel tells where it came from:
  // it must be one pixel of its own 5 x 5 area, copied, not a mix of several.
  Bitmap scene(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      scene.setPixel(x, y, makeColour(uint8_t(x), uint8_t(y), uint8_t((x >> 8) | ((y >> 8) << 4))));
  const Bitmap thumb = shrinkThumbnail(scene);
  ASSERT_EQ(thumb.width(), 160);
  ASSERT_EQ(thumb.height(), 120);
  int outside = 0;
  for (int ty = 0; ty < 120; ++ty) {
    for (int tx = 0; tx < 160; ++tx) {
      const Colour c = thumb.pixel(tx, ty);
      const int sx = colourRed(c) | ((colourBlue(c) & 0x0F) << 8);
      const int sy = colourGreen(c) | ((colourBlue(c) >> 4) << 8);
      outside += sx / 5 != tx || sy / 5 != ty;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(shrinkThumbnail(Bitmap()), Bitmap(160, 120));
}

TEST(SlotFile, SlotFileNames) {
  const std::filesystem::path dir = "/games/x";
  const struct {
    int slot;
    const char* path;
  } cases[] = {{1, "/games/x/save/save01.dat"},
               {9, "/games/x/save/save09.dat"},
               {10, "/games/x/save/save10.dat"},
               {99, "/games/x/save/save99.dat"},
               {0, nullptr},
               {100, nullptr},
               {-1, nullptr}};
  for (const auto& c : cases) {
    const auto p = slotFilePath(dir, c.slot);
    if (c.path) {
      ASSERT_TRUE(p) << c.slot;
      EXPECT_EQ(p->string(), c.path);
    } else {
      EXPECT_FALSE(p) << c.slot;
    }
  }
}

}  // namespace
}  // namespace zorvel
