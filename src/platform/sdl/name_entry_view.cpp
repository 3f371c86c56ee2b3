#include "platform/sdl/name_entry_view.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "base/sjis.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/name_entry.h"
#include "platform/sdl/ime_text_box.h"

namespace zorvel {

std::optional<std::string> NameEntryView::draw(ModalDialog& dialog, const Rect& picture,
                                               int uiScale) {
  auto* entry = dynamic_cast<NameEntryDialog*>(&dialog);
  if (!entry) return std::nullopt;
  const bool opened = dialog_ != entry;
  dialog_ = entry;
  // A refusal or "デフォルト" puts another name into the box.
  if (opened || entry->box() != synced_) {
    synced_ = entry->box();
    std::snprintf(box_, sizeof box_, "%s", sjisToUtf8(synced_).c_str());
  }
  const float u = float(uiScale);
  const ImVec2 centre(float(picture.x) + float(picture.w) / 2,
                      float(picture.y) + float(picture.h) / 2);
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(std::min(340.0f * u, float(picture.w)), 0), ImGuiCond_Always);
  const std::string caption = sjisToUtf8(nameEntryTexts::kCaption) + "###nameentry";
  ImGui::Begin(caption.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings);
  std::optional<std::string> reply;
  ImGui::TextUnformatted(sjisToUtf8(nameEntryTexts::kInstruction).c_str());
  ImGui::TextDisabled("%s", sjisToUtf8(nameEntryTexts::kHint).c_str());
  ImGui::Spacing();
  // The box takes the keyboard when the dialog opens, so typing goes straight into it.
  if (imeTextBox("##name", box_, sizeof box_, 200 * u, opened)) reply = std::string("text ") + box_;
  const bool typing = ImGui::IsItemActive();
  // What Enter commits inside the box: ImGui has already taken it when the box was active.
  const bool enterInBox =
      ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
  ImGui::Spacing();
  if (ImGui::Button(sjisToUtf8(nameEntryTexts::kDefault).c_str(), ImVec2(110 * u, 0)))
    reply = "default";
  ImGui::SameLine();
  if (ImGui::Button(sjisToUtf8(nameEntryTexts::kOk).c_str(), ImVec2(110 * u, 0))) reply = "ok";
  // Enter presses ＯＫ, the dialog's default button, unless the input method is composing.
  if (!reply && imeComposition().empty() &&
      (enterInBox || (!typing && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))))
    reply = "ok";
  ImGui::End();
  if (reply && reply->starts_with("text ")) synced_ = utf8ToSjis(box_).text;
  return reply;
}

}  // namespace zorvel
