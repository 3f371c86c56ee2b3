/*
 * Forwards each call to the engine or one of its parts and keeps no state of its own; loadScript
 * alone has an answer, the engine's, to pass back.
 */
#include "host/script_links.h"

#include "host/engine.h"

namespace zorvel {

bool ScriptLinks::loadScript(std::string_view name, ScriptTarget target) {
  return engine_.loadScript(name, target);
}

void ScriptLinks::refreshCommands() { engine_.refreshCommands(); }

void ScriptLinks::refreshQuickButtons() { engine_.quickButtons.refresh(); }

void ScriptLinks::endRecollectionReplay() { engine_.recollection.endReplay(); }

void ScriptLinks::hoverSelectionTree(int x, int y) { engine_.selectionTree.hover(x, y); }

void ScriptLinks::chooseInSelectionTree() { engine_.selectionTree.chooseHovered(); }

}  // namespace zorvel
