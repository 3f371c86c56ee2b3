// The settings dialog and the name entry as the engine shows them: what the dialog's changes
// reach in the subsystems, and the apply step that puts the deferred settings in force when the
// dialog closes.
#pragma once

namespace zorvel {

class Engine;

// Opens the settings dialog modally (the script does not step meanwhile) and applies it when it
// closes.
void showSettingsDialog(Engine& e);
// The apply step: the text window and font when text settings changed, then Delay, GMode and
// SMode from the store, with the display switched when SMode asks for another kind.
void applyDisplaySettings(Engine& e);
// The modal name entry of the "setname" command.
void showNameEntry(Engine& e);

}  // namespace zorvel
