// The message display: the text grid, characters drawn into the message window, name plates, ruby, page waits and the click-wait mark.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class TextDisplay {
 public:
  explicit TextDisplay(Engine& engine) : engine_(engine) {}

  // "mode " (dispatcher result)
  int commandMode(std::string_view argument);
  // "tw_set " (dispatcher result)
  int commandTwSet(std::string_view argument);
  // one character of one or two bytes
  void outputCharacter(std::string_view bytes);
  // the window is cleared (text page emptied)
  void clearTextWindow();
  // the text moves to the next row
  void nextRow();
  // the name goes to row 0 and the name plate
  void showSpeaker(std::string_view name);
  // ruby above the next character
  void drawRuby(std::string_view ruby);
  void setWideSpacing(bool on);
  void setTextColour(int colour);
  int charactersOnPage() const;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
