/*
 * Plays the JPEG records of a container on the picture area, timed against the moment playback
 * began. After each record, play works out how late it is and turns that into a number of records
 * to skip; the kind of the record it lands on then decides whether something is drawn. Full-size
 * records go straight to the picture area, while half-size ones are gathered in a small frame that
 * doublePicture enlarges. decode reads container_, which play sets at its start and clears at its
 * end, so it can only be used while play runs.
 */
#include "graphics/movie_playback.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/log.h"
#include "formats/animation_container.h"
#include "formats/jpeg_picture.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "platform/platform.h"
#include "state/system_variables.h"
#include "state/variables.h"

namespace zorvel {
namespace {

constexpr Colour kWhite = 0x00FFFFFF;

// Halving before adding keeps the sum within a byte, at the cost of one when both values are odd:
// 255 and 255 give 127 + 127 = 254.
inline void averageInto(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes) {
  for (size_t k = 0; k < bytes; ++k) out[k] = uint8_t((a[k] >> 1) + (b[k] >> 1));
}

// A rectangle wholly off the screen comes out with a width or height of zero or less, so the
// caller has to test for that before flushing.
Rect clippedToScreen(int x, int y, int w, int h) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min<int64_t>(int64_t(x) + w, kScreenWidth);
  const int y1 = std::min<int64_t>(int64_t(y) + h, kScreenHeight);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// A period of 15 is not taken as milliseconds: each record then lasts 66,666 µs, a fifteenth of a
// second. A period of 33 becomes a thirtieth of a second, and other values are plain milliseconds.
int64_t halfSizeRecordMicros(uint32_t periodMs) {
  if (periodMs == 33) return 33'333;
  if (periodMs == 15) return 66'666;
  return int64_t(periodMs) * 1000;
}

Bitmap doublePicture(const Bitmap& small) {
  const int w = small.width(), h = small.height();
  Bitmap out(2 * w, 2 * h);
  // The smoothing below needs a right and a lower neighbour; with w = 1 the column it repeats, 2 *
  // w - 3, would lie before the start of the row.
  if (w < 2 || h < 2) {
    for (int y = 0; y < 2 * h; ++y)
      for (int x = 0; x < 2 * w; ++x) out.setPixel(x, y, small.pixel(x / 2, y / 2));
    return out;
  }
  // First pass, even output rows only: source pixel i goes to column 2i and its average with the
  // next pixel to 2i + 1. With w = 4 this fills columns 0 to 5, and columns 6 and 7 repeat column
  // 5.
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = small.row(y);
    uint8_t* d = out.row(2 * y);
    for (int i = 0; i + 1 < w; ++i) {
      std::memcpy(d + 6 * i, s + 3 * i, 3);
      averageInto(d + 6 * i + 3, s + 3 * i, s + 3 * i + 3, 3);
    }
    const uint8_t* last = d + 3 * (2 * w - 3);
    std::memcpy(d + 3 * (2 * w - 2), last, 3);
    std::memcpy(d + 3 * (2 * w - 1), last, 3);
  }
  const size_t rowBytes = size_t(out.stride());
  for (int i = 0; i + 1 < h; ++i)
    averageInto(out.row(2 * i + 1), out.row(2 * i), out.row(2 * i + 2), rowBytes);
  // This has to follow the averaging loop, which still needs the real row 2h - 2 to make row 2h -
  // 3. With h = 3, row 4 then becomes a copy of row 2, and row 5 a copy of row 3.
  std::memcpy(out.row(2 * h - 2), out.row(2 * h - 4), rowBytes);
  std::memcpy(out.row(2 * h - 1), out.row(2 * h - 3), rowBytes);
  return out;
}

bool MoviePlayback::decode(ByteView entry, int index, Bitmap& out) {
  const AnimationRecord& r = container_->records[size_t(index)];
  std::string error;
  auto picture = decodeJpegPicture(animationRecordData(entry, r), &error);
  if (!picture) {
    // One line per movie: a damaged movie would otherwise log every record.
    if (!decodeFailed_)
      logWarn("animation ", name_, ": record ", index, " does not decode: ", error);
    decodeFailed_ = true;
    return false;
  }
  out = std::move(*picture);
  return true;
}

void MoviePlayback::showAt(const Bitmap& picture, int x, int y) {
  Layers& l = p_.layers;
  l.paintBox.copyFrom(picture, {0, 0, picture.width(), picture.height()}, x, y);
  const Rect area = clippedToScreen(x, y, picture.width(), picture.height());
  if (!area.empty()) flushPaintBox(p_.platform, l, area);
}

bool MoviePlayback::play(ByteView entry, const AnimationContainer& c, const MovieRequest& rq) {
  container_ = &c;
  name_ = rq.name;
  decodeFailed_ = false;
  Layers& l = p_.layers;
  Effects& fx = p_.effects;
  Platform& platform = p_.platform;
  const int count = int(c.records.size());
  const int64_t period = c.periodMs;

  Bitmap small;
  if (rq.halfSize) {
    // The doubled frame must fit the picture area; anything else is a damaged header.
    if (c.width == 0 || c.height == 0 || c.width > uint32_t(kScreenWidth) ||
        c.height > uint32_t(kScreenHeight)) {
      logWarn("animation ", rq.name, ": a half-size frame of ", c.width, " x ", c.height,
              " is refused");
      return false;
    }
    small.resize(int(c.width), int(c.height));
    ensureScreenSize(l.screen);
    l.screen.fill(kWhite);
  }
  // Draws a decoded record: straight on the picture area, or into the small frame and doubled.
  Bitmap decoded;
  auto draw = [&](int index, int dx, int dy) {
    if (!decode(entry, index, decoded)) return;
    if (!rq.halfSize) return showAt(decoded, rq.x + dx, rq.y + dy);
    // Partial records are laid over what earlier records left in the small frame, so the whole
    // frame can be doubled and shown each time.
    small.copyFrom(decoded, {0, 0, decoded.width(), decoded.height()}, dx, dy);
    showAt(doublePicture(small), rq.x, rq.y);
  };
  const int64_t micros = rq.halfSize ? halfSizeRecordMicros(c.periodMs) : period * 1000;

  bool cut = false;
  {
    Effects::RunningScope running(fx);
    // Clears a click left over from an earlier transition, which would otherwise end the movie
    // after its first record.
    fx.clearSkipRequest();
    const uint32_t t0 = platform.ticks();
    int dropped = 0;
    int64_t i = 0;
    while (i < count) {
      const AnimationRecord& r = c.records[size_t(i)];
      const int index = int(i);
      if (r.kind == int16_t(AnimationRecordKind::KeyFrame)) {
        draw(index, 0, 0);
        dropped = 0;
      } else if (r.kind == int16_t(AnimationRecordKind::PartialFrame)) {
        // A partial frame changes only a part of the picture before it, so one reached straight
        // after a drop is passed over.
        if (dropped == 0) draw(index, r.x, r.y);
      } else if (r.kind == int16_t(AnimationRecordKind::CatchUp) && dropped > 0) {
        // The newest key frame among the dropped records stands for them; a partial frame on
        // the way means the picture already moved on from it.
        for (int64_t k = i - 1; k >= std::max<int64_t>(i - dropped, 0); --k) {
          const int16_t kind = c.records[size_t(k)].kind;
          if (kind == int16_t(AnimationRecordKind::KeyFrame)) {
            draw(int(k), 0, 0);
            break;
          }
          if (kind == int16_t(AnimationRecordKind::PartialFrame)) break;
        }
      }
      if (observer_) observer_->recordDrawn(index);
      platform.processMessages();
      // Due times are counted from t0 and not from the previous record, so small sleep errors do
      // not add up.
      const int64_t due = int64_t(t0) + i * micros / 1000;
      const int64_t u = int64_t(platform.ticks()) - due;
      if (period > 0 && u > period) {
        // For a full-size movie with a 40 ms period, record 10 is due at t0 + 400. If it finishes
        // at t0 + 530, u is 130 and 3 records are dropped; the sleep of 30 ms ends at t0 + 560,
        // just when record 14 is due.
        dropped = int(std::min<int64_t>(u / period, count));
        const int64_t rest = period - u % period;
        if (rest != 0) platform.sleep(uint32_t(rest));
        i += dropped + 1;
      } else {
        if (u != period && period - u > 0) platform.sleep(uint32_t(period - u));
        i += 1;
        dropped = 0;
      }
      if (fx.skipRequest() != 0 && rq.skippable) {
        p_.vars.setS(Sys::AnimationCutShort, 1);
        cut = true;
        break;
      }
    }
  }
  // This also runs after a cut, so a skipped full-size movie still ends on its final picture.
  if (count > 0 && decode(entry, count - 1, decoded) && !rq.halfSize) {
    ensureScreenSize(l.screen);
    l.screen.copyFrom(decoded, {0, 0, decoded.width(), decoded.height()}, rq.x, rq.y);
    showAt(decoded, rq.x, rq.y);
  }
  container_ = nullptr;
  return cut;
}

}  // namespace zorvel
