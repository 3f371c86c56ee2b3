// The script language's vocabulary as the step matches it: the rows of a command table (keyword,
// where its argument begins, handler; the table itself is built with the handlers in
// script/commands/ and handed to the step), and the 10 inline tags.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zorvel {

struct CommandContext;  // the parts a handler works on; defined where the handlers are

// What a command asks of the step after it ran.
enum class CommandResult {
  GoOn,     // the step goes on with the next line
  EndStep,  // the step ends here
  ActAgain  // the command rewrote the line buffer: the step acts on it again
};

// A handler gets the line's argument (a copy: it may rewrite the line buffer or load another
// script).
using CommandHandler = CommandResult (*)(CommandContext& context, std::string_view argument);

// One row per keyword. A line is matched against the rows in table order and the first keyword
// that fits wins, so the order decides ("exitgame" before "exit", "animq" before "anim"; "bg_anim"
// is never taken for "bg " because that keyword ends in its blank).
struct CommandRow {
  std::string_view keyword;  // lower case; a trailing blank is part of the keyword
  // Index in the line (the leading "*" or "@" is 0) where the handler's argument begins.
  int argumentOffset;
  CommandHandler handler;
};

// The row whose keyword begins `text` (the bytes after the "*" or "@"), letter case ignored;
// nothing when no keyword fits.
const CommandRow* findCommand(std::span<const CommandRow> table, std::string_view text);

// The argument of `row` in `line` (which still begins with its "*" or "@"): from the row's
// argument offset to the end of the line; empty when the line is shorter.
std::string_view commandArgument(const CommandRow& row, std::string_view line);

enum class InlineTag : int { Gra, Narrow, Wide, Col, Wait, Cv, Clrb, Delay, Expression, String };
inline constexpr int kInlineTagCount = 10;
extern const std::array<std::string_view, kInlineTagCount> kInlineTagTable;

// The tag whose name begins `text` (the bytes after "["), letter case ignored; −1 when none.
int findInlineTag(std::string_view text);

}  // namespace zorvel
