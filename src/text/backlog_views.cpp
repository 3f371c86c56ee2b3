/*
 * Shows recorded lines and pages over the running game and puts the game's picture back
 * afterwards. An opener first refuses if a view that excludes it is up, then keeps what it is
 * about to overwrite, suspends the menus and draws; its closer does nothing unless that view is
 * open. The list draws from the backlog store through one full repaint, which mouse and wheel
 * input trigger after changing the scroll position or hover state. The page review instead writes
 * recorded values into the live background, sprites and layout variable, so its closer has to
 * restore those and recompose the scene.
 */
#include "text/backlog_views.h"

#include <algorithm>

#include "base/files.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/bmp_picture.h"
#include "formats/game_definition.h"
#include "graphics/layers.h"
#include "graphics/scene_arguments.h"
#include "graphics/scene_control.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "state/engine_state.h"
#include "state/settings.h"
#include "state/variables.h"
#include "text/backlog.h"
#include "text/plain_text.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

constexpr Colour kWhite = makeColour(255, 255, 255);
constexpr int kReviewColour = 4;  // yellow in the text palette

// The backlog's geometry: text rows from (80, 10), 19 pixels apart; the scroll bar at (680, 10)
// with its arrows at the ends and a track of 514 pixels between them.
constexpr int kTextX = 80, kTextTop = 10, kRowPitch = 19, kTextHeight = 18;
// The lowest y accepted, 560, still falls in the last of the 29 rows: (560 − 10) / 19 = 28.
constexpr int kHoverRight = 335, kClickRight = 359, kTextBottom = 560;
constexpr int kBarX = 680, kBarY = 10, kBarWidth = 32;
constexpr int kArrowLeft = 681, kArrowRight = 711;
constexpr int kUpTop = 10, kUpBottom = 27, kDownTop = 564, kDownBottom = 583;
constexpr int kUpRows = 18, kDownRow = 554, kDownRows = 20;
constexpr int kTrack = 514;
constexpr int kCursorX = 685, kCursorBottom = 542;
// Left edges, in pixels, of four 32-pixel columns in the bar picture: three looks of the bar and
// the mask they are all blended with. The picture must therefore be at least 96 + 32 = 128 pixels
// wide.
constexpr int kNormal = 0, kLit = 32, kPressed = 64, kMask = 96;
constexpr int kArrowPauseMs = 50;

// Both ends belong to the range.
bool inside(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A missing picture is not an error: the target is emptied first, copyPicture skips an empty
// bitmap and the bar code tests the width, so the list works without its decorations.
void loadOptional(const ArchiveSet& archives, std::string_view name, Bitmap& target) {
  target = Bitmap();
  if (!loadPicture(archives, name, target)) logDebug("backlog picture ", name, " missing");
}

void copyPicture(Bitmap& screen, const Bitmap& picture, int x, int y) {
  if (!picture.empty())
    screen.copyFrom(picture, Rect{0, 0, picture.width(), picture.height()}, x, y);
}

}  // namespace

BacklogViews::BacklogViews(const BacklogViewParts& parts) : p_(parts) {}

// The list, the page review and the hidden window exclude each other through this test. The panic
// picture does not ask it, so it can cover any of them, and while it is up none of them opens.
bool BacklogViews::anyViewOpen() const {
  return p_.host.backlogActive || depth_ > 0 || hidden_ || panic_;
}

// ---- The backlog list ----

bool BacklogViews::backlogOpen() const { return p_.host.backlogActive; }

int BacklogViews::backlogTop() const {
  return std::max(0, p_.backlog.store().count() - scroll_ - kVisibleRows);
}

int BacklogViews::scrollLimit() const {
  return std::max(0, p_.backlog.store().count() - kVisibleRows);
}

// Callers pass unchecked sums such as scroll_ − 2; the clamp brings them into range. The limit is
// never negative, so the clamp's bounds stay in order.
void BacklogViews::setScroll(int p) { scroll_ = std::clamp(p, 0, scrollLimit()); }

void BacklogViews::openBacklog() {
  if (p_.vars.s(Sys::SavingAllowed) == 0 || anyViewOpen()) return;
  if (p_.wait.skipMode == SkipMode::Off) p_.links.playSystemSound("SSE09");
  Layers& l = p_.layers;
  savedScreen_ = l.screen;
  // The list is read over the scene at about a sixth of its brightness.
  background_ = Bitmap(l.scene.width(), l.scene.height());
  // The dimmed scene is prepared once per opening; every redraw starts by copying it, which also
  // wipes the text, markers and lit arrows of the previous draw.
  l.pixels.scalePicture(l.scene, background_, 40);
  loadOptional(p_.archives, "sys_bl_bar", bar_);
  loadOptional(p_.archives, "sys_bl_cur", cursor_);
  loadOptional(p_.archives, "sys_blVR", marker_);
  loadOptional(p_.archives, "sys_blVR2", markerLit_);
  // The mask lies in the last column, so a narrower picture would make the blend read past the end
  // of a row.
  if (bar_.width() >= kMask + kBarWidth) {
    for (int r = 0; r < bar_.height() && kBarY + r < background_.height(); ++r) {
      uint8_t* row = background_.row(kBarY + r) + 3 * kBarX;
      const size_t bytes = size_t(3 * kBarWidth);
      // The bar is blended in place into the background, so each redraw brings back its normal
      // look without blending again.
      l.pixels.blendMasked({row, bytes}, {bar_.row(r) + 3 * kNormal, bytes}, bytes / kGroupBytes,
                           {bar_.row(r) + 3 * kMask, bytes}, {row, bytes});
    }
  }
  scroll_ = 0;
  hoverRow_ = -1;
  hoverArrow_ = pressed_ = Control::None;
  // Rows below the last line are not visited by drawBacklog; voices left there from an earlier
  // opening would still answer a click.
  for (std::string& v : rowVoices_) v.clear();
  p_.host.backlogActive = true;
  p_.links.suspendMenus(true);
  drawBacklog();
}

void BacklogViews::drawBacklog() {
  Layers& l = p_.layers;
  l.screen.copyFrom(background_, Rect{0, 0, background_.width(), background_.height()}, 0, 0);
  const PlainTextStyle style{p_.settings.fontName, kTextHeight, false, kWhite};
  const BacklogStore& store = p_.backlog.store();
  const int count = store.count();
  const int first = backlogTop();
  for (int i = 0; i < kVisibleRows && first + i < count; ++i) {
    const std::string_view line = store.line(first + i);
    const int y = kTextTop + kRowPitch * i;
    // A line starting with @ is a voice marker: the rest of it is the voice's name, kept for the
    // row's clicks, and a picture is drawn instead of text. The empty test comes first because
    // line[0] needs at least one byte.
    if (line.empty() || line[0] != '@') {
      rowVoices_[size_t(i)].clear();
      drawPlainText(p_.platform.glyphs(), l.screen, kTextX, y, line, style);
    } else if (i != 0) {
      rowVoices_[size_t(i)] = std::string(line.substr(1));
      copyPicture(l.screen, marker_, kTextX, y);
    }
    // A marker in the top row is not drawn: its voice stays what the row last held.
  }
  // The cursor appears once there is something to scroll, which also keeps the divisor above zero.
  // With 129 lines and scroll 50 it stands at 542 − 50 × 514 / 100 = 285; scroll 0 gives 542, the
  // newest end, and scroll 100 gives 28.
  if (count >= kVisibleRows + 1)
    copyPicture(l.screen, cursor_, kCursorX,
                kCursorBottom - scroll_ * kTrack / (count - kVisibleRows));
  if (hoverRow_ >= 0) drawHoveredMarker();
  presentScreen(p_.platform, l);
}

void BacklogViews::drawHoveredMarker() {
  // A row with text has an empty voice, so hovering over it lights nothing.
  if (hoverRow_ < 0 || hoverRow_ >= kVisibleRows || rowVoices_[size_t(hoverRow_)].empty()) return;
  Layers& l = p_.layers;
  const int y = kTextTop + kRowPitch * hoverRow_;
  copyPicture(l.screen, markerLit_, kTextX, y);
  const Rect area{kTextX, y, 256, kRowPitch};
  l.paintBox.copyFrom(l.screen, area, area.x, area.y);
  flushPaintBox(p_.platform, l, area);
}

void BacklogViews::showBarPart(int column, int top, int h, int x, int y) {
  if (bar_.width() < kMask + kBarWidth) return;
  Layers& l = p_.layers;
  const size_t bytes = size_t(3 * kBarWidth);
  for (int r = 0; r < h; ++r) {
    if (top + r >= bar_.height() || y + r >= l.screen.height()) break;
    // Blending starts from the stored background, not from the screen, so going from lit to
    // pressed replaces the look instead of piling one on the other.
    const uint8_t* under = background_.row(y + r) + 3 * x;
    uint8_t* out = l.screen.row(y + r) + 3 * x;
    l.pixels.blendMasked({under, bytes}, {bar_.row(top + r) + 3 * column, bytes},
                         bytes / kGroupBytes, {bar_.row(top + r) + 3 * kMask, bytes}, {out, bytes});
  }
  const Rect area{x, y, kBarWidth, h};
  l.paintBox.copyFrom(l.screen, area, x, y);
  flushPaintBox(p_.platform, l, area);
}

void BacklogViews::onMouseMove(int x, int y) {
  if (!backlogOpen()) return;
  // While the bar is held the pointer's height alone sets the scroll; x is ignored, so the drag
  // goes on when the pointer slips off the bar.
  if (pressed_ == Control::Bar) {
    const int before = scroll_;
    // The top of the track is the oldest end. With a limit of 100, y = 297 gives (514 − 257) × 100
    // / 514 = 50; y of 40 or less gives 100, and 554 or more gives 0.
    setScroll((kTrack - std::min(std::max(y - 40, 0), kTrack)) * scrollLimit() / kTrack);
    if (scroll_ != before) drawBacklog();
    return;
  }
  // A held arrow keeps its pressed look until onMouseUp, so hovering changes nothing meanwhile.
  if (pressed_ != Control::None) return;
  Control arrow = Control::None;
  if (inside(x, kArrowLeft, kArrowRight) && inside(y, kUpTop, kUpBottom)) arrow = Control::Up;
  if (inside(x, kArrowLeft, kArrowRight) && inside(y, kDownTop, kDownBottom)) arrow = Control::Down;
  if (arrow != hoverArrow_) {
    // The full redraw puts the arrow just left back to normal; it must come before the new arrow
    // is lit, or it would wipe that too.
    if (hoverArrow_ != Control::None) drawBacklog();
    hoverArrow_ = arrow;
    if (arrow == Control::Up) showBarPart(kLit, 0, kUpRows, kBarX, kBarY);
    if (arrow == Control::Down) showBarPart(kLit, kDownRow, kDownRows, kBarX, kBarY + kDownRow);
  }
  const int row = inside(x, kTextX, kHoverRight) && inside(y, kTextTop, kTextBottom)
                      ? (y - kTextTop) / kRowPitch
                      : -1;
  if (row != hoverRow_) {
    hoverRow_ = row;
    drawBacklog();
  }
}

void BacklogViews::onMouseDown(int x, int y, MouseButton button) {
  if (!backlogOpen()) return;
  if (button == MouseButton::Right) {
    closeBacklog();
    return;
  }
  // The bar's column is handled completely here and returns, even when y hits none of its parts.
  if (inside(x, kArrowLeft, kArrowRight)) {
    if (inside(y, kUpTop, kUpBottom)) {
      // Pressed look, a short pause so that it is seen, then a step of two lines. The redraw wipes
      // the pressed look, hence the second showBarPart.
      showBarPart(kPressed, 0, kUpRows, kBarX, kBarY);
      p_.platform.sleep(kArrowPauseMs);
      setScroll(scroll_ + 2);
      drawBacklog();
      showBarPart(kPressed, 0, kUpRows, kBarX, kBarY);
      pressed_ = Control::Up;
    } else if (inside(y, kDownTop, kDownBottom)) {
      showBarPart(kPressed, kDownRow, kDownRows, kBarX, kBarY + kDownRow);
      p_.platform.sleep(kArrowPauseMs);
      setScroll(scroll_ - 2);
      drawBacklog();
      showBarPart(kPressed, kDownRow, kDownRows, kBarX, kBarY + kDownRow);
      pressed_ = Control::Down;
    } else if (inside(y, kUpBottom + 1, kDownTop - 1)) {
      // From here on onMouseMove treats movement as a drag, until the button is released.
      pressed_ = Control::Bar;
      setScroll((kTrack - std::min(std::max(y - 30, 0), kTrack)) * scrollLimit() / kTrack);
      drawBacklog();
    }
    return;
  }
  if (inside(x, kTextX, kClickRight) && inside(y, kTextTop, kTextBottom)) {
    // The text bounds keep this index within 0 to 28, so it always fits rowVoices_.
    const std::string& voice = rowVoices_[size_t((y - kTextTop) / kRowPitch)];
    if (!voice.empty()) p_.links.playVoice(voice);
  }
}

void BacklogViews::onMouseUp() {
  if (!backlogOpen()) return;
  const bool arrow = pressed_ == Control::Up || pressed_ == Control::Down;
  pressed_ = Control::None;
  if (arrow) {
    // The redraw shows the arrow in its normal look; forgetting the hover lets the next move over
    // it light it again.
    hoverArrow_ = Control::None;
    drawBacklog();
  }
}

void BacklogViews::onWheel(int delta) {
  if (!backlogOpen() || delta == 0) return;
  // A positive delta goes four lines towards older text; setScroll stops it at either end.
  setScroll(scroll_ + (delta > 0 ? 4 : -4));
  drawBacklog();
}

void BacklogViews::closeBacklog() {
  if (!backlogOpen()) return;
  Layers& l = p_.layers;
  l.screen = savedScreen_;
  presentScreen(p_.platform, l);
  // The pictures are loaded again at each opening, so their memory is given back here.
  savedScreen_ = background_ = bar_ = cursor_ = marker_ = markerLit_ = Bitmap();
  p_.host.backlogActive = false;
  pressed_ = hoverArrow_ = Control::None;
  hoverRow_ = -1;
  p_.links.suspendMenus(false);
  p_.links.refreshQuickButtons();
}

// ---- The page review ----

void BacklogViews::openPageReview() {
  // Depth 2 is the page before the one on the screen: with fewer pages there is nothing to show.
  if (p_.vars.s(Sys::SavingAllowed) == 0 || anyViewOpen() || p_.backlog.pages().counter() < 2)
    return;
  // These three are what showRecordedPage overwrites; closePageReview needs them to rebuild the
  // game's own scene.
  savedLayout_ = p_.vars.s(Sys::FullScreenText);
  savedBackground_ = p_.layers.background;
  savedSprites_ = p_.scene.spriteLine();
  p_.links.suspendMenus(true);
  depth_ = 2;
  p_.host.screenMode = ScreenMode::PageReview;
  // The counter is at least 2 here, so the page two back was recorded and is still in the ring:
  // the pointer is not null.
  showRecordedPage(*p_.backlog.pages().pageBack(depth_));
}

void BacklogViews::stepPageReview(int direction) {
  if (depth_ == 0) return;
  const int counter = p_.backlog.pages().counter();
  if (direction > 0) {
    // Stops at the oldest page: with 5 pages recorded, depth 5 is the last; with more than 20,
    // depth 20 is, as the ring holds no more.
    if (depth_ >= kMaxReviewDepth || counter - depth_ <= 0) return;
    ++depth_;
  } else if (direction < 0) {
    // Depth 1 is the page the game itself is showing, so stepping to it ends the review. The depth
    // is still 1 then, not 0, and closePageReview does its work.
    if (--depth_ <= 1) {
      closePageReview();
      return;
    }
  } else {
    return;
  }
  if (const PageRecord* page = p_.backlog.pages().pageBack(depth_)) showRecordedPage(*page);
}

void BacklogViews::showRecordedPage(const PageRecord& page) {
  Layers& l = p_.layers;
  VariableBanks& v = p_.vars;
  const std::string_view picture = page.pictureText();
  // Without a comma the whole text is the background's name and the sprite line is empty.
  const size_t comma = picture.find(',');
  const std::string_view name = picture.substr(0, comma);
  const std::string sprites(comma == std::string_view::npos ? std::string_view()
                                                            : picture.substr(comma + 1));
  // A name beginning with S stands for a plain colour given by the digits after it, so such a name
  // is not looked up in the archives.
  if (!name.empty() && (name[0] == 'S' || name[0] == 's')) {
    ensureScreenSize(l.background);
    l.background.fill(colourFromDigits(name.substr(1)));
  } else if (!name.empty() && !loadPicture(p_.archives, name, l.background)) {
    logWarn("page review: the background ", sjisToUtf8(name), " is in no archive");
  }
  // Sprites are set after the background and before composeScene, so the scene copied to the
  // screen below holds both.
  p_.scene.spriteCommand(sprites);
  p_.scene.composeScene();

  v.setS(Sys::FullScreenText, page.layout);
  WindowGraphics& wg = p_.windowGraphics;
  wg.invalidateWindowBackground();
  wg.recomputeWindowBackground();
  if (page.layout != 0) {
    l.screen.copyFrom(l.novelBackdrop, kScreenRect, 0, 0);
  } else {
    l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
    const Bitmap& bg = wg.windowBackground();
    l.screen.copyFrom(bg, Rect{0, 0, bg.width(), bg.height()}, p_.definition.windowX,
                      p_.definition.windowY);
  }
  TextGrid grid;
  grid.text = page.text;
  // The record keeps just the text half of a grid, so the grid has to be marked as filled by hand.
  grid.empty = false;
  p_.text.drawGrid(grid, kReviewColour);

  const std::string_view voices = page.voiceText();
  // Of several voices the first is played: "A01 A02 " gives "A01".
  const std::string_view first = voices.substr(0, voices.find(' '));
  if (!first.empty()) p_.links.playVoice(first);
  presentScreen(p_.platform, l);
}

void BacklogViews::closePageReview() {
  if (depth_ == 0) return;
  VariableBanks& v = p_.vars;
  v.setS(Sys::TextColour, int32_t(kWhite));
  p_.text.resetTextColour();
  v.setS(Sys::FullScreenText, savedLayout_);
  depth_ = 0;
  p_.host.screenMode = ScreenMode::Game;
  p_.layers.background = std::move(savedBackground_);
  savedBackground_ = Bitmap();
  p_.scene.spriteCommand(savedSprites_);
  p_.windowGraphics.invalidateWindowBackground();
  // Comes after the background, sprites and layout are back, since it draws the game's scene from
  // them.
  p_.scene.redrawScene(0);
  p_.links.suspendMenus(false);
}

// ---- The hidden window ----

void BacklogViews::hideMessageWindow() {
  if (p_.vars.s(Sys::SavingAllowed) == 0 || anyViewOpen()) return;
  Layers& l = p_.layers;
  p_.links.suspendMenus(true);
  // The saved screen doubles as the flag that this view is open. The scene is shown straight from
  // its own layer, leaving the screen layer as it was.
  hidden_ = l.screen;
  p_.host.screenMode = ScreenMode::WindowHidden;
  showLayer(p_.platform, l, l.scene);
}

void BacklogViews::restoreMessageWindow() {
  if (!hidden_) return;
  Layers& l = p_.layers;
  l.screen = std::move(*hidden_);
  // Moving out of an optional leaves it holding a value, so without the reset the window would
  // still count as hidden.
  hidden_.reset();
  p_.host.screenMode = ScreenMode::Game;
  presentScreen(p_.platform, l);
  p_.links.refreshQuickButtons();
  p_.links.suspendMenus(false);
}

// ---- The panic picture ----

void BacklogViews::showPanicScreen() {
  // A second call would save the panic picture itself as the screen to return to.
  if (panic_) return;
  p_.links.pauseSound();
  Layers& l = p_.layers;
  panic_ = l.screen;
  Bitmap picture;
  // The reason for a missing file is the default; a failed read or decode replaces it before it is
  // logged.
  std::string why = "there is no such file";
  if (const auto path = findNoCase(p_.gameDir, "panic.bmp")) {
    if (const auto bytes = readFile(*path, kMaxBmpPictureBytes + (1 << 20))) {
      if (auto decoded = decodeBmpPicture(*bytes, &why)) picture = std::move(*decoded);
    } else {
      why = "it cannot be read";
    }
  }
  if (picture.empty()) logWarn("panic.bmp: ", why, "; the panic screen is black");
  // Whatever its size, the picture covers the 800 × 600 area from its top-left corner.
  l.screen = Bitmap(kScreenWidth, kScreenHeight);
  copyPicture(l.screen, picture, 0, 0);
  p_.links.suspendMenus(true);
  presentScreen(p_.platform, l);
  p_.host.busy = true;
  p_.links.stopVoice();
}

void BacklogViews::hidePanicScreen() {
  if (!panic_) return;
  p_.links.resumeSound();
  Layers& l = p_.layers;
  l.screen = std::move(*panic_);
  // The reset ends the panic state; the move above leaves the optional engaged.
  panic_.reset();
  presentScreen(p_.platform, l);
  p_.host.busy = false;
  p_.links.suspendMenus(false);
}

}  // namespace zorvel
