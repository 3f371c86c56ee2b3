/*
 * Draws the naming dialog for one frame and reports what the player chose. Edited text goes
 * straight into the dialog through setText, while the returned reply carries only "ok", "cancel"
 * or "close". Later tests overwrite earlier ones, so the close box beats Escape, which beats Enter
 * in the box.
 */
#include "platform/sdl/play_list_name_view.h"

#include <imgui.h>

#include "base/sjis.h"
#include "dialogs/play_list_name.h"
#include "platform/sdl/ime_text_box.h"

namespace zorvel {

std::optional<std::string> PlayListNameView::draw(ModalDialog& dialog, const Rect& picture,
                                                  int uiScale) {
  auto* naming = dynamic_cast<PlayListNameDialog*>(&dialog);
  if (!naming) return std::string("close");
  // Another dialog gets a fresh text box, so no text or synchronised state of the previous one
  // remains.
  if (dialog_ != naming) {
    dialog_ = naming;
    box_ = ImGuiTextBox{};
    box_.focusNextFrame();
  }
  const float u = float(uiScale);
  std::optional<std::string> reply;
  const ImVec2 centre(float(picture.x) + float(picture.w) / 2,
                      float(picture.y) + float(picture.h) / 2);
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(std::min(440.0f * u, float(picture.w)), 0), ImGuiCond_Always);
  bool open = true;
  const std::string caption = sjisToUtf8(playListNameTexts::kCaption) + "###playlistname";
  ImGui::Begin(caption.c_str(), &open,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::TextUnformatted(sjisToUtf8(playListNameTexts::kLabel).c_str());
  std::string text = naming->text();
  // The deactivation query below asks about the last item drawn, so it has to stay ahead of the
  // buttons.
  if (box_.draw("##name", text, PlayListNameDialog::kMaxCharacters, -1.0f)) naming->setText(text);
  // Enter in a single-line box deactivates it in the same frame, so "still typing" alone would
  // never see the Enter that commits the name.
  const bool enterInBox =
      ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
  ImGui::Spacing();
  const float buttonWidth = 100 * u;
  // Right-aligns the two buttons and the gap between them: at scale 1 with a gap of 8, they start
  // 208 pixels before the right edge.
  ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - 2 * buttonWidth -
                       ImGui::GetStyle().ItemSpacing.x);
  if (ImGui::Button(playListNameTexts::kOk.data(), ImVec2(buttonWidth, 0))) reply = "ok";
  ImGui::SameLine();
  if (ImGui::Button(playListNameTexts::kCancel.data(), ImVec2(buttonWidth, 0))) reply = "cancel";
  // Enter in the box is OK; Escape is Cancel, unless the input method is still composing.
  if (imeComposition().empty()) {
    if (enterInBox) reply = "ok";
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) reply = "cancel";
  }
  ImGui::End();
  if (!open) reply = "close";
  return reply;
}

}  // namespace zorvel
