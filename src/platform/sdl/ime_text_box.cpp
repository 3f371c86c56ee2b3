#include "platform/sdl/ime_text_box.h"

#include <imgui.h>

namespace zorvel {
namespace {

std::string composition;
ImeBoxArea area;

}  // namespace

void setImeComposition(std::string utf8) { composition = std::move(utf8); }
const std::string& imeComposition() { return composition; }
const ImeBoxArea& imeBoxArea() { return area; }

bool imeTextBox(const char* id, char* buffer, size_t size, float width, bool focus) {
  if (focus) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(width);
  const bool changed = ImGui::InputText(id, buffer, size);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  const bool active = ImGui::IsItemActive();
  area = ImeBoxArea{int(min.x), int(min.y), int(max.x - min.x), int(max.y - min.y), active};
  if (active && !composition.empty()) {
    // The composition goes after the committed text (the box's cursor is at its end while the
    // input method composes), on a light ground so it reads as not yet typed.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float textWidth = ImGui::CalcTextSize(buffer).x;
    const ImVec2 at(min.x + style.FramePadding.x + textWidth, min.y + style.FramePadding.y);
    const ImVec2 size2 = ImGui::CalcTextSize(composition.c_str());
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + size2.x, at.y + size2.y), IM_COL32(255, 255, 220, 255));
    draw->AddText(at, IM_COL32(20, 20, 20, 255), composition.c_str());
    draw->AddLine(ImVec2(at.x, at.y + size2.y), ImVec2(at.x + size2.x, at.y + size2.y),
                  IM_COL32(20, 20, 20, 255), 1.5f);
  }
  return changed;
}

}  // namespace zorvel
