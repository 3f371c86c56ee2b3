// The eight sound channels over the platform's sound device, the streamed WADY music with its
// fades, Ogg Vorbis voices and music, effects, and movies (the sound commands that use them are in
// script/commands/sound.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "formats/wady_stream.h"
#include "platform/sound_device.h"

namespace zorvel {

class ArchiveSet;
class MoviePlayer;
class Platform;
struct HostState;
struct Settings;
class VariableBanks;

inline constexpr int kSoundChannelCount = 8;
inline constexpr int kVoiceChannel = 0;
inline constexpr int kEffectChannel = 1;
inline constexpr int kLoopEffectChannel = 2;
inline constexpr int kMusicStreamChannel = 3;
inline constexpr int kDecodedMusicChannel = 5;  // Ogg music and the sounds of animations

// The level of the whole mix while the panic screen is up.
inline constexpr int kPausedMasterLevel = -9999;
// A fade stops the music once its level falls below this.
inline constexpr int kFadeEndLevel = -3000;
// Ticks between retries of a music start put off while another program is in front.
inline constexpr int kDeferredMusicTicks = 3;
// Ticks a movie plays before its end or a click may stop it.
inline constexpr int kMovieGraceTicks = 20;

// The settings dialog may start music while it is open (the save and load list may start any
// sound).
inline constexpr std::string_view kSettingsDialogKind = "settings";
// The settings dialog's voice test plays even from the background.
inline constexpr std::string_view kSampleVoiceName = "SAMPLECV";

// What a movie asks of the engine around it once it has played: the game's picture back in the
// picture area, and the menu commands worked out again now that the engine is no longer busy.
class MovieLinks {
 public:
  virtual void repaintAfterMovie() = 0;
  virtual void refreshCommands() = 0;

 protected:
  ~MovieLinks() = default;
};

// What the sound channels, the music and the movies work with.
struct AudioParts {
  Platform& platform;
  const Settings& settings;
  const ArchiveSet& archives;
  VariableBanks& vars;  // the requested and the playing music track
  HostState& host;      // busy while a movie plays; the quit flag ends it
  MovieLinks& movieLinks;
  // The modal dialog in front of which every sound still plays: the save and load list, whose
  // kind its own header names.
  std::string_view saveLoadDialogKind;
};

class Audio {
 public:
  explicit Audio(const AudioParts& parts);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // "music ": track n becomes the requested one (S003) and starts; 0 stops the music and −n fades
  // it out in steps of n. Nothing changes while that track already plays or music is off.
  void requestMusic(std::string_view argument);
  // "movie ": plays the movie file at `path` to its end (or to a click after its grace ticks).
  // (A path converts to the string; taking one keeps this header free of <filesystem>.)
  void playMovie(const std::string& path);

  // The device and the channels.
  // Opens the device at the first idle pass; without one every operation below does nothing.
  void initSound();
  void releaseSound();
  bool soundAvailable() const { return available_; }
  // Starts PCM on a channel, replacing whatever it held; false (channel empty) when the device
  // refuses the buffer.
  bool loadChannel(int channel, ByteView pcm, const PcmFormat& format, int volume, bool loop);
  // A voice or an effect by name: 0 when started or suppressed (no device, another program in
  // front), 1 when no archive holds it (or a voice archive cannot be read).
  int playSound(std::string_view name);
  void stopVoice();
  void stopLoopEffect();
  void stopAllChannels();
  // Channel 0 (voice) or 1 (effect) still playing.
  bool isVoicePlaying() const;
  void applyVolumes();
  void pauseSound();
  void resumeSound();
  bool paused() const { return paused_; }
  // The music (the stream and decoded music) stops where it is, and later goes on from there.
  void holdMusic();
  void releaseMusic();
  bool musicHeld() const { return musicHeld_; }
  // The level of the whole mix (not stored; the settings dialog and configuration screen set it).
  int masterVolume() const { return masterVolume_; }
  void setMasterVolume(int hundredthsDb);
  // Every timer tick: the master level again, then the music stream.
  void housekeeping();
  // A repaint of the main window: levels again, and a put-off music start is tried now.
  void onRepaint();

  bool channelFilled(int channel) const;
  bool channelPlaying(int channel) const;
  // The name of the looping effect that plays (for saved games); empty when none.
  const std::string& loopEffectName() const { return loopEffectName_; }
  void setLoopEffectName(std::string_view name) { loopEffectName_ = std::string(name); }

  // WADY sounds.
  // A block-coded effect on channel 1 (once) or 2 (looping), at the effect level.
  // `entry` names the sound in a warning when it is damaged (effect "E1" in zr_se0.zrv); the
  // sounds of animations have none and are noted in the debug log only.
  bool playEffect(ByteView wadyFile, int channel, std::string_view entry = {});
  // A byte-coded sound of an animation, once on channel 5 at the effect level.
  bool playAnimationSound(ByteView wadyFile);
  void stopAnimationSound();
  // Streamed music from a whole WADY file read from "zr_bgm.zrv".
  void startMusicStream(Bytes wadyFile, std::string_view entry = {});
  // Streamed music from an animation; keeps the music level and the fade. Non-zero when the
  // bytes are no WADY music or the device refused the stream.
  int startAnimationMusic(Bytes wadyFile);
  void stopMusicStream();     // only a stream started from the music archive
  void stopAnimationMusic();  // any stream
  void serviceMusicStream();
  void fadeOutMusic(int step);
  bool musicStreaming() const { return source_ != StreamSource::None; }
  int musicLevel() const { return musicLevel_; }
  int fadeLevel() const { return fadeLevel_; }

  // Ogg Vorbis.
  // Decodes a voice entry and plays it once on channel 0; false (channel unchanged) when the
  // entry is no Ogg Vorbis stream.
  bool playVoice(ByteView oggEntry, std::string_view entry = {});
  // Decodes a music entry and loops it on channel 5 at the music level (the fade restarts).
  bool playDecodedMusic(ByteView oggEntry, std::string_view entry = {});

  // The voice tag of a text line: plays unless the player turned voices off.
  void playVoice(std::string_view name);
  // The name a voice tag or "cv " played (or would have played while skipping).
  void rememberLastVoice(std::string_view name);
  const std::string& lastVoice() const { return lastVoice_; }
  // Key V and the menu's "replay the last voice".
  void replayLastVoice();
  // A fixed engine sound ("SSE01"…) by name.
  void playSystemSound(std::string_view name);
  // Plays music 0 and then the requested track S003 again (after `bgmEnabled` changes).
  void restartMusic();
  // Shut-down: the music and every channel stop.
  void stopMusic();
  // Every timer tick (when the timer gets that far): a put-off music start counts down.
  void deferredMusicTick();
  int deferredTrack() const { return deferredTrack_; }

  // Movies.
  bool movieRunning() const { return movieGrace_ > 0; }
  // Every timer tick while a movie runs: the grace ticks count down to 1; then the movie ends
  // when it has played out.
  void movieTick();
  // A click while a movie runs: ends it once the grace ticks are over. True when the click
  // belonged to the movie (it then goes nowhere else).
  bool movieClick();

 private:
  enum class StreamSource { None, Archive, Animation };

  void releaseChannel(int channel);
  void setChannelVolume(int channel, int level);
  // The main window (or the save and load list, or with `settingsToo` the settings dialog) has
  // the focus.
  bool ownWindowActive(bool settingsToo) const;
  void startTrack(int track);
  // Opens `wadyFile` as the stream on channel 3; false when it is no WADY music or refused.
  bool openStream(Bytes wadyFile, StreamSource source, std::string_view entry);
  // A sound that cannot play as stored: a warning naming the entry, or a debug line without one.
  static void reportDamagedSound(std::string_view entry, std::string_view problem);
  void fillQuarter(int quarter);
  void runMovie(MoviePlayer& player);

  AudioParts parts_;
  SoundDevice* device_ = nullptr;
  bool available_ = false;
  bool paused_ = false;
  int masterVolume_ = 0;
  std::array<SoundBufferId, kSoundChannelCount> channels_;
  std::string loopEffectName_;
  std::string lastVoice_;

  // The music stream.
  StreamSource source_ = StreamSource::None;
  Bytes streamFile_;
  std::optional<WadyStream> stream_;
  size_t quarterBytes_ = 0;
  int nextQuarter_ = 0;
  Bytes quarterScratch_;
  int musicLevel_ = 0;
  int fadeLevel_ = 0;
  int fadeStep_ = 0;

  // A music start put off while another program was in front.
  int deferredTrack_ = 0;
  int deferredTicks_ = 0;

  // Held music: which of the two music channels was playing when it stopped, and whether
  // channel 5 holds decoded music (which loops) rather than an animation's sound.
  bool musicHeld_ = false;
  bool streamWasPlaying_ = false;
  bool decodedWasPlaying_ = false;
  bool decodedMusic_ = false;

  // The movie that plays (its grace counter; 0 when none).
  int movieGrace_ = 0;
  bool movieEnding_ = false;
  bool moviePlaying_ = false;  // the player still shows pictures or plays sound
};

}  // namespace zorvel
