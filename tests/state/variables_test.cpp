/*
 * Checks the banks that hold a script's flags, integers and strings, and the helpers that reset
 * groups of them. The V, S and G integers are windows onto one numbered store, so a write through
 * one view must show in the others. Several tests copy the whole object, make writes that are out
 * of range and compare it with the copy, which proves that nothing else was touched either.
 */
#include "state/variables.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvel {
namespace {

TEST(FlagBits, AreStoredLeastSignificantBitFirstAndCheckTheirRange) {
  VariableBanks b;
  b.f.set(0);
  b.f.set(9);
  // Bit n lives in byte n / 8 under the mask 1 << (n % 8). Bit 9 is 0x02 in byte 1, and bit 1023
  // is 0x80 in byte 127.
  b.f.set(1023);
  EXPECT_EQ(b.f.bytes()[0], 0x01);
  EXPECT_EQ(b.f.bytes()[1], 0x02);
  EXPECT_EQ(b.f.bytes()[127], 0x80);
  b.f.reset(9);
  EXPECT_EQ(b.f.bytes()[1], 0x00);

  // Past the bank: reads false, writes nothing (E and F have 1024 bits, T 10000).
  const VariableBanks before = b;
  for (int64_t n : {int64_t(-1), int64_t(1024), int64_t(99999)}) {
    b.setFlag(FlagBank::F, n, true);
    b.setFlag(FlagBank::E, n, true);
    EXPECT_FALSE(b.flag(FlagBank::F, n)) << n;
    EXPECT_FALSE(b.flag(FlagBank::E, n)) << n;
  }
  b.setFlag(FlagBank::T, 10000, true);
  EXPECT_FALSE(b.flag(FlagBank::T, 10000));
  // 2000 is 250 * 8, the first bit of the reserved bytes. The limit is therefore lower than the
  // size of the array, which stays at 256 bytes.
  b.galleryFlags.set(2000);  // bytes 250–255 are reserved
  b.recollectionFlags.set(2000);
  b.readMarks.set(81920);
  EXPECT_TRUE(b == before);

  b.setFlag(FlagBank::T, 9999, true);
  // 9999 is the last valid bit: 1249 * 8 + 7, the top bit of byte 1249.
  EXPECT_EQ(b.t.bytes()[1249], 0x80);
  b.readMarks.set(81919);
  EXPECT_EQ(b.readMarks.bytes()[10239], 0x80);
  EXPECT_EQ(b.galleryFlags.bytes().size(), 256u);
}

TEST(VariableBanks, NamedBanksAreViewsOfOneIntegerStore) {
  VariableBanks b;
  b.setV(999, 1);
  b.setS(0, 2);
  b.setS(999, 3);
  // V starts at 0, S at 2000 and G at 3000. G9 is thus integer 3009, the last one in the store.
  b.setG(9, 4);
  EXPECT_EQ(b.integer(999), 1);
  EXPECT_EQ(b.integer(2000), 2);
  EXPECT_EQ(b.integer(2999), 3);
  EXPECT_EQ(b.integer(3009), 4);
  EXPECT_EQ(b.vValues()[999], 1);
  EXPECT_EQ(b.savedSValues()[0], 2);
  EXPECT_EQ(b.gValues()[9], 4);
  // This view is writable and refers to the store itself, so the change shows through s().
  b.savedSValues()[199] = 5;
  EXPECT_EQ(b.s(199), 5);

  const VariableBanks before = b;
  // Each bank checks its own end, not just that of the store. Without that, V1000 would write
  // integer 1000 and S1000 would land on G0.
  b.setV(1000, 9);
  b.setS(1000, 9);
  b.setG(10, 9);
  b.setInteger(3010, 9);
  b.setInteger(-1, 9);
  EXPECT_TRUE(b == before);
  EXPECT_EQ(b.v(-1), 0);
  EXPECT_EQ(b.g(10), 0);
  EXPECT_EQ(b.integer(3010), 0);
}

TEST(VariableBanks, StringsHoldAtMost63BytesWithoutSplittingACharacter) {
  VariableBanks b;
  b.setString(0, std::string(70, 'a'));
  EXPECT_EQ(b.string(0), std::string(63, 'a'));
  // A field has 64 bytes, and the last one stays free for the terminating NUL.
  EXPECT_EQ(b.stringBytes()[63], 0);

  const std::string wide = std::string(62, 'a') + "\x82\xa0";  // 64 bytes, the last char double
  // A plain cut at 63 bytes would keep the first byte of the pair alone, so the whole pair is
  // dropped and 62 bytes remain.
  b.setString(1, wide);
  EXPECT_EQ(b.string(1), std::string(62, 'a'));

  b.setString(9, "long title");
  b.setString(9, "short");  // the rest of the field is cleared
  EXPECT_EQ(b.string(9), "short");
  // "short" ends with its NUL at offset 5. Offset 6 held the "i" of "title" and would still do so
  // if only the new text were copied.
  EXPECT_EQ(b.stringBytes()[9 * 64 + 6], 0);

  // The explicit length carries the NUL into the call, and the stored string ends there.
  b.setString(2, std::string_view("ab\0cd", 5));
  EXPECT_EQ(b.string(2), "ab");

  const VariableBanks before = b;
  b.setString(10, "x");
  b.setString(-1, "x");
  EXPECT_TRUE(b == before);
  EXPECT_EQ(b.string(10), "");

  // A field loaded from a file without its terminator still reads as at most 63 bytes.
  for (auto& byte : b.stringBytes()) byte = 'x';
  EXPECT_EQ(b.string(3), std::string(63, 'x'));
}

TEST(VariableBanks, ClearingHelpersClearWhatTheirCommandResets) {
  // Every bank gets one value that is not its cleared state. Integer 1500 lies between V and S,
  // where no named bank reaches.
  auto filled = [] {
    VariableBanks b;
    b.setV(1, 1);
    b.setInteger(1500, 1);
    b.setS(1, 1);
    b.setG(1, 1);
    b.f.set(1);
    b.t.set(1);
    b.e.set(1);
    b.readMarks.set(1);
    b.galleryFlags.set(1);
    b.recollectionFlags.set(1);
    b.setString(0, "name");
    return b;
  };
  struct Kept {
    // The braced lists below follow this order, so reordering these fields changes what they mean
    // without a compile error.
    bool v, s, g, f, t, e, marks, gallery, recollection, strings;
  };
  auto kept = [](const VariableBanks& b) {
    return Kept{b.v(1) != 0,
                b.s(1) != 0,
                b.g(1) != 0,
                b.f.test(1),
                b.t.test(1),
                b.e.test(1),
                b.readMarks.test(1),
                b.galleryFlags.test(1),
                b.recollectionFlags.test(1),
                !b.string(0).empty()};
  };
  auto expectKept = [](const Kept& k, const Kept& want, const char* what) {
    EXPECT_EQ(k.v, want.v) << what;
    EXPECT_EQ(k.s, want.s) << what;
    EXPECT_EQ(k.g, want.g) << what;
    EXPECT_EQ(k.f, want.f) << what;
    EXPECT_EQ(k.t, want.t) << what;
    EXPECT_EQ(k.e, want.e) << what;
    EXPECT_EQ(k.marks, want.marks) << what;
    EXPECT_EQ(k.gallery, want.gallery) << what;
    EXPECT_EQ(k.recollection, want.recollection) << what;
    EXPECT_EQ(k.strings, want.strings) << what;
  };

  VariableBanks b = filled();
  b.clearForGameInit();
  // V, F and T are cleared, and the rest stays.
  expectKept(kept(b), {false, true, true, false, false, true, true, true, true, true}, "gameinit");
  b = filled();
  b.clearForRec();
  // As for gameinit, except that T survives.
  expectKept(kept(b), {false, true, true, false, true, true, true, true, true, true}, "rec");
  b = filled();
  b.clearForStartUp();
  // Only G and the read marks survive.
  expectKept(kept(b), {false, false, true, false, false, false, true, false, false, false},
             "start-up");
  EXPECT_EQ(b.integer(1500), 0);
}

TEST(VariableBanks, InitialSystemValues) {
  VariableBanks b;
  // S150 and S0 start with wrong values, so the test fails if the call leaves them alone.
  b.setS(150, 1);
  b.setS(0, 0);
  b.setS(6, 1);  // computed from the player names by the caller, not reset here
  b.setInitialSystemValues();
  const struct {
    int n;
    int32_t value;
  } cases[] = {{0, 3},    {3, 0},         {5, 0},   {6, 1},   {8, 8},   {10, 0},
               {20, 250}, {21, 550},      {26, 0},  {27, 5},  {28, 0},  {32, 520},
               {33, 30},  {37, 0xFFFFFF}, {150, 0}, {151, 0}, {152, 0}, {153, 0}};
  for (const auto& c : cases) EXPECT_EQ(b.s(c.n), c.value) << "S" << c.n;
}

// A script writes S026 by number; the engine reads it as `Sys::AutoLevel`. The ranges that are
// reached by an offset (sprite positions, button looks) must end where the scripts' numbers do.
TEST(VariableBanks, NamedSystemVariablesAreTheOnesScriptsNumber) {
  const struct {
    Sys name;
    int n;
  } cases[] = {
      {Sys::SaveLoadPermission, 0},
      {Sys::AutoLevel, 26},
      {Sys::LastAutoLevel, 27},
      {Sys::SavingAllowed, 28},
      {Sys::TextColour, 37},
      {Sys::ClickMode, 56},
      {Sys::FullScreenText, 150},
      {Sys::ReplayIndex, 153},
      {spriteX(0), 80},
      {spriteX(9), 89},
      {spriteTop(0), 90},
      {spriteTop(9), 99},
      {quickButtonLook(1), 60},
      {quickButtonLook(6), 65},
      {quickButtonLook(12), 71},
      {Sys::BacklogButtonLook, 65},
      {Sys::QuickSaveButtonLook, 63},
  };
  for (const auto& c : cases) {
    // New banks for each case keep one case's values out of the next. The write goes by number and
    // the read by name, then the other way round, so both must reach the same integer.
    VariableBanks b;
    b.setInteger(VariableBanks::kSBase + c.n, 1000 + c.n);
    EXPECT_EQ(b.s(c.name), 1000 + c.n) << "S" << c.n;
    EXPECT_EQ(VariableBanks::sIndex(c.name), VariableBanks::kSBase + c.n) << "S" << c.n;
    b.setS(c.name, -1);
    EXPECT_EQ(b.s(c.n), -1) << "S" << c.n;
  }
}

}  // namespace
}  // namespace zorvel
