// The script interpreter: one step over the run buffer's lines (text, speaker, wait and command
// lines, the commands looked up in the table it is given), and the choices the commands offer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "script/command_table.h"
#include "script/script_host.h"
#include "script/script_store.h"
#include "state/choice_table.h"
#include "state/engine_state.h"

namespace zorvel {

class Audio;
class Backlog;
class ChoiceGraphics;
class Platform;
class Random;
class SceneControl;
class StatusMeter;
class TextDisplay;
class VariableBanks;
class Viewer;
struct Layers;
struct Settings;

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
  ScriptName recScript;  // the script whose `rec` started the recorded scene
  ReplayKind replayKind = ReplayKind::None;
  bool alreadyRead = true;  // the text since the last `mark ` was read before
  std::string jumpLabel;    // where `kClickModeJumpToLabel` jumps
  std::string decisionSound = "SSE01";
  std::string hoverSound;  // played when the pointer moves onto a click-map region; empty: none
};

// What a saved game keeps of the step and of the wait it is in.
struct SavedStep {
  std::string line;  // the line being executed, without its NUL
  uint32_t linePos = 0;
  std::string speaker;
  std::string recScript;
  int32_t waitTicks = 0;
  int32_t charDelay = 0;
  WaitState waitState = WaitState::None;
  ChoiceKind choiceKind = ChoiceKind::None;
};

// The parts the interpreter works on: the shared state, the subsystems below it that its lines
// drive, and the two ways up (the engine, the screens).
struct ScriptParts {
  Platform& platform;
  const Settings& settings;
  VariableBanks& vars;
  Random& random;
  WaitStatus& wait;
  HostState& host;
  const Layers& layers;  // the flush count bounds a step
  ScriptStore& scripts;
  SceneControl& scene;
  ChoiceGraphics& choiceGraphics;
  Viewer& viewer;
  StatusMeter& meter;
  TextDisplay& text;
  Backlog& backlog;
  Audio& audio;
  ScriptHost& engine;
  ScriptScreens& screens;
};

class ScriptEngine {
 public:
  // A step that reads this many lines without having to wait stops and resumes at the next idle
  // pass, so a script that loops without waiting cannot freeze the window.
  static constexpr int kMaxLinesPerStep = 100000;
  // Likewise a step whose lines have taken this long on the clock (transitions, effects) goes on
  // at the next pass, so the main loop sees a close request or a stop time while a script loops.
  static constexpr uint32_t kMaxStepMs = 500;
  // And one that has flushed the picture area this often: instant transitions in a loop cost
  // real time but no clock.
  static constexpr uint64_t kMaxFlushesPerStep = 100;
  // The three bounds a step keeps. A host that runs a great many short scripts (the step's fuzz
  // target) lowers them, so that one script costs it little; the game keeps the ones above.
  struct StepBounds {
    int lines = kMaxLinesPerStep;
    uint32_t ms = kMaxStepMs;
    uint64_t flushes = kMaxFlushesPerStep;
  };
  StepBounds bounds;

  explicit ScriptEngine(const ScriptParts& parts) : parts_(parts) {}

  // One step; called by the main loop only.
  void step();
  // Every line the step has read since the engine was made (the step fuzzer bounds its inputs by
  // it).
  uint64_t linesRead() const { return linesRead_; }
  // charDelay 1, clickFast off, no wait, no choice, text row and column 0.
  void waitReset();
  // The commands the step knows and the parts their handlers work on, from whoever builds the
  // engine; until then every command line is an unknown command.
  void setCommands(std::span<const CommandRow> table, CommandContext& context);

  // The read position becomes the line after the label; nothing when there is no such label.
  // The line starting at `passOver`, when given, is not searched (see the "call" command).
  void jumpToLabel(std::string_view label, std::optional<uint32_t> passOver = std::nullopt);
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
  // Skip and auto mode off when the player asked for that at choices.
  void breakOnSelect();
  // Takes choice `choice` of the table (replaying: as a recorded scene makes it).
  void selectChoice(int choice, bool replaying);
  // Loads a script into the run buffer; false (with a warning) when no archive holds it.
  bool loadIntoRun(std::string_view name);
  // The line being executed, up to its NUL.
  std::string_view lineView() const;

  // Saving: the step's line and position, the speaker, the recorded scene's script and the wait.
  SavedStep captureState() const;
  // Loading: all of that as saved, with skip mode off and no choice pending.
  void restoreState(const SavedStep& saved);
  // A window choice pending in a game being left: its picture is put back and it is dropped.
  void cancelWindowChoice();
  // After a load has placed the read position: whether the text resumed there was read before;
  // unread text is never skipped over.
  void noteResumedRead();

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

  ScriptParts parts_;
  std::span<const CommandRow> commands_;
  CommandContext* commandContext_ = nullptr;
  uint64_t linesRead_ = 0;
  // The chosen row blinks on the frame clock, which delivers input: a click then must not
  // choose a second time.
  bool choosing_ = false;
};

}  // namespace zorvel
