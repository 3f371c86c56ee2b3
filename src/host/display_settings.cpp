// The display as the settings have it: the switch between window and full screen with its pauses,
// Alt+Enter, and the window's place and size kept between runs.
#include "base/log.h"
#include "host/config_links.h"
#include "host/engine.h"

namespace zorvel {

void ConfigLinks::showSettingsDialog() { engine_.showSettingsDialog(); }

int ConfigLinks::displayInForce() const { return engine_.display.kindInForce(); }

void ConfigLinks::applyDisplayMode() { engine_.applyDisplayMode(); }

void Engine::applyDisplayMode() {
  // On a screen too narrow for the window, "window" means the frameless form.
  const int wanted = effectiveDisplayMode(settings.displayMode, platform.desktopWidth());
  displayMode = wanted;
  if (wanted != display.kindInForce()) {
    // The pauses let the window manager finish one change before the next starts; input meanwhile
    // is only recorded.
    host.busy = true;
    if (display.fullScreen()) {
      platform.sleep(100);
      platform.processMessages();
      display.leaveFullScreen();
    }
    if (wanted != 0) {
      display.enterFullScreen(wanted);
      platform.sleep(100);
      platform.processMessages();
    }
    host.busy = false;
  }
  writeSetting("SMode", settings.displayMode);
}

void Engine::onToggleFullScreen() {
  // Not in the middle of a switch, a long command or the configuration screen (whose buttons
  // show the choice it will apply).
  if (host.busy || host.transitionRunning || configScreen.isOpen()) return;
  settings.displayMode = display.fullScreen() ? 0 : 1;
  writeSetting("SMode", settings.displayMode);
  applyDisplayMode();
}

void Engine::restoreWindowPlacement() {
  if (!settings.windowLeft || !settings.windowTop) return;
  Rect r = platform.windowPlacement().value_or(Rect{0, 0, 0, 0});
  r.x = *settings.windowLeft;
  r.y = *settings.windowTop;
  if (settings.windowWidth && settings.windowHeight && *settings.windowWidth > 0 &&
      *settings.windowHeight > 0) {
    r.w = *settings.windowWidth;
    r.h = *settings.windowHeight;
  }
  if (r.w > 0 && r.h > 0) platform.setWindowPlacement(r);
}

void Engine::rememberWindowPlacement() {
  const std::optional<Rect> r = platform.windowPlacement();
  if (!r || r->empty()) return;
  writeSettings(settingsStore, definition,
                {{"Left", r->x}, {"Top", r->y}, {"Width", r->w}, {"Height", r->h}});
}

}  // namespace zorvel
