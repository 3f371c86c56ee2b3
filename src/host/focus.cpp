// The input focus: the game plays on behind another program; only the music may wait for it.
#include "host/engine.h"

namespace zorvel {

void Engine::onFocusChanged(bool focused) {
  if (focused)
    audio.releaseMusic();  // whatever the setting says now: held music never stays held
  else if (settings.pauseMusicUnfocused != 0)
    audio.holdMusic();
}

}  // namespace zorvel
