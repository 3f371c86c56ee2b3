/*
 * Passes the credits' requests on to the engine's scripts, music and menus, keeping no state
 * beyond the engine reference.
 */
#include "host/credits_links.h"

#include "host/engine.h"

namespace zorvel {

std::optional<ByteView> CreditsLinks::loadDefinition(std::string_view name) {
  if (!engine_.loadScript(name, ScriptTarget::Definition)) return std::nullopt;
  // Other definition loads fill the same buffer, so the caller should finish with this view before
  // the next one.
  return engine_.scripts.definition().script();
}

void CreditsLinks::music(std::string_view argument) { engine_.audio.requestMusic(argument); }

void CreditsLinks::suspendMenus() {
  Platform& p = engine_.platform;
  for (MenuItem item : {MenuItem::StripQuit, MenuItem::StripConfig, MenuItem::StripSave,
                        MenuItem::StripLoad, MenuItem::Log, MenuItem::QuickLoad,
                        MenuItem::QuickSave, MenuItem::Load, MenuItem::Save, MenuItem::Config})
    p.setMenuItem(item, MenuItemState{false, true, false});
  p.setToolStripFrozen(true);
}

void CreditsLinks::restoreMenus() { engine_.refreshCommands(); }

}  // namespace zorvel
