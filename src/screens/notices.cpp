/*
 * Draws two kinds of band across the picture: a notice that fades in, holds and fades out within
 * one call, and a yes/no question that stays up until it is answered. Both set host.modalBand and
 * call refreshCommands() so that the commands follow the freeze. A question lives across calls:
 * askYesNo() fills band_, savedBand_ and questionKind_, hoverQuestion() moves the choice in yes_,
 * and answerQuestion() removes the band and carries out the answer. returnToTitle() is one such
 * outcome and resets the game's running state.
 */
#include "screens/notices.h"

#include <algorithm>
#include <optional>

#include "audio/audio.h"
#include "base/log.h"
#include "graphics/animations.h"
#include "graphics/background_animation.h"
#include "graphics/choice_graphics.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/pixel_ops.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "saving/saves.h"
#include "screens/quick_buttons.h"
#include "script/script_engine.h"
#include "script/script_host.h"
#include "script/script_store.h"
#include "state/settings.h"
#include "state/variables.h"
#include "text/plain_text.h"

namespace zorvel {
namespace {

constexpr int kNoticeTop = 214;
constexpr int kNoticeHeight = 52;
constexpr int kNoticeTextHeight = 48;
constexpr int kSmallestNoticeText = 16;
constexpr int kFadePeriodMs = 20;
constexpr int kFadeStep = 16;
constexpr int kQuestionTop = 150;
constexpr int kQuestionHeight = 88;
constexpr int kQuestionTextHeight = 24;
// kAnswerY counts from the top of the question band, while kYesTop below is in picture
// coordinates: 150 + 44 = 194. Moving the band means changing both.
constexpr int kYesX = 300, kNoX = 390, kAnswerY = 44;
constexpr int kYesRight = 370, kYesTop = 194, kYesBottom = 224;
constexpr Colour kWhite = makeColour(255, 255, 255);
constexpr Colour kBlack = makeColour(0, 0, 0);
constexpr Colour kGrey = makeColour(128, 128, 128);
constexpr Colour kYellow = makeColour(255, 255, 0);
constexpr Colour kNoticeTint = makeColour(0x00, 0x40, 0x80);
// "はい", "いいえ"
constexpr std::string_view kYes = "\x82\xcd\x82\xa2";
constexpr std::string_view kNo = "\x82\xa2\x82\xa2\x82\xa6";

Bitmap stripOf(const Bitmap& source, int top, int height) {
  Bitmap strip(kScreenWidth, height);
  strip.copyFrom(source, Rect{0, top, kScreenWidth, height}, 0, 0);
  return strip;
}

std::span<uint8_t> rowSpan(Bitmap& b, int y) { return {b.row(y), size_t(b.stride())}; }
ByteView rowView(const Bitmap& b, int y) { return {b.row(y), size_t(b.stride())}; }

}  // namespace

std::string Notices::faceName() const { return parts_.settings.fontName; }

// Works on the paint box alone and leaves the screen layer untouched. It returns only after the
// fade-out, so the caller waits for the whole notice.
void Notices::showNotice(std::string_view sjisText, int holdMs) {
  const NoticesParts& e = parts_;
  Layers& l = e.layers;
  // Put back as it was: a prompt that was up keeps the commands frozen after the notice.
  std::optional<ScopedFlag> frozen(std::in_place, e.host.modalBand);
  e.engine.refreshCommands();

  Bitmap band = stripOf(l.paintBox, kNoticeTop, kNoticeHeight);
  // The picture without the notice, needed as one end of both fades and for the final restore.
  const Bitmap untouched = band;
  Bitmap tint(kScreenWidth, kNoticeHeight);
  tint.fill(kNoticeTint);
  const size_t groups = size_t(band.stride()) / kGroupBytes;
  // Soft edges: the tint grows over the first eight rows and falls over the last eight.
  for (int y = 0; y < kNoticeHeight; ++y) {
    const int fromEdge = std::min(y, kNoticeHeight - 1 - y);
    // Row 3 gets weight 60, row 7 gets 140 and rows 8 to 43 get 160; the bottom mirrors the top,
    // so row 51 is back at 0.
    const int weight = fromEdge < 8 ? 20 * fromEdge : 160;
    l.pixels.blendRowsAt(rowView(band, y), rowView(tint, y), groups, weight, rowSpan(band, y),
                         l.weights);
  }
  PlainTextStyle style;
  style.face = faceName();
  style.pixelHeight = kNoticeTextHeight;
  GlyphSource& glyphs = e.platform.glyphs();
  // A text too long for the band (a file's path) is set smaller until it fits.
  while (style.pixelHeight > kSmallestNoticeText &&
         plainTextWidth(glyphs, sjisText, style) > kScreenWidth - 16)
    style.pixelHeight -= 2;
  // The loop above stops at height 16 whether or not the text fits; a text still wider than the
  // screen gets a negative x here.
  const int x = (kScreenWidth - plainTextWidth(glyphs, sjisText, style)) / 2;
  const bool full = style.pixelHeight >= kNoticeTextHeight;
  // Smaller text is centred in the band: height 30 gives (52 - 30) / 2 - 1 = 10.
  const int y = full ? 3 : (kNoticeHeight - style.pixelHeight) / 2 - 1;
  const int shadow = full ? 3 : 2;
  // The shadow goes first so that the white text covers it.
  style.colour = kBlack;
  drawPlainText(glyphs, band, x + shadow, y + shadow, sjisText, style);
  style.colour = kWhite;
  drawPlainText(glyphs, band, x, y, sjisText, style);

  const Rect area{0, kNoticeTop, kScreenWidth, kNoticeHeight};
  Bitmap work(kScreenWidth, kNoticeHeight);
  // Each frame is blended afresh from the two fixed pictures, not from the frame before, so
  // rounding does not build up and steps can be skipped freely.
  auto showBlend = [&](int a) {
    setBlendWeights(l.weights, a);
    for (int y = 0; y < kNoticeHeight; ++y)
      l.pixels.blendRows(rowView(untouched, y), rowView(band, y), groups, rowSpan(work, y),
                         l.weights);
    l.paintBox.copyFrom(work, Rect{0, 0, kScreenWidth, kNoticeHeight}, 0, kNoticeTop);
    flushPaintBox(e.platform, l, area);
  };
  // A slow machine meets fewer 20 ms periods and so takes fewer, larger steps.
  e.effects.startFrameClock();
  // One period per frame gives 0, 16, up to 240; a frame that took three periods advances by 48.
  for (int a = 0; a < 256;) {
    showBlend(a);
    a += kFadeStep * e.effects.waitFrame(kFadePeriodMs);
  }
  // The loop ends below 256, so the full band has to be copied here.
  l.paintBox.copyFrom(band, Rect{0, 0, kScreenWidth, kNoticeHeight}, 0, kNoticeTop);
  flushPaintBox(e.platform, l, area);
  // A negative hold counts as none.
  e.effects.waitUntil(e.platform.ticks() + uint32_t(std::max(holdMs, 0)));
  // Restarted so that the hold is not counted as missed periods, which would make the fade-out
  // jump.
  e.effects.startFrameClock();
  for (int a = 256 - kFadeStep; a >= 0;) {
    showBlend(a);
    a -= kFadeStep * e.effects.waitFrame(kFadePeriodMs);
  }
  // The last step may jump past 0, so the original pixels are copied back outright.
  l.paintBox.copyFrom(untouched, Rect{0, 0, kScreenWidth, kNoticeHeight}, 0, kNoticeTop);
  flushPaintBox(e.platform, l, area);

  // Released before the refresh, not at the end of the scope, so that refreshCommands() sees the
  // flag as it was before the notice.
  frozen.reset();
  e.engine.refreshCommands();
}

std::array<Rect, 2> Notices::answerAreas() {
  const int height = kYesBottom - kYesTop;
  return {Rect{kYesX, kYesTop, kYesRight - kYesX, height},
          Rect{kNoX, kYesTop, kYesRight - kYesX + 10, height}};
}

// dx and dy shift band coordinates to the target's: 0, 0 for the band itself, 0, 150 for the paint
// box. The text is drawn over what is there, so the target needs a clean background first.
void Notices::drawAnswers(Bitmap& target, int dx, int dy) {
  PlainTextStyle style;
  style.face = faceName();
  style.pixelHeight = kQuestionTextHeight;
  GlyphSource& glyphs = parts_.platform.glyphs();
  style.colour = yes_ ? kYellow : kGrey;
  drawPlainText(glyphs, target, kYesX + dx, kAnswerY + dy, kYes, style);
  style.colour = yes_ ? kGrey : kYellow;
  drawPlainText(glyphs, target, kNoX + dx, kAnswerY + dy, kNo, style);
}

// Returns at once; the answer arrives later through answerQuestion(). Any earlier question must be
// gone by then, because savedBand_ is copied from the screen layer and would otherwise keep the
// old band.
void Notices::askYesNo(std::string_view sjisQuestion, PromptKind kind) {
  const NoticesParts& e = parts_;
  Layers& l = e.layers;
  band_ = stripOf(l.screen, kQuestionTop, kQuestionHeight);
  savedBand_ = band_;
  for (int y = 0; y < kQuestionHeight; ++y) {
    const int fromEdge = std::min(y, kQuestionHeight - 1 - y);
    // Darkens towards the middle: row 0 keeps 255/256, row 5 has 195/256 and rows 16 to 71 have
    // 63/256, so a byte of 200 becomes 152 in row 5 and 49 in row 40.
    const int factor = fromEdge < 16 ? 255 - 12 * fromEdge : 63;
    uint8_t* row = band_.row(y);
    for (int i = 0; i < band_.stride(); ++i) row[i] = uint8_t(row[i] * factor / 256);
  }
  PlainTextStyle style;
  style.face = faceName();
  style.pixelHeight = kQuestionTextHeight;
  style.colour = kWhite;
  GlyphSource& glyphs = e.platform.glyphs();
  drawPlainText(glyphs, band_, (kScreenWidth - plainTextWidth(glyphs, sjisQuestion, style)) / 2, 12,
                sjisQuestion, style);
  yes_ = false;
  // The answers go on a copy, so band_ keeps the question without them and hoverQuestion() can
  // wipe with it.
  Bitmap shown = band_;
  drawAnswers(shown, 0, 0);

  questionKind_ = kind;
  e.host.promptKind = kind;
  const Rect whole{0, 0, kScreenWidth, kQuestionHeight};
  l.paintBox.copyFrom(shown, whole, 0, kQuestionTop);
  l.screen.copyFrom(shown, whole, 0, kQuestionTop);
  flushPaintBox(e.platform, l, Rect{0, kQuestionTop, kScreenWidth, kQuestionHeight});
  e.host.modalBand = true;
  e.engine.refreshCommands();
}

void Notices::hoverQuestion(int x, int y) {
  if (questionKind_ == PromptKind::None) return;
  // Whatever lies outside the yes area counts as no, not just the no area itself.
  const bool yes = x >= kYesX && x < kYesRight && y >= kYesTop && y < kYesBottom;
  if (yes == yes_) return;
  yes_ = yes;
  // The answers go straight onto the picture area over the band's clean background.
  Layers& l = parts_.layers;
  const Rect answers{kYesX, kAnswerY, kScreenWidth - kYesX, kQuestionTextHeight + 8};
  l.paintBox.copyFrom(band_, answers, kYesX, kQuestionTop + kAnswerY);
  drawAnswers(l.paintBox, 0, kQuestionTop);
  flushPaintBox(parts_.platform, l, Rect{kYesX, kQuestionTop + kAnswerY, answers.w, answers.h});
}

void Notices::answerQuestion(MouseButton button) {
  if (questionKind_ == PromptKind::None) return;
  const NoticesParts& e = parts_;
  Layers& l = e.layers;
  const Rect whole{0, 0, kScreenWidth, kQuestionHeight};
  l.screen.copyFrom(savedBand_, whole, 0, kQuestionTop);
  l.paintBox.copyFrom(savedBand_, whole, 0, kQuestionTop);
  flushPaintBox(e.platform, l, Rect{0, kQuestionTop, kScreenWidth, kQuestionHeight});
  band_ = Bitmap();
  savedBand_ = Bitmap();
  // Lifted before the action runs: a notice shown by a failed save puts back the flag it found,
  // which must already be false.
  e.host.modalBand = false;
  e.engine.refreshCommands();
  e.quickButtons.refresh();
  // Kept aside because the prompt's state is cleared before the action, which then starts with no
  // question up.
  const PromptKind kind = questionKind_;
  // The right button means no, wherever the pointer is.
  const bool act = button != MouseButton::Right && yes_;
  questionKind_ = PromptKind::None;
  e.host.promptKind = PromptKind::None;
  yes_ = false;
  if (!act) return;
  if (kind == PromptKind::QuickLoad)
    e.saves.quickLoad();
  else if (kind == PromptKind::QuickSave)
    e.saves.quickSave();
  else if (kind == PromptKind::ReturnToTitle)
    returnToTitle();
}

void Notices::returnToTitle() {
  const NoticesParts& e = parts_;
  VariableBanks& v = e.vars;
  v.setS(Sys::StatusMeter, 0);
  e.audio.requestMusic("0");
  v.setS(Sys::ChoiceRecording, 1);
  v.setS(Sys::RecordedChoices, v.s(Sys::ReplayIndex));
  e.platform.setMenuItem(MenuItem::SceneSkip, MenuItemState{true, false, false});
  e.platform.setMenuItem(MenuItem::EndRecollection, MenuItemState{true, false, false});
  e.script.flow.replayKind = ReplayKind::None;
  for (MenuItem item : {MenuItem::QuickLoad, MenuItem::QuickSave, MenuItem::Load, MenuItem::Save})
    e.platform.setMenuItem(item, MenuItemState{true, true, false});
  // Skipped when answerQuestion() is the caller, as it has already cleared the kind.
  if (questionKind_ != PromptKind::None) {
    // A prompt still shown goes with the game it asked about, and so does its freeze.
    e.host.modalBand = false;
    e.engine.refreshCommands();
  }
  questionKind_ = PromptKind::None;
  e.host.promptKind = PromptKind::None;
  // Has to come before choiceKind is reset below, since that value tells whether there is a choice
  // window to restore.
  if (e.wait.choiceKind == ChoiceKind::Window) e.choiceGraphics.restore();
  e.windowGraphics.closeWindow();
  if (BackgroundAnimation* background = e.animations.background()) background->stop();
  CallStack& calls = e.scripts.callStack();
  // The old calls are dropped before the title script is loaded, so it starts with an empty stack.
  calls.clear();
  calls.currentFrame.set("STITLE");
  if (!e.engine.loadScript("STITLE", ScriptTarget::Run))
    logWarn("the game has no script \"STITLE\"");
  // The waits are reset even when the script could not be loaded.
  e.wait.choiceKind = ChoiceKind::None;
  e.wait.waitState = WaitState::None;
  e.host.screenMode = ScreenMode::Game;
}

}  // namespace zorvel
