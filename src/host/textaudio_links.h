// The engine's side of what audio and text ask of the parts above them: a movie that has played
// asks for the game's picture and the menu commands again, the message display for the quick
// buttons and the step's speaker, and the backlog for the picture a page shows.
#pragma once

#include <string>

#include "audio/audio.h"
#include "text/backlog.h"
#include "text/text_display.h"

namespace zorvel {

class Engine;

class TextAudioLinks final : public MovieLinks, public TextDisplayLinks, public PagePicture {
 public:
  explicit TextAudioLinks(Engine& engine) : engine_(engine) {}

  // MovieLinks.
  void repaintAfterMovie() override;
  void refreshCommands() override;

  // TextDisplayLinks.
  void refreshQuickButtons() override;
  void forgetSpeaker() override;

  // PagePicture.
  std::string pagePicture() const override;

 private:
  Engine& engine_;
};

}  // namespace zorvel
