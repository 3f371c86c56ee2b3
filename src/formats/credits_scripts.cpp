/*
 * Splits credits scripts into values without acting on them. A credits script is taken line by
 * line: readCreditsLine separates commands from text, and the picture, panel and layout readers
 * each parse one kind of argument. The staff scroll and the end roll are instead read whole, by
 * stepping a position through the script with readDefinitionLine. The string_view members of the
 * results point into the caller's bytes, which must outlive them.
 */
#include "formats/credits_scripts.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/sjis.h"
#include "formats/definition_lines.h"

namespace zorvel {
namespace {

bool isKeywordEnd(char c) { return c == '\t' || c == ' ' || c == '\r'; }

// Shift-JIS trail bytes start at 0x40, so none of these bytes is ever half of a character.
size_t findAny(std::string_view text, std::string_view bytes) {
  // Gives the text's length when nothing is found, so callers can use the result as an end
  // position without testing for npos.
  const size_t n = text.find_first_of(bytes);
  return n == std::string_view::npos ? text.size() : n;
}

}  // namespace

CreditsLine readCreditsLine(std::string_view line) {
  CreditsLine out;
  if (line.empty() || (line.front() != '*' && line.front() != '@')) {
    out.text = line;
    return out;
  }
  out.command = true;
  std::string_view rest = line.substr(1);
  size_t end = 0;
  while (end < rest.size() && !isKeywordEnd(rest[end])) ++end;
  // Only the stored keyword is cut. The argument is located from the full length of the word, so
  // the tail of an overlong keyword does not slip into it.
  out.keyword = sjisUpper(sjisTruncate(rest.substr(0, end), kCreditsKeywordMax));
  // Further blanks stay in the argument: "*WAIT  20" with two blanks gives " 20".
  if (end < rest.size()) ++end;  // the one blank before the argument
  out.argument = rest.substr(end);
  return out;
}

CreditsPicture readCreditsPicture(std::string_view argument) {
  CreditsPicture out;
  const size_t end = findAny(argument, std::string_view("\t \r,", 4));
  out.name = sjisUpper(argument.substr(0, end));
  // The mode counts only if the comma itself ended the name: "BG,2" gives 2, but "BG ,2" stops at
  // the blank and keeps the default 1.
  if (end < argument.size() && argument[end] == ',')
    out.mode = leadingInt(argument.substr(end + 1));
  return out;
}

CreditsPanel readCreditsPanel(std::string_view argument) {
  return CreditsPanel{leadingInt(commaField(argument, 0)), leadingInt(commaField(argument, 1)),
                      leadingInt(commaField(argument, 2)), leadingInt(commaField(argument, 3))};
}

CreditsLayout readCreditsLayout(std::string_view letters) {
  CreditsLayout out;
  // The last alignment letter wins, so "XR" is right-aligned; Y is independent of both, and other
  // letters are ignored.
  for (char c : letters) {
    if (c == 'X' || c == 'x') out.align = CreditsAlign::Centre;
    if (c == 'R' || c == 'r') out.align = CreditsAlign::Right;
    if (c == 'Y' || c == 'y') out.centreVertically = true;
  }
  return out;
}

StaffScrollText readStaffScroll(ByteView script) {
  StaffScrollText out;
  uint32_t pos = 0;
  while (std::optional<std::string_view> line = readDefinitionLine(script, pos)) {
    if (*line == "}") {
      out.closed = true;
      break;
    }
    // Reading goes on past the limit so that a closing "}" is still found and `closed` stays
    // correct.
    if (out.lines.size() == kMaxCreditsTextLines) {
      out.cut = true;
      continue;
    }
    out.lines.push_back(*line);
  }
  return out;
}

EndRollScript readEndRoll(ByteView script) {
  EndRollScript out;
  uint32_t pos = 0;
  // Counts the period line as 1, so the first picture line is reported as 2.
  int number = 0;
  std::optional<std::string_view> line = readDefinitionLine(script, pos);
  if (!line) return out;
  ++number;
  out.periodMs = std::max(0, leadingInt(*line));
  // The picture lines: "name,number" up to a line that is exactly "*".
  while ((line = readDefinitionLine(script, pos))) {
    ++number;
    // This line is consumed, so the staff loop starts on the one after it.
    if (*line == "*") break;
    const size_t comma = line->find(',');
    if (comma == std::string_view::npos) {
      out.refusedLines.push_back(number);
      continue;
    }
    out.pictures.push_back({line->substr(0, comma), leadingInt(line->substr(comma + 1))});
  }
  // The staff lines, up to the next line that begins with "*".
  while ((line = readDefinitionLine(script, pos))) {
    if (!line->empty() && line->front() == '*') break;
    if (out.staff.size() == kMaxCreditsTextLines) {
      out.cut = true;
      continue;
    }
    out.staff.push_back(sjisTruncate(*line, kEndRollLineMax));
  }
  return out;
}

}  // namespace zorvel
