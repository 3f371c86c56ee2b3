// The script language's vocabulary: the 64 command keywords and the 10 inline tags, in the order
// in which a line is matched against them, with where each command's argument begins.
#pragma once

#include <array>
#include <string_view>

namespace zorvel {

// Command numbers are positions in the table; matching stops at the first keyword that fits, so
// the order decides ("exitgame" before "exit", "bg_anim" never taken for "bg ").
enum class Command : int {
  Gra,
  Music,
  Cv,
  Go,
  Clrb,
  Select,
  Clickmap,
  Switch,
  Chain,
  WaitVEnd,
  Spr,
  Calc,
  If,
  Ptset,
  Call,
  End,
  Mode,
  Load,
  Gameinit,
  Grb,
  WinClose,
  Special,
  Gameclr,
  Partsload,
  Movie,
  Mark,
  Bg,
  Fix,
  Sleep,
  Seltree,
  String,
  Direct,
  Save,
  Break,
  WinOpen,
  Title,
  Backto,
  Map,
  BgAnim,
  Roll,
  Anim,
  Shake,
  Cjmp,
  Setname,
  Ovr,
  Viewer,
  Se,
  Seloop,
  Seoff,
  Exitgame,
  Rec,
  TwSet,
  Exit,
  Obj,
  Sroll,
  Scroll,
  Kaisou,
  Chgprm,
  Cgfull,
  Effect,
  Vend,
  Manpu,
  Sprmv,
  Efxanim,
};
inline constexpr int kCommandCount = 64;

struct CommandEntry {
  std::string_view keyword;  // lower case; a trailing blank is part of the keyword
  // Index in the line (the leading "*" or "@" is 0) where the handler's argument begins.
  int argumentOffset;
};

extern const std::array<CommandEntry, kCommandCount> kCommandTable;

// The command whose keyword begins `text` (the bytes after the "*" or "@"), letter case ignored;
// nothing when no keyword fits.
int findCommand(std::string_view text);

// The argument of command `index` in `line` (which still begins with its "*" or "@"): from the
// command's argument offset to the end of the line; empty when the line is shorter. "anim" takes
// its argument one byte later when it is the "animq" form.
std::string_view commandArgument(int index, std::string_view line);

enum class InlineTag : int { Gra, Narrow, Wide, Col, Wait, Cv, Clrb, Delay, Expression, String };
inline constexpr int kInlineTagCount = 10;
extern const std::array<std::string_view, kInlineTagCount> kInlineTagTable;

// The tag whose name begins `text` (the bytes after "["), letter case ignored; −1 when none.
int findInlineTag(std::string_view text);

}  // namespace zorvel
