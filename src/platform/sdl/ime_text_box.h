// A one-line text box that shows what an input method is still composing: SDL reports the
// composition in its editing events, which Dear ImGui does not draw, so the box draws it after
// the cursor, underlined, until the input method commits the text.
#pragma once

#include <cstddef>
#include <string>

namespace zorvel {

// The composition the input method shows now (UTF-8; empty when none). The platform sets it from
// its editing events and clears it when text is committed.
void setImeComposition(std::string utf8);
const std::string& imeComposition();

// Where the input method should put its candidate list: the box drawn last (window pixels).
struct ImeBoxArea {
  int x = 0, y = 0, w = 0, h = 0;
  bool shown = false;
};
const ImeBoxArea& imeBoxArea();

// Called right after a text box's ImGui::InputText: records the box as the one the candidate list
// goes under and, while it has the keyboard, draws the composition after `committedUtf8` (the
// box's cursor is at its end while the input method composes), underlined on a light ground.
void showImeComposition(const char* committedUtf8);

// Draws the box (ImGui::InputText over `buffer`) with the composition shown at the cursor while
// it has the focus; true when the text changed. `focus` puts the keyboard into it.
bool imeTextBox(const char* id, char* buffer, size_t size, float width, bool focus);

}  // namespace zorvel
