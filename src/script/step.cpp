// The script step: reads lines of the run buffer and acts on each by its first byte; text lines
// are output character by character with their inline codes until something must be waited for.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/audio.h"
#include "base/decimal.h"
#include "base/log.h"
#include "base/sjis.h"
#include "graphics/layers.h"
#include "graphics/scene_control.h"
#include "platform/platform.h"
#include "script/command_table.h"
#include "script/expression.h"
#include "script/script_engine.h"
#include "state/settings.h"
#include "state/texts.h"
#include "state/variables.h"
#include "text/backlog.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

constexpr uint8_t kSjisSymbolLead = 0x81;
constexpr uint8_t kPageWaitMark = 0xA5;  // ▼
constexpr uint8_t kClearMark = 0xA4;     // ▽
constexpr uint8_t kWaitMark = 0xAC;      // 〓
constexpr uint8_t kDollarMark = 0x90;    // ＄
constexpr uint8_t kDigitLead = 0x82;     // ０ … ９ are 0x824F … 0x8258
constexpr uint8_t kDigitZero = 0x4F;

// A byte that begins a two-byte character as the step counts them.
bool startsTwoByte(uint8_t b) { return b < 0x20 || b >= 0x7F; }

// Characters the message display draws as special glyphs and the backlog leaves out.
bool isSpecialGlyph(uint8_t lead, uint8_t trail) {
  return lead == kSjisSymbolLead && (trail == 0x9F || trail == 0x98 || trail == 0xE3);
}

// A full-width digit ０…９ as 0…9, or −1.
int fullWidthDigit(uint8_t lead, uint8_t trail) {
  return lead == kDigitLead && trail >= kDigitZero && trail <= kDigitZero + 9 ? trail - kDigitZero
                                                                              : -1;
}

}  // namespace

void ScriptEngine::step() {
  RunBuffer& run = parts_.scripts.run();
  const RunLinePlace place(run);
  const ScopedLogPlace warningsNameTheLine(place);
  StepState& st = stepState;
  st.line.back() = '\0';  // a line restored from elsewhere still ends inside the buffer
  int lines = 0;
  const uint32_t started = parts_.platform.ticks();
  const uint64_t flushesBefore = parts_.layers.flushes;
  for (;;) {
    if (run.needNewLine) {
      // The next line is where the game stands, also when the step ends here by one of its
      // bounds: a save between two steps must resume at the line that runs next, not run the
      // line before it a second time.
      run.lineStart = run.readPos;
      if (++lines > bounds.lines) {
        logWarn("script \"", sjisToUtf8(run.loadedName.view()), "\" ran ", bounds.lines,
                " lines without waiting; going on at the next pass");
        return;
      }
      // Lines that take time (a transition per loop pass) or redraw the window hold the main loop
      // by the clock or the flushes, not by their count; a story that runs several transitions in
      // a row just goes on at the next pass.
      if (parts_.platform.ticks() - started >= bounds.ms ||
          parts_.layers.flushes - flushesBefore >= bounds.flushes)
        return;
      st.nameAsText = false;
      st.linePos = 0;
      if (parts_.scripts.scriptEnded()) {
        returnFromScriptEnd();
        return;
      }
      if (!parts_.scripts.readRunLine(st.line)) return;
      ++linesRead_;
      LineResult r = actOnLine();
      while (r == LineResult::Redo) {
        if (++lines > bounds.lines) return;
        r = actOnLine();
      }
      if (r == LineResult::EndStep) return;
      if (run.needNewLine) continue;
    }
    if (runText() == TextResult::EndStep) return;
  }
}

void ScriptEngine::setCommands(std::span<const CommandRow> table, CommandContext& context) {
  commands_ = table;
  commandContext_ = &context;
}

void ScriptEngine::returnFromScriptEnd() {
  CallStack& stack = parts_.scripts.callStack();
  if (stack.depth <= 0) {
    // A replayed scene that runs off the end of its script without "vend" ends as "vend" would
    // end it; the player would otherwise be left in the replay until the popup item. Outside a
    // replay the script has ended: nothing to do until something loads.
    if (flow.replayKind != ReplayKind::None) replayReturn();
    return;
  }
  std::optional<CallFrame> frame = stack.leave();
  if (!frame) return;
  RunBuffer& run = parts_.scripts.run();
  if (loadIntoRun(frame->name.view())) run.readPos = frame->returnOffset;
  run.needNewLine = true;
}

ScriptEngine::LineResult ScriptEngine::actOnLine() {
  const ScriptParts& e = parts_;
  RunBuffer& run = e.scripts.run();
  const std::string_view line = lineView();
  const char first = line.empty() ? '\0' : line[0];
  switch (first) {
    case '\0':
      e.text.nextRow();
      return LineResult::NextLine;
    case '!':
      if (assign(line.substr(1), e.vars, e.random).saveLoadStateTouched) e.engine.refreshCommands();
      return LineResult::NextLine;
    case ':':
    case ';':
    case '}':
      return LineResult::NextLine;
    case '{':
      // A block reached in sequence is not entered: the case before it has ended.
      if (line.size() > 1 && line[1] == ':') {
        std::string_view name = line.substr(2);
        name = name.substr(0, name.find('('));
        run.readPos = e.scripts.skipToNamedBlockEnd(run.readPos, name);
      } else {
        run.readPos = e.scripts.skipToLineStartingWith(run.readPos, '}');
      }
      return LineResult::NextLine;
    case '\\':
      beginPageWait(WaitState::PageEnd, true, true);
      return LineResult::EndStep;
    case '~':
      beginPageWait(WaitState::PageKeepVoice, true, true);
      return LineResult::EndStep;
    case '+':
      beginPageWait(WaitState::PageNoIndicator, false, true);
      return LineResult::EndStep;
    case '=':
      if (e.wait.skipMode != SkipMode::Off) return LineResult::NextLine;
      beginPageWait(WaitState::SamePage, true, false);
      e.backlog.replaceLastStoredPage();
      return LineResult::EndStep;
    case '>':
      speakerLine();
      return LineResult::NextLine;
    case '*':
    case '@': {
      const CommandRow* row = findCommand(commands_, line.substr(1));
      if (!row) {
        // A loop over unknown commands meets this on every pass: convert only for a shown line.
        if (logEnabled(LogLevel::Warn)) logWarn("unknown command \"", sjisToUtf8(line), "\"");
        return LineResult::NextLine;
      }
      // Handlers may rewrite the line buffer or load another script: give them a copy.
      const std::string argument(commandArgument(*row, line));
      switch (row->handler(*commandContext_, argument)) {
        case CommandResult::GoOn:
          return LineResult::NextLine;
        case CommandResult::ActAgain:
          return LineResult::Redo;
        case CommandResult::EndStep:
          break;
      }
      return LineResult::EndStep;
    }
    default:
      run.needNewLine = false;
      return LineResult::NextLine;
  }
}

void ScriptEngine::beginPageWait(WaitState state, bool storePage, bool commitBacklog) {
  const ScriptParts& e = parts_;
  if (commitBacklog) e.backlog.commitLine();
  e.wait.waitState = state;
  startAutoWait();
  e.wait.clickFast = false;
  if (storePage) e.backlog.storePage();
}

void ScriptEngine::speakerLine() {
  const ScriptParts& e = parts_;
  const bool fullScreen = e.vars.s(Sys::FullScreenText) != 0;
  if (!e.text.windowShown() && !fullScreen) e.text.clearTextWindow();
  if (fullScreen) {
    // The name is shown as the first text of the page, all at once.
    stepState.linePos = 1;
    stepState.nameAsText = true;
    e.scripts.run().needNewLine = false;
    return;
  }
  std::string_view name = lineView().substr(1);
  if (name.size() == 4 && uint8_t(name[0]) == kSjisSymbolLead && uint8_t(name[1]) == kDollarMark) {
    const int d = fullWidthDigit(uint8_t(name[2]), uint8_t(name[3]));
    if (d >= 0) name = e.vars.string(d);
  }
  stepState.speaker.fill(0);
  const std::string_view kept = sjisTruncate(name, StepState::kSpeakerSize - 1);
  std::copy(kept.begin(), kept.end(), stepState.speaker.begin());
  const std::string copy(name);  // a string variable may be what is shown; keep it steady
  e.backlog.appendToLine(copy);
  e.backlog.commitLine();
  e.text.showSpeaker(copy);
}

void ScriptEngine::finishLine() {
  const ScriptParts& e = parts_;
  e.vars.setS(Sys::ResetAtLineEnd, 0);
  e.backlog.commitLine();
  e.scripts.run().needNewLine = true;
  e.text.nextRow();
  stepState.nameAsText = false;
}

bool ScriptEngine::pauseAfterCharacter() {
  const ScriptParts& e = parts_;
  WaitStatus& w = parts_.wait;
  if (stepState.nameAsText || w.charDelay == 0) return false;
  if (!w.clickFast && e.settings.fastText == 0 && w.skipMode == SkipMode::Off) {
    // A negative delay (a script's "delay" tag) must not leave a wait the timer never ends.
    w.waitTicks = std::max(0, w.charDelay - 1);
    return true;
  }
  return false;
}

ScriptEngine::TextResult ScriptEngine::runText() {
  const ScriptParts& e = parts_;
  StepState& st = stepState;
  RunBuffer& run = e.scripts.run();
  const bool skipping = e.wait.skipMode != SkipMode::Off;
  for (;;) {
    // Inserted text comes first, without inline codes.
    if (!st.substitutionText().empty()) {
      const std::string pending(st.substitutionText());
      const size_t n = startsTwoByte(uint8_t(pending[0])) && pending.size() > 1 ? 2 : 1;
      const std::string character = pending.substr(0, n);
      e.backlog.appendToLine(character);
      st.setSubstitution(std::string_view(pending).substr(n));
      e.text.outputCharacter(character);
      if (pauseAfterCharacter()) return TextResult::EndStep;
      continue;
    }

    const std::string_view line = lineView();
    const size_t pos = st.linePos;
    if (pos >= line.size()) {
      finishLine();
      return skipping ? TextResult::LineDone : TextResult::EndStep;
    }
    const uint8_t c = uint8_t(line[pos]);
    const uint8_t c2 = pos + 1 < line.size() ? uint8_t(line[pos + 1]) : 0;

    if (c == '%') {
      size_t digits = pos + 1;
      while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
      int ticks = leadingInt(line.substr(pos + 1, digits - pos - 1));
      // "%0" (or a bare "%") waits 10 ticks and leaves the digits to be shown.
      st.linePos = uint32_t(ticks != 0 ? digits : pos + 1);
      if (ticks == 0) ticks = 10;
      if (!skipping) e.wait.waitTicks = ticks;
      return TextResult::EndStep;
    }
    if (c == '[') {
      bool endStep = false, lineDone = false;
      const size_t next = runInlineTag(pos, endStep, lineDone);
      if (lineDone) {
        run.needNewLine = true;
        return endStep ? TextResult::EndStep : TextResult::LineDone;
      }
      st.linePos = uint32_t(next);
      if (endStep) return TextResult::EndStep;
      continue;
    }
    if (c == '<') {
      const size_t close = line.find('>', pos + 1);
      e.text.drawRuby(line.substr(
          pos + 1, close == std::string_view::npos ? std::string_view::npos : close - pos - 1));
      if (close == std::string_view::npos) {
        run.needNewLine = true;
        return TextResult::LineDone;
      }
      st.linePos = uint32_t(close + 1);
      continue;
    }
    if (c == kSjisSymbolLead && c2 == kPageWaitMark) {
      e.backlog.commitLine();
      e.wait.waitState = WaitState::PageEnd;
      startAutoWait();
      run.needNewLine = true;
      e.wait.clickFast = false;
      return TextResult::EndStep;
    }
    if (c == kSjisSymbolLead && c2 == kClearMark) {
      e.backlog.commitLine();
      e.text.clearTextWindow();
      run.needNewLine = true;
      return TextResult::EndStep;
    }
    if (c == kSjisSymbolLead && c2 == kWaitMark) {
      e.wait.waitState = WaitState::SamePage;
      startAutoWait();
      if (pos != 0)
        st.linePos = uint32_t(pos + 2);
      else
        run.needNewLine = true;
      e.wait.clickFast = false;
      return TextResult::EndStep;
    }
    if (c == kSjisSymbolLead && c2 == kDollarMark) {
      const uint8_t d1 = pos + 2 < line.size() ? uint8_t(line[pos + 2]) : 0;
      const uint8_t d2 = pos + 3 < line.size() ? uint8_t(line[pos + 3]) : 0;
      const int d = fullWidthDigit(d1, d2);
      if (d >= 0) {
        const bool nickname = d <= 1 && e.vars.f.test(28);
        st.setSubstitution(nickname ? std::string_view(texts::kNameWhileF028) : e.vars.string(d));
      }
      st.linePos = uint32_t(std::min(pos + 4, line.size()));
      continue;
    }

    const size_t n = startsTwoByte(c) && c2 != 0 ? 2 : 1;
    const std::string character(line.substr(pos, n));
    if (!(n == 2 && isSpecialGlyph(c, c2))) e.backlog.appendToLine(character);
    st.linePos = uint32_t(pos + n);
    e.text.outputCharacter(character);
    if (pauseAfterCharacter()) return TextResult::EndStep;
  }
}

size_t ScriptEngine::runInlineTag(size_t pos, bool& endStep, bool& lineDone) {
  const ScriptParts& e = parts_;
  const std::string_view line = lineView();
  const std::string_view afterBracket = line.substr(pos + 1);
  const int tag = findInlineTag(afterBracket);
  const size_t close = line.find(']', pos + 1);
  lineDone = close == std::string_view::npos;
  const size_t next = lineDone ? line.size() : close + 1;

  std::string_view argument;
  if (tag >= 0) {
    const std::string_view name = kInlineTagTable[size_t(tag)];
    argument = afterBracket.substr(name.size());
    if (name.back() != ' ' && !argument.empty() && argument[0] == ' ') argument.remove_prefix(1);
  }
  // Up to the bracket, for the tags whose argument is a command text.
  const std::string_view bracketed = argument.substr(0, argument.find(']'));
  const bool skipping = e.wait.skipMode != SkipMode::Off;

  switch (tag) {
    case int(InlineTag::Gra):
      e.scene.setNoRedraw(false);
      e.scene.pictureCommand(std::string(bracketed));
      break;
    case int(InlineTag::Narrow):
      e.text.setWideSpacing(false);
      break;
    case int(InlineTag::Wide):
      e.text.setWideSpacing(true);
      break;
    case int(InlineTag::Col):
      e.text.setTextColour(leadingInt(argument));
      break;
    case int(InlineTag::Wait):
      if (!skipping) e.wait.waitTicks = std::max(0, leadingInt(argument));
      endStep = true;
      break;
    case int(InlineTag::Cv): {
      // The name is the whole rest of the line; the tag has no closing bracket.
      const std::string name(argument);
      if (!skipping) e.audio.playVoice(name);
      e.backlog.addPageVoice(name);
      e.audio.rememberLastVoice(name);
      break;
    }
    case int(InlineTag::Clrb):
      e.scene.removeSprites(std::string(bracketed));
      e.scene.redrawScene(0);
      break;
    case int(InlineTag::Delay):
      e.wait.charDelay = leadingInt(argument);
      break;
    case int(InlineTag::Expression): {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%d", evaluate(argument, e.vars, e.random));
      stepState.setSubstitution(digits);
      break;
    }
    case int(InlineTag::String): {
      const int d = leadingInt(argument);
      if (d >= 0 && d <= 9) stepState.setSubstitution(std::string(e.vars.string(d)));
      break;
    }
    default:
      logWarn("script \"", sjisToUtf8(e.scripts.run().loadedName.view()), "\": unknown tag \"",
              sjisToUtf8(line.substr(pos, next - pos)), "\"");
      break;
  }
  return next;
}

}  // namespace zorvel
