/*
 * Draws the input method's unfinished text over an ImGui text field. The composition is kept
 * between passes until it is set again, while the box area is overwritten by each field drawn,
 * active or not, so it describes the latest one.
 */
#include "platform/sdl/ime_text_box.h"

#include <imgui.h>

#include <algorithm>

namespace zorvel {
namespace {

std::string composition;
ImeBoxArea area;

}  // namespace

void setImeComposition(std::string utf8) { composition = std::move(utf8); }
const std::string& imeComposition() { return composition; }
const ImeBoxArea& imeBoxArea() { return area; }

void showImeComposition(const char* committedUtf8) {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  const bool active = ImGui::IsItemActive();
  area = ImeBoxArea{int(min.x), int(min.y), int(max.x - min.x), int(max.y - min.y), active};
  if (!active || composition.empty()) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  // With a box from 100 to 300, padding 4, committed text 60 wide and a composition of 150, the
  // text would start at 164 but is pulled back to 146.
  const float textEnd = min.x + style.FramePadding.x + ImGui::CalcTextSize(committedUtf8).x;
  const ImVec2 size = ImGui::CalcTextSize(composition.c_str());
  // Kept inside the box when the text already fills it.
  const ImVec2 at(std::min(textEnd, max.x - size.x - style.FramePadding.x),
                  min.y + style.FramePadding.y);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(255, 255, 220, 255));
  draw->AddText(at, IM_COL32(20, 20, 20, 255), composition.c_str());
  draw->AddLine(ImVec2(at.x, at.y + size.y), ImVec2(at.x + size.x, at.y + size.y),
                IM_COL32(20, 20, 20, 255), 1.5f);
}

bool imeTextBox(const char* id, char* buffer, size_t size, float width, bool focus) {
  if (focus) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(width);
  const bool changed = ImGui::InputText(id, buffer, size);
  // Must directly follow InputText, because it reads ImGui's last item.
  showImeComposition(buffer);
  return changed;
}

}  // namespace zorvel
