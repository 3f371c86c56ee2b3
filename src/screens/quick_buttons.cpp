/*
 * Draws the bar of quick buttons in the message window and the gauge of auto mode, and carries out
 * the actions behind them. A button's look is kept in a system variable: 0 at rest, 1 pointed at,
 * 2 on or pressed, with a separate bit that hides it. point turns the pointer's position into
 * pending_, which runAction carries out on a click. Function keys skip that path and check the
 * save and load permissions themselves. Both ways end in perform, which changes modes and looks or
 * hands over to saves, backlog and notices.
 */
#include "screens/quick_buttons.h"

#include <algorithm>
#include <array>

#include "audio/audio.h"
#include "base/log.h"
#include "formats/game_definition.h"
#include "graphics/animations.h"
#include "graphics/layers.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "saving/saves.h"
#include "screens/notices.h"
#include "script/script_engine.h"
#include "state/engine_state.h"
#include "state/settings.h"
#include "state/system_variables.h"
#include "state/texts.h"
#include "state/variables.h"
#include "text/backlog.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

// The bar in message-window coordinates, and its buttons from the top.
constexpr int kBarX = 680, kBarY = 15;
// The pitch leaves a gap of 5 between buttons: the fourth, Skip, covers rows 75 to 94.
constexpr int kButtonWidth = 40, kButtonHeight = 20, kButtonPitch = 25;
// The order must match the rows of the picture sys_qbtn, because drawing uses the same offset in
// the bar and in the picture.
constexpr std::array<int, 6> kBarActions = {QuickButtons::BacklogView, QuickButtons::QuickSave,
                                            QuickButtons::QuickLoad,   QuickButtons::Skip,
                                            QuickButtons::Auto,        QuickButtons::HideWindow};
// A bit beside the look values 0 to 2, so it is tested before the look is clamped.
constexpr int kHidden = 8;
constexpr int kPressedMs = 50;

// F1 … F12.
constexpr std::array<int, 12> kKeyActions = {
    QuickButtons::SettingsDialog, QuickButtons::LoadList,   QuickButtons::SaveList,
    QuickButtons::BacklogView,    QuickButtons::Skip,       QuickButtons::Faster,
    QuickButtons::Auto,           QuickButtons::Slower,     QuickButtons::QuickLoad,
    QuickButtons::HideWindow,     QuickButtons::PageReview, QuickButtons::QuickSave};

// Gives the button's top within the bar, 75 for Skip, or -1 for an action that has no button
// there, such as PageReview.
int barOffsetOf(int action) {
  for (size_t i = 0; i < kBarActions.size(); ++i)
    if (kBarActions[i] == action) return int(i) * kButtonPitch;
  return -1;
}

}  // namespace

void QuickButtons::loadPictures() {
  if (!picturesLoaded_) {
    // Set before loading, so a missing picture is reported once and not looked for again at each
    // draw.
    picturesLoaded_ = true;
    if (!loadPicture(p_.archives, "sys_qbtn", buttons_))
      logWarn("the game has no quick-button picture sys_qbtn: the bar shows no buttons");
    loadPicture(p_.archives, "sys_autobar", gaugeFrame_);
    loadPicture(p_.archives, "sys_auto", segment_);
  }
}

// Full-screen text counts as a visible window, so the buttons work there too.
bool QuickButtons::windowVisible() const {
  return p_.text.windowShown() || p_.vars.s(Sys::FullScreenText) != 0;
}

// Composes bar and gauge from the current looks and puts them where target says: 0 on the screen,
// 2 into the window backgrounds, 1 both. The screen is touched only while the window is visible.
// During effects, transitions and background animations nothing is drawn.
void QuickButtons::drawQuickButtons(int target) {
  const HostState& h = p_.host;
  if (h.effectRunning || h.transitionRunning) return;
  if (h.screenMode != ScreenMode::Game && h.screenMode != ScreenMode::PageReview) return;
  if (p_.animations.backgroundLoaded()) return;
  loadPictures();
  VariableBanks& v = p_.vars;
  Layers& l = p_.layers;
  WindowGraphics& wg = p_.windowGraphics;
  const int level = v.s(Sys::AutoLevel);
  const bool autoOn = level > 0;
  if (autoOn) v.setS(Sys::AutoButtonLook, 2);
  // Skip mode raises the look only from 0, so a pointed or hidden button keeps its state here.
  if (p_.wait.skipMode != SkipMode::Off && v.s(Sys::SkipButtonLook) == 0)
    v.setS(Sys::SkipButtonLook, 2);

  const Bitmap& barBackground = wg.quickButtonBackground();
  // Starting from the bare background removes the looks drawn last time.
  bar_.copyFrom(barBackground, Rect{0, 0, kBarWidth, kBarHeight}, 0, 0);
  const size_t rowBytes = size_t(3 * kButtonWidth);
  for (size_t i = 0; i < kBarActions.size(); ++i) {
    const int state = v.s(quickButtonLook(kBarActions[i]));
    if ((state & kHidden) != 0) continue;
    const int look = std::clamp(state, 0, 2);
    const int top = int(i) * kButtonPitch;
    // The looks are stacked in the picture, each kBarHeight high, so Skip in look 2 starts at 75 +
    // 2 * kBarHeight.
    const int source = top + kBarHeight * look;
    for (int r = 0; r < kButtonHeight; ++r) {
      // A missing or too small picture leaves the bar's background showing. The width must hold
      // the button and, to its right, its mask.
      if (source + r >= buttons_.height() || buttons_.width() < 2 * kButtonWidth) break;
      uint8_t* row = bar_.row(top + r);
      const uint8_t* look = buttons_.row(source + r);
      l.pixels.blendMasked({row, rowBytes}, {look, rowBytes}, rowBytes / kGroupBytes,
                           {look + rowBytes, rowBytes}, {row, rowBytes});
    }
  }

  const Bitmap& gaugeBackground = wg.autoBarBackground();
  const bool hasGauge = !gaugeBackground.empty();
  if (hasGauge) {
    gauge_ = Bitmap(gaugeBackground.width(), gaugeBackground.height());
    if (autoOn) {
      gauge_.copyFrom(gaugeBackground, Rect{0, 0, gauge_.width(), gauge_.height()}, 0, 0);
      l.pixels.drawHalfSplit(gauge_, 0, gaugeFrame_, 0);
      // A low level fills the gauge: level 1 gives 16 segments, level 4 gives 13, level 16 gives
      // 1. They are stacked upwards from y 140 in steps of 8, so the sixteenth sits at 20.
      const int segments = 17 - std::clamp(level, 1, 16);
      for (int i = 0; i < segments && !segment_.empty(); ++i)
        gauge_.copyFrom(segment_, Rect{0, 0, segment_.width(), segment_.height()}, 4, 140 - 8 * i);
    } else {
      // With auto mode off, the piece of scene behind the gauge is copied instead, which wipes the
      // gauge from the screen.
      gauge_.copyFrom(l.scene, Rect{kGaugeX, kGaugeY, gauge_.width(), gauge_.height()}, 0, 0);
    }
  }
  if (!autoOn && v.s(Sys::AutoButtonLook) == 2) v.setS(Sys::AutoButtonLook, 0);

  const GameDefinition& d = p_.definition;
  const Rect barRect{0, 0, kBarWidth, kBarHeight};
  if (target == 1 || target == 2) {
    // Both backgrounds get the bar so that they stay alike.
    wg.windowBackground().copyFrom(bar_, barRect, kBarX, kBarY);
    wg.cachedWindowBackground().copyFrom(bar_, barRect, kBarX, kBarY);
  }
  if ((target == 0 || target == 1) && windowVisible()) {
    // The bar's place is relative to the message window and needs its origin added; the gauge's
    // place is already in picture coordinates.
    const int x = d.windowX + kBarX, y = d.windowY + kBarY;
    l.screen.copyFrom(bar_, barRect, x, y);
    l.paintBox.copyFrom(bar_, barRect, x, y);
    flushPaintBox(p_.platform, l, Rect{x, y, kBarWidth, kBarHeight});
    if (hasGauge) {
      const Rect gaugeRect{0, 0, gauge_.width(), gauge_.height()};
      l.screen.copyFrom(gauge_, gaugeRect, kGaugeX, kGaugeY);
      l.paintBox.copyFrom(gauge_, gaugeRect, kGaugeX, kGaugeY);
      flushPaintBox(p_.platform, l, Rect{kGaugeX, kGaugeY, gauge_.width(), gauge_.height()});
    }
  }
}

std::vector<Rect> QuickButtons::barAreas() const {
  std::vector<Rect> areas;
  if (!windowVisible()) return areas;
  const GameDefinition& d = p_.definition;
  for (size_t i = 0; i < kBarActions.size(); ++i)
    areas.push_back({d.windowX + kBarX, d.windowY + kBarY + int(i) * kButtonPitch, kButtonWidth,
                     kButtonHeight});
  return areas;
}

// Gives the part of the message window to the left of the bar, or nothing when the window is not
// visible or has no height.
std::optional<Rect> QuickButtons::pageArea() const {
  if (!windowVisible()) return std::nullopt;
  const GameDefinition& d = p_.definition;
  if (kBarX <= 0 || d.windowHeight <= 0) return std::nullopt;
  return Rect{d.windowX, d.windowY, kBarX, d.windowHeight};
}

// Finds the action under the pointer, drops it if the present state forbids it, and redraws when
// it changed. Refused actions become None, so a click on them makes runAction return false.
void QuickButtons::point(int x, int y) {
  const ScreenMode mode = p_.host.screenMode;
  if (mode != ScreenMode::Game && mode != ScreenMode::PageReview) return;
  VariableBanks& v = p_.vars;
  // Relies on the action numbers from Skip to LoadList being consecutive. Clearing them drops the
  // pointed look of the button the pointer has left.
  for (int a = Skip; a <= LoadList; ++a) v.setS(quickButtonLook(a), 0);
  // Skip and auto mode keep their buttons in the "on" look whatever the pointer does.
  if (p_.wait.skipMode != SkipMode::Off) v.setS(Sys::SkipButtonLook, 2);
  if (v.s(Sys::AutoLevel) > 0) v.setS(Sys::AutoButtonLook, 2);

  int result = None;
  const GameDefinition& d = p_.definition;
  // Relative to the bar, a y of 80 falls on Skip, while 97 lies in the gap below it and hits
  // nothing.
  const int bx = x - d.windowX - kBarX, by = y - d.windowY - kBarY;
  if (windowVisible() && bx >= 0 && bx < kButtonWidth && by >= 0) {
    for (size_t i = 0; i < kBarActions.size(); ++i) {
      const int top = int(i) * kButtonPitch;
      if (by >= top && by < top + kButtonHeight) result = kBarActions[i];
    }
  }
  const bool choicePending = p_.wait.choiceKind != ChoiceKind::None;
  const bool replaying = p_.script.flow.replayKind != ReplayKind::None;
  if (mode == ScreenMode::PageReview && result != Skip) result = None;
  // With stopAtUnread set, skipping is refused on text that has not been read yet.
  if (result == Skip && !p_.script.flow.alreadyRead && p_.settings.stopAtUnread != 0) result = None;
  if (result == BacklogView && choicePending) result = None;
  if ((result == QuickSave || result == QuickLoad || result == SaveList || result == LoadList) &&
      (replaying || p_.animations.backgroundLoaded() || mode != ScreenMode::Game))
    result = None;

  // A button in its "on" look keeps it under the pointer.
  if (result != None && v.s(quickButtonLook(result)) == 0) v.setS(quickButtonLook(result), 1);
  // Without this test each pointer move would redraw the bar.
  if (result != pending_) {
    pending_ = result;
    drawQuickButtons(1);
  }
}

bool QuickButtons::runAction() {
  // In page review a click steps by -1 wherever the pointer is.
  if (p_.host.screenMode == ScreenMode::PageReview) {
    p_.backlog.stepPageReview(-1);
    drawQuickButtons(1);
    return true;
  }
  // False tells the caller that the click was not used here.
  if (pending_ == None) return false;
  perform(pending_);
  return true;
}

void QuickButtons::functionKey(int number) {
  if (number < 1 || number > 12) return;
  const int action = kKeyActions[size_t(number - 1)];
  const VariableBanks& v = p_.vars;
  const int permission = v.s(Sys::SaveLoadPermission);
  // Keys do not pass through point, so the rules are applied here. Saving needs permission 0 and
  // SavingAllowed set; loading is also possible at permission 1.
  if ((action == QuickSave || action == SaveList) &&
      (permission != 0 || v.s(Sys::SavingAllowed) == 0))
    return;
  if ((action == QuickLoad || action == LoadList) && permission >= 2) return;
  const int level = v.s(Sys::AutoLevel);
  // Level 0 means that auto mode is off, and the speed keys must not turn it on.
  if ((action == Slower || action == Faster) && (level < 1 || level > 10)) return;
  perform(action);
}

// Shows the button pressed for a moment. It draws to the screen alone, so the window backgrounds
// do not take over the pressed look. With keep it waits 50 ms; without it the look lasts no longer
// than the drawing.
void QuickButtons::flashPressed(int action, bool keep) {
  VariableBanks& v = p_.vars;
  v.setS(quickButtonLook(action), 2);
  drawQuickButtons(0);
  if (keep) p_.platform.sleep(kPressedMs);
  v.setS(quickButtonLook(action), 0);
  if (barOffsetOf(action) >= 0) drawQuickButtons(0);
}

void QuickButtons::perform(int action) {
  VariableBanks& v = p_.vars;
  switch (action) {
    case Skip:
      if (p_.wait.skipMode == SkipMode::Off) {
        p_.wait.skipMode = SkipMode::On;
        v.setS(Sys::SkipButtonLook, 2);
      } else {
        p_.wait.skipMode = SkipMode::Off;
        v.setS(Sys::SkipButtonLook, 0);
      }
      drawQuickButtons(1);
      break;
    case Auto: {
      const int level = v.s(Sys::AutoLevel);
      if (level > 0) {
        // The level is remembered before it is cleared, so switching auto mode on again brings
        // back the same speed. A remembered value outside 1 to 16 is replaced by 4.
        v.setS(Sys::LastAutoLevel, level);
        v.setS(Sys::AutoLevel, 0);
        v.setS(Sys::AutoButtonLook, 0);
      } else {
        const int last = v.s(Sys::LastAutoLevel);
        v.setS(Sys::AutoLevel, last >= 1 && last <= 16 ? last : 4);
        v.setS(Sys::AutoButtonLook, 2);
      }
      drawQuickButtons(1);
      break;
    }
    case HideWindow:
      // Auto mode ends first so that it is not running while the window is hidden. The flash must
      // also come before the window goes.
      v.setS(Sys::AutoLevel, 0);
      flashPressed(action, true);
      p_.backlog.hideMessageWindow();
      break;
    case QuickSave:
      flashPressed(action, true);
      p_.saves.quickSave();
      break;
    case QuickLoad:
      flashPressed(action, true);
      // Only asks; the load waits for the answer given to the notice.
      p_.notices.askYesNo(texts::kAskQuickLoad, PromptKind::QuickLoad);
      break;
    case BacklogView:
      v.setS(Sys::AutoLevel, 0);
      flashPressed(action);
      p_.backlog.open();
      break;
    case PageReview:
      flashPressed(action);
      p_.backlog.openPageReview();
      break;
    case SettingsDialog:
      p_.links.openSettingsDialog();
      break;
    case Slower:
    case Faster: {
      // A higher level is slower. The clamp keeps Faster at level 1 from reaching 0, which would
      // switch auto mode off.
      const int level = v.s(Sys::AutoLevel) + (action == Slower ? 1 : -1);
      v.setS(Sys::AutoLevel, std::clamp(level, 1, 16));
      v.setS(Sys::LastAutoLevel, v.s(Sys::AutoLevel));
      drawQuickButtons(1);
      break;
    }
    case SaveList:
    case LoadList:
      flashPressed(action);
      // While an effect runs, neither the sound nor the list follows.
      if (p_.host.effectRunning) break;
      p_.audio.playSystemSound(action == SaveList ? "SSE05" : "SSE06");
      if (action == SaveList)
        p_.saves.openSaveList();
      else
        p_.saves.openLoadList();
      break;
    default:
      break;
  }
}

}  // namespace zorvel
