// Saved games (slot files) and the system data that outlives them: saving, loading with the
// rebuild of picture and sound, quick save, comments, the save and load list, and the
// synchronisation of save0.dat, the global values and kaiso.dat.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "dialogs/save_load_list.h"
#include "formats/slot_file.h"
#include "formats/system_data.h"
#include "saving/durable_write.h"
#include "saving/saved_parts.h"

namespace zorvel {

class ArchiveSet;
class Platform;
class ScriptEngine;
class ScriptHost;
class ScriptStore;
class SettingsStore;
class VariableBanks;
struct GameDefinition;
struct HostState;
struct Settings;

// The parts saving works on: the shared state it saves, the interpreter and the store whose
// state it asks for and hands back, and the ways to the rest (the other subsystems' saved state,
// the engine, the screens).
struct SavesParts {
  Platform& platform;
  const std::filesystem::path& saveDir;  // where slot files (in save/) and the system data are
  const ArchiveSet& archives;
  ScriptStore& scripts;
  const GameDefinition& definition;
  SettingsStore& settingsStore;
  Settings& settings;
  VariableBanks& vars;
  HostState& host;
  ScriptEngine& script;
  SavedParts& saved;
  ScriptHost& engine;
  SavingScreens& screens;
};

// Transition of the scene rebuilt by a load.
inline constexpr int kLoadTransition = 7;

class Saves {
 public:
  explicit Saves(const SavesParts& parts) : parts_(parts) {}

  // `syncSystemData` (the name the rest of the engine calls it by).
  void writeSystemData() { syncSystemData(); }
  // Merges save0.dat with memory and writes it back, then GV00–GV09 and kaiso.dat.
  void syncSystemData();
  // At start-up: the temporary files a crash left in the save folders and beside the settings
  // file go (only our own names; see removeStaleTemporaries).
  void removeStaleTemporaries();

  // The list dialog in save or load mode (the menu items play their sound before this).
  void openSaveList();
  void openLoadList();
  void showSaveLoadList(SaveLoadMode mode);

  // `saveSlot`: true when the slot file was written, with `sjisComment` in its comment field
  // (one durable write: the slot never exists without its comment). Quiet saves come from the
  // list dialog. A slot that cannot be written keeps the game it held, and the player is told
  // with the "セーブできませんでした" notice, quiet or not; the game goes on.
  bool saveSlot(int slot, bool quiet, std::string_view sjisComment = {});
  // `loadSlot`: true when the slot's game replaced the running one. A missing file changes
  // nothing; a file with a value the engine cannot restore is refused (logged at warn) and the
  // running game stays exactly as it was.
  bool loadSlot(int slot, bool quiet);
  // Slot 99, not quiet, with the comment "Quick Save" in the same write.
  void quickSave();
  // The yes answer to "クイックロードしますか？".
  void quickLoad() { loadSlot(kQuickSaveSlot, false); }
  // Bytes 96–127 of an existing slot file (cut to 30 bytes on a character boundary), for the
  // list's comment button: the whole file is written again durably.
  bool writeComment(int slot, std::string_view sjis);
  bool deleteSlot(int slot);

  // The engine's state as a slot file would hold it now.
  SlotFile captureSlot() const;
  std::optional<std::filesystem::path> slotPath(int slot) const;

  // The low-level write of slot files (tests fail it part-way).
  void setWriteHook(WriteHook hook) { writeHook_ = std::move(hook); }

  // kaiso.dat's contents (the recollection screen edits them).
  PlayListFile& playLists() { return playLists_; }
  // At start-up: the play lists of the last run come back from kaiso.dat; an absent or damaged
  // file leaves them empty (logged).
  void readPlayLists();
  SaveLoadMemory& listMemory() { return listMemory_; }

 private:
  void restoreSlot(const SlotFile& slot, int slotNumber, bool quiet);
  void announceSaveFailure();
  bool validateAgainstScripts(const SlotFile& slot, std::string& reason) const;

  SavesParts parts_;
  WriteHook writeHook_ = systemWrite;
  // Kept only to be written back: the reserved block and the two reserved flag words.
  std::array<uint8_t, 1024> reserved_{};
  int32_t lastPictureWasGrb_ = 0;
  int32_t reservedFlag_ = 0;
  // The backlog and the page history have no store of their own yet; a save writes what the
  // last load brought.
  struct Carried {
    SlotState state;
    std::array<TextField<kBacklogLineSize>, kSavedBacklogLines> backlogLines;
    SlotPages pages;
  };
  Carried carried_;
  PlayListFile playLists_;
  SaveLoadMemory listMemory_;
};

}  // namespace zorvel
