/*
 * Turns a comma-separated command into full-screen frames plus an order of frame indexes, then
 * plays that order once or leaves it looping. Each frame keeps its picture and a clean crop of the
 * message window area. For a loop, step moves through the order on idle passes. The window methods
 * work on the first shown_ frames: blending fills the window picture that pasting copies, so it
 * has to run first, and restoring puts the crop back. Ending leaves the current frame in the
 * background layers, while releasing does not.
 */
#include "graphics/background_animation.h"

#include <algorithm>
#include <cstring>

#include "base/decimal.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/game_definition.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/scene_control.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "state/engine_state.h"
#include "state/settings.h"

namespace zorvel {
namespace {

// Empty fields are kept so that later ones hold their position: "A,,B" gives three fields, and an
// empty text gives one empty field. The views point into text, which must outlive them.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// A missing field reads as empty, so callers can index past the end and treat absent and blank
// alike.
std::string_view field(const std::vector<std::string_view>& fields, size_t n) {
  return n < fields.size() ? fields[n] : std::string_view{};
}

bool startsOrder(std::string_view f) { return !f.empty() && (f[0] == '#' || f[0] == '>'); }

// The frame a character of the order string names, or −1 for one that ends the string.
int pictureFormFrame(char c) {
  // '7' gives 7 and 'B' gives 11. Lowercase letters would end the string, but command has already
  // made the argument uppercase.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// The displaced copy of the screen over the screen: where both overlap, each byte becomes
// (under · (256 − L) + shifted · L) >> 8, so that level 0 and level 256 both show the displaced
// copy alone and the levels between let the undisplaced picture show through.
void mixDisplaced(const Bitmap& screen, Bitmap& frame, int dx, int dy, int level) {
  const int l = std::clamp(level, 0, 256);
  const int w = screen.width(), h = screen.height();
  // Column x reads column x - dx of the screen, so the range is cut to where both exist. For w =
  // 800, dx = 10 gives 10 to 800 and dx = -10 gives 0 to 790. Outside it the frame keeps what the
  // caller put there.
  const int x0 = std::max(0, dx), x1 = std::min(w, w + dx);
  const int y0 = std::max(0, dy), y1 = std::min(h, h + dy);
  if (x0 >= x1 || y0 >= y1) return;
  const size_t bytes = size_t(x1 - x0) * 3;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* shifted = screen.row(y - dy) + 3 * (x0 - dx);
    uint8_t* out = frame.row(y) + 3 * x0;
    if (l == 0 || l == 256) {
      std::memcpy(out, shifted, bytes);
      continue;
    }
    // At level 64, an under byte of 200 and a shifted byte of 100 give (200 * 192 + 100 * 64) >> 8
    // = 175.
    for (size_t k = 0; k < bytes; ++k) out[k] = uint8_t((out[k] * (256 - l) + shifted[k] * l) >> 8);
  }
}

}  // namespace

void BackgroundAnimation::allocate(int k) {
  Frame& f = frames_[size_t(k)];
  const GameDefinition& d = p_.definition;
  // Resizing only on a changed size keeps the pictures of an earlier start, which setUpPictures
  // reuses by name.
  if (f.picture.width() != kScreenWidth || f.picture.height() != kScreenHeight)
    f.picture.resize(kScreenWidth, kScreenHeight);
  if (f.crop.width() != d.windowWidth || f.crop.height() != d.windowHeight) {
    f.crop.resize(d.windowWidth, d.windowHeight);
    f.windowPicture.resize(d.windowWidth, d.windowHeight);
  }
  // A high-water mark: a later start with fewer frames does not lower it, and only release sets it
  // back to 0.
  allocated_ = std::max(allocated_, k + 1);
}

// Has to run while the picture is still free of the window, since the crop is what later removes
// the window from it.
void BackgroundAnimation::takeCrop(Frame& f) {
  const GameDefinition& d = p_.definition;
  f.crop.copyFrom(f.picture, {d.windowX, d.windowY, d.windowWidth, d.windowHeight}, 0, 0);
}

int BackgroundAnimation::setUpPictures(const std::vector<std::string_view>& fields,
                                       std::string_view& order) {
  int k = 0;
  for (; k < kMaxFrames; ++k) {
    const std::string_view name = field(fields, size_t(k) + 1);
    if (name.empty()) break;
    if (startsOrder(name)) {
      order = name;
      break;
    }
    allocate(k);
    Frame& f = frames_[size_t(k)];
    if (f.name == name) continue;  // decoded by an earlier start
    Bitmap picture;
    if (loadPicture(p_.archives, name, picture)) {
      f.picture.copyFrom(picture, kScreenRect, 0, 0);
      ++picturesLoaded_;
    } else {
      logWarn("bg_anim: picture ", name, " is in no archive");
    }
    takeCrop(f);
    f.name = std::string(name);
  }
  // When all kMaxFrames names are given, the loop ends without looking at the field after them, so
  // the order is picked up here.
  if (k == kMaxFrames && order.empty() && startsOrder(field(fields, size_t(k) + 1)))
    order = field(fields, size_t(k) + 1);
  return k;
}

int BackgroundAnimation::setUpOffsets(const std::vector<std::string_view>& fields,
                                      std::string_view& order) {
  const Bitmap& screen = p_.layers.screen;
  int k = 0;
  for (; k < kMaxFrames; ++k) {
    // After OFS and the period, fields come in threes: frame 0 takes its level, x and y offsets
    // from fields 2, 3 and 4, frame 1 from 5, 6 and 7.
    const size_t base = 3 * size_t(k) + 2;
    const std::string_view level = field(fields, base);
    if (startsOrder(level)) {
      order = level;
      break;
    }
    // An incomplete group ends the list, and the frames before it are still used.
    if (level.empty() || field(fields, base + 1).empty() || field(fields, base + 2).empty() ||
        startsOrder(field(fields, base + 1)) || startsOrder(field(fields, base + 2)))
      break;
    allocate(k);
    Frame& f = frames_[size_t(k)];
    // The undisplaced screen goes in first because mixDisplaced blends over it and leaves the
    // uncovered border alone.
    f.picture.copyFrom(screen, kScreenRect, 0, 0);
    mixDisplaced(screen, f.picture, leadingInt(field(fields, base + 1)),
                 leadingInt(field(fields, base + 2)), leadingInt(level));
    takeCrop(f);
    f.name.clear();  // a screen copy: a later picture start must load its picture again
  }
  return k;
}

BackgroundCommandResult BackgroundAnimation::command(std::string_view argument) {
  ScopedFlag busy(p_.host.busy);
  // The fields and the order are views into this string, so it has to live until the command is
  // done.
  const std::string upper = sjisUpper(argument);
  const std::vector<std::string_view> fields = splitAtCommas(upper);
  BackgroundCommandResult result;
  if (field(fields, 0) == "END") {
    endAtCurrentFrame();
    result.newTextPage = true;
    return result;
  }
  if (field(fields, 0) == "RELEASE") {
    release();
    result.newTextPage = true;
    return result;
  }
  const bool offsets = field(fields, 0) == "OFS";
  // Field 1 is the first picture name, or the period in the OFS form. Without it nothing has been
  // changed yet, and a running animation goes on.
  if (field(fields, 1).empty()) return result;
  int period = leadingInt(field(fields, offsets ? 1 : 0));
  // step divides by the period, so it must never be 0.
  if (period < 1) {
    logWarn("bg_anim: a period of ", period, " is taken as 1");
    period = 1;
  }
  period_ = period;
  // Without an order string the frames play as listed: three frames give 0, 1, 2, with the length
  // set to the count further down.
  for (int k = 0; k < kOrderLength; ++k) order_[size_t(k)] = uint8_t(k);
  orderLength_ = 0;
  position_ = 0;

  std::string_view order;
  const int count = offsets ? setUpOffsets(fields, order) : setUpPictures(fields, order);
  if (count == 0) {
    logWarn("bg_anim: no frames in \"", argument, "\"");
    return result;
  }
  if (!order.empty()) {
    // Starts at 1 to pass over the leading '#' or '>': "#0121" gives the four entries 0, 1, 2, 1.
    for (size_t i = 1; i < order.size() && orderLength_ < kOrderLength; ++i) {
      const int f = offsets ? order[i] - '0' : pictureFormFrame(order[i]);
      if (f < 0) break;
      // A character naming a frame that was not set up would show a picture nobody gave.
      if (f >= count) {
        logWarn("bg_anim: the order names frame ", f, " of ", count);
        break;
      }
      order_[size_t(orderLength_++)] = uint8_t(f);
    }
  }
  if (orderLength_ == 0) orderLength_ = count;

  // The whole sequence plays before command returns, and a shown_ of 0 keeps step from looping it
  // afterwards.
  if (!order.empty() && order[0] == '>') {
    playOnce();
    shown_ = 0;
    p_.windowGraphics.setWindowShown(false);
    return result;
  }
  // This is the number of frames, not the order length, because the window methods walk frames_
  // directly.
  shown_ = count;
  result.refreshMenus = true;
  p_.scene.buildScreen();
  return result;
}

void BackgroundAnimation::playOnce() {
  Effects& fx = p_.effects;
  Layers& l = p_.layers;
  fx.startFrameClock();
  // Each unit of the period lasts 30 ms, so a period of 4 holds a picture for 120 ms. The product
  // is made in 64 bits and capped to fit an int.
  const int frameMs = int(std::min<int64_t>(int64_t(period_) * 30, INT32_MAX));
  for (int i = 0; i < orderLength_;) {
    l.paintBox.copyFrom(frames_[order_[size_t(i)]].picture, kScreenRect, 0, 0);
    flushPaintBox(p_.platform, l);
    // The index moves by what waitFrame returns, not by a fixed one.
    i += fx.waitFrame(frameMs);
  }
}

void BackgroundAnimation::step(uint32_t idlePass) {
  // With a period of 3 the animation moves on passes 0, 3, 6 and so on.
  if (shown_ == 0 || idlePass % uint32_t(period_) != 0) return;
  // The position moves before drawing, so the first step after a start shows entry 1, or entry 0
  // again if there is only one. It also moves in screen modes that draw nothing here.
  if (++position_ >= orderLength_) position_ = 0;
  const Frame& f = frames_[order_[size_t(position_)]];
  Layers& l = p_.layers;
  const GameDefinition& d = p_.definition;
  if (p_.host.screenMode == ScreenMode::Game) {
    l.paintBox.copyFrom(f.picture, kScreenRect, 0, 0);
    flushPaintBox(p_.platform, l);
  } else if (p_.host.screenMode == ScreenMode::WindowHidden) {
    l.screen.copyFrom(f.picture, kScreenRect, 0, 0);
    // The clean crop covers any window pasted into the picture, so the hidden window does not
    // show.
    l.screen.copyFrom(f.crop, {0, 0, f.crop.width(), f.crop.height()}, d.windowX, d.windowY);
    l.paintBox.copyFrom(l.screen, kScreenRect, 0, 0);
    flushPaintBox(p_.platform, l);
  }
}

void BackgroundAnimation::endAtCurrentFrame() {
  Layers& l = p_.layers;
  const GameDefinition& d = p_.definition;
  const int k = order_[size_t(std::clamp(position_, 0, kOrderLength - 1))];
  // After a release that dropped the frames, the order still names some, but allocated_ is 0 and
  // the layers stay as they are.
  if (k < allocated_) {
    const Frame& f = frames_[size_t(k)];
    ensureScreenSize(l.background);
    l.background.copyFrom(f.picture, kScreenRect, 0, 0);
    l.background.copyFrom(f.crop, {0, 0, f.crop.width(), f.crop.height()}, d.windowX, d.windowY);
    ensureScreenSize(l.scene);
    l.scene.copyFrom(l.background, kScreenRect, 0, 0);
  }
  shown_ = 0;
  p_.windowGraphics.invalidateWindowBackground();
  p_.windowGraphics.recomputeWindowBackground();
}

void BackgroundAnimation::release() {
  shown_ = 0;
  // With the setting at 0 the frames stay in memory, and a later start with the same names skips
  // decoding. Otherwise the names are cleared along with the pictures.
  if (p_.settings.releaseAnimationFrames != 0) {
    for (Frame& f : frames_) f = Frame{};
    allocated_ = 0;
  }
  p_.windowGraphics.invalidateWindowBackground();
  p_.windowGraphics.recomputeWindowBackground();
}

void BackgroundAnimation::restoreWindowAreas() {
  const GameDefinition& d = p_.definition;
  for (int k = 0; k < shown_; ++k) {
    Frame& f = frames_[size_t(k)];
    f.picture.copyFrom(f.crop, {0, 0, f.crop.width(), f.crop.height()}, d.windowX, d.windowY);
  }
}

void BackgroundAnimation::blendWindowIntoFrames() {
  const Bitmap& window = p_.windowGraphics.windowPicture();
  const PixelOps& pixels = p_.layers.pixels;
  for (int k = 0; k < shown_; ++k) {
    Frame& f = frames_[size_t(k)];
    const int h = f.crop.height();
    const size_t rowBytes = size_t(f.crop.stride());
    const size_t groups = rowBytes / kGroupBytes;
    // As the window's own background: the crop through the window picture in whole groups (its
    // mask is the lower half), the bytes after the last group and uncovered rows unblended.
    for (int r = 0; r < h; ++r) {
      size_t blended = 0;
      // Row r takes its mask from row h + r: with h = 150, row 10 needs row 160 to exist. If that
      // row is missing or the window is too narrow, blended stays 0 and the whole row is copied
      // from the crop.
      if (h + r < window.height() && size_t(window.stride()) >= groups * kGroupBytes)
        blended = kGroupBytes * pixels.blendMasked({f.crop.row(r), rowBytes},
                                                   {window.row(r), size_t(window.stride())}, groups,
                                                   {window.row(h + r), size_t(window.stride())},
                                                   {f.windowPicture.row(r), rowBytes});
      if (rowBytes > blended)
        std::memcpy(f.windowPicture.row(r) + blended, f.crop.row(r) + blended, rowBytes - blended);
    }
  }
}

void BackgroundAnimation::pasteWindowIntoFrames() {
  const GameDefinition& d = p_.definition;
  for (int k = 0; k < shown_; ++k) {
    Frame& f = frames_[size_t(k)];
    f.picture.copyFrom(f.windowPicture, {0, 0, f.windowPicture.width(), f.windowPicture.height()},
                       d.windowX, d.windowY);
  }
}

}  // namespace zorvel
