// The engine: the one owner of all engine state for the whole run, and the platform's handlers.
// It builds each subsystem from the parts that subsystem uses, wires the interfaces through which
// lower subsystems ask higher ones (the *_links members), and routes input; nothing below host/
// knows it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio.h"
#include "formats/archive_set.h"
#include "formats/game_definition.h"
#include "formats/settings_store.h"
#include "graphics/animations.h"
#include "graphics/background_animation.h"
#include "graphics/choice_graphics.h"
#include "graphics/display_mode.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/objects.h"
#include "graphics/picture_motion.h"
#include "graphics/status_meter.h"
#include "graphics/viewer.h"
#include "graphics/window_graphics.h"
#include "host/config_links.h"
#include "host/credits_links.h"
#include "host/gamepad_links.h"
#include "host/graphics_links.h"
#include "host/saving_links.h"
#include "host/script_links.h"
#include "host/textaudio_links.h"
#include "host/view_links.h"
#include "platform/platform.h"
#include "saving/saves.h"
#include "screens/config_screen.h"
#include "screens/notices.h"
#include "screens/picture_viewer.h"
#include "screens/quick_buttons.h"
#include "screens/recollection.h"
#include "screens/selection_tree.h"
#include "script/script_engine.h"
#include "script/script_store.h"
#include "state/engine_state.h"
#include "state/random.h"
#include "state/settings.h"
#include "state/variables.h"
#include "text/backlog.h"
#include "text/backlog_views.h"
#include "text/credits.h"
#include "text/text_display.h"

namespace zorvel {

class Scene;
class SceneControl;
struct CommandContext;

struct EngineOptions {
  std::filesystem::path gameDir;                 // archives, movies, icon/, panic.bmp
  std::optional<std::filesystem::path> saveDir;  // --save-dir
  std::filesystem::path settingsFile;            // the per-user settings store
  std::optional<int> displayChoice{};            // --fullscreen 1, --window 0: stored as SMode
};

class Engine final : public EngineHandlers {
 public:
  Engine(Platform& platform, EngineOptions options);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The start-up sequence, run once before the platform's loop starts. False when the game
  // cannot be played; the engine then closes at its first idle pass.
  bool startUp();
  // The first idle pass in game mode: loads "main" and opens the sound device.
  void startScript();
  // Loads a script into a buffer with the engine's side effects (pending insertion text cleared,
  // the backto position reset); false when no archive holds it.
  bool loadScript(std::string_view name, ScriptTarget target);

  // EngineHandlers.
  void onIdle() override;
  void onTimer() override;
  void onPaint() override;
  void onMouseDown(int x, int y, MouseButton button) override;
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y, MouseButton button) override;
  void onWheel(int delta) override;
  void onKeyDown(Key key) override;
  void onKeyUp(Key key) override;
  void onMenu(MenuItem item) override;
  void onPopupClosed() override;
  // Alt+Enter: the other display kind, stored as SMode as the settings dialog would.
  void onToggleFullScreen() override;
  // A game controller (gamepad_input.cpp) and the input focus (focus.cpp).
  void onPadButton(PadButton button, bool down) override;
  void onPadAxis(PadAxis axis, int value) override;
  void onPadRemoved() override;
  void onFocusChanged(bool focused) override;
  bool onCloseQuery() override;
  void onDestroy() override;
  std::string dumpState() override;

  // Sets the quit flag and closes the main window without asking.
  void quit();
  // Recomputes the enabled state of the save, load and settings commands.
  void refreshCommands();
  // Where slot files (in save/) and the system data are kept.
  const std::filesystem::path& saveDir() const { return saveDir_; }
  // Writes one setting under the game's key path and section.
  void writeSetting(std::string_view name, int value);
  void writeSetting(std::string_view name, std::string_view text);
  // Switches the display to the SMode in memory (`settings.displayMode`) when the display shows
  // another kind, with the pauses and busy flag of the settings' apply step, and stores SMode.
  // The settings dialog and the configuration screen call this when they close.
  void applyDisplayMode();
  // The settings dialog, applied when it closes.
  void showSettingsDialog();
  // Print Screen: the picture area as a PNG in the pictures folder, and a notice saying where.
  void takeScreenshot();

  Platform& platform;
  const EngineOptions options;

  // Shared state.
  ArchiveSet archives;
  ScriptStore scripts;
  GameDefinition definition;
  SettingsStore settingsStore;
  Settings settings;
  int displayMode = 0;  // the display mode in force (the stored one, or 2 on a narrow screen)
  VariableBanks vars;
  Random random;
  WaitStatus wait;
  HostState host;
  Layers layers;                  // the screen layers and the sprite cache
  DisplayMode display{platform};  // window or full screen

 private:
  // The ways up from the script, saving and screens folders (made before the subsystems that
  // hold them).
  ScriptLinks scriptLinks_{*this};
  SavingLinks savingLinks_{*this};
  ConfigLinks configLinks_{*this};

 public:
  // What audio and text ask of the subsystems above them (built before the subsystems that hold
  // it).
  TextAudioLinks textAudioLinks{*this};
  // What graphics asks of the subsystems above it.
  GraphicsLinks graphicsLinks{*this};
  // What the credits ask of the subsystems above them.
  CreditsLinks creditsLinks{*this};
  // What the backlog views and the quick buttons ask of the parts above them.
  ViewLinks viewLinks{*this};

  // Subsystems. The scene is held apart so that this header needs only its name: touching
  // scene.h then rebuilds what uses the scene, not everything that includes the engine.
 private:
  std::unique_ptr<Scene> sceneOwner_;

 public:
  SceneControl& scene;
  ScriptEngine script;
  ChoiceGraphics choiceGraphics;
  Effects effects;
  Animations animations;
  WindowGraphics windowGraphics;
  Viewer viewer{pictureViewer};  // its screen is made further down
  Objects objects;
  StatusMeter meter;
  PictureMotion motion;
  TextDisplay text;
  Backlog backlog;
  Credits credits;
  Audio audio;
  Saves saves;
  Notices notices;
  Recollection recollection;
  SelectionTree selectionTree;
  ConfigScreen configScreen;
  QuickButtons quickButtons;
  PictureViewer pictureViewer{
      PictureViewerParts{platform, archives, scripts, definition, vars, wait, host, layers, script,
                         effects, text, windowGraphics, audio, viewer, scriptLinks_, animations}};
  BacklogViews backlogViews;
  BackgroundAnimation backgroundAnimation{BackgroundAnimationParts{
      platform, layers, definition, archives, settings, host, effects, windowGraphics, scene}};

  // What the script commands work on (handed to the step with the command table).
  CommandContext& commandContext() { return *commandContext_; }

 private:
  void paceFrom(uint32_t t0, uint32_t minimumMs);
  // The window's place and size from the settings, and back into them.
  void restoreWindowPlacement();
  void rememberWindowPlacement();
  std::filesystem::path chooseSaveDir() const;
  void failStartUp(std::string_view sjisMessage);

  std::filesystem::path saveDir_;
  std::unique_ptr<CommandContext> commandContext_;
  GamepadLinks gamepadLinks_{*this};
  Gamepad gamepad_{platform, *this, gamepadLinks_};
};

}  // namespace zorvel
