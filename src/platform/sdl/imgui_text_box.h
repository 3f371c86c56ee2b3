// A one-line Dear ImGui text box for Shift-JIS text: at most a given number of characters, only
// characters that have a Shift-JIS form, typed through SDL's text input. While an input method
// composes, its text shows underlined at the end of the box until it is committed. Dialog views
// share it for their name boxes; the composition is the platform's (ime_text_box.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zorvel {

class ImGuiTextBox {
 public:
  // Draws the box (inside the current ImGui window) and edits `sjis` in place; true when the
  // player changed it this frame. Text set from outside shows at once.
  bool draw(const char* id, std::string& sjis, size_t maxCharacters, float width);
  // The box takes the keyboard at its first frame.
  void focusNextFrame() { focus_ = true; }

 private:
  std::array<char, 512> buffer_{};  // UTF-8 as ImGui edits it
  std::string synced_;              // the Shift-JIS text `buffer_` shows
  bool focus_ = false;
};

}  // namespace zorvel
