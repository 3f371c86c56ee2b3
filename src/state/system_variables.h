// The system variables (bank S) the engine gives a meaning to, by name. The number beside each
// name is the one scripts write (S026 is `Sys::AutoLevel`); this table is the only place where the
// engine spells those numbers out. Numbers not named here are free for scripts.
#pragma once

#include <cstdint>

namespace zorvel {

enum class Sys : int {
  SaveLoadPermission = 0,  // 0 saving and loading; 1 loading only; 2 or 3 neither
  RequestedMusic = 3,      // the track last asked for by `music`, kept while music is off
  StatusMeter = 4,         // non-zero shows the status meter (V800 chooses its variable)
  PlayingMusic = 5,        // the track playing, 0 none
  NamesChanged = 6,        // 1 when a player name differs from the game's default names
  PresetEight = 8,         // set to 8 at start-up; nothing in the engine reads it
  TwoStageRedraw = 9,      // full-screen text: 1 a new background in two stages, 2 every redraw
  BacktoPosition = 10,     // the line start kept by `backto`; 0 after a script load or selection
  PostFilter = 11,         // on the scene: 0 none, 1 brightness, 2 sepia, 3 grey, 4 upside down
  FilterBrightness = 13,   // the brightness filter's factor, in sixteenths (16 unchanged)
  SecondPicture = 15,      // 1 when `partsload` put a second picture into the effect buffer
  TransitionLevels = 16,   // levels of transition 17 (1–128; any other value means 16)
  CutShort = 19,           // 1 when a click cut a sleep, transition or animation short
  OverlayPlacement = 20,   // overlay below (0) or above (1) the sprites; also the iris's reach
  OverlayX = 21,           // overlay position on the scene (x also the iris's reach)
  OverlayY = 22,           // with `OverlayX`
  OverlayLevel = 23,       // 0 the overlay is drawn through its mask; 1–255 blended at level/256
  SpriteOrder = 24,        // 0 right-hand and inner sprites on top, non-zero left-hand on top
  ResumeReadMark = 25,     // the read mark saying whether a loaded position counts as read
  AutoLevel = 26,          // auto mode: 0 off, 1–16 (larger is slower)
  LastAutoLevel = 27,      // the auto level last chosen, taken up when auto mode comes back
  SavingAllowed = 28,      // 0 disables saving whatever `SaveLoadPermission` says
  ResetAtStartUp = 31,     // set to 0 at start-up; nothing in the engine reads it
  SymbolX = 32,            // the animated symbol's position on the scene
  SymbolY = 33,            // with `SymbolX`
  OverlayShown = 35,       // 1 while the overlay is shown
  AnimationCutShort = 36,  // 1 when the player cut an `anim` or `animq` short
  TextColour = 37,         // the colour of text colour 0, as 0x00BBGGRR
  DatePanel = 50,          // the `DatePanel` setting, for scripts
  TextWindowStyle = 51,    // the `TXWStyle` setting, for scripts
  ClickMode = 56,          // what the next click does (the `kClickMode` values below), 0 as usual

  // The looks of the twelve quick actions, S059 + action number: 0 normal, 1 pointed at, 2 on or
  // pressed; a look with the value 8 set hides the button.
  SkipButtonLook = 60,
  AutoButtonLook = 61,
  HideButtonLook = 62,
  QuickSaveButtonLook = 63,
  QuickLoadButtonLook = 64,
  BacklogButtonLook = 65,
  PageReviewButtonLook = 66,
  SettingsButtonLook = 67,
  SlowerButtonLook = 68,
  FasterButtonLook = 69,
  SaveButtonLook = 70,
  LoadButtonLook = 71,

  SpriteX = 80,           // S080–S089: sprite centre x, ten entries shared by the four layouts
  SpriteTop = 90,         // S090–S099: sprite top y, the same ten entries
  ClearCount = 100,       // completed play-throughs (the `Clear` setting)
  FullScreenText = 150,   // text layout: 0 in the message window, 1 full-screen
  ChoiceRecording = 151,  // choice recording for scene replay: 0 off, 1 recording, 2 replaying
  RecordedChoices = 152,  // how many choices are recorded
  ReplayIndex = 153,      // the next recorded choice to replay
  ResetAtLineEnd = 154,   // set to 0 whenever a message line is finished; nothing reads it
};

// Entry `entry` (0–9) of the sprite position lists.
constexpr Sys spriteX(int entry) { return Sys(int(Sys::SpriteX) + entry); }
constexpr Sys spriteTop(int entry) { return Sys(int(Sys::SpriteTop) + entry); }
inline constexpr int kSpritePositionCount = 10;

// The look of quick action `action` (1–12).
constexpr Sys quickButtonLook(int action) { return Sys(int(Sys::SkipButtonLook) - 1 + action); }

// The values of `Sys::ClickMode` that change what a click does.
inline constexpr int32_t kClickModeReturnToTitle = 56;  // any click but a right click: the title
inline constexpr int32_t kClickModeJumpToLabel = 57;    // any click jumps to the held label, once
inline constexpr int32_t kClickModeIgnoreClicks = 66;

}  // namespace zorvel
