// The script interpreter: one step over the run buffer's lines (text, speaker, wait and command
// lines), the command dispatcher, and the flow-control and choice commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/choice_table.h"
#include "script/script_store.h"
#include "state/engine_state.h"

namespace zorvel {

class Engine;

// What the step keeps between calls (saved games hold the line and the position in it, so a
// loaded game continues inside a text line).
struct StepState {
  static constexpr size_t kSubstitutionSize = 64;
  static constexpr size_t kSpeakerSize = 64;

  LineBuffer line{};     // the line being executed, NUL-terminated
  uint32_t linePos = 0;  // byte index into `line`
  // Characters output before the line continues (a variable's value, a name); NUL-terminated.
  std::array<char, kSubstitutionSize> substitution{};
  std::array<char, kSpeakerSize> speaker{};  // the current speaker name, NUL-terminated
  bool nameAsText = false;  // a speaker line is being output as text (full-screen layout)

  std::string_view substitutionText() const;
  void setSubstitution(std::string_view text);
  std::string_view speakerName() const;
};

struct FlowState {
  static constexpr size_t kRecordingSize = 4096;

  // The choice numbers chosen while recording (S151 = 1); S152 of them are valid.
  std::array<uint8_t, kRecordingSize> recording{};
  ScriptName recScript;     // the script whose `rec` started the recorded scene
  ReplayKind replayKind = ReplayKind::None;
  bool alreadyRead = true;  // the text since the last `mark ` was read before
  std::string jumpLabel;    // where `kClickModeJumpToLabel` jumps
  std::string decisionSound = "SSE01";
  std::string hoverSound;  // played when the pointer moves onto a click-map region; empty: none
};

class ScriptEngine {
 public:
  // A step that reads this many lines without having to wait stops and resumes at the next idle
  // pass, so a script that loops without waiting cannot freeze the window.
  static constexpr int kMaxLinesPerStep = 100000;

  explicit ScriptEngine(Engine& engine) : engine_(engine) {}

  // One step; called by the main loop only.
  void step();
  // charDelay 1, clickFast off, no wait, no choice, text row and column 0.
  void waitReset();
  // Runs command `index` of the command table on the line buffer (which still begins with its
  // "*" or "@"): 0 go on in the same step, 1 end the step, 2 the line buffer was rewritten and must
  // be acted on again.
  int dispatchCommand(int index);

  // The read position becomes the line after the label; nothing when there is no such label.
  void jumpToLabel(std::string_view label);
  // A left click or Enter while a choice is pending: takes the hovered one.
  void chooseHovered();
  // Pointer movement while a choice is pending (picture coordinates).
  void hoverChoiceAt(int x, int y);
  // Keyboard Up/Down over a window choice: points at the previous (−1) or next (+1) one.
  void pointAtAdjacentChoice(int direction);
  // Ends a replay by its kind (picture viewer, recollection); nothing outside a replay.
  void replayReturn();
  // The timer's countdown while a choice is pending (timed click maps).
  void choiceTimerTick();
  // Skip and auto mode off, as `break` does.
  void stopSkipAndAuto();
  // Sets the auto-mode countdown of the wait that begins now.
  void startAutoWait();
  // Releases a pending `WaitState` and sets it to 0: a click clears the window (states 1, 4, 5),
  // the indicator (2) or the choice picture (3); the automatic mode clears the window only when
  // it is shown and leaves the indicator alone.
  void releaseWait(bool byAutoMode = false);

  StepState stepState;
  ChoiceTable choices;
  FlowState flow;

 private:
  enum class LineResult { NextLine, EndStep, Redo };
  enum class TextResult { EndStep, LineDone };

  LineResult actOnLine();
  TextResult runText();
  bool outputNext(std::string_view bytes, bool fromLine);
  bool pauseAfterCharacter();
  size_t runInlineTag(size_t pos, bool& endStep, bool& lineDone);
  void finishLine();
  void returnFromScriptEnd();
  void beginPageWait(WaitState state, bool storePage, bool commitBacklog);
  void speakerLine();
  std::string_view lineView() const;

  // Flow commands (result for the dispatcher).
  int commandGra(std::string_view argument);
  int commandCall(std::string_view argument);
  int commandEnd();
  int commandChain(std::string_view argument);
  int commandIf(std::string_view argument);
  int commandCjmp();
  int commandSwitch(std::string_view name);
  int commandMark(std::string_view argument);
  int commandSleep(std::string_view argument);
  int commandBreak();
  int commandRec();
  int commandGameclr();
  int commandSetname();
  int commandString();
  int commandSelect();
  int commandClickmap(std::string_view name);
  void breakOnSelect();
  void selectChoice(int choice, bool replaying);
  bool loadIntoRun(std::string_view name);

  Engine& engine_;
  // The chosen row blinks on the frame clock, which delivers input: a click then must not
  // choose a second time.
  bool choosing_ = false;
};

}  // namespace zorvel
