// The movie commands: JPEG movies from the animation archives ("anim", "animq") with their sound
// track, and the background animation ("bg_anim").
#include <string>
#include <string_view>

#include "audio/audio.h"
#include "base/log.h"
#include "formats/animation_container.h"
#include "formats/archive_set.h"
#include "graphics/animations.h"
#include "graphics/background_animation.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/movie_playback.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "script/commands/commands.h"
#include "script/expression.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

// Returns field n, counted from 0, as a view into the caller's text with its blanks kept. A
// missing field and an empty one look the same: in "a,,b" both field 1 and field 5 come back
// empty.
std::string_view commaField(std::string_view text, int n) {
  for (int k = 0; k < n; ++k) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    text.remove_prefix(comma + 1);
  }
  return text.substr(0, text.find(','));
}

// The tool buttons that would open a dialog over the movie.
constexpr MenuItem kMovieLockedButtons[] = {MenuItem::StripConfig, MenuItem::StripSave,
                                            MenuItem::StripLoad};

// Shared by anim and animq. The lookup, the read and the container check all come before any
// button is locked or sound started, so their early returns have nothing to undo.
CommandResult playMovie(CommandContext& c, std::string_view argument, bool halfSize) {
  const std::string_view name = commaField(argument, 0);
  const auto hit = c.archives.findAnimation(name);
  if (!hit) {
    logDebug("anim: ", name, " is in no animation archive");
    return CommandResult::EndStep;
  }
  const std::optional<Bytes> entry = c.archives.read(*hit);
  if (!entry) return CommandResult::EndStep;
  std::string error;
  const auto container = readAnimationContainer(*entry, &error);
  if (!container) {
    logWarn("animation ", name, " is refused: ", error);
    return CommandResult::EndStep;
  }
  MovieRequest request;
  request.name = name;
  // These fields are script expressions, evaluated only once the container is accepted, so a
  // refused movie leaves c.vars and c.random untouched by them.
  request.x = evaluate(commaField(argument, 1), c.vars, c.random);
  request.y = evaluate(commaField(argument, 2), c.vars, c.random);
  request.skippable = evaluate(commaField(argument, 3), c.vars, c.random) != 0;
  request.halfSize = halfSize;

  // From here on the function must reach refreshCommands below, which sets the buttons again; an
  // early return added in between would leave them locked.
  for (MenuItem item : kMovieLockedButtons)
    c.platform.setMenuItem(item, MenuItemState{false, true, false});
  // entry and container stay in scope until the sound has been stopped, so this view can serve the
  // whole playback. Streamed sound is handed its own copy of the bytes.
  const ByteView sound = animationSoundData(*entry, *container);
  if (container->hasSound()) {
    if (container->streamedSound()) {
      // The two starts report differently: this one returns 0 on success, playAnimationSound
      // returns true. A failure of either is only logged, and the movie still plays without sound.
      if (c.audio.startAnimationMusic(Bytes(sound.begin(), sound.end())) != 0)
        logWarn("animation ", name, ": its streamed sound does not play");
    } else if (!c.audio.playAnimationSound(sound)) {
      logWarn("animation ", name, ": its sound does not play");
    }
  }
  MoviePlayback player(MoviePlaybackParts{c.platform, c.layers, c.effects, c.vars});
  player.play(*entry, *container, request);
  if (container->hasSound()) {
    if (container->streamedSound())
      c.audio.stopAnimationMusic();
    else
      c.audio.stopAnimationSound();
  }
  // A skip request raised during the movie ends with it. Left standing, it could be taken by
  // graCommand for one made during its own transition, ending the step or asking whether to quit.
  c.effects.clearSkipRequest();
  // The buttons come back as the game's state allows, not all enabled.
  c.refreshCommands();
  return CommandResult::EndStep;
}

}  // namespace

CommandResult animCommand(CommandContext& c, std::string_view argument) {
  return playMovie(c, argument, false);
}

CommandResult animqCommand(CommandContext& c, std::string_view argument) {
  return playMovie(c, argument, true);
}

// Does nothing when there is no background animation. Otherwise the animation handles the argument
// itself and reports in the result's flags which menu and text updates are left to do here.
CommandResult bgAnimCommand(CommandContext& c, std::string_view argument) {
  BackgroundAnimation* background = c.animations.background();
  if (!background) return CommandResult::GoOn;
  const BackgroundCommandResult result = background->command(argument);
  if (result.refreshMenus) c.refreshCommands();
  if (result.newTextPage) {
    c.refreshCommands();
    // A new page: the window is cleared when it is shown, and never opened for it.
    if (c.windowGraphics.windowShown())
      c.text.clearTextWindow();
    else
      c.text.clearTextGrid();
  }
  return CommandResult::GoOn;
}

}  // namespace zorvel
