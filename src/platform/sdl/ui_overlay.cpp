/*
 * Runs the ImGui layer over the picture: the button strip, a quit menu and a popup menu, message
 * boxes and a modal dialog's view. Input calls record what happened; frame() feeds it to ImGui,
 * builds the windows and returns the player's choices as UiAction values, and draw() renders the
 * last build. The menu states are shared: outside calls ask for a menu, and the build opens it and
 * notes its closing. prepareUiFont() makes the font atlas ahead without a context, and init()
 * takes it over; frames are built only after that.
 */
#include "platform/sdl/ui_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/files.h"
#include "imgui.h"
#include "imgui_freetype.h"
#include "imgui_impl_sdlrenderer.h"
#include "imgui_internal.h"

namespace zorvel {
namespace {

constexpr float kFontPixels = 16.0f;  // at a UI scale of 1, to sit in the 24-pixel strip
// The atlas holds every Japanese glyph: at 4× it is 4096 × 4096 (a 4K display stays sharp), and
// it doubles in height with each further step until it no longer fits the atlas at all (past
// 13×). Larger UI scales draw the glyphs of 4× magnified.
constexpr int kMaxFontScale = 4;
constexpr char kPopupId[] = "##popup";
constexpr char kQuitId[] = "##quitmenu";

constexpr std::array<MenuItem, 4> kStripButtons{MenuItem::StripQuit, MenuItem::StripConfig,
                                                MenuItem::StripSave, MenuItem::StripLoad};

// The quit menu below the strip's 終了 button; the replay items show only during a replay.
const std::vector<std::vector<MenuItem>>& quitMenuGroups() {
  static const std::vector<std::vector<MenuItem>> groups{
      {MenuItem::ReturnToTitle, MenuItem::ExitGame},
      {MenuItem::SceneSkip, MenuItem::EndRecollection},
  };
  return groups;
}

const std::vector<std::vector<MenuItem>>& popupGroups() {
  static const std::vector<std::vector<MenuItem>> groups{
      {MenuItem::Auto, MenuItem::Skip, MenuItem::Log, MenuItem::HideWindow, MenuItem::ReplayVoice},
      {MenuItem::QuickLoad, MenuItem::QuickSave, MenuItem::Load, MenuItem::Save},
      {MenuItem::Config},
      {MenuItem::Exit},
  };
  return groups;
}

// The right and bottom edges are outside: x = 10 with w = 5 takes in 10 up to but not including
// 15. An empty rectangle holds no point, which is why clearing an area is enough to switch it off.
bool inside(const Rect& r, float x, float y) {
  return !r.empty() && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

Rect rectOf(ImVec2 min, ImVec2 max) {
  return Rect{int(std::floor(min.x)), int(std::floor(min.y)), int(std::ceil(max.x - min.x)),
              int(std::ceil(max.y - min.y))};
}

// ImGui shows the text before ## but hashes the whole string, so two items with the same label
// still get different IDs.
std::string labelWithId(MenuItem item) {
  return std::string(menuItemLabel(item)) + "##" + std::to_string(int(item));
}

}  // namespace

// The backend keeps its state in the context, so it is shut down first. That frees its font
// texture, so the renderer must still exist. Without init() there is nothing to undo.
UiOverlay::~UiOverlay() {
  if (!ready_) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(context_);
}

namespace {

// The strip shows its labels at once: those glyphs are there from the first frame.
std::string firstGlyphs() {
  std::string seed = "OK\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB";
  for (int i = 0; i < kMenuItemCount; ++i) seed += menuItemLabel(MenuItem(i));
  return seed;
}

// Fills the atlas with the font at a raster scale; ImGui's own Latin font when the data is not a
// font FreeType can read, so the window still works.
void buildAtlas(ImFontAtlas& atlas, const Bytes& data, LazyGlyphs& glyphs, int rasterScale) {
  atlas.Clear();
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  bool built = false;
  if (!data.empty()) {
    ImFontConfig cfg;
    // The bytes stay with the caller; an owning atlas would free them in Clear, and a rebuild at
    // another scale needs them again.
    cfg.FontDataOwnedByAtlas = false;
    // ImGui keeps the pointer from ranges() without copying the list, so the glyphs must not be
    // changed before Build has run.
    atlas.AddFontFromMemoryTTF(const_cast<uint8_t*>(data.data()), int(data.size()),
                               kFontPixels * float(rasterScale), &cfg, glyphs.ranges());
    built = atlas.Build();
    if (built) glyphs.addPlaceholders(*atlas.Fonts[0]);
  }
  // Also reached when there is no font data. The second Clear drops a font that could not be
  // built; 13 pixels × 4 gives 52 at the largest raster scale.
  if (!built) {
    atlas.Clear();
    ImFontConfig cfg;
    cfg.SizePixels = 13.0f * float(rasterScale);
    atlas.AddFontDefault(&cfg);
    atlas.Build();
  }
}

}  // namespace

UiFontStart::~UiFontStart() {
  if (atlas) IM_DELETE(atlas);
}

UiFontStart::UiFontStart(UiFontStart&& other) noexcept
    : file(std::move(other.file)),
      data(std::move(other.data)),
      glyphs(std::move(other.glyphs)),
      atlas(std::exchange(other.atlas, nullptr)) {}

UiFontStart& UiFontStart::operator=(UiFontStart&& other) noexcept {
  // Assigning to itself would delete the atlas and then keep the dead pointer.
  if (this != &other) {
    if (atlas) IM_DELETE(atlas);
    file = std::move(other.file);
    data = std::move(other.data);
    glyphs = std::move(other.glyphs);
    atlas = std::exchange(other.atlas, nullptr);
  }
  return *this;
}

UiFontStart prepareUiFont(std::string fontFile) {
  // Nothing here needs an ImGui context; the allocations count in the current one's metrics if
  // there is one, which only the window's own thread makes.
  UiFontStart start;
  start.file = std::move(fontFile);
  // An empty name or an unreadable file leaves data empty, and buildAtlas then falls back to the
  // Latin font.
  if (!start.file.empty()) {
    if (auto data = readFile(start.file)) start.data = std::move(*data);
  }
  start.glyphs.start(start.data, firstGlyphs());
  // The atlas keeps pointers into the data, whose bytes stay where they are when it moves.
  start.atlas = IM_NEW(ImFontAtlas);
  buildAtlas(*start.atlas, start.data, start.glyphs, 1);
  return start;
}

// Takes over the prepared font and makes the new context current. The atlas comes at scale 1, so
// fontScale_ starts there and the first frame() with another scale rebuilds it.
void UiOverlay::init(SDL_Renderer* renderer, UiFontStart font) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the UI is remembered between runs
  io.LogFilename = nullptr;
  io.BackendPlatformName = "zorvel_sdl";
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the engine owns the cursor
  // key() stores key states by SDL scancode, and this table tells ImGui which scancode stands for
  // which of its own keys.
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
  io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
  ImGui_ImplSDLRenderer_Init(renderer);
  ready_ = true;

  fontFile_ = std::move(font.file);
  fontData_ = std::move(font.data);
  glyphs_ = std::move(font.glyphs);
  // The prepared atlas takes the place of the context's own, which the context then deletes.
  IM_DELETE(io.Fonts);
  // The exchange leaves null in font, whose destructor would otherwise delete the atlas now in
  // use.
  io.Fonts = std::exchange(font.atlas, nullptr);
  io.FontGlobalScale = 1.0f;
  fontScale_ = 1;
  styleForScale(1);
}

// Makes the atlas and the style anew for a scale. It must run between frames, as draw data already
// built refers to the old atlas. fontScale_ keeps the UI scale, not the capped raster scale,
// because frame() compares it with the layout's.
void UiOverlay::buildFont(int uiScale) {
  ImGuiIO& io = ImGui::GetIO();
  ImGui_ImplSDLRenderer_DestroyFontsTexture();  // remade from the new atlas at the next frame
  io.Fonts->Clear();
  io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  const int rasterScale = std::min(uiScale, kMaxFontScale);
  // At a UI scale of 6 the glyphs are rasterised at 4 and magnified by 1.5; up to 4 the factor is
  // 1.
  io.FontGlobalScale = float(uiScale) / float(rasterScale);
  buildAtlas(*io.Fonts, fontData_, glyphs_, rasterScale);
  fontScale_ = uiScale;
  styleForScale(uiScale);
}

void UiOverlay::styleForScale(int uiScale) {
  ImGuiStyle& style = ImGui::GetStyle();
  // Starts from the defaults because ScaleAllSizes multiplies what is there: going from 2 to 3
  // without this would leave sizes not set below six times as large.
  style = ImGuiStyle();
  ImGui::StyleColorsLight(&style);
  style.WindowRounding = 0;
  style.PopupRounding = 0;
  style.FrameRounding = 2;
  style.WindowBorderSize = 1;
  style.PopupBorderSize = 1;
  style.FrameBorderSize = 1;
  style.WindowMinSize = ImVec2(1, 1);  // ImGui's default (32) would make the strip spill over
  style.WindowPadding = ImVec2(6, 6);
  style.FramePadding = ImVec2(4, 2);
  style.ItemSpacing = ImVec2(6, 6);
  style.Colors[ImGuiCol_WindowBg] = ImVec4(0.93f, 0.93f, 0.93f, 1.0f);
  style.Colors[ImGuiCol_PopupBg] = ImVec4(0.97f, 0.97f, 0.97f, 1.0f);
  style.Colors[ImGuiCol_Border] = ImVec4(0.55f, 0.55f, 0.55f, 1.0f);
  style.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.25f, 0.42f, 0.68f, 1.0f);
  style.Colors[ImGuiCol_TitleBg] = style.Colors[ImGuiCol_TitleBgActive];
  style.Colors[ImGuiCol_Text] = ImVec4(0.05f, 0.05f, 0.05f, 1.0f);
  style.Colors[ImGuiCol_Button] = ImVec4(0.87f, 0.87f, 0.87f, 1.0f);
  style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.80f, 0.88f, 0.97f, 1.0f);
  style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.66f, 0.79f, 0.95f, 1.0f);
  style.ScaleAllSizes(float(uiScale));
  changed();
}

// While a menu, message or dialog is up any point counts, even one outside it; otherwise just the
// visible strip as last laid out.
bool UiOverlay::overControls(float x, float y) const {
  return menuOpen() || !messages_.empty() || dialog_ || (stripVisible_ && inside(stripArea_, x, y));
}

// The old position is tested as well as the new, so leaving the strip still brings a frame that
// clears the highlight.
void UiOverlay::pointerMoved(float x, float y) {
  if (x == mouseX_ && y == mouseY_) return;
  // A pointer moving over the picture alone changes nothing ImGui draws: no frame for it.
  const bool matters = overControls(mouseX_, mouseY_) || overControls(x, y);
  mouseX_ = x;
  mouseY_ = y;
  if (matters) changed();
}

void UiOverlay::pointerButton(int button, bool down) {
  if (button < 0 || button >= int(held_.size())) return;
  held_[size_t(button)] = down;
  // A press and release between two frames would go unseen in held_ alone; the latch shows ImGui
  // the button down for one build, and buildFrame then clears it.
  if (down) latched_[size_t(button)] = true;
  changed();
}

void UiOverlay::wheel(float notches) {
  // Adds up until the next build: two single notches before it arrive as 2.
  wheel_ += notches;
  changed();
}

void UiOverlay::key(int scancode, bool down, unsigned modifiers) {
  if (!ready_) return;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  if (scancode >= 0 && scancode < int(IM_ARRAYSIZE(io.KeysDown))) io.KeysDown[scancode] = down;
  io.KeyShift = (modifiers & KMOD_SHIFT) != 0;
  io.KeyCtrl = (modifiers & KMOD_CTRL) != 0;
  io.KeyAlt = (modifiers & KMOD_ALT) != 0;
  io.KeySuper = (modifiers & KMOD_GUI) != 0;
  changed();
}

void UiOverlay::text(const char* utf8) {
  if (!ready_) return;
  ImGui::SetCurrentContext(context_);
  ImGui::GetIO().AddInputCharactersUTF8(utf8);
  changed();
}

void UiOverlay::setItem(MenuItem item, MenuItemState state) {
  size_t i = size_t(item);
  if (i >= items_.size()) return;
  const MenuItemState& was = items_[i];
  if (was.enabled == state.enabled && was.visible == state.visible && was.checked == state.checked)
    return;
  items_[i] = state;
  changed();
}

void UiOverlay::setStripVisible(bool visible) {
  if (visible != stripVisible_) changed();
  stripVisible_ = visible;
}

void UiOverlay::setStripFrozen(bool frozen) {
  if (frozen != stripFrozen_) changed();
  stripFrozen_ = frozen;
}

// Just records the wish: drawMenu opens the popup in the next build, as ImGui needs a running
// frame for it. Closing the other menu keeps at most one open, and the emptied area stops
// insideMenu from matching the old place.
void UiOverlay::openPopup(float x, float y) {
  quit_ = MenuState::Closed;
  popup_ = MenuState::Opening;
  popupX_ = x;
  popupY_ = y;
  popupArea_ = {};
  changed();
}

void UiOverlay::openQuitMenu() {
  popup_ = MenuState::Closed;
  quit_ = MenuState::Opening;
  quitArea_ = {};
  changed();
}

// ImGui's own popup is still open after this; the next build closes it when it finds no menu open.
void UiOverlay::closeMenus() {
  popup_ = MenuState::Closed;
  quit_ = MenuState::Closed;
  popupArea_ = quitArea_ = {};
  changed();
}

bool UiOverlay::insideMenu(float x, float y) const {
  return (popup_ != MenuState::Closed && inside(popupArea_, x, y)) ||
         (quit_ != MenuState::Closed && inside(quitArea_, x, y));
}

// Messages form a stack: the newest is drawn and answered, and the one below it shows again after
// hideMessage().
void UiOverlay::showMessage(std::string utf8Text, std::string utf8Caption, MessageButtons buttons,
                            MessageIcon icon) {
  messages_.push_back(Message{std::move(utf8Text), std::move(utf8Caption), buttons, icon});
  changed();
}

void UiOverlay::hideMessage() {
  if (!messages_.empty()) messages_.pop_back();
  changed();
}

// Cancel comes only from Escape on a box that has a Cancel button; a box with OK alone answers Ok,
// whichever key it was.
MessageResult UiOverlay::messageKeyReply(bool escape) const {
  if (escape && !messages_.empty() && messages_.back().buttons == MessageButtons::OkCancel)
    return MessageResult::Cancel;
  return MessageResult::Ok;
}

// Both pointers are kept and used in later builds, so they must be replaced before either object
// is destroyed. ImGui's keyboard navigation stays on only while the current view asks for it.
void UiOverlay::setDialog(ModalDialog* dialog, SdlDialogView* view) {
  dialog_ = dialog;
  dialogView_ = view;
  if (ready_) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    if (view && view->keyboardNavigation())
      io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    else
      io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  }
  changed();
}

std::vector<UiAction> UiOverlay::frame(const WindowLayout& layout, float deltaSeconds) {
  std::vector<UiAction> out;
  if (!ready_) return out;
  ImGui::SetCurrentContext(context_);
  if (layout.uiScale != fontScale_) buildFont(layout.uiScale);
  // A frame that showed a glyph not yet in the atlas is not drawn: the glyph is added, the atlas
  // rebuilt between frames, and the frame built again (once more after the last addition, so
  // that windows sized by their text take the real widths), as consecutive frames would.
  constexpr int kMaxPasses = 6;
  // A new glyph takes three passes: the first finds it and rebuilds the atlas, the second has
  // settle = 1 and goes on, the third ends the loop. With no new glyph, one pass is enough.
  // Actions from the passes gather in one list.
  int settle = 0;  // passes still owed after the atlas last grew
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    // Later passes get a token millisecond, so that key repeats and animations do not run ahead.
    // The wheel and the latched presses are used up by the first pass and are not fed in again.
    buildFrame(layout, pass == 0 ? deltaSeconds : 0.001f, out);
    // The last pass is drawn whatever it found: its draw data must keep the atlas it was made
    // with; the glyphs then come in the next frame.
    if (glyphs_.takeShown(*ImGui::GetDrawData()) && pass + 1 < kMaxPasses) {
      buildFont(fontScale_);
      settle = 1;
      continue;
    }
    if (settle-- <= 0) break;
  }
  unrasterisedShown_ += LazyGlyphs::placeholdersIn(*ImGui::GetDrawData());
  if (framesWanted_ > 0) --framesWanted_;
  if (!out.empty()) changed();
  return out;
}

// Order matters: input goes into io before NewFrame reads it, the strip comes before the quit menu
// that hangs from its button, and Render closes the frame.
void UiOverlay::buildFrame(const WindowLayout& layout, float deltaSeconds,
                           std::vector<UiAction>& out) {
  ImGuiIO& io = ImGui::GetIO();
  int width = std::max(layout.strip.w, layout.picture.x + layout.picture.w);
  int height = std::max(layout.strip.h, layout.picture.y + layout.picture.h);
  io.DisplaySize = ImVec2(float(std::max(width, 1)), float(std::max(height, 1)));
  io.DisplayFramebufferScale = ImVec2(1, 1);  // layouts are in output pixels already
  io.DeltaTime = std::max(deltaSeconds, 0.001f);
  io.MousePos = ImVec2(mouseX_, mouseY_);
  for (size_t i = 0; i < held_.size(); ++i) {
    io.MouseDown[i] = held_[i] || latched_[i];
    latched_[i] = false;
  }
  io.MouseWheel = wheel_;
  wheel_ = 0;

  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  areas_.fill(std::nullopt);

  // Menus closed from outside (a click elsewhere, Escape, the engine) go away at once.
  if (!menuOpen() &&
      ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
    ImGui::ClosePopupToLevel(0, false);

  drawStrip(layout, out);
  float u = float(layout.uiScale);
  const auto& quitButton = areas_[size_t(MenuItem::StripQuit)];
  // If the button is hidden, the menu hangs from the lower left corner of the strip.
  float qx = quitButton ? float(quitButton->x) : float(layout.strip.x);
  float qy =
      quitButton ? float(quitButton->y + quitButton->h) : float(layout.strip.y + layout.strip.h);
  drawMenu(kQuitId, quit_, qx, qy + u, quitArea_, quitMenuGroups(), out);
  drawMenu(kPopupId, popup_, popupX_, popupY_, popupArea_, popupGroups(), out);
  drawMessage(layout, out);
  if (dialog_ && dialogView_) {
    if (auto reply = dialogView_->draw(*dialog_, layout.picture, layout.uiScale))
      out.push_back(UiAction::dialogReply(*reply));
  }
  ImGui::Render();
  built_ = true;
  wantsText_ = io.WantTextInput;
}

// May be called again without a new frame(): ImGui's draw data stays valid until the next
// NewFrame.
void UiOverlay::draw() {
  if (!ready_ || !built_) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void UiOverlay::drawStrip(const WindowLayout& layout, std::vector<UiAction>& out) {
  const Rect& strip = layout.strip;
  stripArea_ = stripVisible_ ? strip : Rect{};
  if (!stripVisible_ || strip.empty()) return;
  float u = float(layout.uiScale);
  ImGui::SetNextWindowPos(ImVec2(float(strip.x), float(strip.y)));
  ImGui::SetNextWindowSize(ImVec2(float(strip.w), float(strip.h)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##strip", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav);
  float x = float(strip.x) + 2 * u;
  float y = float(strip.y) + 2 * u;
  // At u = 1 the buttons are 56 wide with gaps of 2, so they start at 2, 60, 118 and 176. A hidden
  // one leaves no hole, because x moves only after a drawn button.
  ImVec2 size(56 * u, float(strip.h) - 4 * u);
  for (MenuItem b : kStripButtons) {
    const MenuItemState& st = items_[size_t(b)];
    if (!st.visible) continue;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::BeginDisabled(stripFrozen_ || !st.enabled);
    if (ImGui::Button(labelWithId(b).c_str(), size)) out.push_back(UiAction::menu(b));
    ImGui::EndDisabled();
    areas_[size_t(b)] = rectOf(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    x += size.x + 2 * u;
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
}

// state goes from Opening to Open in the build that opens the popup, and to Closed when an item is
// chosen or ImGui shuts the popup; of these two, just the latter sends popupClosed.
void UiOverlay::drawMenu(const char* id, MenuState& state, float x, float y, Rect& area,
                         const std::vector<std::vector<MenuItem>>& groups,
                         std::vector<UiAction>& out) {
  if (state == MenuState::Opening) {
    // Done only on opening: OpenPopup in each build would open the menu again after a click
    // outside had closed it.
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::OpenPopup(id);
    state = MenuState::Open;
  }
  if (ImGui::BeginPopup(id, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
    bool first = true;
    for (const auto& group : groups) {
      // A group with no visible item is passed over before its separator, so none is doubled or
      // left at the top.
      bool any = std::any_of(group.begin(), group.end(),
                             [&](MenuItem i) { return items_[size_t(i)].visible; });
      if (!any) continue;
      if (!first) ImGui::Separator();
      first = false;
      for (MenuItem i : group) {
        const MenuItemState& st = items_[size_t(i)];
        if (!st.visible) continue;
        if (ImGui::MenuItem(labelWithId(i).c_str(), nullptr, st.checked, st.enabled)) {
          out.push_back(UiAction::menu(i));
          // ImGui closes the popup on a chosen item; with state already Closed, the next build
          // does not also report popupClosed.
          state = MenuState::Closed;
        }
        areas_[size_t(i)] = rectOf(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
      }
    }
    ImVec2 pos = ImGui::GetWindowPos();
    ImVec2 size = ImGui::GetWindowSize();
    area = rectOf(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    ImGui::EndPopup();
  } else if (state == MenuState::Open) {
    // ImGui closed it itself.
    state = MenuState::Closed;
    area = {};
    out.push_back(UiAction::popupClosed());
  }
}

void UiOverlay::drawMessage(const WindowLayout& layout, std::vector<UiAction>& out) {
  if (messages_.empty()) return;
  const Message& message = messages_.back();
  float u = float(layout.uiScale);
  const Rect& pic = layout.picture;
  ImGui::SetNextWindowPos(ImVec2(pic.x + pic.w * 0.5f, pic.y + pic.h * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowFocus();
  // The window's ID comes from ###messagebox whatever the caption, so stacked messages share one
  // window.
  std::string title = message.caption + "###messagebox";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  ImGui::Dummy(ImVec2(0, 4 * u));
  float iconSize = message.icon == MessageIcon::None ? 0 : 32 * u;
  if (iconSize > 0) {
    ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImVec2 c(p.x + iconSize / 2, p.y + iconSize / 2);
    const char* mark = "i";
    ImU32 colour = IM_COL32(40, 90, 200, 255);
    switch (message.icon) {
      case MessageIcon::Error:
        mark = "\xC3\x97";
        colour = IM_COL32(205, 40, 40, 255);
        break;
      case MessageIcon::Warning:
        mark = "!";
        colour = IM_COL32(230, 170, 20, 255);
        break;
      case MessageIcon::Question:
        mark = "?";
        break;
      default:
        break;
    }
    if (message.icon == MessageIcon::Warning)
      dl->AddTriangleFilled(ImVec2(c.x, p.y + 2 * u),
                            ImVec2(p.x + iconSize, p.y + iconSize - 2 * u),
                            ImVec2(p.x, p.y + iconSize - 2 * u), colour);
    else
      dl->AddCircleFilled(c, iconSize / 2, colour);
    ImFont* font = ImGui::GetFont();
    float fs = ImGui::GetFontSize() * 1.25f;
    ImVec2 ts = font->CalcTextSizeA(fs, 1e9f, 0, mark);
    dl->AddText(font, fs, ImVec2(c.x - ts.x / 2, c.y - ts.y / 2 + 1 * u),
                message.icon == MessageIcon::Warning ? IM_COL32(0, 0, 0, 255) : IM_COL32_WHITE,
                mark);
    // The draw list does not move the cursor, so the icon's square is reserved here for the text
    // to stand beside.
    ImGui::Dummy(ImVec2(iconSize, iconSize));
    ImGui::SameLine(0, 12 * u);
  }
  float wrap = 420 * u;
  ImVec2 textSize = ImGui::CalcTextSize(message.text.c_str(), nullptr, false, wrap);
  float textTop = ImGui::GetCursorPosY();
  // Text shorter than the icon is centred on it: icon 32 and text 16 moves the text down by 8.
  if (iconSize > textSize.y) ImGui::SetCursorPosY(textTop + (iconSize - textSize.y) / 2);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
  ImGui::TextUnformatted(message.text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, 6 * u));

  int count = message.buttons == MessageButtons::OkCancel ? 2 : 1;
  ImVec2 button(88 * u, ImGui::GetFrameHeight() + 4 * u);
  float spacing = ImGui::GetStyle().ItemSpacing.x;
  float total = count * button.x + (count - 1) * spacing;
  // The buttons are centred under the wider of the icon and text row and the button row. At u = 1
  // an icon and 200 pixels of text make 32 + 12 + 200 = 244, two buttons 88 + 6 + 88 = 182, so
  // they start 31 past the padding.
  float content = std::max(iconSize + (iconSize > 0 ? 12 * u : 0) + textSize.x, total);
  ImGui::SetCursorPosX(ImGui::GetStyle().WindowPadding.x + (content - total) / 2);
  std::optional<MessageResult> chosen;
  if (ImGui::Button("OK", button)) chosen = MessageResult::Ok;
  if (count == 2) {
    ImGui::SameLine();
    if (ImGui::Button("キャンセル", button)) chosen = MessageResult::Cancel;
  }
  ImGui::Dummy(ImVec2(0, 2 * u));
  ImGui::End();
  // The box stays on the stack; it goes when hideMessage() is called.
  if (chosen) out.push_back(UiAction::message(*chosen));
}

// Counts the characters asked for, so one that the font file lacks is included.
size_t UiOverlay::rasterisedGlyphs() const { return glyphs_.wanted(); }

// A character with a placeholder is found in the font's table and does not count as missing; a
// repeated missing one counts each time. Without a font the answer is the length in bytes, so
// three characters of three bytes give 9.
int UiOverlay::missingGlyphs(std::string_view utf8) const {
  if (!ready_) return int(utf8.size());
  ImGui::SetCurrentContext(context_);
  ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  if (!font) return int(utf8.size());
  int missing = 0;
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    unsigned int c = 0;
    int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c >= 0x20 && !font->FindGlyphNoFallback(ImWchar(c))) ++missing;
  }
  return missing;
}

}  // namespace zorvel
