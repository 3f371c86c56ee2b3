// Flow control: jumps and calls between scripts, conditional commands, computed jumps into blocks,
// read marks, pauses and the commands that only touch variables and settings.
#include <algorithm>
#include <cstring>

#include "base/decimal.h"
#include "base/log.h"
#include "base/sjis.h"
#include "host/engine.h"
#include "host/settings.h"
#include "host/texts.h"
#include "script/expression.h"
#include "script/script_engine.h"

namespace zorvel {
namespace {

// The start of the line after the one at `pos` (the script's size at its end).
uint32_t lineAfter(ByteView script, uint32_t pos) {
  // A position at or past the end, such as a failed search gives, has no line to measure and
  // yields kScriptEnd.
  if (pos >= script.size()) return kScriptEnd;
  // The extra 1 passes the byte that ends the line: a 5-byte line at 10 gives 16.
  const uint32_t next = pos + uint32_t(scriptLineAt(script, pos).size()) + 1;
  // A last line without an ending byte would give one more than the size, so the result is held to
  // it.
  return std::min<uint32_t>(next, uint32_t(script.size()));
}

// A script name with its optional label: "name:label" (the name also ends at a blank).
struct CallTarget {
  // Both views point into the argument and last only as long as it does; callers copy them into
  // strings before loading or jumping.
  std::string_view name;
  std::string_view label;
  // Tells "name:" with an empty label from a plain "name".
  bool hasLabel = false;
};

// The limit applies to the name alone, while the colon is sought in the whole argument. "ev01
// x:top" gives the name "ev01" and the label "top".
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

int ScriptEngine::commandGra(std::string_view argument) {
  Engine& e = engine_;
  const int result = e.scene.commandGra(argument);
  // What happened during the picture's transition decides whether the step goes on.
  const int request = e.effects.skipRequest();
  // Cleared before it is acted on, so one request cannot affect a later picture.
  e.effects.clearSkipRequest();
  if (request == 1) return 1;
  if (request == 2) {
    RunBuffer& run = e.scripts.run();
    // The flag stays down while the message box is open and goes up again whichever button is
    // pressed.
    run.scriptRunning = false;
    const MessageResult answer =
        e.platform.messageBox(texts::kConfirmQuit, texts::kConfirmCaption, MessageButtons::OkCancel,
                              MessageIcon::Question);
    run.scriptRunning = true;
    if (answer == MessageResult::Ok) e.host.quitFlag = true;
    return 1;
  }
  return result;
}

int ScriptEngine::commandCall(std::string_view argument) {
  Engine& e = engine_;
  CallStack& stack = e.scripts.callStack();
  RunBuffer& run = e.scripts.run();
  CallTarget target = splitCallTarget(argument, argument.size());
  // Checked before anything changes, so a refused call leaves the stack and the running script as
  // they were.
  if (stack.full()) {
    logWarn("script \"", sjisToUtf8(run.loadedName.view()), "\": call of \"",
            sjisToUtf8(target.name), "\" refused, the call stack already holds ",
            CallStack::kMaxDepth, " levels");
    return 1;
  }
  std::string name(target.name);
  // "$3" takes the script name from string variable 3; a bare "$" or a non-digit after it takes
  // variable 0.
  if (!name.empty() && name[0] == '$') {
    const char d = name.size() > 1 ? name[1] : '0';
    name = std::string(e.vars.string(d >= '0' && d <= '9' ? d - '0' : 0));
  }
  // The return position must be stored before the load, which puts another script in the run
  // buffer. The level is entered only once the load succeeds, so a failed load adds none.
  stack.storeReturn(run.readPos);
  if (loadIntoRun(name)) {
    stack.enter(name);
    waitReset();
  }
  if (target.hasLabel) jumpToLabel(std::string(target.label));
  return 1;
}

int ScriptEngine::commandEnd() {
  Engine& e = engine_;
  CallStack& stack = e.scripts.callStack();
  // In the outermost script there is no caller, so "end" acts as "exit" does.
  if (stack.depth <= 0) {
    replayReturn();
    return 1;
  }
  std::optional<CallFrame> frame = stack.leave();
  RunBuffer& run = e.scripts.run();
  // The offset belongs to the caller's script, so it is set only after that script has been loaded
  // again.
  if (frame && loadIntoRun(frame->name.view())) run.readPos = frame->returnOffset;
  run.needNewLine = true;
  return 1;
}

int ScriptEngine::commandChain(std::string_view argument) {
  Engine& e = engine_;
  CallStack& stack = e.scripts.callStack();
  stack.clear();
  const CallTarget target = splitCallTarget(argument, 128);
  const std::string name(target.name);
  // The frame name is what a later return loads, so it is the script's name, not "name:label".
  stack.currentFrame.set(name);
  waitReset();
  // The label is sought only in the newly loaded script, never in the old one after a failed load.
  if (loadIntoRun(name) && target.hasLabel) jumpToLabel(std::string(target.label));
  return 1;
}

int ScriptEngine::commandIf(std::string_view argument) {
  Engine& e = engine_;
  // A false condition leaves the line and the reading position alone, so the script carries on
  // with the following line.
  if (!condition(argument, e.vars, e.random)) return 1;
  LineBuffer& buffer = stepState.line;
  const std::string_view line = lineView();
  // The condition ends at its ")", looked for within the first 200 bytes of the line.
  size_t i = std::min<size_t>(4, line.size());
  const size_t limit = std::min<size_t>(200, line.size());
  while (i < limit && line[i] != ')') ++i;
  // Without a ")" within the limit nothing is skipped here, and the rest begins where the search
  // stopped.
  if (i < line.size() && line[i] == ')') ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  const std::string_view rest = line.substr(i);
  if (!rest.empty() && (rest[0] == '*' || rest[0] == '@' || rest[0] == '!')) {
    const size_t n = rest.size();
    // Source and target overlap in one buffer, hence memmove. For "*if (V001=1)*bg x" the rest
    // starts at 12, its 5 bytes move to the front and the NUL goes to 5. At least 4 bytes were
    // passed over, so the NUL always lands inside the old text.
    std::memmove(buffer.data(), rest.data(), n);
    buffer[n] = '\0';
    return 2;
  }
  jumpToLabel(std::string(rest));
  return 1;
}

int ScriptEngine::commandCjmp() {
  Engine& e = engine_;
  RunBuffer& run = e.scripts.run();
  const std::string_view line = lineView();
  // A bare "*cjmp" is 5 bytes long and selects by Sys::NamesChanged. Otherwise the expression
  // starts at byte 6, as in "*cjmp V001". It is evaluated as written, so a blank or lower-case
  // letter inside makes it invalid and selects block 0.
  const int selector = line.size() <= 5
                           ? e.vars.s(Sys::NamesChanged)
                           : evaluate(line.size() > 6 ? line.substr(6) : "", e.vars, e.random);
  if (selector < 0) return 0;
  const ByteView script = run.script();
  // Blocks are counted only up to this closing line, so a later group's blocks are never picked.
  const uint32_t end = e.scripts.skipToLineStartingWith(run.readPos, '}');
  uint32_t block = run.readPos;
  for (int64_t k = 0;; ++k) {
    block = e.scripts.skipToLineStartingWith(block, '{');
    if (block == kScriptEnd || block >= end || k == selector) break;
    // One byte on, so the next search does not find the same brace again.
    ++block;
  }
  // Selector 1 continues after the second "{" line. With only two blocks, selector 2 finds none
  // and continues after the "}" line.
  run.readPos =
      block != kScriptEnd && block < end ? lineAfter(script, block) : lineAfter(script, end);
  run.needNewLine = true;
  return 0;
}

int ScriptEngine::commandSwitch(std::string_view name) {
  Engine& e = engine_;
  RunBuffer& run = e.scripts.run();
  const ByteView script = run.script();
  if (name.empty()) {
    uint32_t pos = run.readPos;
    while (pos < script.size()) {
      const std::string_view line = scriptLineAt(script, pos);
      if (!line.empty() && line[0] == '}') break;
      if (!line.empty() && line[0] == '{') {
        const bool conditional = line.size() > 1 && line[1] == '(';
        // The first block that fits wins, so a bare "{" acts as the default and hides the blocks
        // below it. Conditions are evaluated in order until then, and their R terms draw random
        // numbers.
        if ((conditional && condition(line.substr(1), e.vars, e.random)) || line.size() == 1) {
          run.readPos = lineAfter(script, pos);
          return 1;
        }
      }
      pos = lineAfter(script, pos);
    }
    // With no fitting block, reading resumes at the "}" line itself, not after it as in
    // commandCjmp.
    run.readPos = pos < script.size() ? pos : kScriptEnd;
    return 1;
  }
  const uint32_t end = e.scripts.skipToNamedBlockEnd(run.readPos, name);
  uint32_t pos = run.readPos;
  while (pos < script.size() && pos < end) {
    const std::string_view line = scriptLineAt(script, pos);
    if (line.size() >= 2 && line[0] == '{' && line[1] == ':' &&
        sjisStartsWithNoCase(line.substr(2), name)) {
      const std::string_view rest = line.substr(2 + name.size());
      // The name must be followed by nothing or by a condition: for the name "route", the line
      // "{:route2" leaves "2" and is passed over.
      if (rest.empty() || (rest[0] == '(' && condition(rest, e.vars, e.random))) {
        run.readPos = lineAfter(script, pos);
        return 1;
      }
    }
    pos = lineAfter(script, pos);
  }
  run.readPos = end;
  return 1;
}

int ScriptEngine::commandMark(std::string_view argument) {
  Engine& e = engine_;
  const int n = leadingInt(argument);
  // Numbers outside 0 to 80000 are ignored and the step goes on.
  if (n < 0 || n > 80000) return 0;
  if (e.vars.readMarks.test(n)) {
    flow.alreadyRead = true;
    return 0;
  }
  e.vars.readMarks.set(n);
  if (e.settings.stopAtUnread) {
    // Unread text: skipping stops here when the player asked for it.
    flow.alreadyRead = false;
    e.wait.skipMode = SkipMode::Off;
    e.vars.setS(Sys::SkipButtonLook, 0);
    // Refreshed last, once the skip mode and the button's variable hold their new values.
    e.quickButtons.refresh();
  }
  return 0;
}

int ScriptEngine::commandSleep(std::string_view argument) {
  Engine& e = engine_;
  // No pause is made while the player is skipping or auto mode is on.
  if (e.wait.skipMode != SkipMode::Off || e.vars.s(Sys::AutoLevel) > 0) return 0;
  const int passes = leadingInt(argument) / 30;
  // The division drops the remainder: 100 gives 3 passes, while 20 gives 0 and is stored as -1.
  e.wait.sleepCounter = passes == 0 ? -1 : passes;
  return 1;
}

int ScriptEngine::commandBreak() {
  stopSkipAndAuto();
  return 1;
}

int ScriptEngine::commandRec() {
  Engine& e = engine_;
  e.vars.clearForRec();
  flow.recScript = e.scripts.run().loadedName;
  // Read after clearForRec, which therefore has to leave this variable alone. At 2 the recorded
  // choices are kept and only the index goes back to the start; any other value begins a new
  // recording with none.
  if (e.vars.s(Sys::ChoiceRecording) == 2) {
    e.vars.setS(Sys::ReplayIndex, 0);
  } else {
    e.vars.setS(Sys::ChoiceRecording, 1);
    e.vars.setS(Sys::RecordedChoices, 0);
    e.vars.setS(Sys::ReplayIndex, 0);
  }
  return 0;
}

int ScriptEngine::commandGameclr() {
  Engine& e = engine_;
  e.vars.setS(Sys::ClearCount, incrementClearCount(e.settingsStore));
  // Scripts can test this flag as E999. It and the count are set before the system data is
  // written.
  e.vars.e.set(999);
  e.saves.writeSystemData();
  return 0;
}

int ScriptEngine::commandSetname() {
  Engine& e = engine_;
  breakOnSelect();
  // The name entry dialog comes with the dialogs; the names in force decide S006 either way.
  e.vars.setS(Sys::NamesChanged,
              playerNamesChanged(e.vars.string(VariableBanks::kPlayerName),
                                 e.vars.string(VariableBanks::kPlayerName2), e.definition)
                  ? 1
                  : 0);
  return 1;
}

int ScriptEngine::commandString() {
  Engine& e = engine_;
  const std::string_view line = lineView();
  const int n = line.size() > 8 ? leadingInt(line.substr(8)) : 0;
  if (n < 0 || n >= VariableBanks::kStringCount) {
    logWarn("string: no string variable ", n);
    return 0;
  }
  // The text starts at byte 10, after a one-digit number and one separating byte: "*string 3=abc"
  // stores "abc" in variable 3, and "*string 3" empties it.
  e.vars.setString(n, line.size() > 10 ? line.substr(10) : std::string_view());
  return 0;
}

}  // namespace zorvel
