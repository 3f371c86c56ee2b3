// The window's own controls, drawn with Dear ImGui over the picture: the tool strip and its quit
// menu, the right-click menu, message boxes and the views of modal dialogs. It turns pointer and
// key input into choices (UiAction) and never calls the engine itself; the platform delivers the
// choices once the frame is finished.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/sdl/ui_font.h"
#include "platform/sdl/window_layout.h"

struct SDL_Renderer;
struct ImGuiContext;
struct ImFontAtlas;

namespace zorvel {

struct UiAction {
  enum class Kind { Menu, PopupClosed, Message, DialogReply };
  Kind kind = Kind::Menu;
  MenuItem item = MenuItem::Count;           // Menu
  MessageResult result = MessageResult::Ok;  // Message
  std::string reply;                         // DialogReply

  static UiAction menu(MenuItem item) { return make(Kind::Menu, item); }
  static UiAction popupClosed() { return make(Kind::PopupClosed, MenuItem::Count); }
  static UiAction message(MessageResult r) {
    UiAction a = make(Kind::Message, MenuItem::Count);
    a.result = r;
    return a;
  }
  static UiAction dialogReply(std::string reply) {
    UiAction a = make(Kind::DialogReply, MenuItem::Count);
    a.reply = std::move(reply);
    return a;
  }

 private:
  static UiAction make(Kind kind, MenuItem item) {
    UiAction a;
    a.kind = kind;
    a.item = item;
    return a;
  }
};

// How one kind of modal dialog looks in the window. Dialog kinds register theirs with the SDL
// platform; a kind without one is answered "cancel".
class SdlDialogView {
 public:
  virtual ~SdlDialogView() = default;
  // Draws the dialog inside the current ImGui frame, centred on `picture` (window pixels), and
  // returns the reply when the player gave one. It runs in the middle of a frame, so it may
  // read and edit the dialog's fields but must not call the platform.
  virtual std::optional<std::string> draw(ModalDialog& dialog, const Rect& picture,
                                          int uiScale) = 0;
  // Whether Tab and the arrow keys move between the dialog's controls while it is shown.
  virtual bool keyboardNavigation() const { return false; }
};

// The menu font read, its characters listed and its first atlas built: all of the font's work
// that needs no window, so that it can go on while the window opens.
struct UiFontStart {
  UiFontStart() = default;
  ~UiFontStart();
  UiFontStart(UiFontStart&& other) noexcept;
  UiFontStart& operator=(UiFontStart&& other) noexcept;
  std::string file;  // empty: none found
  Bytes data;
  LazyGlyphs glyphs;
  ImFontAtlas* atlas = nullptr;  // ImGui's, for a UI scale of 1; owned until init takes it
};
// Any thread may prepare it (an empty file: ImGui's own Latin font).
UiFontStart prepareUiFont(std::string fontFile);

class UiOverlay {
 public:
  UiOverlay() = default;
  ~UiOverlay();
  UiOverlay(const UiOverlay&) = delete;
  UiOverlay& operator=(const UiOverlay&) = delete;

  // Starts ImGui on the renderer with the font (without a file ImGui's own Latin font, so the
  // Japanese labels cannot show; the caller warns).
  void init(SDL_Renderer* renderer, UiFontStart font);

  // Input, in window pixels.
  void pointerMoved(float x, float y);
  void pointerButton(int button, bool down);  // 0 left, 1 right, 2 middle
  void wheel(float notches);
  void key(int scancode, bool down, unsigned modifiers);
  void text(const char* utf8);
  bool wantsTextInput() const { return wantsText_; }

  // The tool strip and the two menus.
  void setItem(MenuItem item, MenuItemState state);
  MenuItemState item(MenuItem item) const { return items_[size_t(item)]; }
  void setStripVisible(bool visible);
  bool stripVisible() const { return stripVisible_; }
  void setStripFrozen(bool frozen);
  bool stripFrozen() const { return stripFrozen_; }
  void openPopup(float x, float y);
  void openQuitMenu();
  void closeMenus();
  bool menuOpen() const { return popup_ != MenuState::Closed || quit_ != MenuState::Closed; }
  bool popupOpen() const { return popup_ != MenuState::Closed; }
  bool insideMenu(float x, float y) const;

  // Message boxes stack: a box opened while another is open shows on top until it is hidden.
  void showMessage(std::string utf8Text, std::string utf8Caption, MessageButtons buttons,
                   MessageIcon icon);
  void hideMessage();
  bool messageOpen() const { return !messages_.empty(); }
  // The reply Enter or Escape gives the open box.
  MessageResult messageKeyReply(bool escape) const;

  void setDialog(ModalDialog* dialog, SdlDialogView* view);

  // True while another frame would look different (input arrived, a menu or box just opened).
  bool wantsFrame() const { return framesWanted_ > 0; }
  bool built() const { return built_; }
  // Builds one frame for the layout; then draw() renders it onto the current target, as often
  // as the picture under it is drawn again (the frame stays until the next one is built).
  std::vector<UiAction> frame(const WindowLayout& layout, float deltaSeconds);
  void draw();
  // Whether anything of the overlay lies over the picture: an open menu, box or dialog, or the
  // strip drawn over the top of a full-screen picture.
  bool coversPicture(const WindowLayout& layout) const {
    return menuOpen() || !messages_.empty() || dialog_ ||
           (stripVisible_ && layout.strip.y + layout.strip.h > layout.picture.y);
  }

  // Where an item was drawn in the last frame, in window pixels.
  std::optional<Rect> itemArea(MenuItem item) const { return areas_[size_t(item)]; }
  // How many characters of a UTF-8 text the UI font has no glyph for.
  int missingGlyphs(std::string_view utf8) const;
  // Characters the frames so far drew before their glyphs were rasterised (shown as nothing).
  int unrasterisedGlyphsShown() const { return unrasterisedShown_; }
  // How many characters the atlas rasterises (they are added as the window first shows them).
  size_t rasterisedGlyphs() const;

 private:
  enum class MenuState { Closed, Opening, Open };
  struct Message {
    std::string text, caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
  };

  void changed() { framesWanted_ = 3; }
  // Where a pointer changes what the overlay shows (hover, press), in the last frame's terms.
  bool overControls(float x, float y) const;
  void buildFont(int uiScale);
  void styleForScale(int uiScale);
  void buildFrame(const WindowLayout& layout, float deltaSeconds, std::vector<UiAction>& out);
  void drawStrip(const WindowLayout& layout, std::vector<UiAction>& out);
  void drawMenu(const char* id, MenuState& state, float x, float y, Rect& area,
                const std::vector<std::vector<MenuItem>>& groups, std::vector<UiAction>& out);
  void drawMessage(const WindowLayout& layout, std::vector<UiAction>& out);

  // Each window has its own ImGui context, made current whenever it is used.
  ImGuiContext* context_ = nullptr;
  bool ready_ = false;
  std::string fontFile_;
  Bytes fontData_;  // ImGui reads the font from here; it must outlive the atlas
  LazyGlyphs glyphs_;
  int unrasterisedShown_ = 0;
  int fontScale_ = 0;

  float mouseX_ = -1e9f, mouseY_ = -1e9f;
  std::array<bool, 3> held_{};
  std::array<bool, 3> latched_{};  // a press shorter than a frame still counts
  float wheel_ = 0;
  bool wantsText_ = false;
  int framesWanted_ = 3;
  bool built_ = false;  // a frame has been built, so draw() has something to render
  Rect stripArea_;      // where the strip was laid out in the last frame; empty while hidden

  std::array<MenuItemState, kMenuItemCount> items_{};
  std::array<std::optional<Rect>, kMenuItemCount> areas_{};
  bool stripVisible_ = true;
  bool stripFrozen_ = false;
  MenuState popup_ = MenuState::Closed;
  MenuState quit_ = MenuState::Closed;
  float popupX_ = 0, popupY_ = 0;
  Rect popupArea_, quitArea_;
  std::vector<Message> messages_;
  ModalDialog* dialog_ = nullptr;
  SdlDialogView* dialogView_ = nullptr;
};

}  // namespace zorvel
