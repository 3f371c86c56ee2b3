// Flow control: jumps and calls between scripts, conditional commands, computed jumps into blocks,
// read marks, pauses and the commands that only touch variables and settings.
#include <algorithm>
#include <cstring>

#include "base/decimal.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/game_definition.h"
#include "graphics/animations.h"
#include "platform/platform.h"
#include "saving/saves.h"
#include "screens/quick_buttons.h"
#include "script/commands/commands.h"
#include "script/expression.h"
#include "script/script_engine.h"
#include "script/script_store.h"
#include "state/engine_state.h"
#include "state/random.h"
#include "state/settings.h"
#include "state/variables.h"

namespace zorvel {
namespace {

// The start of the line after the one at `pos` (the script's size at its end).
uint32_t lineAfter(ByteView script, uint32_t pos) {
  // The + 1 steps over the line's terminator. A last line without one would land one past the end,
  // hence the cap at the script's size. Passing kScriptEnd gives kScriptEnd back, so callers can
  // hand on a failed search unchecked.
  if (pos >= script.size()) return kScriptEnd;
  const uint32_t next = pos + uint32_t(scriptLineAt(script, pos).size()) + 1;
  return std::min<uint32_t>(next, uint32_t(script.size()));
}

// A script name with its optional label: "name:label" (the name also ends at a blank).
struct CallTarget {
  // Both views point into the argument given to splitCallTarget and are valid only as long as its
  // text is.
  std::string_view name;
  std::string_view label;
  // Tells "name:" with an empty label from a name without a colon.
  bool hasLabel = false;
};

// `scanLimit` bounds only the search for the name; the colon is looked for in the whole argument.
// "ev01:start" gives name "ev01" and label "start", and "ev01 x:start" gives the same two.
CallTarget splitCallTarget(std::string_view argument, size_t scanLimit) {
  const std::string_view scanned = argument.substr(0, scanLimit);
  CallTarget t;
  t.name = scanned.substr(0, scanned.find_first_of(" :"));
  const size_t colon = argument.find(':');
  if (colon != std::string_view::npos) {
    t.label = argument.substr(colon + 1);
    t.hasLabel = true;
  }
  return t;
}

}  // namespace

CommandResult goCommand(CommandContext& c, std::string_view argument) {
  c.script.jumpToLabel(argument);
  return CommandResult::GoOn;
}

CommandResult callCommand(CommandContext& c, std::string_view argument) {
  CallStack& stack = c.scripts.callStack();
  RunBuffer& run = c.scripts.run();
  CallTarget target = splitCallTarget(argument, argument.size());
  // Checked before anything is stored or loaded, so a refused call leaves the stack and the
  // running script as they were.
  if (stack.full()) {
    logWarn("script \"", sjisToUtf8(run.loadedName.view()), "\": call of \"",
            sjisToUtf8(target.name), "\" refused, the call stack already holds ",
            CallStack::kMaxDepth, " levels");
    return CommandResult::EndStep;
  }
  std::string name(target.name);
  // "$3" takes the script name from string variable 3; a missing or non-digit character after the
  // "$" selects variable 0.
  if (!name.empty() && name[0] == '$') {
    const char d = name.size() > 1 ? name[1] : '0';
    name = std::string(c.vars.string(d >= '0' && d <= '9' ? d - '0' : 0));
  }
  // The return position must be stored before the load, while `readPos` still belongs to the
  // calling script. The new level is entered only once the load has succeeded, so a failed call
  // adds no frame for a later `end` to leave.
  stack.storeReturn(run.readPos);
  if (c.script.loadIntoRun(name)) {
    stack.enter(name);
    c.script.waitReset();
    if (target.hasLabel) c.script.jumpToLabel(std::string(target.label));
  } else if (target.hasLabel) {
    // The label is looked for in the calling script, whose own "call name:label" line ends in
    // ":label" and would match first: the jump would land on the next line as if it had failed.
    c.script.jumpToLabel(std::string(target.label), run.lineStart);
  }
  return CommandResult::EndStep;
}

CommandResult endCommand(CommandContext& c, std::string_view) {
  CallStack& stack = c.scripts.callStack();
  // With no caller to return to, the end of the script is handled as the end of a replay, just as
  // exitCommand does.
  if (stack.depth <= 0) {
    c.script.replayReturn();
    return CommandResult::EndStep;
  }
  std::optional<CallFrame> frame = stack.leave();
  RunBuffer& run = c.scripts.run();
  // The caller's script is loaded again before its offset is restored, because the offset means
  // something only in that script. If the load fails, the offset is not applied.
  if (frame && c.script.loadIntoRun(frame->name.view())) run.readPos = frame->returnOffset;
  run.needNewLine = true;
  return CommandResult::EndStep;
}

// Unlike a call, a chain drops all return levels, so an `end` in the new script does not come back
// here. The frame name is set before the load and stays set even if the load fails.
CommandResult chainCommand(CommandContext& c, std::string_view argument) {
  CallStack& stack = c.scripts.callStack();
  stack.clear();
  const CallTarget target = splitCallTarget(argument, 128);
  const std::string name(target.name);
  // The frame name is what a later return loads, so it is the script's name, not "name:label".
  stack.currentFrame.set(name);
  c.script.waitReset();
  if (c.script.loadIntoRun(name) && target.hasLabel)
    c.script.jumpToLabel(std::string(target.label));
  return CommandResult::EndStep;
}

// A false condition ends the step. After a true one, the rest of the line is either a command,
// which is moved to the front of the line buffer and acted on again, or a label to jump to. In
// "*if (x) *go end" the ")" is at index 6, the blank after it is skipped, and "*go end" from index
// 8 becomes the new line.
CommandResult ifCommand(CommandContext& c, std::string_view argument) {
  if (!condition(argument, c.vars, c.random)) return CommandResult::EndStep;
  LineBuffer& buffer = c.script.stepState.line;
  const std::string_view line = c.script.lineView();
  // The condition ends at its ")", looked for within the first 200 bytes of the line.
  size_t i = std::min<size_t>(4, line.size());
  const size_t limit = std::min<size_t>(200, line.size());
  while (i < limit && line[i] != ')') ++i;
  if (i < line.size() && line[i] == ')') ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  const std::string_view rest = line.substr(i);
  if (!rest.empty() && (rest[0] == '*' || rest[0] == '@' || rest[0] == '!')) {
    const size_t n = rest.size();
    // Source and destination lie in the same buffer and can overlap, which memcpy does not allow.
    // The zero byte then cuts off what is left of the longer old line.
    std::memmove(buffer.data(), rest.data(), n);
    buffer[n] = '\0';
    return CommandResult::ActAgain;
  }
  // The label is copied because `rest` is a view of the step's own line.
  c.script.jumpToLabel(std::string(rest));
  return CommandResult::EndStep;
}

// Jumps into the block whose zero-based number the selector gives. A bare "cjmp" line uses the
// NamesChanged flag that setnameCommand keeps, so block 0 serves unchanged names and block 1
// changed ones.
CommandResult cjmpCommand(CommandContext& c, std::string_view) {
  RunBuffer& run = c.scripts.run();
  const std::string_view line = c.script.lineView();
  const int selector = line.size() <= 5
                           ? c.vars.s(Sys::NamesChanged)
                           : evaluate(line.size() > 6 ? line.substr(6) : "", c.vars, c.random);
  // A negative selector picks no block: the read position stays put and the script runs on with
  // the next line.
  if (selector < 0) return CommandResult::GoOn;
  const ByteView script = run.script();
  const uint32_t end = c.scripts.skipToLineStartingWith(run.readPos, '}');
  uint32_t block = run.readPos;
  // Only "{" lines before the first "}" count. With selector 1, k = 0 stops at the first "{",
  // `++block` moves past that brace so that it is not found again, and k = 1 ends the loop at the
  // second.
  for (int64_t k = 0;; ++k) {
    block = c.scripts.skipToLineStartingWith(block, '{');
    if (block == kScriptEnd || block >= end || k == selector) break;
    ++block;
  }
  // A selector beyond the last block continues after the "}" line.
  run.readPos =
      block != kScriptEnd && block < end ? lineAfter(script, block) : lineAfter(script, end);
  run.needNewLine = true;
  return CommandResult::GoOn;
}

// Without a name, the blocks up to the first "}" are tried in order; with a name, only the blocks
// labelled with it, up to that name's own end. In both forms the first block that fits wins, and
// reading goes on at the line after its "{".
CommandResult switchCommand(CommandContext& c, std::string_view name) {
  RunBuffer& run = c.scripts.run();
  const ByteView script = run.script();
  if (name.empty()) {
    uint32_t pos = run.readPos;
    while (pos < script.size()) {
      const std::string_view line = scriptLineAt(script, pos);
      if (!line.empty() && line[0] == '}') break;
      if (!line.empty() && line[0] == '{') {
        const bool conditional = line.size() > 1 && line[1] == '(';
        // A lone "{" fits unconditionally, so it acts as the default and hides any block after it.
        if ((conditional && condition(line.substr(1), c.vars, c.random)) || line.size() == 1) {
          run.readPos = lineAfter(script, pos);
          return CommandResult::EndStep;
        }
      }
      pos = lineAfter(script, pos);
    }
    // When nothing fits, reading resumes at the "}" line itself, not after it.
    run.readPos = pos < script.size() ? pos : kScriptEnd;
    return CommandResult::EndStep;
  }
  const uint32_t end = c.scripts.skipToNamedBlockEnd(run.readPos, name);
  uint32_t pos = run.readPos;
  while (pos < script.size() && pos < end) {
    const std::string_view line = scriptLineAt(script, pos);
    if (line.size() >= 2 && line[0] == '{' && line[1] == ':' &&
        sjisStartsWithNoCase(line.substr(2), name)) {
      // The comparison above covers only the name's length, so the remainder decides: for name
      // "ev", "{:ev" fits and "{:ev(" fits if its condition holds, but "{:ev2" does not.
      const std::string_view rest = line.substr(2 + name.size());
      if (rest.empty() || (rest[0] == '(' && condition(rest, c.vars, c.random))) {
        run.readPos = lineAfter(script, pos);
        return CommandResult::EndStep;
      }
    }
    pos = lineAfter(script, pos);
  }
  run.readPos = end;
  return CommandResult::EndStep;
}

CommandResult calcCommand(CommandContext& c, std::string_view argument) {
  // The save, load and settings commands are refreshed only when the assignment reports that it
  // touched their state.
  if (assign(argument, c.vars, c.random).saveLoadStateTouched) c.refreshCommands();
  return CommandResult::GoOn;
}

// Numbers outside 0 to 80000 are ignored. A number met for the first time is recorded; meeting it
// again only raises `alreadyRead`, and skipping goes on.
CommandResult markCommand(CommandContext& c, std::string_view argument) {
  const int n = leadingInt(argument);
  if (n < 0 || n > 80000) return CommandResult::GoOn;
  if (c.vars.readMarks.test(n)) {
    c.script.flow.alreadyRead = true;
    return CommandResult::GoOn;
  }
  c.vars.readMarks.set(n);
  if (c.settings.stopAtUnread) {
    // Unread text: skipping stops here when the player asked for it.
    c.script.flow.alreadyRead = false;
    c.wait.skipMode = SkipMode::Off;
    c.vars.setS(Sys::SkipButtonLook, 0);
    c.quickButtons.refresh();
  }
  return CommandResult::GoOn;
}

// No pause is made while skipping or in automatic mode. Otherwise the argument is divided by 30,
// rounding down: 1000 gives 33 passes. Anything under 30 would give 0 and is stored as -1 instead.
CommandResult sleepCommand(CommandContext& c, std::string_view argument) {
  if (c.wait.skipMode != SkipMode::Off || c.vars.s(Sys::AutoLevel) > 0) return CommandResult::GoOn;
  const int passes = leadingInt(argument) / 30;
  c.wait.sleepCounter = passes == 0 ? -1 : passes;
  return CommandResult::EndStep;
}

CommandResult breakCommand(CommandContext& c, std::string_view) {
  c.script.stopSkipAndAuto();
  return CommandResult::EndStep;
}

CommandResult recCommand(CommandContext& c, std::string_view) {
  c.vars.clearForRec();
  c.script.flow.recScript = c.scripts.run().loadedName;
  // In replay (2) the recorded choices are kept and only the index goes back to the start;
  // otherwise a new, empty recording begins.
  if (c.vars.s(Sys::ChoiceRecording) == 2) {
    c.vars.setS(Sys::ReplayIndex, 0);
  } else {
    c.vars.setS(Sys::ChoiceRecording, 1);
    c.vars.setS(Sys::RecordedChoices, 0);
    c.vars.setS(Sys::ReplayIndex, 0);
  }
  return CommandResult::GoOn;
}

CommandResult gameinitCommand(CommandContext& c, std::string_view) {
  c.vars.clearForGameInit();
  c.animations.resetSpritePositions("INIT");
  return CommandResult::GoOn;
}

CommandResult gameclrCommand(CommandContext& c, std::string_view) {
  // The clear count is updated before the system data is written, so the write comes after the new
  // value is in place.
  c.vars.setS(Sys::ClearCount, incrementClearCount(c.settingsStore));
  c.vars.e.set(999);
  c.saves.writeSystemData();
  return CommandResult::GoOn;
}

CommandResult setnameCommand(CommandContext& c, std::string_view) {
  // The flag stays up until the function returns, so it covers the whole modal name entry.
  ScopedFlag busy(c.host.busy);
  c.script.breakOnSelect();
  // Calling an empty std::function throws, hence the test.
  if (c.nameEntry) c.nameEntry();
  c.vars.setS(Sys::NamesChanged,
              playerNamesChanged(c.vars.string(VariableBanks::kPlayerName),
                                 c.vars.string(VariableBanks::kPlayerName2), c.definition)
                  ? 1
                  : 0);
  return CommandResult::EndStep;
}

// Works on the whole line with fixed columns: the variable number at index 8 and the text from
// index 10. "*string 3 Anna" sets variable 3 to "Anna"; a line that ends sooner sets an empty
// string, in variable 0 if the number is missing too.
CommandResult stringCommand(CommandContext& c, std::string_view) {
  const std::string_view line = c.script.lineView();
  const int n = line.size() > 8 ? leadingInt(line.substr(8)) : 0;
  if (n < 0 || n >= VariableBanks::kStringCount) {
    logWarn("string: no string variable ", n);
    return CommandResult::GoOn;
  }
  c.vars.setString(n, line.size() > 10 ? line.substr(10) : std::string_view());
  return CommandResult::GoOn;
}

CommandResult titleCommand(CommandContext& c, std::string_view argument) {
  c.vars.setString(VariableBanks::kTitle, argument);
  return CommandResult::GoOn;
}

CommandResult backtoCommand(CommandContext& c, std::string_view) {
  // Stores the start of the `backto` line itself, not of the line after it.
  c.vars.setS(Sys::BacktoPosition, int32_t(c.scripts.run().lineStart));
  return CommandResult::GoOn;
}

CommandResult exitgameCommand(CommandContext& c, std::string_view) {
  // The close confirmation decides, as for the window's close box.
  c.platform.requestClose();
  return CommandResult::EndStep;
}

CommandResult exitCommand(CommandContext& c, std::string_view) {
  c.script.replayReturn();
  return CommandResult::EndStep;
}

}  // namespace zorvel
