#include "graphics/effect_sequence.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace zorvel {
namespace {

Bytes script(std::initializer_list<std::string_view> lines) {
  Bytes out;
  for (std::string_view l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0);
  }
  return out;
}

EffectEntry entry(EffectKind kind, int ms, Colour colour = 0, int level = 0, int x = 0, int y = 0) {
  return EffectEntry{kind, ms, colour, level, x, y};
}

TEST(EffectSequence, ReadsFlashNegativeAndShakeLinesOfTheNamedBlockOnly) {
  const Bytes def = script({
      ":OTHER",
      "F,999",
      ":flash",  // names compare in upper case
      "",
      "F,100,Fg00,50,F00g8,30,X,10,F,20",  // stops at the code that is no flash code
      "N,40,60,",
      "S,25,10,-4,0,3,7",  // the lone 7 has no y
      "; ignored",
      ":NEXT",
      "F,1",
  });
  const EffectSequence s = readEffectSequence(def, "Flash");
  ASSERT_TRUE(s.found);
  EXPECT_FALSE(s.failed);
  const std::vector<EffectEntry> want = {
      entry(EffectKind::ShowScreen, 100),
      entry(EffectKind::FillColour, 50, makeColour(255, 0, 0)),
      entry(EffectKind::BlendColour, 30, makeColour(0, 0, 255), 128),
      entry(EffectKind::Negative, 40),
      entry(EffectKind::ShowScreen, 60),
      entry(EffectKind::MoveWindow, 25, 0, 0, 10, -4),
      entry(EffectKind::MoveWindow, 25, 0, 0, 0, 3),
  };
  EXPECT_EQ(s.entries, want);
}

TEST(EffectSequence, MissingNamesBadNumbersAndOddCodes) {
  EXPECT_FALSE(readEffectSequence(script({":A", "F,1"}), "B").found);
  EXPECT_FALSE(readEffectSequence(script({"A", "F,1"}), "A").found);  // the colon is required

  const EffectSequence bad = readEffectSequence(script({":A", "F,10,F,x1"}), "A");
  EXPECT_TRUE(bad.found);
  EXPECT_TRUE(bad.failed);  // a duration that is no number: nothing is played
  EXPECT_TRUE(bad.entries.empty());
  EXPECT_FALSE(bad.problems.empty());

  // A flash code of another length is left out; reading goes on after it.
  const EffectSequence odd = readEffectSequence(script({":A", "F,10,F12,20,F,30"}), "A");
  ASSERT_EQ(odd.entries.size(), 2u);
  EXPECT_EQ(odd.entries[1].duration, 30);
  EXPECT_EQ(odd.problems.size(), 1u);
}

TEST(EffectSequence, MoreThanTwoHundredEntriesAreCut) {
  std::string line = "N";
  for (int i = 0; i < 150; ++i) line += ",5";
  const EffectSequence s = readEffectSequence(script({":A", line, line}), "A");
  EXPECT_EQ(s.entries.size(), kMaxEffectEntries);
  EXPECT_FALSE(s.failed);
  EXPECT_EQ(s.problems.size(), 1u);
}

}  // namespace
}  // namespace zorvel
