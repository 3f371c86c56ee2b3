// The options of zorvel as parsed from the command line.
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvel {
namespace {

// The window scales the help promises are exactly the ones taken (the SDL platform's tests open
// a window at each of them).
TEST(CommandLine, ScaleTakesOneToSixteenAsTheHelpSays) {
  for (int n = -1; n <= kMaxWindowScale + 1; ++n) {
    SCOPED_TRACE(n);
    CommandLineResult r = parseCommandLine({"--scale", std::to_string(n)});
    if (n >= 1 && n <= 16) {
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.options.scale, n);
    } else {
      EXPECT_EQ(r.error, "--scale needs a whole number from 1 to 16");
    }
  }
  for (const char* bad : {"2x", "", "1.5", "99999999999999999999"})
    EXPECT_NE(parseCommandLine({"--scale", bad}).error, "") << bad;
  EXPECT_NE(parseCommandLine({"--scale"}).error, "");
  EXPECT_NE(commandLineHelp().find("--scale N                window size as a multiple of 800 x "
                                   "624 (1 to 16)"),
            std::string::npos);
}

}  // namespace
}  // namespace zorvel
