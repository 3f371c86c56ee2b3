// The credits roll, the staff scroll and the side roll.
//
//   1. The credits roll: the script's lines, the picture cross-fade, the text panel and its fades
//   2. The staff scroll
//   3. The side roll
//   4. Close requests and clicks
#include "text/credits.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/decimal.h"
#include "base/log.h"
#include "formats/archive_set.h"
#include "formats/definition_lines.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "platform/platform.h"
#include "state/engine_state.h"
#include "state/variables.h"
#include "text/plain_text.h"

namespace zorvel {
namespace {

// Set by the game when a click may cut the staff scroll short.
constexpr int kStaffScrollClickFlag = 999;

constexpr int kFramePeriodMs = 30;
constexpr uint32_t kLongestSleepMs = 100;  // a wait stays responsive to close requests

// Where the staff scroll shows its text.
constexpr Rect kStaffScrollArea{270, 20, 420, 560};
constexpr int kStaffScrollWidth = 420;

// The side roll: the column on the right and the text picture it is cut from.
constexpr int kEndRollTextWidth = 320;
// 544 + 256 = 800, so the column reaches the right edge of the picture.
constexpr int kEndRollColumnX = 544;
constexpr int kEndRollColumnWidth = 256;
// The column takes text columns 64 to 319, exactly the rest of the 320-pixel text picture.
constexpr int kEndRollSourceX = 64;  // the first columns of every staff line are never shown
// One screen height of empty rows comes before the first line, so the column starts black and the
// text enters from below.
constexpr int kEndRollFirstLine = 600;
constexpr int kEndRollLineStep = 32;
// The fade brightness is twice the row number, so 128 rows run from 0 to 254 and still fit a byte.
constexpr int kEndRollFadeRows = 128;
constexpr int kEndRollLowerFadeBottom = 479;
constexpr int kEndRollLeadFrames = 65;      // the background is painted in from the start
constexpr int kEndRollRepaintFrames = 130;  // and again after the second picture's moment

// The copy of a definition script the credits read while they run: menus and dialogs that run
// meanwhile may load another definition into the shared buffer.
std::optional<Bytes> loadCopy(CreditsHost& links, std::string_view name) {
  std::optional<ByteView> view = links.loadDefinition(name);
  if (!view) return std::nullopt;
  return Bytes(view->begin(), view->end());
}

PlainTextStyle style(const char* face, int pixelHeight, Colour colour) {
  PlainTextStyle s;
  s.face = face;
  s.pixelHeight = pixelHeight;
  s.colour = colour;
  return s;
}

// Normal play again, whichever way the credits end.
class ScreenModeScope {
 public:
  // The destructor sets Game rather than the mode found here, and it runs on early exits too. The
  // host must outlive the scope.
  ScreenModeScope(HostState& host, ScreenMode mode) : host_(host) { host_.screenMode = mode; }
  ~ScreenModeScope() { host_.screenMode = ScreenMode::Game; }
  ScreenModeScope(const ScreenModeScope&) = delete;
  ScreenModeScope& operator=(const ScreenModeScope&) = delete;

 private:
  HostState& host_;
};

}  // namespace

// ---- 1. The credits roll ----

void Credits::runCreditsScript(std::string_view name) {
  const std::optional<Bytes> script = loadCopy(p_.links, name);
  if (!script) {
    logWarn("roll ", name, ": no archive holds the credits script");
    return;
  }
  // Everything one script can change is reset, so a second roll does not inherit the panel, layout
  // or wait reference of the first. A script without WIN gets a panel of 400 × 400 pixels.
  panel_ = CreditsPanel{200, 200, 600, 600};
  block_.clear();
  newBlock_ = true;
  layout_ = CreditsLayout{true, CreditsAlign::Centre};
  reference_.reset();
  paused_ = aborted_ = false;
  {
    ScreenModeScope mode(p_.host, ScreenMode::CreditsRoll);
    uint32_t pos = 0;
    while (std::optional<std::string_view> line = readDefinitionLine(*script, pos)) {
      runCreditsLine(readCreditsLine(*line));
      // A pause takes hold between two script lines. Messages must go on being processed, or the
      // calls that close the dialog or end the roll could not arrive.
      while (paused_ && !aborted_) {
        p_.platform.sleep(kLongestSleepMs);
        p_.platform.processMessages();
      }
      if (aborted_) break;
    }
  }
  block_.clear();
  block_.shrink_to_fit();
}

void Credits::runCreditsLine(const CreditsLine& line) {
  if (!line.command) {
    // Text lines pile up until a command comes, and the block outlives that command: after A, B,
    // PUT the block still holds A and B, so a further PUT draws them again. The next text line
    // empties it and starts afresh.
    if (std::exchange(newBlock_, false)) block_.clear();
    block_.emplace_back(line.text);
    return;
  }
  newBlock_ = true;
  const std::string& k = line.keyword;
  const std::string_view a = line.argument;
  if (k == "MUSIC")
    p_.links.music(a);
  else if (k == "GRA")
    showPicture(a);
  else if (k == "WIN")
    panel_ = readCreditsPanel(a);
  else if (k == "PUT")
    putPanel(leadingInt(a));
  else if (k == "ERA")
    erasePanel(leadingInt(a));
  else if (k == "RESET" || k == "HOOK")
    reference_ = p_.platform.ticks();
  else if (k == "WAIT")
    waitFromReference(leadingInt(a));
  else if (k == "CENTER")
    layout_ = readCreditsLayout(a);
  else
    logDebug("roll: the keyword \"", k, "\" means nothing here");
}

void Credits::showPicture(std::string_view argument) {
  Layers& l = p_.layers;
  const CreditsPicture picture = readCreditsPicture(argument);
  Bitmap loaded;
  // A picture of another size is laid at the top left over black. If loading fails the scene keeps
  // the former picture, and the transition below still runs with it.
  if (loadPicture(p_.archives, picture.name, loaded)) {
    ensureScreenSize(l.scene);
    if (loaded.width() == kScreenWidth && loaded.height() == kScreenHeight) {
      l.scene = std::move(loaded);
    } else {
      l.scene.fill(0);
      l.scene.copyFrom(loaded, {0, 0, loaded.width(), loaded.height()}, 0, 0);
    }
  } else {
    logWarn("roll: no picture \"", picture.name, "\"");
  }
  ensureScreenSize(l.screen);
  if (picture.mode == 1 || picture.mode == 2) {
    // With waitFrame returning 1 each time, mode 1 takes 16 blends (0 to 240), about half a second
    // at 30 ms, and mode 2 takes 32 (0 to 248), about one second.
    const int step = picture.mode == 1 ? 16 : 8;
    ensureScreenSize(l.effect);
    p_.effects.startFrameClock();
    for (int a = 0; a < 255; a += step * p_.effects.waitFrame(kFramePeriodMs)) {
      // The blend goes to the effect layer, so the old picture on the screen layer stays intact as
      // the source of every step.
      l.pixels.blendScreens(l.scene, l.screen, a, l.effect, l.weights);
      showLayer(p_.platform, l, l.effect);
    }
  }
  // The cross-fade stops short of full weight; this copy brings the exact new picture, and for
  // other modes it is the whole change.
  l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
  presentScreen(p_.platform, l);
}

Rect Credits::panelRect() const {
  // A panel reaching past the picture is cut to it: nothing outside the layers is read or shown.
  const int x1 = std::clamp(panel_.x1, 0, kScreenWidth),
            x2 = std::clamp(panel_.x2, 0, kScreenWidth);
  const int y1 = std::clamp(panel_.y1, 0, kScreenHeight);
  const int y2 = std::clamp(panel_.y2, 0, kScreenHeight);
  // Corners in the wrong order give a size of 0 instead of a negative one, and the callers test
  // for an empty area. A panel from x 700 to 900 becomes 100 pixels wide.
  return Rect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

void Credits::drawBlock(Bitmap& panel) {
  GlyphSource& glyphs = p_.platform.glyphs();
  const PlainTextStyle black = style(kCreditsFace, kCreditsLineHeight, 0);
  const PlainTextStyle white = style(kCreditsFace, kCreditsLineHeight, makeColour(255, 255, 255));
  const int n = int(block_.size());
  // A block taller than the panel gets a negative top, so it overhangs equally above and below.
  const int top = layout_.centreVertically ? (panel.height() - n * kCreditsLineHeight) / 2 : 0;
  for (int i = 0; i < n; ++i) {
    const std::string& text = block_[size_t(i)];
    int x = 0;
    if (layout_.align != CreditsAlign::Left) {
      // Measured with the white style alone; the black one has the same face and height, so its
      // width is the same.
      const int free = panel.width() - plainTextWidth(glyphs, text, white);
      x = layout_.align == CreditsAlign::Centre ? free / 2 : free;
    }
    const int y = top + kCreditsLineHeight * i;
    // The black copy, two pixels right and down, is a shadow and has to be drawn before the white
    // text that lies over it.
    drawPlainText(glyphs, panel, x + 2, y + 2, text, black);
    drawPlainText(glyphs, panel, x, y, text, white);
  }
}

void Credits::fadeArea(const Bitmap& top, Rect area, int step) {
  Layers& l = p_.layers;
  Bitmap under(area.w, area.h), blend(area.w, area.h);
  // The screen layer is copied once and not written during the fade: the steps go out through the
  // paint box. The caller must put the final picture on the screen layer, or the next full present
  // would bring the old one back.
  under.copyFrom(l.screen, area, 0, 0);
  p_.effects.startFrameClock();
  for (int a = 0; a < 255; a += step * p_.effects.waitFrame(kFramePeriodMs)) {
    l.pixels.blendScreens(top, under, a, blend, l.weights);
    l.paintBox.copyFrom(blend, {0, 0, area.w, area.h}, area.x, area.y);
    flushPaintBox(p_.platform, l, area);
  }
}

void Credits::putPanel(int mode) {
  Layers& l = p_.layers;
  const Rect area = panelRect();
  // Mode 0 puts the panel at once and mode 1 fades it in; any other mode, or an empty panel, just
  // shows the screen as it is.
  if ((mode != 0 && mode != 1) || area.empty()) {
    presentScreen(p_.platform, l);
    return;
  }
  Bitmap panel(area.w, area.h);
  // The panel starts from the scene, not the screen, so text put there earlier disappears under
  // the new block.
  panel.copyFrom(l.scene, area, 0, 0);
  drawBlock(panel);
  if (mode == 1) fadeArea(panel, area, 8);
  l.screen.copyFrom(panel, {0, 0, area.w, area.h}, area.x, area.y);
  showLayer(p_.platform, l, l.screen, area);
}

void Credits::erasePanel(int mode) {
  Layers& l = p_.layers;
  const Rect area = panelRect();
  // Mode 0 clears text from the whole screen, while mode 1 fades out the current panel's area
  // alone; text put elsewhere before a WIN stays.
  if (mode == 0) {
    l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
  } else if (mode == 1 && !area.empty()) {
    Bitmap scenePart(area.w, area.h);
    scenePart.copyFrom(l.scene, area, 0, 0);
    fadeArea(scenePart, area, 8);
    l.screen.copyFrom(l.scene, area, area.x, area.y);
  }
  presentScreen(p_.platform, l);
}

void Credits::waitFromReference(int tenths) {
  Platform& p = p_.platform;
  // Before the first RESET, HOOK or WAIT there is nothing to wait from.
  if (reference_) {
    // The product is formed in 64 bits because a large script number times 100 would overflow an
    // int. 30 gives 3000 ms; a negative number gives no wait.
    const int64_t wanted = int64_t(tenths) * 100;
    const uint32_t length = uint32_t(std::clamp<int64_t>(wanted, 0, INT32_MAX));
    const uint32_t deadline = *reference_ + length;
    while (!aborted_) {
      // The signed difference stays right when the tick counter wraps: from 0xFFFFFF00 a wait of
      // 1000 ms ends at tick 744, and the difference is still 1000. Capping the length at
      // INT32_MAX is what makes this hold.
      const int32_t left = int32_t(deadline - p.ticks());
      if (left <= 0) break;
      p.sleep(std::min(uint32_t(left), kLongestSleepMs));
      p.processMessages();
    }
  }
  // The next WAIT counts from the end of this one, unless a RESET or HOOK sets a later point. Time
  // spent on commands in between is thus part of the next wait.
  reference_ = p.ticks();
}

// ---- 2. The staff scroll ----

void Credits::showStaffRows(const Bitmap& picture, int y) {
  Layers& l = p_.layers;
  const Rect a = kStaffScrollArea;
  // The copy below does not touch area rows that lie outside the picture, so they would keep the
  // text of the previous frame.
  l.screen.fillRect(a, 0);
  // Rows above or below the picture stay black (the copy is clipped to the picture).
  l.screen.copyFrom(picture, {0, y, a.w, a.h}, a.x, a.y);
  showLayer(p_.platform, l, l.screen, a);
}

void Credits::runStaffScroll() {
  Layers& l = p_.layers;
  p_.links.suspendMenus();
  staffStop_ = aborted_ = false;
  {
    // The inner block ends this scope before the menus come back, so they return with the mode
    // already at Game. A missing script passes through the same restore.
    ScreenModeScope mode(p_.host, ScreenMode::StaffScroll);
    const std::optional<Bytes> script = loadCopy(p_.links, "sroll");
    if (!script) {
      logWarn("sroll: the game has no staff scroll text \"sroll\"");
    } else {
      const StaffScrollText text = readStaffScroll(*script);
      if (!text.closed) logWarn("sroll: no line \"}\" ends the text: it ends with the script");
      if (text.cut) logWarn("sroll: only the first ", kMaxCreditsTextLines, " lines are shown");
      const int lines = int(text.lines.size());
      Bitmap picture(kStaffScrollWidth, kStaffScrollLineHeight * lines);
      picture.fill(0);
      const PlainTextStyle white =
          style(kStaffScrollFace, kStaffScrollTextHeight, makeColour(255, 255, 255));
      for (int i = 0; i < lines; ++i)
        drawPlainText(p_.platform.glyphs(), picture, 0, kStaffScrollLineHeight * i,
                      text.lines[size_t(i)], white);
      ensureScreenSize(l.screen);
      l.screen.fill(0);
      presentScreen(p_.platform, l);
      // The scroll ends with the bottom of the text 240 rows below the top of the area. For a text
      // shorter than that the value is negative, the loop is skipped and the final position is
      // shown directly.
      const int last = kStaffScrollLineHeight * lines - 240;
      p_.effects.startFrameClock();
      for (int y = 0; y < last;) {
        showStaffRows(picture, y);
        // One row for each frame waitFrame reports, so late frames are made up by a larger step.
        y += p_.effects.waitFrame(kFramePeriodMs);
        if (staffStop_ || aborted_) break;
      }
      // A stopped scroll jumps to the same final position that a complete one reaches.
      showStaffRows(picture, last);
      p_.links.music("0");
    }
  }
  p_.links.restoreMenus();
}

// ---- 3. The side roll ----

void Credits::runStaffRoll(std::string_view definitionName) {
  Layers& l = p_.layers;
  Platform& p = p_.platform;
  const std::optional<Bytes> script = loadCopy(p_.links, definitionName);
  if (!script) {
    logWarn("special 5: the game has no \"", definitionName, "\"");
    return;
  }
  const EndRollScript roll = readEndRoll(*script);
  for (int line : roll.refusedLines)
    logWarn(definitionName, " line ", line,
            ": a picture line is a name, a comma and a number; this one is left out");
  if (roll.cut) logWarn(definitionName, ": only the first ", kMaxCreditsTextLines, " lines roll");
  aborted_ = false;

  // White on black in two colours: the edge fades below recolour every lit pixel.
  const int n = int(roll.staff.size());
  // For 10 staff lines this is 920: the last one starts at row 888 and takes 32. The roll runs
  // until row 920 has reached the top, when all the text has left the column.
  const int end = kEndRollLineStep * n + kEndRollFirstLine;
  // Tall enough for the last line's whole height, which one line less would cut.
  Bitmap text(kEndRollTextWidth, end);
  text.fill(0);
  const PlainTextStyle white = style(kCreditsFace, kEndRollTextHeight, makeColour(255, 255, 255));
  for (int i = 0; i < n; ++i)
    drawPlainText(p.glyphs(), text, 0, kEndRollFirstLine + kEndRollLineStep * i,
                  roll.staff[size_t(i)], white);
  // Smoothed glyph edges become either black or full white.
  for (uint8_t& b : text.bytes()) b = b >= 128 ? 255 : 0;

  // The second picture's number times 16 gives a frame: 20 gives 320, so the background is painted
  // again in frames 321 to 450. With fewer than two pictures, −1 turns this off.
  const int repaintFrom = roll.pictures.size() > 1 ? 16 * roll.pictures[1].number : -1;
  Bitmap work(kEndRollColumnWidth, kScreenHeight);
  for (int y = 0, frame = 0; y < end; y += 2, ++frame) {
    // Taken before the drawing, so the time spent drawing is part of the frame's period and does
    // not slow the roll.
    const uint32_t deadline = p.ticks() + uint32_t(roll.periodMs);
    const bool repaint =
        frame < kEndRollLeadFrames ||
        (repaintFrom >= 0 && frame > repaintFrom && frame <= repaintFrom + kEndRollRepaintFrames);
    // Just the part left of the column is painted; the column itself is replaced in every frame.
    if (repaint) l.paintBox.copyFrom(l.background, {0, 0, kEndRollColumnX, kScreenHeight}, 0, 0);
    work.fill(0);
    work.copyFrom(text, {kEndRollSourceX, y, kEndRollColumnWidth, kScreenHeight}, 0, 0);
    for (int r = 0; r < kEndRollFadeRows; ++r) {
      // Row 0 and row 479 get brightness 0, rows 127 and 352 get 254. Lit pixels take this value
      // and black ones stay black.
      const uint8_t upper = uint8_t(2 * r);
      uint8_t* top = work.row(r);
      uint8_t* bottom = work.row(kEndRollLowerFadeBottom - r);
      for (int x = 0; x < kEndRollColumnWidth; ++x) {
        if (top[3 * x] != 0) top[3 * x] = top[3 * x + 1] = top[3 * x + 2] = upper;
        if (bottom[3 * x] != 0) bottom[3 * x] = bottom[3 * x + 1] = bottom[3 * x + 2] = upper;
      }
    }
    l.paintBox.copyFrom(work, {0, 0, kEndRollColumnWidth, kScreenHeight}, kEndRollColumnX, 0);
    flushPaintBox(p, l);
    p_.effects.waitUntil(deadline);
    // Clicks do not shorten this roll: staffStop_ is not looked at here.
    if (p_.host.quitFlag || aborted_) break;
  }
}

// ---- 4. Close requests and clicks ----

void Credits::setDialogOpen(bool open) { paused_ = open; }

// Sets a flag that the running roll finds at its next check. Each roll clears it when it starts,
// so a request made before then has no effect on it.
void Credits::requestEnd() { aborted_ = true; }

void Credits::stopStaffScroll() { staffStop_ = true; }

// The mode test keeps clicks in other modes from setting the flag; the script variable decides
// whether the player may skip.
void Credits::onClick(MouseButton) {
  if (p_.host.screenMode == ScreenMode::StaffScroll && p_.vars.e.test(kStaffScrollClickFlag))
    staffStop_ = true;
}

}  // namespace zorvel
