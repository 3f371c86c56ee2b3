/*
 * Turns one frame of the settings window into at most one text reply. The controls show what the
 * SettingsDialog holds and edit local copies of it, so a change reaches the dialog as a command
 * such as "set GMode 1" that the caller has to pass on. draw() opens the window, runs the page of
 * the selected tab with a shared Replies collector, then adds the close button and the closing
 * keys. Captions are converted from Shift-JIS first, as ImGui takes UTF-8.
 */
#include "platform/sdl/settings_view.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "base/sjis.h"
#include "dialogs/attributions.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/settings_dialog.h"

namespace zorvel {
namespace {

namespace t = settingsTexts;

// The result is a temporary that lives to the end of the full expression: u8(x).c_str() may go
// straight into an ImGui call but must not be kept as a pointer.
std::string u8(std::string_view sjis) { return sjisToUtf8(sjis); }

std::string setReply(std::string_view key, int value) {
  return "set " + std::string(key) + " " + std::to_string(value);
}

// One frame's reply: the first control the player changed.
struct Replies {
  std::optional<std::string> reply;
  // Drawing order is the order of precedence: a control on the page wins over the close button,
  // and a later reply in the same frame is dropped.
  void give(std::string r) {
    if (!reply) reply = std::move(r);
  }
};

// A choice's position in the list is the value stored under the key, so reordering choices changes
// their meaning. With {kNormal, kFast} the second button is marked at 1 and sends 1; a value
// outside the list leaves the whole group unmarked.
void radioGroup(SettingsDialog& d, Replies& out, std::string_view caption, std::string_view key,
                std::initializer_list<std::string_view> choices, bool across = true) {
  // The key keeps button IDs distinct, as two groups on the system page use the labels kNormal and
  // kFast. Its end is passed too because a string_view need not be null-terminated.
  ImGui::PushID(key.data(), key.data() + key.size());
  ImGui::TextUnformatted(u8(caption).c_str());
  ImGui::Indent();
  int i = 0;
  for (std::string_view choice : choices) {
    if (i > 0 && across) ImGui::SameLine();
    if (ImGui::RadioButton(u8(choice).c_str(), d.value(key) == i)) out.give(setReply(key, i));
    ++i;
  }
  ImGui::Unindent();
  ImGui::PopID();
}

// Any value other than 0 shows as ticked, but only 0 or 1 is sent back. Checkbox flips the local
// copy; the next frame reads the dialog again.
void checkBox(SettingsDialog& d, Replies& out, std::string_view caption, std::string_view key) {
  bool on = d.value(key) != 0;
  ImGui::PushID(key.data(), key.data() + key.size());
  if (ImGui::Checkbox(u8(caption).c_str(), &on)) out.give(setReply(key, on ? 1 : 0));
  ImGui::PopID();
}

// The scale runs from kMinVolume up to 0. While the bar is dragged, a reply is offered in each
// frame that changes the number, not once on release. The key as ID keeps the bars apart, since
// they share the label "##v".
void volumeBar(SettingsDialog& d, Replies& out, std::string_view key, float width) {
  int v = d.value(key);
  ImGui::PushID(key.data(), key.data() + key.size());
  ImGui::SetNextItemWidth(width);
  if (ImGui::SliderInt("##v", &v, SettingsDialog::kMinVolume, 0, "%d")) out.give(setReply(key, v));
  ImGui::PopID();
}

void systemPage(SettingsDialog& d, Replies& out) {
  ImGui::Columns(2, nullptr, false);
  radioGroup(d, out, t::kScreenMode, "SMode", {t::kWindow, t::kFullScreen});
  radioGroup(d, out, t::kGraphicsMode, "GMode", {t::kNormal, t::kFast});
  radioGroup(d, out, t::kTextSpeed, "Delay", {t::kNormal, t::kFast});
  ImGui::Spacing();
  checkBox(d, out, t::kSeen, "Seen");
  checkBox(d, out, t::kBreakOnSelect, "BreakonSelect");
  checkBox(d, out, t::kMemorySave, "MemorySaveMode");
  checkBox(d, out, t::kEffectCut, "EFX_CUT");
  if (d.configModeShown()) checkBox(d, out, t::kConfigMode, "CONFIG_MODE");
  ImGui::NextColumn();
  // Values 0 to 4, from kMenu to kPanic, one below the other because the last argument turns
  // SameLine off.
  radioGroup(d, out, t::kRightClick, "RC_MODE",
             {t::kMenu, t::kHideWindow, t::kSkip, t::kAuto, t::kPanic}, false);
  radioGroup(d, out, t::kWheel, "WHEEL_MODE", {t::kPageBack, t::kBacklog});
  radioGroup(d, out, "Ctrl Shift", "CS_SWAP", {t::kCtrlSkip, t::kCtrlAuto}, false);
  ImGui::Columns(1);
}

void soundPage(SettingsDialog& d, Replies& out, float u) {
  ImGui::TextUnformatted(u8(t::kEffectDetail).c_str());
  ImGui::Indent();
  const std::array<std::string_view, 5> categories{t::kEffectCategory0, t::kEffectCategory1,
                                                   t::kEffectCategory2, t::kEffectCategory3,
                                                   t::kEffectCategory4};
  for (int i = 0; i < 5; ++i) {
    // Three boxes to a row: i = 0 and 3 start a row, 1 and 4 go to 170 units and 2 to 340.
    // SameLine measures from the window's left edge, so the indent is added by hand.
    if (i % 3 != 0) ImGui::SameLine(ImGui::GetStyle().IndentSpacing + float(i % 3) * 170 * u);
    checkBox(d, out, categories[size_t(i)], "SE" + std::to_string(i));
  }
  ImGui::Unindent();
  ImGui::Separator();

  const float label = 110 * u, bar = 330 * u;
  // The master volume has a reply of its own, "master N", instead of a "set" with a key.
  int master = d.masterVolume();
  ImGui::TextUnformatted(u8(t::kMaster).c_str());
  ImGui::SameLine(label);
  ImGui::SetNextItemWidth(bar);
  if (ImGui::SliderInt("##master", &master, SettingsDialog::kMinVolume, 0, "%d"))
    out.give("master " + std::to_string(master));
  // The voice bar's caption is a button that plays the sample voice.
  if (ImGui::Button(u8(t::kVoice).c_str(), ImVec2(label - ImGui::GetStyle().ItemSpacing.x, 0)))
    out.give("sample");
  ImGui::SameLine(label);
  volumeBar(d, out, "Vol1", bar);
  ImGui::TextUnformatted(u8(t::kOther).c_str());
  ImGui::SameLine(label);
  volumeBar(d, out, "Vol2", bar);
  ImGui::TextUnformatted("BGM");
  ImGui::SameLine(label);
  volumeBar(d, out, "Vol3", bar);
  ImGui::Separator();

  ImGui::TextUnformatted(u8(t::kOutput).c_str());
  ImGui::Indent();
  checkBox(d, out, t::kVoice, "CV1");
  ImGui::SameLine();
  checkBox(d, out, "BGM", "BGM_ENA");
  ImGui::SameLine();
  checkBox(d, out, t::kEffects, "SE_ENA");
  ImGui::Unindent();
  checkBox(d, out, t::kClickKeepsVoice, "CV_THROUGH");
}

void textPage(SettingsDialog& d, Replies& out, float u) {
  ImGui::Columns(2, nullptr, false);
  ImGui::SetColumnWidth(0, 330 * u);
  ImGui::TextUnformatted(u8(t::kFontChoice).c_str());
  ImGui::SetNextItemWidth(300 * u);
  if (ImGui::BeginCombo("##font", u8(d.fontName()).c_str())) {
    for (const std::string& name : d.fontNames()) {
      // Names are compared as the dialog stores them; the shown text and the name in the reply are
      // UTF-8.
      const bool selected = name == d.fontName();
      const std::string shown = u8(name);
      if (ImGui::Selectable(shown.c_str(), selected)) out.give("set FontName " + shown);
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  checkBox(d, out, t::kBold, "FONTBold");
  radioGroup(d, out, t::kFontDrawing, "FONTAA", {t::kAntiAliased, t::kPlain}, false);
  ImGui::TextUnformatted(u8(t::kFontSize).c_str());
  // A reply goes out on Enter or a step button, and also when an edited field is left, but then
  // only if the number differs from the stored one.
  int size = d.value("FONTSIZE");
  ImGui::SetNextItemWidth(120 * u);
  // The box may hold any number while typed; the dialog clamps what it is given.
  if (ImGui::InputInt("##size", &size, 1, 1, ImGuiInputTextFlags_EnterReturnsTrue) ||
      (ImGui::IsItemDeactivatedAfterEdit() && size != d.value("FONTSIZE")))
    out.give(setReply("FONTSIZE", size));
  ImGui::Spacing();
  ImGui::PushTextWrapPos(320 * u);
  ImGui::TextDisabled("%s", u8(t::kFontNote).c_str());
  ImGui::PopTextWrapPos();

  ImGui::NextColumn();
  ImGui::TextUnformatted(u8(t::kTextBackground).c_str());
  const std::array<std::pair<std::string_view, std::string>, 4> bars{
      {{"TXBG_R", "R"}, {"TXBG_G", "G"}, {"TXBG_B", "B"}, {"TXBG_A", u8(t::kAlpha)}}};
  for (size_t i = 0; i < bars.size(); ++i) {
    const auto& [key, caption] = bars[i];
    if (i) ImGui::SameLine();
    ImGui::BeginGroup();
    int v = d.value(key);
    ImGui::PushID(int(i));
    if (ImGui::VSliderInt("##c", ImVec2(36 * u, 150 * u), &v, 0, 255)) out.give(setReply(key, v));
    // Centres the caption under the bar: at u = 1 a caption 10 pixels wide moves (36 - 10) / 2 =
    // 13 to the right; one wider than the bar stays where it is.
    const float w = ImGui::CalcTextSize(caption.c_str()).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (36 * u - w) / 2));
    ImGui::TextUnformatted(caption.c_str());
    ImGui::PopID();
    ImGui::EndGroup();
  }
  ImGui::SameLine();
  ImGui::BeginGroup();
  // The preview: the colour over a light and a dark ground, as translucent as the window.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float side = 70 * u;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(at, ImVec2(at.x + side, at.y + side / 2), IM_COL32(230, 230, 230, 255));
  draw->AddRectFilled(ImVec2(at.x, at.y + side / 2), ImVec2(at.x + side, at.y + side),
                      IM_COL32(40, 40, 40, 255));
  // Read from the dialog, not from the sliders' copies, so a drag shows here once the dialog has
  // taken the reply.
  draw->AddRectFilled(
      at, ImVec2(at.x + side, at.y + side),
      IM_COL32(d.value("TXBG_R"), d.value("TXBG_G"), d.value("TXBG_B"), d.value("TXBG_A")));
  draw->AddRect(at, ImVec2(at.x + side, at.y + side), IM_COL32(160, 160, 160, 255));
  ImGui::Dummy(ImVec2(side, side));
  if (ImGui::Button("Default", ImVec2(side, 0))) out.give("default");
  ImGui::EndGroup();
  ImGui::Columns(1);
}

void copyrightPage() {
  ImGui::TextUnformatted(u8(t::kCopyrightHeading).c_str());
  ImGui::Separator();
  ImGui::BeginChild("notices", ImVec2(0, 0), false);
  ImGui::PushTextWrapPos(0);
  for (const Attribution& a : attributions()) {
    // An entry without a name adds just its notice, directly under the one before.
    if (!a.name.empty()) {
      ImGui::Spacing();
      ImGui::TextColored(ImVec4(0.55f, 0.8f, 1.0f, 1.0f), "%.*s", int(a.name.size()),
                         a.name.data());
    }
    ImGui::TextUnformatted(a.notice.data(), a.notice.data() + a.notice.size());
  }
  ImGui::PopTextWrapPos();
  ImGui::EndChild();
}

// Answers are numbered 0 for kShowChoice, then 1 and 2 for the group's A and B texts, so picking B
// in the middle group sends "preset 1 2". The table needs one row for each of the kPresetGroups
// groups.
void presetPage(SettingsDialog& d, Replies& out) {
  const std::array<std::array<std::string_view, 3>, SettingsDialog::kPresetGroups> groups{{
      {t::kPresetGroup0, t::kPresetA0, t::kPresetB0},
      {t::kPresetGroup1, t::kPresetA1, t::kPresetB1},
      {t::kPresetGroup2, t::kPresetA2, t::kPresetB2},
  }};
  for (int g = 0; g < SettingsDialog::kPresetGroups; ++g) {
    ImGui::PushID(g);
    ImGui::TextUnformatted(u8(groups[size_t(g)][0]).c_str());
    ImGui::Indent();
    const std::array<std::string_view, 3> answers{t::kShowChoice, groups[size_t(g)][1],
                                                  groups[size_t(g)][2]};
    for (int a = 0; a < 3; ++a) {
      if (a) ImGui::SameLine();
      if (ImGui::RadioButton(u8(answers[size_t(a)]).c_str(), d.presetAnswer(g) == a))
        out.give("preset " + std::to_string(g) + " " + std::to_string(a));
    }
    ImGui::Unindent();
    ImGui::Spacing();
    ImGui::PopID();
  }
}

}  // namespace

std::optional<std::string> SettingsView::draw(ModalDialog& dialog, const Rect& picture,
                                              int uiScale) {
  auto* d = dynamic_cast<SettingsDialog*>(&dialog);
  // A dialog of another kind has no pages here, so it is answered with "close" before any window
  // is begun.
  if (!d) return std::string("close");
  const float u = float(uiScale);
  const ImVec2 centre(float(picture.x) + float(picture.w) / 2,
                      float(picture.y) + float(picture.h) / 2);
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // 640 by 440 units, cut to the picture: at scale 2 a picture of 1280 by 720 gives 1280 by 720,
  // since 880 would be too tall.
  ImGui::SetNextWindowSize(
      ImVec2(std::min(640.0f * u, float(picture.w)), std::min(440.0f * u, float(picture.h))),
      ImGuiCond_Always);
  // ImGui takes the window's ID from the part after ###, so it does not depend on the caption.
  const std::string caption = u8(t::kCaption) + "###settings";
  ImGui::Begin(caption.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings);
  Replies out;
  // Height kept free for the separator and the close button; a negative child height means the
  // space that is left less that much.
  const float footer = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
  // Flattened so that the arrow keys move straight from the tabs to the controls of the page and
  // down to 閉じる, as they would in one window.
  ImGui::BeginChild("pages", ImVec2(0, -footer), false, ImGuiWindowFlags_NavFlattened);
  if (ImGui::BeginTabBar("tabs")) {
    // BeginTabItem is true just for the selected tab, so at most one page is drawn in a frame, and
    // EndTabItem is owed only then.
    if (ImGui::BeginTabItem(u8(t::kSystemPage).c_str())) {
      systemPage(*d, out);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(u8(t::kSoundPage).c_str())) {
      soundPage(*d, out, u);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(u8(t::kTextPage).c_str())) {
      textPage(*d, out, u);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(u8(t::kPresetPage).c_str())) {
      presetPage(*d, out);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(u8(t::kCopyrightPage).c_str())) {
      copyrightPage();
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  ImGui::EndChild();
  ImGui::Separator();
  const float closeWidth = 120 * u;
  ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - closeWidth);
  if (ImGui::Button(u8(t::kClose).c_str(), ImVec2(closeWidth, 0))) out.give("close");
  // Escape closes, and Enter presses "閉じる" (the dialog's only button that ends it) unless a
  // text field has the keyboard.
  if (!ImGui::GetIO().WantTextInput &&
      (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) ||
       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)))
    out.give("close");
  ImGui::End();
  return out.reply;
}

}  // namespace zorvel
