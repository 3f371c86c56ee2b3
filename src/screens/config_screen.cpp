/*
 * Runs the configuration screen by composing it into the screen layer and turning pointer events
 * into changes of the settings in memory. open() keeps a copy of the layer and stops the script,
 * draw() rebuilds the picture from the base, the highlighted rectangles and the knobs, and show()
 * presents it. Moves set pointed_, which a press then acts on; a press on a volume bar sets
 * dragging_, so later moves change that volume until the release. Both exits go through close(),
 * which puts the layer back and writes settings to the store.
 */
#include "screens/config_screen.h"

#include "audio/audio.h"
#include "base/log.h"
#include "formats/archive_set.h"
#include "formats/game_definition.h"
#include "graphics/layers.h"
#include "platform/platform.h"
#include "script/script_store.h"
#include "state/engine_state.h"
#include "state/settings.h"

namespace zorvel {
namespace {

// The volume at a bar's left end; the right end is 0.
constexpr int kMinVolume = -3000;
constexpr int kBars = 4;

// The definition holds left, top, right and bottom: {10, 20, 110, 50} becomes x 10, y 20, w 100, h
// 30.
Rect fromCorners(const DefinitionRect& r) { return {r[0], r[1], r[2] - r[0], r[3] - r[1]}; }

// The right and bottom edges are outside, so a rectangle of zero size holds no point and a button
// the game leaves out is never hit.
bool inside(const Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

// The knob travels barWidth - knobWidth pixels: with a bar of 200, a knob of 20 and volume -1500
// the offset is 180 * 1500 / 3000 = 90. The product comes first because integer division would
// otherwise lose the fraction.
int ConfigScreen::knobOffset(int barWidth, int knobWidth, int volume) {
  return (barWidth - knobWidth) * (volume - kMinVolume) / -kMinVolume;
}

int ConfigScreen::volumeAt(int dx, int barWidth, int knobWidth) {
  // Half a knob at either end is the end itself, so the knob's centre follows the pointer.
  const int half = knobWidth / 2;
  // These two returns clamp a pointer beyond either end. They also catch every dx when the bar is
  // no wider than the knob, so the division below never meets a zero.
  if (dx <= half) return kMinVolume;
  if (dx >= barWidth - half) return 0;
  // The inverse of knobOffset() for a pointer at the knob's centre: dx 100 on the same bar of 200
  // gives 90 * 3000 / 180 - 3000 = -1500.
  return (dx - half) * -kMinVolume / (barWidth - knobWidth) + kMinVolume;
}

Rect ConfigScreen::itemRect(int item) const {
  const GameDefinition& d = p_.definition;
  switch (item) {
    case kWindow:
      return fromCorners(d.configWindowButton);
    case kFullScreen:
      return fromCorners(d.configFullScreenButton);
    case kNormalGraphics:
      return fromCorners(d.configNormalGraphicsButton);
    case kFastGraphics:
      return fromCorners(d.configFastGraphicsButton);
    case kNormalText:
      return fromCorners(d.configNormalTextButton);
    case kFastText:
      return fromCorners(d.configFastTextButton);
    case kSkipStops:
      return fromCorners(d.configSkipStopsButton);
    case kSkipGoesOn:
      return fromCorners(d.configSkipGoesOnButton);
    case kClose:
      return fromCorners(d.configCloseButton);
    case kDetail:
      return fromCorners(d.configDetailButton);
    case kVoiceTest:
      return fromCorners(d.configVoiceTestButton);
    case kDefaultVolumes:
      return fromCorners(d.configDefaultVolumesButton);
    default:
      break;
  }
  if (item >= kBar1 && item <= kBar4) {
    const std::array<DefinitionPair, kBars> bars{d.configVolumeBar1, d.configVolumeBar2,
                                                 d.configVolumeBar3, d.configVolumeBar4};
    // The bars have their own corners but share one size; item 13 takes index 2, the third bar.
    const DefinitionPair& at = bars[size_t(item - kBar1)];
    return {at[0], at[1], d.configVolumeBarSize[0], d.configVolumeBarSize[1]};
  }
  return {};
}

std::vector<Rect> ConfigScreen::buttonAreas() const {
  std::vector<Rect> areas;
  for (int item = kWindow; item <= kDetail; ++item) areas.push_back(itemRect(item));
  for (int item : {int(kVoiceTest), int(kDefaultVolumes)}) areas.push_back(itemRect(item));
  // A game without some of the buttons leaves their corners at zero.
  std::erase_if(areas, [](const Rect& r) { return r.w <= 0 || r.h <= 0; });
  return areas;
}

// The first match wins, so a button lying over a volume bar takes the pointer.
int ConfigScreen::itemAt(int x, int y) const {
  for (int item = kWindow; item <= kDetail; ++item)
    if (inside(itemRect(item), x, y)) return item;
  for (int item : {int(kVoiceTest), int(kDefaultVolumes)})
    if (inside(itemRect(item), x, y)) return item;
  for (int item = kBar1; item <= kBar4; ++item)
    if (inside(itemRect(item), x, y)) return item;
  return kNone;
}

// Bar 1 is the master level, which the audio object holds; the other three are read from the
// settings.
int ConfigScreen::barVolume(int bar) const {
  switch (bar) {
    case 1:
      return p_.audio.masterVolume();
    case 2:
      return p_.settings.voiceVolume;
    case 3:
      return p_.settings.effectVolume;
    default:
      return p_.settings.musicVolume;
  }
}

// Changes memory and the sound at once; nothing reaches the store until close().
void ConfigScreen::setBarVolume(int bar, int volume) {
  switch (bar) {
    case 1:
      p_.audio.setMasterVolume(volume);
      break;
    case 2:
      p_.settings.voiceVolume = volume;
      break;
    case 3:
      p_.settings.effectVolume = volume;
      break;
    default:
      p_.settings.musicVolume = volume;
      break;
  }
  p_.audio.applyVolumes();
}

void ConfigScreen::open() {
  if (p_.wait.skipMode == SkipMode::Off) p_.audio.playSystemSound("SSE07");
  RunBuffer& run = p_.scripts.run();
  p_.host.busy = true;
  // The script stays stopped while the screen is up; the exits in onMouseDown() start it again.
  run.scriptRunning = false;
  // Without both pictures the screen cannot be drawn: the dialog stands in for the whole run
  // (only in memory; the stored CONFIG_MODE stays the player's).
  if (p_.definition.configPictures[0].empty() || p_.definition.configPictures[1].empty())
    p_.settings.configOpensDialog = 1;
  if (p_.settings.configOpensDialog == 1) {
    p_.links.showSettingsDialog();
    run.scriptRunning = true;
    p_.host.busy = false;
    return;
  }
  p_.host.busy = false;
  ensureScreenSize(p_.layers.screen);
  // Taken before draw() overwrites the layer, since close() puts this copy back.
  saved_ = p_.layers.screen;
  // A picture the archives lack leaves a black screen (or no knobs), not a failure.
  base_ = Bitmap(kScreenWidth, kScreenHeight);
  highlight_ = Bitmap(kScreenWidth, kScreenHeight);
  knob_ = Bitmap();
  loadPicture(p_.archives, p_.definition.configPictures[0], base_);
  loadPicture(p_.archives, p_.definition.configPictures[1], highlight_);
  if (!p_.definition.configVolumeKnob.empty())
    loadPicture(p_.archives, p_.definition.configVolumeKnob, knob_);
  active_ = true;
  pointed_ = kNone;
  dragging_ = 0;
  draw();
  show();
}

void ConfigScreen::draw() {
  Bitmap& screen = p_.layers.screen;
  screen.copyFrom(base_, kScreenRect, 0, 0);
  const Settings& s = p_.settings;
  // One item of each pair is lit. A displayMode of 2 counts as the window choice here.
  for (int item : {s.displayMode == 1 ? kFullScreen : kWindow,
                   s.fastGraphics != 0 ? kFastGraphics : kNormalGraphics,
                   s.fastText == 0 ? kNormalText : kFastText,
                   s.stopAtUnread != 0 ? kSkipStops : kSkipGoesOn}) {
    const Rect r = itemRect(item);
    // The highlight picture has the same layout as the base, so one rectangle serves as source and
    // target.
    screen.copyFrom(highlight_, r, r.x, r.y);
  }
  if (knob_.empty()) return;
  // The knob picture is twice as wide as the knob drawn from it, so the arithmetic uses half its
  // width.
  const int knobWidth = knob_.width() / 2;
  for (int bar = 1; bar <= kBars; ++bar) {
    const Rect r = itemRect(kBar1 + bar - 1);
    p_.layers.pixels.drawHalfSplit(screen, r.x + knobOffset(r.w, knobWidth, barVolume(bar)), knob_,
                                   r.y);
  }
}

void ConfigScreen::show() { presentScreen(p_.platform, p_.layers); }

void ConfigScreen::drawButton(int item, bool highlight) {
  const Rect r = itemRect(item);
  showLayer(p_.platform, p_.layers, highlight ? highlight_ : base_, r);
}

void ConfigScreen::onMouseMove(int x, int y) {
  if (!active_) return;
  // During a drag only x counts, so the pointer may leave the bar without losing the knob.
  // pointed_ stays on the bar, and a move that gives the same volume draws nothing.
  if (dragging_ != 0) {
    const Rect bar = itemRect(kBar1 + dragging_ - 1);
    const int v = volumeAt(x - bar.x, bar.w, knob_.width() / 2);
    if (v != barVolume(dragging_)) {
      setBarVolume(dragging_, v);
      draw();
      show();
    }
    return;
  }
  const int item = itemAt(x, y);
  if (item == pointed_) return;
  // Only the two ways out and the two sound buttons answer the pointer.
  auto lights = [](int i) {
    return i == kClose || i == kDetail || i == kVoiceTest || i == kDefaultVolumes;
  };
  if (lights(pointed_)) drawButton(pointed_, false);
  if (lights(item)) drawButton(item, true);
  pointed_ = item;
}

void ConfigScreen::onMouseDown(int x, int y, MouseButton) {
  if (!active_) return;
  onMouseMove(x, y);  // a press lands where the pointer is, even one that never moved there
  Settings& s = p_.settings;
  RunBuffer& run = p_.scripts.run();
  switch (pointed_) {
    case kWindow:
    case kFullScreen:
      s.displayMode = pointed_ == kFullScreen ? 1 : 0;  // switched when the screen closes
      break;
    case kNormalGraphics:
    case kFastGraphics:
      s.fastGraphics = pointed_ == kFastGraphics ? 1 : 0;
      break;
    case kNormalText:
    case kFastText:
      s.fastText = pointed_ == kFastText ? 1 : 0;
      break;
    case kSkipStops:
    case kSkipGoesOn:
      s.stopAtUnread = pointed_ == kSkipStops ? 1 : 0;
      break;
    case kClose:
      // Despite its name, the way on to the settings dialog.
      close();
      p_.links.showSettingsDialog();
      run.scriptRunning = true;
      p_.host.busy = false;
      // Must not fall through to the draw() below, because close() has emptied the pictures it
      // copies from.
      return;
    case kDetail:
      // And this one only leaves.
      run.scriptRunning = true;
      p_.host.busy = false;
      close();
      return;
    case kVoiceTest:
      p_.audio.playSound(kSampleVoiceName);
      drawButton(kVoiceTest, false);
      break;
    case kDefaultVolumes:
      // The master level and the voices keep theirs.
      drawButton(kDefaultVolumes, false);
      s.effectVolume = p_.definition.defaultEffectVolume;
      s.musicVolume = p_.definition.defaultMusicVolume;
      s.extraChannelVolume = p_.definition.defaultExtraChannelVolume;
      p_.audio.applyVolumes();
      break;
    case kNone:
      return;
    default: {  // a volume bar
      const int bar = pointed_ - kBar1 + 1;
      const Rect r = itemRect(pointed_);
      // The press itself moves the knob to the pointer, before any drag.
      setBarVolume(bar, volumeAt(x - r.x, r.w, knob_.width() / 2));
      dragging_ = bar;
      break;
    }
  }
  draw();
  show();
}

void ConfigScreen::onMouseUp(int, int, MouseButton) {
  if (!active_) return;
  dragging_ = 0;
  // The press put these two buttons in their base look; they light up again if the pointer is
  // still on them.
  if (pointed_ == kVoiceTest || pointed_ == kDefaultVolumes) drawButton(pointed_, true);
}

void ConfigScreen::close() {
  p_.layers.screen = saved_;
  saved_ = base_ = highlight_ = knob_ = Bitmap();
  active_ = false;
  pointed_ = kNone;
  dragging_ = 0;
  const Settings& s = p_.settings;
  const GameDefinition& d = p_.definition;
  // Stored once, on leaving, from the values the presses and drags left in memory.
  for (auto [key, value] : {std::pair<const char*, int>{"GMode", s.fastGraphics},
                            {"SMode", s.displayMode},
                            {"Seen", s.stopAtUnread},
                            {"Delay", s.fastText == 0 ? 0 : 1},
                            {"Vol1", s.voiceVolume},
                            {"Vol2", s.effectVolume},
                            {"Vol3", s.musicVolume}})
    writeSetting(p_.store, d, key, value);
  const bool fullChosen = s.displayMode == 1;
  // Only a change into or out of full screen counts: with the frameless window (2) in force and
  // displayMode 0, both sides are false and the display stays as it is.
  if (fullChosen != (p_.links.displayInForce() == 1)) p_.links.applyDisplayMode();
  show();
}

}  // namespace zorvel
