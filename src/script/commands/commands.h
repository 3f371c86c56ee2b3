// The script commands: one table row per keyword and a free function per command, grouped by
// topic (flow.cpp, choices.cpp, picture.cpp, sound.cpp, text.cpp, save.cpp, screens.cpp). The
// engine builds one `CommandContext` over its parts and hands the table and the context to the
// script step; the step knows only the rows (script/command_table.h).
//
// Adding a command: a row in table.cpp (keyword, argument offset, handler) and its handler here
// and in the file of its topic.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "script/command_table.h"

namespace zorvel {

class Animations;
class ArchiveSet;
class Audio;
class Backlog;
class ChoiceGraphics;
class Credits;
class Effects;
class Objects;
class PictureMotion;
class Platform;
class QuickButtons;
class Random;
class Recollection;
class Saves;
class SceneControl;
class ScriptEngine;
class ScriptStore;
class SelectionTree;
class StatusMeter;
class SettingsStore;
class TextDisplay;
class VariableBanks;
class Viewer;
class WindowGraphics;
enum class ScriptTarget;
struct GameDefinition;
struct HostState;
struct Layers;
struct Settings;
struct WaitStatus;

// The parts the handlers work on. For now these are the engine's shared state and subsystems
// themselves; what only the engine that wires them can do comes as two functions.
struct CommandContext {
  Platform& platform;
  const std::filesystem::path& gameDir;  // movies are files beside the game
  ArchiveSet& archives;
  ScriptStore& scripts;
  const GameDefinition& definition;
  SettingsStore& settingsStore;
  const Settings& settings;
  VariableBanks& vars;
  Random& random;
  WaitStatus& wait;
  HostState& host;
  Layers& layers;

  ScriptEngine& script;
  SceneControl& scene;
  ChoiceGraphics& choiceGraphics;
  Effects& effects;
  Animations& animations;
  WindowGraphics& windowGraphics;
  Viewer& viewer;
  TextDisplay& text;
  Backlog& backlog;
  Credits& credits;
  Audio& audio;
  Saves& saves;
  QuickButtons& quickButtons;

  // Recomputes the enabled state of the save, load and settings commands.
  std::function<void()> refreshCommands;
  // Loads a script into a buffer with the engine's side effects; false when no archive holds it.
  std::function<bool(std::string_view name, ScriptTarget target)> loadScript;
  // Shows the name entry modally ("setname").
  std::function<void()> nameEntry;

  Objects& objects;
  StatusMeter& meter;
  PictureMotion& motion;

  // Set by the engine once they exist.
  Recollection* recollection = nullptr;
  SelectionTree* selectionTree = nullptr;
  // The configuration screen as the tool strip's 設定 opens it (the engine sets it).
  std::function<void()> openSettings = nullptr;
};

// Every command row, in matching order.
std::span<const CommandRow> commandTable();

// ---- flow.cpp: jumps, calls, conditions, blocks, marks, pauses, variables ----
CommandResult goCommand(CommandContext& c, std::string_view argument);
CommandResult callCommand(CommandContext& c, std::string_view argument);
CommandResult endCommand(CommandContext& c, std::string_view argument);
CommandResult chainCommand(CommandContext& c, std::string_view argument);
CommandResult ifCommand(CommandContext& c, std::string_view argument);
CommandResult cjmpCommand(CommandContext& c, std::string_view argument);
CommandResult switchCommand(CommandContext& c, std::string_view argument);
CommandResult calcCommand(CommandContext& c, std::string_view argument);
CommandResult markCommand(CommandContext& c, std::string_view argument);
CommandResult sleepCommand(CommandContext& c, std::string_view argument);
CommandResult breakCommand(CommandContext& c, std::string_view argument);
CommandResult recCommand(CommandContext& c, std::string_view argument);
CommandResult gameinitCommand(CommandContext& c, std::string_view argument);
CommandResult gameclrCommand(CommandContext& c, std::string_view argument);
CommandResult setnameCommand(CommandContext& c, std::string_view argument);
CommandResult stringCommand(CommandContext& c, std::string_view argument);
CommandResult titleCommand(CommandContext& c, std::string_view argument);
CommandResult backtoCommand(CommandContext& c, std::string_view argument);
CommandResult exitgameCommand(CommandContext& c, std::string_view argument);
// "exit" and "vend": the end of a replay.
CommandResult exitCommand(CommandContext& c, std::string_view argument);

// ---- choices.cpp ----
CommandResult selectCommand(CommandContext& c, std::string_view argument);
CommandResult clickmapCommand(CommandContext& c, std::string_view argument);

// ---- picture.cpp: the scene, pictures drawn straight on the picture area, effects ----
CommandResult graCommand(CommandContext& c, std::string_view argument);
CommandResult grbCommand(CommandContext& c, std::string_view argument);
CommandResult bgCommand(CommandContext& c, std::string_view argument);
CommandResult sprCommand(CommandContext& c, std::string_view argument);
CommandResult clrbCommand(CommandContext& c, std::string_view argument);
CommandResult ovrCommand(CommandContext& c, std::string_view argument);
CommandResult fixCommand(CommandContext& c, std::string_view argument);
CommandResult cgfullCommand(CommandContext& c, std::string_view argument);
CommandResult partsloadCommand(CommandContext& c, std::string_view argument);
CommandResult ptsetCommand(CommandContext& c, std::string_view argument);
CommandResult directCommand(CommandContext& c, std::string_view argument);
CommandResult effectCommand(CommandContext& c, std::string_view argument);
CommandResult shakeCommand(CommandContext& c, std::string_view argument);
CommandResult specialCommand(CommandContext& c, std::string_view argument);
CommandResult bgAnimCommand(CommandContext& c, std::string_view argument);
CommandResult animCommand(CommandContext& c, std::string_view argument);
CommandResult animqCommand(CommandContext& c, std::string_view argument);
CommandResult scrollCommand(CommandContext& c, std::string_view argument);
CommandResult manpuCommand(CommandContext& c, std::string_view argument);
CommandResult sprmvCommand(CommandContext& c, std::string_view argument);
CommandResult efxanimCommand(CommandContext& c, std::string_view argument);
CommandResult objCommand(CommandContext& c, std::string_view argument);

// ---- sound.cpp: music, effects, voices, movies ----
CommandResult musicCommand(CommandContext& c, std::string_view argument);
CommandResult cvCommand(CommandContext& c, std::string_view argument);
CommandResult waitVEndCommand(CommandContext& c, std::string_view argument);
CommandResult movieCommand(CommandContext& c, std::string_view argument);
CommandResult seCommand(CommandContext& c, std::string_view argument);
CommandResult seloopCommand(CommandContext& c, std::string_view argument);
CommandResult seoffCommand(CommandContext& c, std::string_view argument);

// ---- text.cpp: the message window, text layout; credits.cpp: the closing credits ----
CommandResult modeCommand(CommandContext& c, std::string_view argument);
CommandResult twSetCommand(CommandContext& c, std::string_view argument);
CommandResult winOpenCommand(CommandContext& c, std::string_view argument);
CommandResult winCloseCommand(CommandContext& c, std::string_view argument);
CommandResult rollCommand(CommandContext& c, std::string_view argument);
CommandResult srollCommand(CommandContext& c, std::string_view argument);

// ---- save.cpp ----
CommandResult saveCommand(CommandContext& c, std::string_view argument);
CommandResult loadCommand(CommandContext& c, std::string_view argument);

// ---- screens.cpp: map and meter, picture viewer ----
CommandResult mapCommand(CommandContext& c, std::string_view argument);
CommandResult chgprmCommand(CommandContext& c, std::string_view argument);
CommandResult viewerCommand(CommandContext& c, std::string_view argument);

// ---- recollection.cpp: recollection mode and the selection tree ----
CommandResult kaisouCommand(CommandContext& c, std::string_view argument);
CommandResult seltreeCommand(CommandContext& c, std::string_view argument);

// ---- settings.cpp: the configuration screen from a script ----
CommandResult configCommand(CommandContext& c, std::string_view argument);

}  // namespace zorvel
