/*
 * Loads the mouse cursors and gauge pictures at start-up, then switches cursors and draws or
 * blinks the gauge on request. Loading must come first: it registers the cursors, sets the flags
 * that setCursor consults and cuts the frames that drawMeter blends. The level itself lives in the
 * game variables, while levelDrawn_ records what the last draw used; changeLevel compares the two
 * to decide whether to blink.
 */
#include "graphics/status_meter.h"

#include <cstdio>
#include <string>

#include "base/files.h"
#include "base/log.h"
#include "formats/animated_cursor.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "platform/platform.h"
#include "state/system_variables.h"
#include "state/variables.h"

namespace zorvel {
namespace {

constexpr int kMeterSelector = 800;           // V800 names the variable V(800 + V800)
constexpr uint64_t kMaxCursorFile = 4 << 20;  // far above any real cursor file
constexpr int kBlinks = 5;
constexpr int kBlinkMs = 100;

CursorAnimation toPlatform(AnimatedCursor&& c) {
  CursorAnimation out;
  for (CursorImage& f : c.frames)
    out.frames.push_back({f.width, f.height, f.hotX, f.hotY, std::move(f.rgba)});
  for (const AnimatedCursor::Step& s : c.steps) out.steps.push_back({s.frame, s.jiffies});
  return out;
}

}  // namespace

void StatusMeter::loadMeterAndCursors(const std::string& gameDir) {
  std::string missing;
  for (int k = 1; k <= kCursorFiles; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "icon/MSCUR%02d.ani", k);
    cursorLoaded_[size_t(k - 1)] = false;
    const std::optional<fs::path> file = findNoCase(gameDir, name);
    std::optional<Bytes> bytes = file ? readFile(*file, kMaxCursorFile) : std::nullopt;
    if (!bytes) {
      // A file not found and one that could not be read both land here; name + 5 skips "icon/".
      missing += (missing.empty() ? "" : ", ") + std::string(name + 5);
      continue;
    }
    AnimatedCursorParse parsed = parseAnimatedCursor(*bytes);
    if (!parsed.cursor) {
      logWarn(file->string(), ": ", parsed.error, ": that cursor stays the default arrow");
      continue;
    }
    p_.platform.registerCursor(kFirstCursor - 1 + k, toPlatform(std::move(*parsed.cursor)));
    cursorLoaded_[size_t(k - 1)] = true;
  }
  if (!missing.empty())
    logInfo("no cursor file ", missing, " in icon/: the default arrow stands in for them");

  levelDrawn_ = 0;
  Bitmap sheet;
  if (!loadPicture(p_.archives, "sys_meter", sheet))
    logDebug("no sys_meter picture: the status meter stays blank");
  for (int k = 0; k < kLevels; ++k) {
    Bitmap& f = frames_[size_t(k)];
    f.resize(kFrameWidth, kFrameHeight);
    f.fill(0);
    f.copyFrom(sheet, {0, kFrameHeight * k, kFrameWidth, kFrameHeight}, 0, 0);
  }
  work_.resize(kFrameWidth / 2, kFrameHeight);
}

bool StatusMeter::cursorLoaded(int number) const {
  const int k = number - kFirstCursor;
  return k >= 0 && k < kCursorFiles && cursorLoaded_[size_t(k)];
}

void StatusMeter::setCursor(int number) {
  // The fallback comes before the comparison, so going from one unloaded number to another makes
  // no platform call.
  const int shown = cursorLoaded(number) ? number : 0;
  if (shown == cursor_) return;
  cursor_ = shown;
  p_.platform.setCursor(shown);
}

int StatusMeter::heldLevel() const {
  // Two lookups: with V800 = 5 the level is V(805). The sum is 64-bit so that a huge V800 cannot
  // overflow it.
  const int level = p_.vars.v(int64_t(kMeterSelector) + p_.vars.v(kMeterSelector));
  return level >= 0 && level < kLevels ? level : 0;
}

void StatusMeter::setHeldLevel(int level) {
  p_.vars.setV(int64_t(kMeterSelector) + p_.vars.v(kMeterSelector), level);
}

void StatusMeter::drawMeter(int mode) {
  // Reset before the early return, so a hidden meter counts as level 0 in the next changeLevel.
  levelDrawn_ = 0;
  const VariableBanks& v = p_.vars;
  if (v.s(Sys::StatusMeter) == 0 || v.v(kMeterSelector) == 0) return;
  Layers& l = p_.layers;
  const Rect area{kX, kY, kFrameWidth / 2, kFrameHeight};
  // The background comes from the scene, not the screen, which may still hold the gauge of an
  // earlier draw.
  work_.copyFrom(l.scene, area, 0, 0);
  const int level = heldLevel();
  levelDrawn_ = level;
  l.pixels.drawHalfSplit(work_, 0, frames_[size_t(level)], 0);
  l.screen.copyFrom(work_, {0, 0, area.w, area.h}, kX, kY);
  if (mode == 1) showLayer(p_.platform, l, l.screen, area);
}

void StatusMeter::changeLevel() {
  // Both are saved first because the loop overwrites the variable and drawMeter overwrites
  // levelDrawn_. From 3 to 5 the meter shows 3, 5, 3, 5 and so on, and the last write leaves 5 in
  // the variable.
  const int now = heldLevel(), before = levelDrawn_;
  if (now == before) return;
  p_.effects.startFrameClock();
  for (int i = 0; i < kBlinks; ++i) {
    setHeldLevel(before);
    drawMeter(1);
    p_.effects.waitFrame(kBlinkMs);
    setHeldLevel(now);
    drawMeter(1);
    p_.effects.waitFrame(kBlinkMs);
  }
}

}  // namespace zorvel
