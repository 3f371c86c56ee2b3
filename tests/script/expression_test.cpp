#include "script/expression.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "state/random.h"
#include "state/variables.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

struct Fixture {
  VariableBanks banks;
  Random random{1};
  int32_t eval(std::string_view text) { return evaluate(text, banks, random); }
  bool cond(std::string_view text) { return condition(text, banks, random); }
  AssignResult let(std::string_view text) { return assign(text, banks, random); }
};

// The independently made vectors: the assignments in the header, then every expression and
// condition line with its expected value.
TEST(ExpressionVectors, EveryLineOfTheReferenceFileIsReproduced) {
  std::ifstream in(test::vectorsDir() / "expressions.tsv");
  ASSERT_TRUE(in) << "cannot open " << (test::vectorsDir() / "expressions.tsv");
  Fixture fx;
  std::string line;
  bool nextIsAssignments = false;
  bool conditions = false;
  bool assigned = false;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      const std::string comment = line.substr(line.find_first_not_of("# "));
      if (nextIsAssignments) {
        fx.let(comment);
        assigned = true;
        nextIsAssignments = false;
      } else if (comment.find("assignments") != std::string::npos) {
        nextIsAssignments = true;
      } else if (comment.rfind("condition", 0) == 0) {
        conditions = true;
      }
      continue;
    }
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string text = line.substr(0, tab);
    const int expected = std::stoi(line.substr(tab + 1));
    if (conditions) {
      EXPECT_EQ(fx.cond(text), expected != 0) << text;
    } else {
      EXPECT_EQ(fx.eval(text), expected) << text;
    }
    ++checked;
  }
  EXPECT_TRUE(assigned) << "the header's assignments were not found";
  EXPECT_GT(checked, 0) << "no vector lines were read";
}

TEST(Evaluate, ArithmeticIsLeftToRightAndWrapsAround) {
  Fixture fx;
  fx.banks.setV(1, -1);
  fx.banks.setV(2, INT_MIN);
  fx.banks.setV(3, 0);
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"10-2*3", 24},
      {"-5+2", -3},
      {"2+3*4", 20},
      {"7/0", 7},
      {"7%0", 7},
      {"7/V003+1", 8},
      {"-7/2", -3},  // truncation toward zero
      {"-7%2", -1},
      {"6_&3", 2},
      {"6_|3", 7},
      {"6_X3", 5},
      {"2147483647+1", INT_MIN},
      {"2147483648", INT_MIN},  // digits wrap as they accumulate
      {"4294967297", 1},
      {"V002/V001", INT_MIN},  // INT_MIN / -1 must not trap
      {"V002%V001", 0},
      {"V002*V001", INT_MIN},
      {"0-V002", INT_MIN},
      {"5_5", 55},  // a lone "_" is ignored
      {"5_", 5},
      {"5+*3", 15},  // an operator without operand takes 0
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fx.eval(c.text), c.value) << c.text;
}

TEST(Evaluate, TermsReadTheirBanksAndDigitsAfterATermContinueIt) {
  Fixture fx;
  fx.banks.setV(1, 4);
  fx.banks.setV(999, 9);
  fx.banks.setS(3, 33);
  fx.banks.setS(199, 199);
  fx.banks.setG(0, -8);
  fx.banks.f.set(999);
  fx.banks.e.set(0);
  fx.banks.t.set(9999);
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      // Digits after a term continue it (V001 × 10 + 1, G0 × 10 + 1); a term replaces the
      // operand before it.
      {"V0011", 41}, {"G01", -79}, {"12V001", 4}, {"V001V003", 0}, {"V001", 4},
      {"V999", 9},   {"S003", 33}, {"S199", 199}, {"G0", -8},      {"F999", 1},
      {"F998", 0},   {"E000", 1},  {"T9999", 1},  {"T0999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fx.eval(c.text), c.value) << c.text;
}

TEST(Evaluate, IndirectionUsesTheWholeStoreAndReadsZeroOutsideIt) {
  Fixture fx;
  fx.banks.setS(3, 77);
  fx.banks.setG(9, 99);
  fx.banks.setInteger(1500, 15);  // the block without a script name is reachable only this way
  const struct {
    int32_t v005;
    int32_t value;
  } cases[] = {{2003, 77}, {3009, 99}, {1500, 15}, {5, 5},
               {3010, 0},  {5000, 0},  {-1, 0},    {INT_MIN, 0}};
  for (const auto& c : cases) {
    fx.banks.setV(5, c.v005);
    EXPECT_EQ(fx.eval("P005"), c.value) << "V005 = " << c.v005;
  }
}

TEST(Evaluate, InvalidExpressionsGiveZeroButStillEndAtTheirTerminator) {
  Fixture fx;
  fx.banks.setV(1, 4);
  const struct {
    const char* text;
    size_t end;
  } cases[] = {
      {"V001 +1", 7},   // blanks are not allowed in an expression
      {"v001", 4},      // nor lower-case letters
      {"V01", 3},       // a term with too few digits
      {"V0A1+2=5", 6},  // digits that do not form a number
      {"R", 1},         // R needs a number
      {"R+3", 3},      {"3a", 2},  {"G", 1},
      {"T123", 4},     {"X=1", 1}, {"1+\x82\xa0", 4},  // a two-byte character
  };
  for (const auto& c : cases) {
    const Evaluation e = evaluateExpression(c.text, fx.banks, fx.random);
    EXPECT_FALSE(e.valid) << c.text;
    EXPECT_EQ(e.value, 0) << c.text;
    EXPECT_EQ(e.end, c.end) << c.text;
  }
}

TEST(Evaluate, EveryTerminatorEndsTheExpression) {
  Fixture fx;
  for (char t : std::string_view("!&,;<=>]|\0", 10)) {
    const std::string text = std::string("12") + t + "+5";
    const Evaluation e = evaluateExpression(text, fx.banks, fx.random);
    EXPECT_TRUE(e.valid) << int(t);
    EXPECT_EQ(e.value, 12) << int(t);
    EXPECT_EQ(e.end, 2u) << int(t);
  }
  // "_&" and "_|" are operators, not terminators.
  const Evaluation e = evaluateExpression("12_&4&1", fx.banks, fx.random);
  EXPECT_EQ(e.value, 4);
  EXPECT_EQ(e.end, 5u);
}

TEST(Evaluate, NeverReadsPastTheView) {
  Fixture fx;
  fx.banks.setV(1, 4);
  const std::string buffer = "V0012";
  EXPECT_EQ(fx.eval(std::string_view(buffer).substr(0, 4)), 4);
  EXPECT_EQ(fx.eval(std::string_view(buffer).substr(0, 5)), 42);
  const Evaluation cut =
      evaluateExpression(std::string_view(buffer).substr(0, 3), fx.banks, fx.random);
  EXPECT_FALSE(cut.valid);
  EXPECT_EQ(cut.end, 3u);
  // The first draw from seed 1 is 346: R12 would give 10, R1 gives 0.
  fx.random.seed(1);
  const std::string random = "R12";
  EXPECT_EQ(fx.eval(std::string_view(random).substr(0, 2)), 0);
}

TEST(Random, IsTheCLibraryGenerator) {
  // s := s × 22695477 + 1, result bits 16–30 of the new seed.
  Random r;
  std::vector<int> draws;
  for (int i = 0; i < 5; ++i) draws.push_back(r.next());
  EXPECT_EQ(draws, (std::vector<int>{346, 130, 10982, 1090, 11656}));
  Random seeded(12345);
  EXPECT_EQ(seeded.next(), 15301);
  EXPECT_EQ(seeded.next(), 24996);
  Random high(0xFFFFFFFFu);  // wrap of the seed
  EXPECT_EQ(high.next(), int(((0xFFFFFFFFull * 22695477ull + 1) & 0xFFFFFFFFull) >> 16 & 0x7FFF));
}

TEST(Evaluate, RandomTermsDrawOncePerTermModuloTheirNumber) {
  Fixture fx;
  Random reference{1};
  fx.random.seed(1);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(fx.eval("R1000"), reference.next() % 1000);
  }
  // R0 gives 0 but still draws; R1 is always 0.
  EXPECT_EQ(fx.eval("R0"), 0);
  reference.next();
  reference.next();
  const int seventh = reference.next() % 7;
  EXPECT_EQ(fx.eval("R1+R7"), seventh);
  EXPECT_EQ(fx.random.state(), reference.state());

  std::vector<int> seen(7, 0);
  for (int i = 0; i < 600; ++i) {
    const int v = fx.eval("R6+1");
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    ++seen[size_t(v)];
  }
  for (int v = 1; v <= 6; ++v) EXPECT_GT(seen[size_t(v)], 0) << v;

  // At most six digits belong to R; a seventh continues its value.
  fx.random.seed(99);
  reference.seed(99);
  EXPECT_EQ(fx.eval("R1234567"), (reference.next() % 123456) * 10 + 7);
}

TEST(Assign, StoresIntoEveryBank) {
  Fixture fx;
  fx.banks.setV(5, 2010);
  fx.let("V001=5;S199=-6;G9=7;P005=8;F010=1;T0042=1;E015=1;G0=S199*2");
  EXPECT_EQ(fx.banks.v(1), 5);
  EXPECT_EQ(fx.banks.s(199), -6);
  EXPECT_EQ(fx.banks.g(9), 7);
  EXPECT_EQ(fx.banks.s(10), 8);  // through V005
  EXPECT_TRUE(fx.banks.f.test(10));
  EXPECT_TRUE(fx.banks.t.test(42));
  EXPECT_TRUE(fx.banks.e.test(15));
  EXPECT_EQ(fx.banks.g(0), -12);
}

TEST(Assign, FlagsTakeOnlyZeroAndOne) {
  Fixture fx;
  const struct {
    bool before;
    const char* value;
    bool after;
  } cases[] = {{false, "1", true}, {true, "0", false}, {false, "2", false},
               {true, "2", true},  {true, "-1", true}, {false, "V000+1", true}};
  for (const auto& c : cases) {
    for (const char* bank : {"F123", "E123", "T0123"}) {
      fx.banks.f.set(123, c.before);
      fx.banks.e.set(123, c.before);
      fx.banks.t.set(123, c.before);
      fx.let(std::string(bank) + "=" + c.value);
      const bool now = bank[0] == 'F'   ? fx.banks.f.test(123)
                       : bank[0] == 'E' ? fx.banks.e.test(123)
                                        : fx.banks.t.test(123);
      EXPECT_EQ(now, c.after) << bank << "=" << c.value << " from " << c.before;
    }
  }
}

TEST(Assign, IgnoresCaseAndBlanksWhichExpressionsDoNot) {
  Fixture fx;
  fx.banks.setV(1, 4);
  EXPECT_EQ(fx.eval("V001 +1"), 0);
  fx.let(
      " v001 =\tv001 +1 ;\x81\x40"
      "f010\x81\x40=\x81\x40"
      "1");
  EXPECT_EQ(fx.banks.v(1), 5);
  EXPECT_TRUE(fx.banks.f.test(10));
}

TEST(Assign, ContinuesAfterTheFirstSemicolonAndSkipsBadTargets) {
  Fixture fx;
  fx.banks.setV(1, 9);
  fx.banks.setV(5, 3010);
  const VariableBanks before = fx.banks;
  fx.let("X001=5;P005=1;V0A1=7");  // unknown bank, P outside the store, index not a number
  EXPECT_TRUE(fx.banks == before);

  fx.let("V002=1,V003=2;V004=3;V001=ABC");  // "," ends the first expression only
  EXPECT_EQ(fx.banks.v(2), 1);
  EXPECT_EQ(fx.banks.v(3), 0);
  EXPECT_EQ(fx.banks.v(4), 3);
  EXPECT_EQ(fx.banks.v(1), 0);  // an invalid expression stores 0

  fx.let("V006=1;;V007=2;");  // empty statements do nothing
  EXPECT_EQ(fx.banks.v(6), 1);
  EXPECT_EQ(fx.banks.v(7), 2);
  fx.let("V008");  // nothing after the target: the value is 0
  EXPECT_EQ(fx.banks.v(8), 0);
  fx.banks.setV(9, 1);
  fx.let(std::string_view("V009=5\0V009=6", 13));  // a NUL ends the text
  EXPECT_EQ(fx.banks.v(9), 5);
}

TEST(Assign, ReportsWhenTheSaveAndLoadPermissionsChange) {
  Fixture fx;
  fx.banks.setV(5, 2028);
  const struct {
    const char* text;
    bool touched;
  } cases[] = {{"S000=1", true},
               {"S028=0", true},
               {"P005=1", true},
               {"S001=1", false},
               {"V000=1;S028=1;V001=2", true},
               {"F000=1", false},
               {"V000=2000", false}};
  for (const auto& c : cases) EXPECT_EQ(fx.let(c.text).saveLoadStateTouched, c.touched) << c.text;
}

TEST(Condition, EachComparison) {
  Fixture fx;
  fx.banks.setV(1, 3);
  const struct {
    const char* text;
    bool truth;
  } cases[] = {
      {"(V001=3)", true},
      {"(V001=4)", false},
      {"(V001==3)", true},
      {"(V001==2)", false},
      {"(V001!3)", false},
      {"(V001!4)", true},
      {"(V001!=3)", false},
      {"(V001!=-3)", true},
      {"(V001<4)", true},
      {"(V001<3)", false},
      {"(V001<=3)", true},
      {"(V001<=2)", false},
      {"(V001>2)", true},
      {"(V001>3)", false},
      {"(V001>=3)", true},
      {"(V001>=4)", false},
      {"(V001+1=2*2)", true},
      {"V001=3", true},           // without parentheses
      {"( v001 >= 3 )", true},    // letter case and blanks do not matter
      {"(V001=3)&V001=4", true},  // the condition ends at ")"
      {"(V001)", false},          // no comparison operator
      {"()", false},
      {"(V001=3&)", true},  // nothing after "&": the last comparison decides
  };
  for (const auto& c : cases) EXPECT_EQ(fx.cond(c.text), c.truth) << c.text;
}

TEST(Condition, AndOrAreReadLeftToRightWithEarlyExits) {
  Fixture fx;
  const struct {
    int v1, v2;
    const char* text;
    bool truth;
  } cases[] = {
      {3, 0, "(V001>=3&V002=0)", true},
      {3, 1, "(V001>=3&V002=0)", false},
      {2, 0, "(V001>=3&V002=0)", false},
      {1, 0, "(V001=1|V002=1)", true},
      {0, 1, "(V001=1|V002=1)", true},
      {0, 0, "(V001=1|V002=1)", false},
      {0, 0, "(V001=1&V002=1|1=1)", false},  // a false comparison before "&" ends it all
      {1, 0, "(V001=1|V002=1&1=0)", true},   // a true comparison before "|" ends it all
      {1, 0, "(V001=1&V002=1|1=1)", true},   // otherwise the last comparison decides
      {0, 0, "(V001=1|V002=1&1=1)", false},
      {0, 0, "(V001=1,V002=0)", true},  // any other terminator just goes on
  };
  for (const auto& c : cases) {
    fx.banks.setV(1, c.v1);
    fx.banks.setV(2, c.v2);
    EXPECT_EQ(fx.cond(c.text), c.truth) << c.text << " with " << c.v1 << ", " << c.v2;
  }
}

TEST(Condition, OnlyTheFirstHundredBytesAreRead) {
  Fixture fx;
  std::string body = "1=0";
  while (body.size() < 99) body += "+0";
  body += "0";                                  // 100 bytes after the "("
  EXPECT_FALSE(fx.cond("(" + body + "|1=1)"));  // the "|" is byte 101: cut off
  EXPECT_TRUE(fx.cond("(" + body.substr(0, 95) + "|1=1)"));
}

}  // namespace
}  // namespace zorvel
