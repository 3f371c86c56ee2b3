/*
 * Draws the slot list for one frame and turns input into at most one reply, a verb with a slot
 * number and, for saving or commenting, the comment text. Selection, sorting and the comment's
 * stored form belong to the dialog and are changed directly through its methods; the view keeps
 * only a UTF-8 copy of the comment for ImGui. The copy is synchronised before anything is drawn,
 * then come the table, the picture, the comment box, the buttons and the keys. A later input
 * overwrites an earlier reply in the same frame, so Escape wins.
 */
#include "platform/sdl/save_load_view.h"

#include <imgui.h>

#include <cstring>

#include "base/sjis.h"
#include "dialogs/save_load_list.h"

namespace zorvel {
namespace {

std::string utf8(std::string_view sjis) { return sjisToUtf8(sjis); }

// Uses the row's slot number, not its place in the table, which sorting can change: slot 7 gives
// "load 7". Callers that send a comment append a space and the text.
std::string slotReply(const char* verb, const SaveLoadRow& row) {
  return std::string(verb) + " " + std::to_string(row.slot);
}

// The picture area in unscaled pixels; the interface scale multiplies both sides.
constexpr float kThumbWidth = 160, kThumbHeight = 120;

// The slot's picture at `scale` display pixels per picture pixel, as runs of one colour along
// each row (a scene has long ones: sky, walls, the message window).
void drawThumbnail(ImDrawList& draw, ImVec2 at, float scale, const Bitmap& picture) {
  // A row of 100 pixels in one colour and 60 in another costs two rectangles instead of 160. Runs
  // do not continue from one row to the next.
  for (int y = 0; y < picture.height(); ++y) {
    const float top = at.y + float(y) * scale;
    int x = 0;
    while (x < picture.width()) {
      const Colour c = picture.pixel(x, y);
      int end = x + 1;
      while (end < picture.width() && picture.pixel(end, y) == c) ++end;
      // `end` is one past the run, so its right edge is exactly where the next run begins and no
      // gap shows.
      draw.AddRectFilled(ImVec2(at.x + float(x) * scale, top),
                         ImVec2(at.x + float(end) * scale, top + scale),
                         IM_COL32(colourRed(c), colourGreen(c), colourBlue(c), 255));
      x = end;
    }
  }
}

}  // namespace

std::optional<std::string> SaveLoadView::draw(ModalDialog& dialog, const Rect& picture,
                                              int uiScale) {
  auto* list = dynamic_cast<SaveLoadList*>(&dialog);
  if (!list) return std::string("close");
  if (dialog_ != list) {
    dialog_ = list;
    // No row has index -2, so a newly shown dialog counts as a changed row: its comment is loaded
    // and its selected row is scrolled into view.
    commentRow_ = -2;
  }
  const float u = float(uiScale);
  std::optional<std::string> reply;

  // Remembered before commentRow_ is updated, because the table further down still needs to know
  // whether to scroll.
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
  // ImGui takes the window's identity from the part after "###", so the caption can change with
  // the action while the window stays the same one.
  const std::string caption = utf8(list->actionText()) + "###saveload";
  ImGui::Begin(caption.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::TextUnformatted(utf8(list->actionText()).c_str());
  if (!list->status().empty()) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1.0f), "%s", utf8(list->status()).c_str());
  }

  // Height kept free under the table for two lines of widgets, the comment line and the button
  // line. Passed to BeginTable as a negative height, it means "up to this far from the bottom".
  const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetStyle().ItemSpacing.y;
  // The table leaves room on its right for the picture of the slot pointed at.
  const float thumbWidth = kThumbWidth * u;
  const float tableWidth =
      ImGui::GetContentRegionAvail().x - thumbWidth - ImGui::GetStyle().ItemSpacing.x;
  int hoveredRow = -1;
  // Pointing at a row only tints it faintly; the selected row keeps the strong colour, so the
  // two never look alike.
  const ImVec4 selectedColour = ImGui::GetStyleColorVec4(ImGuiCol_Header);
  ImGui::PushStyleColor(ImGuiCol_Header,
                        ImVec4(selectedColour.x, selectedColour.y, selectedColour.z, 0.85f));
  ImGui::PushStyleColor(ImGuiCol_HeaderHovered,
                        ImVec4(selectedColour.x, selectedColour.y, selectedColour.z, 0.2f));
  ImGui::PushStyleColor(ImGuiCol_HeaderActive,
                        ImVec4(selectedColour.x, selectedColour.y, selectedColour.z, 1.0f));
  const ImGuiTableFlags tableFlags = ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg |
                                     ImGuiTableFlags_BordersOuter | ImGuiTableFlags_BordersV |
                                     ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable;
  if (ImGui::BeginTable("slots", SaveLoadList::kColumns, tableFlags, ImVec2(tableWidth, -footer))) {
    const float widths[SaveLoadList::kColumns] = {72 * u, 150 * u, 170 * u, 150 * u};
    // Keeps the header row in place while the slots scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (int c = 0; c < SaveLoadList::kColumns; ++c) {
      ImGuiTableColumnFlags flags = ImGuiTableColumnFlags_WidthFixed;
      if (c == list->sortColumn()) flags |= ImGuiTableColumnFlags_DefaultSort;
      ImGui::TableSetupColumn(utf8(saveLoadTexts::kColumnHeaders[size_t(c)]).c_str(), flags,
                              widths[c]);
    }
    ImGui::TableHeadersRow();
    // ImGui also marks the order as changed when the table first appears, so the dialog is asked
    // to sort only if the column or direction differs from its own.
    if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs(); specs && specs->SpecsDirty) {
      if (specs->SpecsCount > 0) {
        const int column = specs->Specs[0].ColumnIndex;
        const bool descending = specs->Specs[0].SortDirection == ImGuiSortDirection_Descending;
        // A header click: another column sorts ascending, the same one turns round.
        if (column != list->sortColumn() || descending != list->sortDescending())
          list->sortBy(column);
      }
      // ImGui leaves this flag set until the caller clears it; otherwise the order would be
      // examined again every frame.
      specs->SpecsDirty = false;
    }
    const auto& rows = list->rows();
    for (int i = 0; i < int(rows.size()); ++i) {
      const SaveLoadRow& row = rows[size_t(i)];
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      // The row index keeps the ImGui identities apart even when two rows show the same text in
      // the first column.
      ImGui::PushID(i);
      // Read once, before a click can move the selection, so the colour pushed for this row is
      // also popped for it.
      const bool selected = i == list->selectedRow();
      // The selected row keeps its colour under the pointer too.
      if (selected)
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImGui::GetStyleColorVec4(ImGuiCol_Header));
      // Spanning all columns makes the whole row clickable, and the double-click flag makes the
      // second click report too. The first click selects the row, the second replies with its
      // slot.
      const bool clicked = ImGui::Selectable(
          row.columns[0].c_str(), selected,
          ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick);
      if (selected) ImGui::PopStyleColor();
      if (clicked) {
        list->selectRow(i);
        if (ImGui::IsMouseDoubleClicked(0))
          reply = list->mode() == SaveLoadMode::Save ? slotReply("save", row) + " " + comment_
                                                     : slotReply("load", row);
      }
      if (ImGui::IsItemHovered()) hoveredRow = i;
      // Scrolls only in the frame that noticed the new selection; doing it every frame would stop
      // the player from scrolling away.
      if (selected && rowChanged) ImGui::SetScrollHereY();
      for (int c = 1; c < SaveLoadList::kColumns; ++c) {
        ImGui::TableSetColumnIndex(c);
        ImGui::TextUnformatted(utf8(row.columns[size_t(c)]).c_str());
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  // Matches the three pushes before the table and stays outside the `if`, since they happen even
  // when BeginTable returns false.
  ImGui::PopStyleColor(3);

  // Beside the table: the picture kept in the slot under the pointer, else the selected one's.
  ImGui::SameLine();
  ImGui::BeginGroup();
  const int shownRow = hoveredRow >= 0 ? hoveredRow : list->selectedRow();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 size(thumbWidth, kThumbHeight * u);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  // This dark ground stays visible when the slot has no picture.
  draw.AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(16, 18, 24, 255));
  if (const Bitmap* picture = list->thumbnail(shownRow)) drawThumbnail(draw, at, u, *picture);
  draw.AddRect(ImVec2(at.x - 1, at.y - 1), ImVec2(at.x + size.x + 1, at.y + size.y + 1),
               ImGui::GetColorU32(ImGuiCol_Border));
  // Shapes in the draw list take no room in the layout, so an empty item of the same size moves
  // the text below the picture.
  ImGui::Dummy(size);
  // The index can be negative when nothing is pointed at or selected, so it is checked before the
  // row is read.
  if (shownRow >= 0 && shownRow < int(list->rows().size())) {
    const SaveLoadRow& row = list->rows()[size_t(shownRow)];
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + thumbWidth);
    ImGui::TextUnformatted(utf8(row.columns[0] + " " + row.columns[1]).c_str());
    if (!row.empty()) ImGui::TextDisabled("%s", utf8(row.columns[2]).c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::EndGroup();

  // The comment box: what is typed is kept as at most 30 Shift-JIS bytes.
  ImGui::SetNextItemWidth(360 * u);
  if (ImGui::InputText("##comment", comment_, sizeof comment_)) {
    // Text up to a character without a Shift-JIS form, cut to the box's 30 bytes.
    list->setCommentBox(utf8ToSjis(comment_).text);
    // Recorded so that the comparison at the start of the next frame does not mistake this edit
    // for a change made by the dialog.
    syncedComment_ = list->commentBox();
    const std::string shown = utf8(list->commentBox());
    if (shown != comment_) std::snprintf(comment_, sizeof comment_, "%s", shown.c_str());
  }
  // Asks about the last item, so it must directly follow the comment box.
  const bool typing = ImGui::IsItemActive();
  ImGui::SameLine();
  ImGui::BeginDisabled(!list->commentButtonEnabled());
  if (ImGui::Button(utf8(saveLoadTexts::kCommentButton).c_str()) && list->selectedRow() >= 0)
    reply = slotReply("comment", list->rows()[size_t(list->selectedRow())]) + " " + comment_;
  ImGui::EndDisabled();

  // Fetched after the table has handled its clicks, so the buttons act on a row selected in this
  // same frame. Null means no selection, which disables saving, loading and deleting.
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
  // Outside the typing test, so Escape closes the list from the comment box too.
  if (ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_Escape))) reply = "close";
  ImGui::End();
  return reply;
}

}  // namespace zorvel
