#include "platform/sdl/save_load_view.h"

#include <imgui.h>

#include <cstring>

#include "base/sjis.h"
#include "dialogs/save_load_list.h"

namespace zorvel {
namespace {

std::string utf8(std::string_view sjis) { return sjisToUtf8(sjis); }

std::string slotReply(const char* verb, const SaveLoadRow& row) {
  return std::string(verb) + " " + std::to_string(row.slot);
}

}  // namespace

std::optional<std::string> SaveLoadView::draw(ModalDialog& dialog, const Rect& picture,
                                              int uiScale) {
  auto* list = dynamic_cast<SaveLoadList*>(&dialog);
  if (!list) return std::string("close");
  if (dialog_ != list) {
    dialog_ = list;
    commentRow_ = -2;
  }
  const float u = float(uiScale);
  std::optional<std::string> reply;

  const bool rowChanged = commentRow_ != list->selectedRow();
  // Another row, or a sort that put another slot under the selection, brings its comment.
  if (rowChanged || list->commentBox() != syncedComment_) {
    commentRow_ = list->selectedRow();
    syncedComment_ = list->commentBox();
    std::snprintf(comment_, sizeof comment_, "%s", utf8(syncedComment_).c_str());
  }

  const ImVec2 centre(float(picture.x) + float(picture.w) / 2,
                      float(picture.y) + float(picture.h) / 2);
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(
      ImVec2(std::min(760.0f * u, float(picture.w)), std::min(520.0f * u, float(picture.h))),
      ImGuiCond_Always);
  const std::string caption = utf8(list->actionText()) + "###saveload";
  ImGui::Begin(caption.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::TextUnformatted(utf8(list->actionText()).c_str());
  if (!list->status().empty()) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1.0f), "%s", utf8(list->status()).c_str());
  }

  const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetStyle().ItemSpacing.y;
  const ImGuiTableFlags tableFlags = ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg |
                                     ImGuiTableFlags_BordersOuter | ImGuiTableFlags_BordersV |
                                     ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable;
  if (ImGui::BeginTable("slots", SaveLoadList::kColumns, tableFlags, ImVec2(0, -footer))) {
    const float widths[SaveLoadList::kColumns] = {80 * u, 150 * u, 290 * u, 220 * u};
    ImGui::TableSetupScrollFreeze(0, 1);
    for (int c = 0; c < SaveLoadList::kColumns; ++c) {
      ImGuiTableColumnFlags flags = ImGuiTableColumnFlags_WidthFixed;
      if (c == list->sortColumn()) flags |= ImGuiTableColumnFlags_DefaultSort;
      ImGui::TableSetupColumn(utf8(saveLoadTexts::kColumnHeaders[size_t(c)]).c_str(), flags,
                              widths[c]);
    }
    ImGui::TableHeadersRow();
    if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs(); specs && specs->SpecsDirty) {
      if (specs->SpecsCount > 0) {
        const int column = specs->Specs[0].ColumnIndex;
        const bool descending = specs->Specs[0].SortDirection == ImGuiSortDirection_Descending;
        // A header click: another column sorts ascending, the same one turns round.
        if (column != list->sortColumn() || descending != list->sortDescending())
          list->sortBy(column);
      }
      specs->SpecsDirty = false;
    }
    const auto& rows = list->rows();
    for (int i = 0; i < int(rows.size()); ++i) {
      const SaveLoadRow& row = rows[size_t(i)];
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::PushID(i);
      const bool selected = i == list->selectedRow();
      if (ImGui::Selectable(
              row.columns[0].c_str(), selected,
              ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
        list->selectRow(i);
        if (ImGui::IsMouseDoubleClicked(0))
          reply = list->mode() == SaveLoadMode::Save ? slotReply("save", row) + " " + comment_
                                                     : slotReply("load", row);
      }
      if (selected && rowChanged) ImGui::SetScrollHereY();
      for (int c = 1; c < SaveLoadList::kColumns; ++c) {
        ImGui::TableSetColumnIndex(c);
        ImGui::TextUnformatted(utf8(row.columns[size_t(c)]).c_str());
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }

  // The comment box: what is typed is kept as at most 30 Shift-JIS bytes.
  ImGui::SetNextItemWidth(360 * u);
  if (ImGui::InputText("##comment", comment_, sizeof comment_)) {
    // Text up to a character without a Shift-JIS form, cut to the box's 30 bytes.
    list->setCommentBox(utf8ToSjis(comment_).text);
    syncedComment_ = list->commentBox();
    const std::string shown = utf8(list->commentBox());
    if (shown != comment_) std::snprintf(comment_, sizeof comment_, "%s", shown.c_str());
  }
  const bool typing = ImGui::IsItemActive();
  ImGui::SameLine();
  ImGui::BeginDisabled(!list->commentButtonEnabled());
  if (ImGui::Button(utf8(saveLoadTexts::kCommentButton).c_str()) && list->selectedRow() >= 0)
    reply = slotReply("comment", list->rows()[size_t(list->selectedRow())]) + " " + comment_;
  ImGui::EndDisabled();

  const SaveLoadRow* current =
      list->selectedRow() >= 0 ? &list->rows()[size_t(list->selectedRow())] : nullptr;
  ImGui::BeginDisabled(!list->actionEnabled() || !current);
  if (ImGui::Button(utf8(list->actionText()).c_str(), ImVec2(120 * u, 0)) && current)
    reply = list->mode() == SaveLoadMode::Save ? slotReply("save", *current) + " " + comment_
                                               : slotReply("load", *current);
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!current);
  if (ImGui::Button(utf8(saveLoadTexts::kDelete).c_str(), ImVec2(120 * u, 0)) && current)
    reply = slotReply("delete", *current);
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button(utf8(saveLoadTexts::kClose).c_str(), ImVec2(120 * u, 0))) reply = "close";

  // Keys released in the list (not while the comment box takes them).
  if (!typing && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) {
    if (ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) list->keyUp(Key::Up);
    if (ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) list->keyUp(Key::Down);
    if (ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_Enter)) && current)
      reply = list->mode() == SaveLoadMode::Save ? slotReply("save", *current) + " " + comment_
                                                 : slotReply("load", *current);
  }
  if (ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_Escape))) reply = "close";
  ImGui::End();
  return reply;
}

}  // namespace zorvel
