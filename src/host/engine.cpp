/*
 * Wires the game's subsystems together and takes the program from start-up to close. The
 * constructor connects the parts and attaches the engine to the platform; `startUp` then opens the
 * archives and reads the definition, the settings and the tables, and `startScript` loads "main"
 * and brings up the display and sound. A failed start sets `host.quitFlag`, which makes
 * `startScript` close the program and lets the close query pass without a question. Scripts are
 * loaded through one method, which also unlocks replays.
 */
#include "host/engine.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "base/log.h"
#include "base/sjis.h"
#include "base/start_timeline.h"
#include "dialogs/save_load_list.h"
#include "graphics/scene.h"
#include "host/dialog_links.h"
#include "host/save_location.h"
#include "script/commands/commands.h"
#include "state/texts.h"

namespace zorvel {
namespace {

// The counts come from "_config", so they are meaningful only once the definition has been read;
// without that script they stay 0.
SecondaryCounts secondaryCounts(const GameDefinition& d) {
  SecondaryCounts c;
  c.gra = d.secondaryGra;
  c.gjp = d.secondaryGjp;
  c.wav = d.secondaryWav;
  c.ogg = d.secondaryOgg;
  c.se = d.secondarySe;
  c.anim = d.secondaryAnim;
  return c;
}

}  // namespace

// Members are constructed in the order the class declares them, not in the order of this list.
// Many parts refer to each other, so some receive a reference to a member that does not exist yet;
// a part's constructor may store such a reference but must not use it. `text.state()` and
// `saves.playLists()` are real calls made here, so `text` must be declared before `backlog`, and
// `saves` before `recollection`.
Engine::Engine(Platform& p, EngineOptions o)
    : platform(p),
      options(std::move(o)),
      settingsStore(options.settingsFile),
      sceneOwner_(std::make_unique<Scene>(SceneParts{layers, vars, wait, host, definition, archives,
                                                     windowGraphics, effects, animations, meter,
                                                     graphicsLinks, graphicsLinks})),
      scene(*sceneOwner_),
      script(ScriptParts{platform, settings, vars, random, wait, host, layers, scripts, scene,
                         choiceGraphics, viewer, meter, text, backlog, audio, scriptLinks_,
                         scriptLinks_}),
      choiceGraphics(ChoiceGraphicsParts{platform, layers, wait, definition, archives, effects,
                                         graphicsLinks}),
      effects(EffectsParts{platform, layers, vars, settings, wait, host, random, graphicsLinks}),
      animations(vars),
      windowGraphics(WindowGraphicsParts{platform, layers, vars, wait, host, definition, settings,
                                         archives, effects, animations, scene, graphicsLinks}),
      objects(ObjectsParts{platform, layers, archives, effects}),
      meter(StatusMeterParts{platform, layers, vars, archives, effects}),
      motion(PictureMotionParts{platform, layers, vars, host, archives, effects, scene,
                                windowGraphics, graphicsLinks}),
      text(TextDisplayParts{platform, settings, definition, archives, vars, wait, host, layers,
                            windowGraphics, animations, effects, backlog, textAudioLinks}),
      backlog(BacklogParts{text.state(), textAudioLinks, vars}),
      credits(CreditsParts{platform, layers, archives, vars, host, effects, creditsLinks}),
      audio(
          AudioParts{platform, settings, archives, vars, host, textAudioLinks, kSaveLoadListKind}),
      saves(SavesParts{platform, saveDir_, archives, scripts, definition, settingsStore, settings,
                       vars, host, script, savingLinks_, scriptLinks_, savingLinks_}),
      notices(NoticesParts{platform, settings, layers, host, wait, vars, scripts, script, effects,
                           choiceGraphics, windowGraphics, audio, saves, quickButtons, scriptLinks_,
                           animations}),
      recollection(RecollectionParts{platform, archives, layers, vars, wait, host, scripts, script,
                                     scene, windowGraphics, audio, saves.playLists(),
                                     scriptLinks_}),
      selectionTree(SelectionTreeParts{platform, archives, layers, vars, wait, host, scripts,
                                       script, text, windowGraphics, audio, scriptLinks_}),
      configScreen(ConfigScreenParts{platform, settings, definition, archives, settingsStore,
                                     layers, host, wait, scripts, audio, configLinks_}),
      quickButtons(QuickButtonsParts{platform, layers, vars, wait, host, definition, settings,
                                     archives, windowGraphics, text, animations, script, audio,
                                     saves, notices, backlog, viewLinks}),
      backlogViews(BacklogViewParts{platform, settings, definition, archives, vars, wait, host,
                                    layers, scene, windowGraphics, text, backlog, options.gameDir,
                                    viewLinks}),
      commandContext_(new CommandContext{
          platform,
          options.gameDir,
          archives,
          scripts,
          definition,
          settingsStore,
          settings,
          vars,
          random,
          wait,
          host,
          layers,
          script,
          scene,
          choiceGraphics,
          effects,
          animations,
          windowGraphics,
          viewer,
          text,
          backlog,
          credits,
          audio,
          saves,
          quickButtons,
          [this] { refreshCommands(); },
          [this](std::string_view name, ScriptTarget target) { return loadScript(name, target); },
          [this] { showNameEntry(*this); },
          objects,
          meter,
          motion}) {
  // The initialiser above leaves these fields out, so they are filled before the context goes to
  // the script with the command table.
  commandContext_->recollection = &recollection;
  commandContext_->selectionTree = &selectionTree;
  commandContext_->openSettings = [this] {
    script.stopSkipAndAuto();
    configScreen.open();
  };
  script.setCommands(commandTable(), *commandContext_);
  backlog.setViews(backlogViews);
  animations.attachPictureMotion(motion);
  animations.attachBackground(backgroundAnimation);
  // Attaching comes last because the platform may call the engine's handlers from here on, and
  // they rely on the links made above.
  platform.attach(*this);
}

// Defaulted here and not in the class because destroying `sceneOwner_` needs the complete `Scene`
// type, which this file includes.
Engine::~Engine() = default;

// The home directory comes from HOME, or from the password database when HOME is unset or empty;
// if both fail, `home` names no directory. The definition's section name takes part in the choice,
// so "_config" must have been read before this is called.
std::filesystem::path Engine::chooseSaveDir() const {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return saveDirFor(options.gameDir, options.saveDir, definition.settingsSection,
                    std::getenv("XDG_DATA_HOME"), home);
}

// Shows the message and leaves the engine in a state where `startScript` asks the platform to
// close instead of loading "main". `firstIdle` is set just as after a good start.
void Engine::failStartUp(std::string_view sjisMessage) {
  platform.messageBox(sjisMessage, texts::kErrorCaption, MessageButtons::Ok, MessageIcon::Error);
  host.quitFlag = true;
  host.firstIdle = true;
}

// Returns false, after a message box, when the script archive is missing, has no readable entry or
// holds a faulty "_config"; a missing "_config" or "view" does not stop the start. The order
// matters: the definition supplies defaults for the settings, and both are needed to open the
// media archives.
bool Engine::startUp() {
  // Random numbers follow the clock; every S variable starts cleared.
  random.seed(uint32_t(std::time(nullptr)));
  vars.clearForStartUp();
  host.soundDevice = platform.sound().available();

  if (!archives.openScriptArchives(options.gameDir)) {
    logError("no zr_data.zrv in ", options.gameDir.string(), ": the game cannot start");
    failStartUp(texts::kCannotReadGameData);
    return false;
  }
  markStartPhase("script archive opened");
  if (archives.get(ArchiveId::ZrData).empty()) {
    // Empty, cut short or with an index that lies: nothing to play, and a game without even
    // "main" would only show a black window that never closes.
    logError(archives.get(ArchiveId::ZrData).file().string(),
             ": no entry can be read (the file is empty or damaged): the game cannot start");
    failStartUp(texts::kCannotReadGameData);
    return false;
  }

  if (loadScript("_config", ScriptTarget::Definition)) {
    GameDefinitionResult result = readGameDefinition(scripts.definition().script());
    if (result.error) {
      // Shift-JIS for the box (the key and value came from the file as Shift-JIS).
      std::string message = describeDefinitionError(*result.error);
      logError("_config: ", sjisToUtf8(message));
      failStartUp(message);
      return false;
    }
    definition = std::move(result.definition);
  } else {
    logWarn("the game has no _config: every game definition value stays 0 or empty");
  }

  // The player's settings, with the defaults the game supplies.
  settings = readSettings(settingsStore, definition);
  // A display choice given at start replaces the stored one, so it also holds for later runs that
  // give none.
  if (options.displayChoice && *options.displayChoice != settings.displayMode) {
    settings.displayMode = *options.displayChoice;
    writeSetting("SMode", settings.displayMode);
  }
  restoreWindowPlacement();
  if (settings.windowScale > 0) platform.setWindowScale(settings.windowScale);
  platform.setCaption(definition.title);
  vars.setS(Sys::NamesChanged,
            playerNamesChanged(settings.playerName, settings.playerName2, definition) ? 1 : 0);
  // `settings.displayMode` keeps what the player chose, while `displayMode` holds what this
  // desktop allows. The switch itself waits for `startScript`.
  displayMode = effectiveDisplayMode(settings.displayMode, platform.desktopWidth());
  auto globals = readGlobalValues(settingsStore, definition);
  for (int i = 0; i < kGlobalValueCount; ++i) vars.setG(i, globals[size_t(i)]);
  vars.setS(Sys::DatePanel, settings.datePanel);
  vars.setS(Sys::TextWindowStyle, settings.textWindowStyle);

  // The screen layers were made black with the engine; making them again here would only
  // allocate and free a dozen megabytes on the way to the first picture.
  markStartPhase("settings read");

  archives.openMediaArchives(options.gameDir, settings.secondaryDataDir,
                             secondaryCounts(definition));
  saveDir_ = chooseSaveDir();
  markStartPhase("media archives opened");
  // The window layers need the definition's sizes and the "sys_" pictures, so this follows the
  // opening of the archives.
  windowGraphics.prepare();
  choiceGraphics.loadPictures();
  quickButtons.loadPictures();
  meter.loadMeterAndCursors(options.gameDir);
  text.createTextFont();
  markStartPhase("text font made");
  saves.removeStaleTemporaries();
  saves.readPlayLists();
  saves.syncSystemData();
  recollection.loadDefinition();
  selectionTree.loadDefinition();

  script.waitReset();
  vars.setS(Sys::ClearCount, settings.clearCount);
  backlog.clear();
  vars.setInitialSystemValues();
  refreshCommands();
  // The replay items of the quit menu are shown only while a scene is being replayed.
  for (MenuItem item : {MenuItem::SceneSkip, MenuItem::EndRecollection})
    platform.setMenuItem(item, MenuItemState{true, false, false});
  text.selectStartColours();
  host.screenMode = ScreenMode::Game;
  host.backlogActive = false;
  animations.resetSpritePositions("INIT");
  // Both tables are read while "view" is still in the definition buffer; the viewer keeps its own
  // strings. Until then the scene table is empty, so the script loads above can set no E flag
  // through it.
  if (loadScript("view", ScriptTarget::Definition)) {
    viewer.readGalleryList(scripts.definition().script(), "VIEW_1");
    viewer.readSceneTable(scripts.definition().script(), "VIEW_2");
  }
  for (Sys n : {Sys::FullScreenText, Sys::ChoiceRecording, Sys::RecordedChoices, Sys::ReplayIndex})
    vars.setS(n, 0);

  // All strings are cleared before the two names are set, since the loop would wipe them
  // otherwise.
  for (int i = 0; i < VariableBanks::kStringCount; ++i) vars.setString(i, "");
  vars.setString(VariableBanks::kPlayerName, settings.playerName);
  vars.setString(VariableBanks::kPlayerName2, settings.playerName2);
  vars.setS(Sys::ResetAtStartUp, 0);
  host.firstIdle = true;
  markStartPhase("engine ready");
  return true;
}

// Unlocking comes before the load, so a name counts as reached even if its script cannot be
// loaded. `sceneFlag` answers -1 for a name not in the table, which is why flag 0 is accepted as a
// real flag.
bool Engine::loadScript(std::string_view name, ScriptTarget target) {
  recollection.unlock(name);
  // A scene of the viewer's scene table unlocks its replay as soon as the story asks for it.
  if (const int flag = viewer.sceneFlag(name); flag >= 0) vars.e.set(flag);
  if (!scripts.loadScript(archives, name, target)) return false;
  // Only a successful load into the run buffer resets this position; definition loads and failed
  // ones leave it alone.
  if (target == ScriptTarget::Run) vars.setS(Sys::BacktoPosition, 0);
  return true;
}

void Engine::startScript() {
  if (host.quitFlag) {
    quit();
    return;
  }
  // Both layers are blacked and flushed before the display switch, so nothing stale is shown while
  // "main" is being prepared.
  layers.paintBox.fill(0);
  layers.screen.fill(0);
  flushPaintBox(platform, layers);
  scripts.callStack().clear();
  // The stack is emptied and its current frame named before the load. If "main" is missing, only a
  // warning is logged, and the display and sound still start.
  scripts.callStack().currentFrame.set("main");
  if (!loadScript("main", ScriptTarget::Run)) logWarn("the game has no script \"main\"");
  display.enterFullScreen(displayMode);
  audio.initSound();
  markStartPhase("script started");
}

void Engine::onPaint() {
  repaintPictureArea(platform, layers, host.screenMode);
  audio.onRepaint();  // levels again, and a music start put off in the background tries now
}

// The flag must be set before the close is requested, because `onCloseQuery` then agrees at once,
// without saving or asking.
void Engine::quit() {
  host.quitFlag = true;
  platform.requestClose();
}

// Answers whether the window may close. Unless quitting is already decided, the system data is
// written first, even if the player then cancels. During a transition the request is recorded for
// the effects and the answer is no; while the host is busy the answer is no and nothing is
// recorded. Otherwise the player is asked.
bool Engine::onCloseQuery() {
  if (host.quitFlag) return true;
  saves.writeSystemData();
  if (host.transitionRunning) {
    effects.recordCloseRequest();
    return false;
  }
  if (host.busy) return false;
  RunBuffer& run = scripts.run();
  // The script is held and the credits are told of the dialog for as long as the message box is
  // open.
  run.scriptRunning = false;
  credits.setDialogOpen(true);
  MessageResult r = platform.messageBox(texts::kConfirmQuit, texts::kConfirmCaption,
                                        MessageButtons::OkCancel, MessageIcon::Question);
  // Agreeing also tells the effects and the credits to end.
  if (r == MessageResult::Ok) {
    effects.recordCloseRequest();
    credits.requestEnd();
  }
  credits.setDialogOpen(false);
  if (host.screenMode == ScreenMode::StaffScroll) credits.stopStaffScroll();
  // The box may have covered the picture, so it is painted again whatever the answer was.
  onPaint();
  run.scriptRunning = true;
  return r == MessageResult::Ok;
}

void Engine::onDestroy() {
  audio.stopMusic();
  rememberWindowPlacement();
  display.leaveFullScreen();
}

void Engine::writeSetting(std::string_view name, int value) {
  // The qualified name is needed because the member of the same name hides the free function
  // inside the class.
  zorvel::writeSetting(settingsStore, definition, name, value);
}

void Engine::writeSetting(std::string_view name, std::string_view value) {
  zorvel::writeSetting(settingsStore, definition, name, value);
}

}  // namespace zorvel
