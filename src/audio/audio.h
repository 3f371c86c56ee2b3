// The eight sound channels and the audio commands: music, voices, effects, looping effects, movies.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Audio {
 public:
  explicit Audio(Engine& engine) : engine_(engine) {}

  // "music " (dispatcher result)
  int commandMusic(std::string_view argument);
  // "cv " (dispatcher result)
  int commandCv(std::string_view argument);
  // "wait_v_end" (dispatcher result)
  int commandWaitVEnd(std::string_view argument);
  // "movie " (dispatcher result)
  int commandMovie(std::string_view argument);
  // "se " (dispatcher result)
  int commandSe(std::string_view argument);
  // "seloop " (dispatcher result)
  int commandSeloop(std::string_view argument);
  // "seoff" (dispatcher result)
  int commandSeoff(std::string_view argument);
  // opens the device at the first idle pass
  void initSound();
  // every timer tick
  void housekeeping();
  void playVoice(std::string_view name);
  void stopVoice();
  bool isVoicePlaying() const;
  void playSystemSound(std::string_view name);
  void stopMusic();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
