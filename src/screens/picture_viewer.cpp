/*
 * Shows the gallery, replay and music pages described by the definition script "view". openViewer
 * reads a block into pages, item states and button areas, then drawViewerPage prepares the scene
 * layer with the resting look and the background layer with the pointed look. Pointer moves store
 * the element in pointed_, which a click then acts on, so the move must be delivered first. The
 * move also fills hover_, and idle passes count it down to fade the element back to rest. A replay
 * saves the script position and call stack on its way out, and endGalleryReplay puts them back
 * before drawing the same page.
 */
#include "screens/picture_viewer.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "audio/audio.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/definition_lines.h"
#include "formats/game_definition.h"
#include "graphics/animations.h"
#include "graphics/background_animation.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "script/script_engine.h"
#include "script/script_host.h"
#include "state/system_variables.h"
#include "state/variables.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

// Stands for an item without a position: its rectangle starts far up and left of the picture, so
// the pointer cannot reach it while thumbnails stay smaller than 999.
constexpr int kNoPosition = -999;
// A highlight takes this many idle passes to fade, because each pass lowers its counter by one.
constexpr int kHoverSteps = 16;
constexpr int kPulsePeriod = 32;
// Pictures at least this tall pan vertically, at least this wide (and not tall) horizontally.
constexpr int kTallPicture = 700;
constexpr int kWidePicture = 900;
constexpr int kPanStep = 20;

// These are switched together: off while a viewer or replay runs, on again when it is left or a
// replay ends.
constexpr std::array kSaveLoadItems{MenuItem::QuickLoad, MenuItem::QuickSave, MenuItem::Load,
                                    MenuItem::Save};

Rect toRect(const ViewRect& r) { return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// A row of `bitmap` from pixel x on, or nothing outside it.
std::span<uint8_t> rowFrom(Bitmap& bitmap, int y, int x) {
  // Callers test for an empty span instead of checking coordinates. The span runs to the end of
  // the row at three bytes a pixel, so x 790 in a row of 800 pixels gives 30 bytes.
  if (y < 0 || y >= bitmap.height() || x < 0 || x >= bitmap.width()) return {};
  return {bitmap.row(y) + size_t(x) * 3, size_t(bitmap.width() - x) * 3};
}
ByteView rowFrom(const Bitmap& bitmap, int y, int x) {
  if (y < 0 || y >= bitmap.height() || x < 0 || x >= bitmap.width()) return {};
  return {bitmap.row(y) + size_t(x) * 3, size_t(bitmap.width() - x) * 3};
}

}  // namespace

// ---- Opening ----

void PictureViewer::openViewer(std::string_view name) {
  const bool haveScript = p_.engine.loadScript("view", ScriptTarget::Definition);
  setSaveLoadItems(false);
  plate_ = Bitmap();
  plate2_ = Bitmap();
  perNum_ = Bitmap();
  viewerButtons_.fill(ViewButton{});
  pageButtons_.fill(ViewButton{});
  caption_ = ViewRect{};
  // Holds until readViewer loads a second plate that has a width.
  noPartialPlate_ = true;
  if (!haveScript) {
    logWarn("viewer ", sjisToUtf8(name), ": the game has no definition script \"view\"");
    return;
  }
  const ByteView script = p_.scripts.definition().script();
  // VIEW_0 supplies the viewer buttons shared by the viewers. They are stored first so that the
  // opened block can replace single slots in readViewer.
  const ViewReadResult common = readViewBlock(script, "VIEW_0", ViewReadMode::kButtons);
  if (!common.block || common.error) {
    logWarn("view: ", common.error ? *common.error : "no block VIEW_0", "; the viewer stays shut");
    return;
  }
  for (int d = 0; d < kViewViewerButtons; ++d)
    if (const auto& b = common.block->header.viewerButtons[size_t(d)])
      viewerButtons_[size_t(d)] = *b;

  // Upper case matters: the block is looked up by this name, and readViewer compares it with
  // "2_VIEW_1".
  name_ = sjisUpper(name);
  currentTrack_ = 0;
  lastTrack_ = 0;
  const ViewReadResult read = readViewBlock(script, name_, ViewReadMode::kViewer);
  if (!read.block) {
    logWarn("view: no block ", sjisToUtf8(name_), "; the viewer stays shut");
    return;
  }
  // At 2, QuickButtons::functionKey refuses loads as well as saves. leave(false) lowers it to 1,
  // which lets loads through again.
  p_.vars.setS(Sys::SaveLoadPermission, 2);
  p_.engine.refreshCommands();
  if (read.error) {
    logWarn("view ", sjisToUtf8(name_), ": ", sjisToUtf8(*read.error), "; the viewer stays shut");
    return;
  }
  if (!readViewer(*read.block)) return;
  // Music pages of type 3 start without the block's music, since there the user picks the track.
  if (type_ != 3) startMusic(music_);

  page_ = 0;
  viewing_ = false;
  open_ = true;
  p_.host.screenMode = ScreenMode::Viewer;
  pointed_ = 0;
  drawViewerPage();
  busy_ = false;
}

// Copies the block's header into the members and reads its pages. Where the block gives no music,
// page pictures or thumbnail size, the earlier values stay, while the percentage position goes
// back to zero. Viewer buttons are replaced slot by slot, page buttons as a whole.
bool PictureViewer::readViewer(const ViewBlock& block) {
  const ViewHeader& h = block.header;
  type_ = h.type.value_or(0);
  // The count indexes pages_, which has kViewMaxPages entries, so it must not go past that.
  pageCount_ = std::clamp(h.pageCount, 0, kViewMaxPages);
  if (h.music) music_ = *h.music;
  if (h.gra) pages_[0].pair = *h.gra;
  if (h.thumbSize) std::tie(thumbW_, thumbH_) = *h.thumbSize;
  perX_ = perY_ = digitW_ = digitH_ = 0;
  if (h.perPos) std::tie(perX_, perY_) = *h.perPos;
  next_ = h.next;
  prev_ = h.prev;
  exit_ = h.exit;
  caption_ = h.caption;
  for (int n = 0; n < kViewPageButtons; ++n)
    pageButtons_[size_t(n)] = h.pageButtons[size_t(n)].value_or(ViewButton{});
  for (int d = 0; d < kViewViewerButtons; ++d)
    if (const auto& b = h.viewerButtons[size_t(d)]) viewerButtons_[size_t(d)] = *b;
  for (int i = 0; i < kViewItemPositions; ++i)
    positions_[size_t(i)] =
        h.itemPositions[size_t(i)].value_or(std::pair{kNoPosition, kNoPosition});
  if (h.plate) loadPicture(p_.archives, *h.plate, plate_);
  if (h.plate2 && loadPicture(p_.archives, *h.plate2, plate2_) && plate2_.width() != 0)
    noPartialPlate_ = false;
  // The sheet holds ten digits one above the other, 0 at the top, with the picture in the left
  // half and its mask in the right. A sheet of 40 by 200 gives digits of 20 by 20.
  if (h.perNum && loadPicture(p_.archives, *h.perNum, perNum_)) {
    digitW_ = perNum_.width() / 2;
    digitH_ = perNum_.height() / 10;
  }

  // Gallery flags are numbered in one run over the viewers. This viewer starts behind the flags of
  // the first one, and the counter goes from page to page by reference, so the order of pages and
  // lines decides which flag belongs to which picture.
  int flagCounter = name_ == "2_VIEW_1" ? p_.lists.view1Count() : 0;
  shown_ = 0;
  total_ = 0;
  for (int p = 0; p < pageCount_; ++p) readPage(p, block.pages[size_t(p)], flagCounter);
  return true;
}

// Turns a page's lines into item states: 0 no item, 1 locked, 2 partly open, 3 open. Types 1 and 2
// use just some of these. flagCounter advances by the number of pictures in each gallery item,
// locked or not, or the items behind it would read the wrong flags.
void PictureViewer::readPage(int p, const std::vector<ViewLine>& lines, int& flagCounter) {
  Page& page = pages_[size_t(p)];
  // Texts of an earlier viewer may remain, but an item in state 0 is not hit, so they are not
  // used.
  page.state.fill(0);
  VariableBanks& v = p_.vars;
  for (const ViewLine& line : lines) {
    if (line.key == "GRA") {
      page.pair = line.value;
      continue;
    }
    const auto n = viewItemNumber(line);
    if (!n) continue;
    // The arrays of a page have 51 entries, for the numbers 0 to 50.
    if (*n >= kItems) {
      logWarn("view ", sjisToUtf8(name_), ": item ", *n, " is past the 50 a page holds; ignored");
      continue;
    }
    const size_t i = size_t(*n);
    // A gallery item lists several pictures, each with its own flag. With three names, a counter
    // of 10 and flags 10 and 12 set, j is 2 and k is 3: the item is partly open and adds 2 to
    // shown_ and 3 to total_. Without a partial plate flag 11 is set too, and the item counts as 3
    // of 3.
    if (type_ == 0) {
      page.text[i] = line.value;
      const auto names = viewItemNames(line.value);
      const int k = int(names.size());
      int j = 0;
      for (int f = 0; f < k; ++f) j += v.galleryFlags.test(flagCounter + f) ? 1 : 0;
      if (noPartialPlate_ && j > 0) {
        // Without a partial plate an item is either locked or open: one picture seen opens all
        // of it, for good.
        for (int f = 0; f < k; ++f) v.galleryFlags.set(flagCounter + f);
        j = k;
      }
      flagCounter += k;
      shown_ += j;
      total_ += k;
      page.state[i] = j == 0 ? 1 : j == k ? 3 : 2;
    } else if (type_ == 1) {
      // A replay line reads flag number, scene, caption. The scene may carry a label after a
      // colon, which startReplay splits off.
      page.text[i] = std::string(commaField(line.value, 1));
      page.caption[i] = std::string(commaField(line.value, 2));
      total_ += 1;
      page.state[i] = 1;
      // A field that is no number leaves the item locked.
      const auto flag = parseDecimalInt(commaField(line.value, 0));
      if (flag && v.e.test(*flag)) {
        shown_ += 1;
        page.state[i] = 3;
      }
    } else if (type_ == 2) {
      page.text[i] = line.value;
      // Items of this type have no lock. State 2 makes them clickable and has the second plate
      // drawn on them.
      page.state[i] = 2;
    }
  }
}

// ---- Drawing ----

ViewRect PictureViewer::itemRect(int item) const {
  const auto [x, y] = positions_[size_t(item)];
  return ViewRect{x, y, x + thumbW_, y + thumbH_};
}

// Gives the area that is highlighted and faded for a code. Viewer buttons, from 80 on, fall
// through to the default rectangle because they have no highlight.
ViewRect PictureViewer::elementRect(int code) const {
  if (code >= 1 && code < kItems) return itemRect(code);
  if (code == kNext) return next_;
  if (code == kPrev) return prev_;
  if (code == kExit) return exit_;
  if (code >= kFirstPageButton && code < kFirstPageButton + kViewPageButtons)
    return pageButtons_[size_t(code - kFirstPageButton)].rect;
  return ViewRect{};
}

// Rebuilds the layers for page_ and shows the page. It must run after a full-screen picture or a
// replay, as both leave other contents in the layers that the highlights copy from.
void PictureViewer::drawViewerPage() {
  Layers& l = p_.layers;
  // Clears items, NEXT, PREV and EXIT but not the page buttons, so the highlight of a page button
  // just clicked can still fade on the new page.
  std::fill(hover_.begin(), hover_.begin() + kExit + 1, 0);
  ensureScreenSize(l.screen);
  const Page& page = pages_[size_t(page_)];
  loadPicture(p_.archives, commaField(page.pair, 0), l.scene);
  loadPicture(p_.archives, commaField(page.pair, 1), l.background);
  ensureScreenSize(l.effect);
  // Taken before the plates are drawn: a click on a type 2 item copies its area from here to mark
  // it without the plate.
  l.effect.copyFrom(l.background, kScreenRect, 0, 0);

  if (type_ == 3) {
    // The hit test accepts only states 2 and 3, so this makes each item of the music page
    // clickable.
    for (int i = 1; i < kItems; ++i) pages_[0].state[size_t(i)] = 2;
  } else {
    for (int i = 1; i < kItems; ++i) {
      const auto [x, y] = positions_[size_t(i)];
      const int state = page.state[size_t(i)];
      // A locked item cannot be pointed at, so its plate is needed in the scene alone. A partly
      // open one can, and needs the plate in both layers or it would vanish under the pointer.
      if (state == 1) {
        l.pixels.drawHalfSplit(l.scene, x, plate_, y);
      } else if (state == 2) {
        l.pixels.drawHalfSplit(l.scene, x, plate2_, y);
        l.pixels.drawHalfSplit(l.background, x, plate2_, y);
      }
    }
    if (type_ == 0) {
      const int w = digitW_;
      // Three digit cells stand side by side, hundreds first. 7 of 30 gives 23, drawn in the
      // second and third cell; below 10 just the third is used. Rounding down keeps 199 of 200 at
      // 99, so 100 means complete. The comparison also keeps a total of 0 away from the division;
      // that case shows 100.
      if (shown_ < total_) {
        const int pct = int(int64_t(shown_) * 100 / total_);
        if (pct > 9) drawPercentDigit(perX_ + w, perY_, pct / 10);
        drawPercentDigit(perX_ + 2 * w, perY_, pct % 10);
      } else {
        drawPercentDigit(perX_, perY_, 1);
        drawPercentDigit(perX_ + w, perY_, 0);
        drawPercentDigit(perX_ + 2 * w, perY_, 0);
      }
    }
  }
  l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
  presentScreen(p_.platform, l);
}

void PictureViewer::drawPercentDigit(int x, int y, int digit) {
  if (perNum_.empty()) return;
  Layers& l = p_.layers;
  // Only whole groups are blended, so a remainder at the right edge of a digit is left undrawn.
  const size_t groups = size_t(3 * digitW_) / kGroupBytes;
  for (int i = 0; i < digitH_; ++i) {
    std::span<uint8_t> out = rowFrom(l.scene, y + i, x);
    const ByteView picture = rowFrom(perNum_, digit * digitH_ + i, 0);
    const ByteView mask = rowFrom(perNum_, digit * digitH_ + i, digitW_);
    // Rows that fall outside the scene or the sheet are skipped.
    if (out.empty() || mask.empty()) continue;
    l.pixels.blendMasked(out, picture, groups, mask, out);
  }
}

// Blends the resting and pointed looks into the screen layer with weight 8 * level: 120 at level
// 15, 0 at the last step. It shows nothing itself; viewerIdle presents the screen once after the
// fades of a pass.
void PictureViewer::fadeElement(int level, const ViewRect& r) {
  Layers& l = p_.layers;
  setBlendWeights(l.weights, 8 * level);
  // The width is rounded up to blocks of eight pixels with three groups each: 100 pixels make 13
  // blocks, or 39 groups.
  const size_t groups = size_t((r.right - r.left + 7) >> 3) * 3;
  for (int y = r.top; y < r.bottom; ++y) {
    std::span<uint8_t> out = rowFrom(l.screen, y, r.left);
    if (out.empty()) continue;
    l.pixels.blendRows(rowFrom(std::as_const(l.scene), y, r.left),
                       rowFrom(std::as_const(l.background), y, r.left), groups, out, l.weights);
  }
}

// The screen layer must get the same pixels as the paint box, because later fades present the
// whole screen layer and would otherwise bring back the old look.
void PictureViewer::copyToScreenAndShow(const Bitmap& from, const ViewRect& r) {
  Layers& l = p_.layers;
  const Rect area = toRect(r);
  if (area.empty()) return;
  l.screen.copyFrom(from, area, area.x, area.y);
  l.paintBox.copyFrom(from, area, area.x, area.y);
  flushPaintBox(p_.platform, l, area);
}

// ---- The pointer ----

int PictureViewer::viewerHitTest(int x, int y) const {
  const Page& page = pages_[size_t(page_)];
  // Items are tested first and win over a button they overlap. Locked and absent ones are passed
  // over.
  for (int i = 1; i < kNext - 1; ++i) {
    const int state = page.state[size_t(i)];
    if ((state == 2 || state == 3) && itemRect(i).contains(x, y)) return i;
  }
  // A later match replaces an earlier one, so EXIT wins over PREV and PREV over NEXT. Page and
  // viewer buttons return directly and win over these three.
  int r = 0;
  if (next_.contains(x, y)) r = kNext;
  if (prev_.contains(x, y)) r = kPrev;
  if (exit_.contains(x, y)) r = kExit;
  for (int n = 0; n < kViewPageButtons; ++n) {
    const ViewButton& b = pageButtons_[size_t(n)];
    // Both ends of the range count: with first 0 and last 2 the button reacts on pages 0, 1 and 2.
    if (b.rect.contains(x, y) && b.first <= page_ && page_ <= b.last) return kFirstPageButton + n;
  }
  // In "VIEW_3" the character at index 5 is '3', so slot 3 is passed over.
  for (int d = 0; d < kViewViewerButtons; ++d) {
    // The open viewer's own button does not react.
    if (name_.size() > 5 && name_[5] == char('0' + d)) continue;
    const ViewButton& b = viewerButtons_[size_t(d)];
    if (b.rect.contains(x, y) && b.first <= page_ && page_ <= b.last) return kFirstViewerButton + d;
  }
  return r;
}

// Highlights the element under the pointer at once; the fade back is left to viewerIdle. While a
// picture is shown full-screen it returns early, so pointed_ keeps naming the item whose pictures
// are being clicked through.
void PictureViewer::viewerPointerMove(int x, int y) {
  if (viewing_) return;
  Layers& l = p_.layers;
  const int c = viewerHitTest(x, y);
  if (c == 0) {
    if (caption_.present()) copyToScreenAndShow(l.scene, caption_);
  } else if (c < kNext) {
    copyToScreenAndShow(l.background, itemRect(c));
    // The caption is drawn again only when the item changes, not on each move within it. Its area
    // is first restored from the scene, or the new text would land on the old.
    if (type_ == 1 && c != pointed_ && caption_.present()) {
      const Rect area = toRect(caption_);
      l.screen.copyFrom(l.scene, area, area.x, area.y);
      // Centres the line in height, less 3 pixels: a box from 500 to 530 with font size 24 gives 3
      // + 500 - 3 = 500.
      const int y0 =
          (caption_.bottom - caption_.top - p_.definition.fontSize) / 2 + caption_.top - 3;
      p_.text.drawCentredString(l.screen, (caption_.left + caption_.right) / 2 - 10, y0,
                                pages_[size_t(page_)].caption[size_t(c)], 0);
      showLayer(p_.platform, l, l.screen, area);
    }
    hover_[size_t(c)] = kHoverSteps;
  } else if (((c == kNext || c == kPrev) && pageCount_ != 1) || c == kExit ||
             (c >= kFirstPageButton && c < kFirstPageButton + kViewPageButtons)) {
    copyToScreenAndShow(l.background, elementRect(c));
    hover_[size_t(c)] = kHoverSteps;
  }
  // Set last, since the caption test above compares with the previous element.
  pointed_ = c;
}

void PictureViewer::viewerIdle() {
  if (viewing_) return;
  const uint32_t q = idlePasses_++;
  // While a track plays, each 32nd pass starts a pulse. The track's item begins at 32 and reaches
  // 0 just before the next pulse; NEXT begins at 16 and rests for the second half.
  if (type_ == 3 && q % kPulsePeriod == kPulsePeriod - 1 && currentTrack_ != 0) {
    hover_[kNext] = kHoverSteps;
    if (currentTrack_ > 0 && currentTrack_ < kItems)
      hover_[size_t(currentTrack_)] = 2 * kHoverSteps;
  }
  bool faded = false;
  auto fade = [&](int code) {
    // The element under the pointer keeps its counter, so its fade begins when the pointer leaves
    // it. The counter drops before drawing, so the last step is drawn at level 0.
    if (hover_[size_t(code)] == 0 || code == pointed_) return;
    --hover_[size_t(code)];
    fadeElement(hover_[size_t(code)], elementRect(code));
    faded = true;
  };
  for (int i = 1; i < kNext - 1; ++i) fade(i);
  for (int code : {kNext, kPrev, kExit}) fade(code);
  for (int n = 0; n < kViewPageButtons; ++n) fade(kFirstPageButton + n);
  if (faded) presentScreen(p_.platform, p_.layers);
}

// ---- Buttons ----

void PictureViewer::viewerButtonDown(MouseButton button) {
  if (busy_) return;  // a pan is running and delivers input itself through the frame clock
  // The right button closes a full-screen picture and does nothing on a page; leaving the viewer
  // takes EXIT.
  if (button == MouseButton::Right) {
    if (viewing_) {
      viewing_ = false;
      drawViewerPage();
    }
    return;
  }
  // The click is not tested against its own position but uses what the last pointer move found.
  const int c = pointed_;
  // Code 83 opens "VIEW_3".
  if (c >= kFirstViewerButton) {
    ensureScreenSize(p_.layers.screen);
    releaseViewerPictures();
    char next[16];
    std::snprintf(next, sizeof next, "VIEW_%d", c - kFirstViewerButton);
    openViewer(next);
    return;
  }
  if (c >= kFirstPageButton) {
    // A target past the end goes to the last page. The inner max keeps the upper bound from being
    // -1 when there are no pages.
    page_ = std::clamp(pageButtons_[size_t(c - kFirstPageButton)].target, 0,
                       std::max(pageCount_ - 1, 0));
    drawViewerPage();
    return;
  }
  const bool item = c >= 1 && c < kItems;
  if (type_ == 1 && item) {
    startReplay(c);
    return;
  }
  if (type_ == 2 && item) {
    Layers& l = p_.layers;
    // Starting from the plain scene removes the mark of the track chosen before.
    l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
    const Rect area = toRect(itemRect(c));
    l.screen.copyFrom(l.effect, area, area.x, area.y);
    presentScreen(p_.platform, l);
    startMusic(c);
    currentTrack_ = c;
    return;
  }
  if (type_ == 3 && (item || c == kNext || c == kPrev || c == kExit)) {
    if (item) {
      currentTrack_ = c;
      lastTrack_ = c;
      startMusic(c);
    } else if (c == kNext) {
      // NEXT resumes the last chosen track, and only after PREV has stopped it by setting
      // currentTrack_ to 0.
      if (currentTrack_ == 0) {
        currentTrack_ = lastTrack_;
        startMusic(currentTrack_);
      }
    } else if (c == kPrev) {
      currentTrack_ = 0;
      startMusic(0);
    } else {
      leave(true);
    }
    return;
  }
  if (viewing_) {
    if (button == MouseButton::Middle) {
      viewing_ = false;
      drawViewerPage();
    } else if (button == MouseButton::Left) {
      showGalleryPicture();
    }
  } else if (item) {
    // A newly opened item starts with its first seen picture and a fresh pan.
    variant_ = 0;
    panState_ = 0;
    // An item none of whose pictures has been seen shows nothing and stays on the page.
    showGalleryPicture();
  } else if (c == kNext) {
    // Pages wrap around: of four, NEXT on page 3 leads to 0 and PREV on page 0 to 3.
    page_ = page_ + 1 >= pageCount_ ? 0 : page_ + 1;
    drawViewerPage();
  } else if (c == kPrev) {
    page_ = page_ == 0 ? std::max(pageCount_ - 1, 0) : page_ - 1;
    drawViewerPage();
  } else if (c == kExit) {
    leave(false);
  }
}

// During a full-screen view the screen layer holds the whole picture, which may be larger than the
// screen; this shows the section that starts at (sx, sy).
void PictureViewer::showPart(int sx, int sy) {
  Layers& l = p_.layers;
  l.paintBox.copyFrom(l.screen, Rect{sx, sy, kScreenWidth, kScreenHeight}, 0, 0);
  flushPaintBox(p_.platform, l);
}

void PictureViewer::showGalleryPicture() {
  const auto names = viewItemNames(pages_[size_t(page_)].text[size_t(pointed_)]);
  auto shown = [&](std::string_view name) {
    const int k = p_.lists.galleryIndex(name);
    return k >= 0 && p_.vars.galleryFlags.test(k);
  };
  // The search loop below ends only on a seen picture, so without this test it would run forever.
  if (std::none_of(names.begin(), names.end(), shown)) return;
  // Skips unseen pictures and wraps at the end: with the first and third of three seen, clicks
  // show 0, 2, 0 and so on.
  for (;;) {
    if (variant_ < 0 || variant_ >= int(names.size())) variant_ = 0;
    if (shown(names[size_t(variant_)])) break;
    ++variant_;
  }
  viewing_ = true;
  busy_ = true;
  Layers& l = p_.layers;
  loadPicture(p_.archives, names[size_t(variant_)], l.screen);
  const int w = l.screen.width(), h = l.screen.height();
  // A tall picture pans vertically, a wide one horizontally; each click goes the other way.
  auto pan = [&](int distance, int periodMs, auto show) {
    p_.effects.startFrameClock();
    // The first view stands at the far end, the next click moves to the start, the one after back
    // to the far end.
    if (panState_ == 0) {
      show(distance);
      panState_ = 1;
    } else if (panState_ == 1) {
      // A larger result of waitFrame gives a longer stride. The steps need not land on the end,
      // hence the extra show(0): a distance of 50 in strides of 20 shows 50, 30, 10, then 0.
      for (int s = 0; s < distance; s += kPanStep * p_.effects.waitFrame(periodMs))
        show(distance - s);
      show(0);
      panState_ = 2;
    } else {
      for (int s = 0; s < distance; s += kPanStep * p_.effects.waitFrame(periodMs)) show(s);
      show(distance);
      panState_ = 1;
    }
  };
  // Height is tested first, so a picture that is both tall and wide pans vertically.
  if (h >= kTallPicture) {
    pan(h - kScreenHeight, 30, [&](int s) { showPart(0, s); });
  } else if (w < kWidePicture) {
    l.paintBox.copyFrom(l.screen, Rect{0, 0, w, h}, 0, 0);
    flushPaintBox(p_.platform, l);
  } else {
    pan(w - kScreenWidth, 20, [&](int s) { showPart(s, 0); });
  }
  ++variant_;
  busy_ = false;
}

// ---- Scene replay ----

void PictureViewer::startReplay(int item) {
  ScriptStore& scripts = p_.scripts;
  CallStack& calls = scripts.callStack();
  // Must be taken before the depth and the current frame change below, or the return would lead
  // into the scene itself.
  returnPoint_ = ReturnPoint{std::string(calls.currentFrame.view()), scripts.run().readPos, calls};
  p_.host.screenMode = ScreenMode::Game;
  p_.script.flow.replayKind = ReplayKind::GalleryViewer;
  calls.depth = 0;

  const std::string& text = pages_[size_t(page_)].text[size_t(item)];
  std::string name = text;
  std::string label;
  const size_t colon = text.find(':');
  // "S01:start" loads S01 and jumps to the label start. Without a colon in the first 100
  // characters the whole text is the name and the scene runs from its top.
  if (colon != std::string::npos && colon < 100) {
    name = text.substr(0, colon);
    label = text.substr(colon + 1);
  }
  calls.currentFrame.set(name);
  if (!name.empty() && std::string_view("kKvVfF").find(name[0]) != std::string_view::npos)
    p_.windowGraphics.rebuildWindowPicture();
  p_.script.waitReset();
  p_.windowGraphics.setWindowShown(false);
  p_.vars.setS(Sys::SkipButtonLook, 0);
  if (!p_.engine.loadScript(name, ScriptTarget::Run))
    logWarn("viewer: the scene \"", sjisToUtf8(name), "\" is in no script archive");
  p_.vars.setS(Sys::SavingAllowed, 1);
  p_.platform.setMenuItem(MenuItem::EndRecollection, MenuItemState{true, true, false});
  setSaveLoadItems(false);
  // Comes after loadScript, as the label belongs to the scene just loaded.
  if (!label.empty()) p_.script.jumpToLabel(label);
  pointed_ = 0;
}

// Undoes startReplay: stops what the scene left running, restores the interrupted script and shows
// the viewer on the page it was left from, since page_ is untouched by a replay.
void PictureViewer::endGalleryReplay() {
  p_.audio.stopLoopEffect();
  p_.script.flow.replayKind = ReplayKind::None;
  p_.script.waitReset();
  if (returnPoint_) {
    ScriptStore& scripts = p_.scripts;
    p_.engine.loadScript(returnPoint_->name, ScriptTarget::Run);
    // Set after loading, so that the position applies to the restored script.
    scripts.run().readPos = returnPoint_->readPos;
    // The whole stack comes back, return offsets too: the scene's own calls wrote over the
    // entries below the depth it started at.
    scripts.callStack() = returnPoint_->calls;
    scripts.callStack().currentFrame.set(returnPoint_->name);
    returnPoint_.reset();
  }
  p_.windowGraphics.setWindowShown(false);
  p_.vars.setS(Sys::FullScreenText, 0);
  p_.vars.setS(Sys::StatusMeter, 0);
  p_.wait.skipMode = SkipMode::Off;
  p_.audio.stopLoopEffect();
  startMusic(music_);
  p_.vars.setS(Sys::SavingAllowed, 0);
  p_.host.screenMode = ScreenMode::Viewer;
  viewing_ = false;
  drawViewerPage();
  for (MenuItem item : {MenuItem::SceneSkip, MenuItem::EndRecollection})
    p_.platform.setMenuItem(item, MenuItemState{true, false, false});
  setSaveLoadItems(true);
  if (BackgroundAnimation* background = p_.animations.background()) background->stop();
  p_.wait.waitTicks = 0;
}

// ---- Leaving ----

void PictureViewer::leave(bool musicPlayerForm) {
  startMusic(0);
  setSaveLoadItems(true);
  // A full-screen picture may have left the layer in another size.
  ensureScreenSize(p_.layers.screen);
  releaseViewerPictures();
  p_.script.flow.replayKind = ReplayKind::None;
  p_.host.screenMode = ScreenMode::Game;
  open_ = false;
  viewing_ = false;
  // The music page skips this and leaves the permission at the level openViewer set.
  if (!musicPlayerForm) {
    p_.vars.setS(Sys::SaveLoadPermission, 1);
    p_.engine.refreshCommands();
  }
}

void PictureViewer::releaseViewerPictures() {
  plate_ = Bitmap();
  plate2_ = Bitmap();
  perNum_ = Bitmap();
}

void PictureViewer::startMusic(int track) { p_.audio.requestMusic(std::to_string(track)); }

void PictureViewer::setSaveLoadItems(bool enabled) {
  for (MenuItem item : kSaveLoadItems)
    p_.platform.setMenuItem(item, MenuItemState{enabled, true, false});
}

ViewerReport PictureViewer::report() const {
  ViewerReport r;
  // open_ stays true during a replay, so the screen mode is needed to report the viewer as not
  // open then.
  r.open = open_ && p_.host.screenMode == ScreenMode::Viewer;
  r.name = name_;
  r.page = page_;
  r.viewing = viewing_;
  return r;
}

}  // namespace zorvel
