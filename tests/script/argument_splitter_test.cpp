// The argument splitter of list-style command arguments.
#include "script/argument_splitter.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvel {
namespace {

TEST(ArgumentSplitter, FieldsTextsAndValues) {
  constexpr int32_t kNo = ArgumentField::kNoValue;
  struct Field {
    const char* text;
    int32_t value;
  };
  struct Case {
    std::string input;
    int count;
    std::vector<Field> fields;
  };
  const std::vector<Case> cases = {
      {"", 0, {}},
      {"12", 1, {{"12", 12}}},
      {"1,2:3", 3, {{"1", 1}, {"2", 2}, {"3", 3}}},
      {" 5, -7 ,x", 3, {{"5", 5}, {"-7 ", -7}, {"x", kNo}}},  // blanks only skipped in front
      {"0,00,a0", 3, {{"0", 0}, {"00", 0}, {"a0", kNo}}},     // 0 counts only when written
      {",,", 3, {{"", kNo}, {"", kNo}, {"", kNo}}},
      {"face3", 1, {{"face3", kNo}}},
      {"42abc,", 2, {{"42abc", 42}, {"", kNo}}},
      {std::string("7,8\0,9", 6), 2, {{"7", 7}, {"8", 8}}},  // a NUL ends the text
  };
  for (const Case& c : cases) {
    SplitArguments a = splitArguments(c.input);
    EXPECT_EQ(a.count, c.count) << c.input;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(a.fields[i].text(), c.fields[i].text) << c.input << " field " << i;
      EXPECT_EQ(a.fields[i].value, c.fields[i].value) << c.input << " field " << i;
    }
  }
}

TEST(ArgumentSplitter, LimitsOfFieldsAndTexts) {
  // 40 fields are asked for, 32 are kept, and the last one is the 32nd.
  std::string many;
  for (int i = 0; i < 40; ++i) many += (i ? "," : "") + std::to_string(i);
  SplitArguments a = splitArguments(many);
  EXPECT_EQ(a.count, SplitArguments::kMaxFields);
  EXPECT_EQ(a.fields[31].value, 31);
  // A long field keeps its first 31 bytes and the next field is still found.
  SplitArguments b = splitArguments(std::string(50, '9') + ",4");
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(b.fields[0].text(), std::string(31, '9'));
  EXPECT_EQ(b.fields[0].value, INT32_MAX);
  EXPECT_EQ(b.fields[1].value, 4);
  EXPECT_EQ(splitArguments("-99999999999").fields[0].value, INT32_MIN);
}

}  // namespace
}  // namespace zorvel
