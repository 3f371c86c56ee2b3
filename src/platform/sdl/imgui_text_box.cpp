/*
 * Lets ImGui edit a UTF-8 copy of the caller's Shift-JIS string. Each frame the copy is refilled
 * if that string is not the one last synchronised, then ImGui edits it under a callback that
 * filters and trims, and an edit is converted back. The string and its synchronised twin are set
 * together, so the player's own edit does not cause a refill next frame.
 */
#include "platform/sdl/imgui_text_box.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "base/sjis.h"
#include "platform/sdl/ime_text_box.h"

namespace zorvel {
namespace {

// The byte length of the first `count` UTF-8 characters of `text`.
size_t utf8Prefix(const char* text, size_t length, size_t count) {
  size_t i = 0;
  for (size_t n = 0; i < length; ++i) {
    // Continuation bytes (10xxxxxx) are not counted, so a cut never splits a character: in 61 C3
    // A9, a count of 1 gives 1 byte and 2 gives 3.
    if ((uint8_t(text[i]) & 0xC0) != 0x80) {
      if (n == count) break;
      ++n;
    }
  }
  return i;
}

std::string utf8Of(unsigned c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

struct Limits {
  size_t maxCharacters;
};

int onInput(ImGuiInputTextCallbackData* data) {
  const auto* limits = static_cast<const Limits*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
    // A character the box could not keep in Shift-JIS is never typed.
    return utf8ToSjis(utf8Of(data->EventChar)).ok ? 0 : 1;
  }
  if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
    // The limit counts characters, not bytes, and a paste can exceed it by several at once, so the
    // whole tail goes.
    const size_t keep = utf8Prefix(data->Buf, size_t(data->BufTextLen), limits->maxCharacters);
    if (keep < size_t(data->BufTextLen)) data->DeleteChars(int(keep), data->BufTextLen - int(keep));
  }
  return 0;
}

}  // namespace

bool ImGuiTextBox::draw(const char* id, std::string& sjis, size_t maxCharacters, float width) {
  if (sjis != synced_) {
    synced_ = sjis;
    std::snprintf(buffer_.data(), buffer_.size(), "%s", sjisToUtf8(sjis).c_str());
  }
  if (focus_) {
    ImGui::SetKeyboardFocusHere();
    focus_ = false;
  }
  Limits limits{maxCharacters};
  ImGui::SetNextItemWidth(width);
  const bool edited = ImGui::InputText(
      id, buffer_.data(), buffer_.size(),
      ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit, onInput, &limits);
  showImeComposition(buffer_.data());
  if (edited) {
    // The text up to a character without a Shift-JIS form (the filter keeps them out anyway).
    const std::string_view utf8(buffer_.data());
    const Utf8ToSjisResult r = utf8ToSjis(utf8);
    sjis = r.ok ? r.text : utf8ToSjis(utf8.substr(0, r.errorOffset)).text;
    synced_ = sjis;
  }
  return edited;
}

}  // namespace zorvel
