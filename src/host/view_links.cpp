/*
 * Passes sound, button and dialog calls straight to the engine; only suspendMenus does work of its
 * own, choosing between locking the menus and an engine refresh.
 */
#include "host/view_links.h"

#include "base/log.h"
#include "host/engine.h"

namespace zorvel {

void ViewLinks::playVoice(std::string_view name) { engine_.audio.playVoice(name); }

void ViewLinks::playSystemSound(std::string_view name) { engine_.audio.playSystemSound(name); }

void ViewLinks::stopVoice() { engine_.audio.stopVoice(); }

void ViewLinks::pauseSound() { engine_.audio.pauseSound(); }

void ViewLinks::resumeSound() { engine_.audio.resumeSound(); }

void ViewLinks::refreshQuickButtons() { engine_.quickButtons.refresh(); }

void ViewLinks::suspendMenus(bool suspended) {
  Platform& platform = engine_.platform;
  // Leaving a view restores no saved item states: the engine's refresh is relied on to set the
  // commands anew.
  if (!suspended) {
    engine_.refreshCommands();
    return;
  }
  // The commands the refresh gives back when the view closes.
  platform.setToolStripFrozen(true);
  // Freezing the strip is not the whole job: these items are also set one by one, all to the same
  // state.
  for (MenuItem item : {MenuItem::StripQuit, MenuItem::StripConfig, MenuItem::StripSave,
                        MenuItem::StripLoad, MenuItem::QuickLoad, MenuItem::QuickSave,
                        MenuItem::Load, MenuItem::Save, MenuItem::Config, MenuItem::Log})
    platform.setMenuItem(item, MenuItemState{false, true, false});
}

void ViewLinks::openSettingsDialog() { engine_.showSettingsDialog(); }

}  // namespace zorvel
