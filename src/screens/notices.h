// The notice band, the yes/no band and the return to the title.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "platform/input.h"
#include "state/engine_state.h"

namespace zorvel {

class Audio;
class ChoiceGraphics;
class Effects;
class Platform;
class QuickButtons;
class Saves;
class ScriptEngine;
class ScriptHost;
class Animations;
class ScriptStore;
class VariableBanks;
class WindowGraphics;
struct Layers;
struct Settings;

// The parts the bands work on: they draw over the picture area, freeze the commands while shown,
// and the return to the title puts the game's flow back to its start.
struct NoticesParts {
  Platform& platform;
  const Settings& settings;
  Layers& layers;
  HostState& host;
  WaitStatus& wait;
  VariableBanks& vars;
  ScriptStore& scripts;
  ScriptEngine& script;
  Effects& effects;
  ChoiceGraphics& choiceGraphics;
  WindowGraphics& windowGraphics;
  Audio& audio;
  Saves& saves;
  QuickButtons& quickButtons;
  ScriptHost& engine;
  Animations& animations;  // the return to the title ends a background animation
};

class Notices {
 public:
  explicit Notices(const NoticesParts& parts) : parts_(parts) {}

  // The band with `sjisText` fades in over the picture area, stays `holdMs` and fades out;
  // returns when it has gone (input is still delivered meanwhile).
  void showNotice(std::string_view sjisText, int holdMs);
  // The yes/no band (kind 1 quick load, 3 return to title); the answer comes later.
  void askYesNo(std::string_view sjisQuestion, PromptKind kind);
  // The pointer in picture coordinates: yes is highlighted while it is over "はい".
  void hoverQuestion(int x, int y);
  // Any button answers; only a non-right button with yes highlighted acts.
  void answerQuestion(MouseButton button);
  void returnToTitle();

  bool questionShown() const { return questionKind_ != PromptKind::None; }
  // Where "はい" and "いいえ" answer the question (picture coordinates).
  static std::array<Rect, 2> answerAreas();
  bool yesHighlighted() const { return yes_; }

 private:
  void drawAnswers(Bitmap& target, int dx, int dy);
  std::string faceName() const;

  NoticesParts parts_;
  PromptKind questionKind_ = PromptKind::None;
  bool yes_ = false;
  Bitmap band_;       // the darkened band with the question, without the answers
  Bitmap savedBand_;  // the screen layer's strip from before the question
};

}  // namespace zorvel
