// The three closing-credits definition scripts read into values: the lines of a credits script
// (commands with their arguments, and text), the text of the staff scroll ("sroll") and the side
// roll's "endroll". Running them is the credits subsystem's business.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zorvel {

// ---- Credits scripts ----

inline constexpr size_t kCreditsKeywordMax = 10;

// One line of a credits script: a command ("*" or "@", a keyword, an argument) or a line of text.
struct CreditsLine {
  bool command = false;
  std::string keyword;        // upper-cased, at most kCreditsKeywordMax characters
  std::string_view argument;  // what follows the keyword and the one blank after it
  std::string_view text;      // the whole line when it is text
};
CreditsLine readCreditsLine(std::string_view line);

// The keywords a credits script's commands act on; any other command line does nothing.
inline constexpr std::array<std::string_view, 9> kCreditsKeywords{
    "MUSIC", "GRA", "WIN", "PUT", "ERA", "RESET", "HOOK", "WAIT", "CENTER"};

// "GRA": a picture name (upper-cased) and the fade mode (1 when no comma follows the name).
struct CreditsPicture {
  std::string name;
  int mode = 1;
};
CreditsPicture readCreditsPicture(std::string_view argument);

// "WIN": the panel's corners; missing numbers read 0.
struct CreditsPanel {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const CreditsPanel&) const = default;
};
CreditsPanel readCreditsPanel(std::string_view argument);

// "CENTER": left-aligned and from the top unless the letters say otherwise.
enum class CreditsAlign { Left = 0, Centre = 1, Right = 2 };
struct CreditsLayout {
  bool centreVertically = false;
  CreditsAlign align = CreditsAlign::Left;
  bool operator==(const CreditsLayout&) const = default;
};
CreditsLayout readCreditsLayout(std::string_view letters);

// ---- The staff scroll ----

// More lines than this would make the scrolled picture hundreds of megabytes: the rest is left
// out (about twelve minutes of scrolling fit).
inline constexpr size_t kMaxCreditsTextLines = 1000;

// The lines of "sroll" from the first up to the line "}". Without that line the text ends where
// the script ends; `closed` tells which.
struct StaffScrollText {
  std::vector<std::string_view> lines;
  bool closed = false;
  bool cut = false;  // lines past kMaxCreditsTextLines were left out
};
StaffScrollText readStaffScroll(ByteView script);

// ---- The side roll ----

inline constexpr size_t kEndRollLineMax = 100;

struct EndRollPicture {
  std::string_view name;
  int number = 0;
};

// "endroll": the frame period, the picture lines up to "*", the staff lines (each cut to
// kEndRollLineMax bytes) up to the next line that begins with "*". A picture line without a comma
// is left out and its line number (from 1) listed in `refusedLines`.
struct EndRollScript {
  int periodMs = 0;
  std::vector<EndRollPicture> pictures;
  std::vector<std::string_view> staff;
  std::vector<int> refusedLines;
  bool cut = false;  // staff lines past kMaxCreditsTextLines were left out
};
EndRollScript readEndRoll(ByteView script);

}  // namespace zorvel
