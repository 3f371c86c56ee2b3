/*
 * Saves and loads the game and keeps the data shared by all slots in step with its files. A save
 * gathers the state of the variables, scripts and subsystems into one SlotFile, writes it, then
 * synchronises the system data. A load runs the other way, but reads and checks the whole slot
 * first and replaces the running game only when nothing was refused. What a slot holds that no
 * subsystem keeps is remembered in carried_, reserved_ and the two flag members, so that a later
 * save writes it back.
 */
#include "saving/saves.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/archive_set.h"
#include "formats/game_definition.h"
#include "formats/settings_store.h"
#include "platform/platform.h"
#include "script/script_engine.h"
#include "script/script_host.h"
#include "script/script_store.h"
#include "state/settings.h"
#include "state/texts.h"
#include "state/variables.h"

namespace zorvel {
namespace {

// "セーブしました", "ロードします"
constexpr std::string_view kSavedNotice =
    "\x83\x5a\x81\x5b\x83\x75\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr std::string_view kLoadingNotice = "\x83\x8d\x81\x5b\x83\x68\x82\xb5\x82\xdc\x82\xb7";
constexpr int kSavedNoticeMs = 500;
// Long enough to be read: the player has to learn that the slot still holds the old game.
constexpr int kSaveFailedNoticeMs = 1500;
constexpr int kLoadingNoticeMs = 300;
// In this screen mode a load hides the message window and leaves the scene pictures alone.
constexpr int kMapScreenMode = 4;

SlotDateTime localNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The C library counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 becomes
  // year 2000, month 1.
  return SlotDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

// The list dialog's view of the slot files.
class EngineSlotStorage final : public SlotStorage {
 public:
  explicit EngineSlotStorage(Saves& saves) : saves_(saves) {}
  std::optional<Bitmap> readThumbnail(int slot) override {
    auto path = saves_.slotPath(slot);
    if (!path) return std::nullopt;
    // The picture is the last part of the file, rows top-down.
    const size_t bytes = size_t(kThumbnailWidth) * kThumbnailHeight * 3;
    // The offset is counted from the fixed slot size and not from the file's real length, so a
    // truncated file yields no picture instead of other data taken for pixels.
    std::optional<Bytes> tail = readFileRange(*path, kSlotFileSize - bytes, bytes);
    if (!tail || tail->size() != bytes) return std::nullopt;
    Bitmap picture(kThumbnailWidth, kThumbnailHeight);
    for (int y = 0; y < kThumbnailHeight; ++y)
      std::copy_n(tail->data() + size_t(y) * kThumbnailWidth * 3, size_t(kThumbnailWidth) * 3,
                  picture.row(y));
    return picture;
  }
  // Tells two cases apart for the list: nothing means there is no regular file, while empty bytes
  // mean that a file exists but could not be read. A short file gives as many header bytes as it
  // has.
  std::optional<Bytes> readHeader(int slot) override {
    auto path = saves_.slotPath(slot);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(*path, ec);
    if (ec) return Bytes{};
    auto bytes = readFileRange(*path, 0, std::min<uint64_t>(size, kSlotHeaderSize));
    return bytes ? std::move(*bytes) : Bytes{};
  }
  bool save(int slot, std::string_view comment) override {
    // Quiet, so a success shows no notice over the list; a failed write is announced all the same.
    return saves_.saveSlot(slot, true, comment);
  }
  void load(int slot) override { saves_.loadSlot(slot, true); }
  bool writeComment(int slot, std::string_view sjis) override {
    return saves_.writeComment(slot, sjis);
  }
  void remove(int slot) override { saves_.deleteSlot(slot); }
  std::string_view saveFailedText() const override { return texts::kSaveFailed; }

 private:
  // Only a reference: the storage must not outlive the Saves object it was made from.
  Saves& saves_;
};

}  // namespace

// ---- System data ----

void Saves::syncSystemData() {
  // Brings memory and save0.dat to the same merged state: flags and read marks are gathered from
  // memory, merged with what the file holds, and the result goes back to both. The global values
  // and the play lists are then written from memory alone, without a merge. Failed writes of the
  // two data files are logged and do not stop the rest.
  const std::filesystem::path dir = parts_.saveDir;
  VariableBanks& v = parts_.vars;
  SystemData memory;
  std::ranges::copy(v.e.bytes(), memory.eFlags.begin());
  std::ranges::copy(v.galleryFlags.bytes(), memory.galleryFlags.begin());
  std::ranges::copy(v.recollectionFlags.bytes(), memory.recollectionFlags.begin());
  std::ranges::copy(v.readMarks.bytes(), memory.readMarks.begin());

  // Stays empty when the file is missing or cannot be parsed; the merge then has only the state in
  // memory to work from.
  std::optional<SystemData> stored;
  std::error_code exists;
  if (std::filesystem::exists(dir / "save0.dat", exists)) {
    // Never more than the file's fixed size is read: a larger one is not ours.
    auto bytes = readFile(dir / "save0.dat", kSystemDataSize);
    SystemDataParseResult parsed;
    if (bytes) parsed = parseSystemDataFile(*bytes);
    if (parsed.data)
      stored = parsed.data;
    else
      logWarn("save0.dat is damaged, unreadable or not ", kSystemDataSize,
              " bytes: it is replaced and the read marks start afresh");
  }
  const SystemData merged = mergeSystemData(memory, stored);
  std::ranges::copy(merged.eFlags, v.e.bytes().begin());
  std::ranges::copy(merged.galleryFlags, v.galleryFlags.bytes().begin());
  std::ranges::copy(merged.recollectionFlags, v.recollectionFlags.bytes().begin());
  std::ranges::copy(merged.readMarks, v.readMarks.bytes().begin());

  std::error_code ec;
  // The error code is not looked at, because a folder that could not be made shows up as a failed
  // write just below.
  std::filesystem::create_directories(dir, ec);
  if (!writeFileAtomicIfChanged(dir / "save0.dat", writeSystemDataFile(merged)))
    logWarn("save0.dat cannot be written in ", dir.string());

  std::array<int, kGlobalValueCount> globals{};
  for (int i = 0; i < kGlobalValueCount; ++i) globals[size_t(i)] = v.g(i);
  writeGlobalValues(parts_.settingsStore, parts_.definition, globals);

  // The lists in memory replace the file outright, so readPlayLists has to run before the first
  // synchronisation or the stored lists are overwritten.
  if (!writeFileAtomicIfChanged(dir / "kaiso.dat", writePlayListFile(playLists_)))
    logWarn("kaiso.dat cannot be written in ", dir.string());
}

void Saves::removeStaleTemporaries() {
  const std::filesystem::path dir = parts_.saveDir;
  const std::vector<std::string> systemFiles = {"save0.dat", "kaiso.dat"};
  // The namespace is spelled out because this method has the same name and would hide the free
  // function.
  zorvel::removeStaleTemporaries(dir, systemFiles);
  // The first slot's folder stands for that of the whole range. It is cleaned only when it lies
  // inside the save folder, so nothing is deleted through a link that leads elsewhere.
  if (auto first = slotPath(kFirstSlot); first && folderStaysInsideParent(first->parent_path())) {
    std::vector<std::string> slots;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot)
      slots.push_back(slotPath(slot)->filename().string());
    zorvel::removeStaleTemporaries(first->parent_path(), slots);
  }
  const std::filesystem::path& settings = parts_.settingsStore.file();
  const std::vector<std::string> settingsFile = {settings.filename().string()};
  // A bare file name has no parent path, and the current directory is used in its place.
  zorvel::removeStaleTemporaries(
      settings.has_parent_path() ? settings.parent_path() : std::filesystem::path("."),
      settingsFile);
}

// ---- Commands and the list ----

void Saves::openSaveList() { showSaveLoadList(SaveLoadMode::Save); }

void Saves::openLoadList() { showSaveLoadList(SaveLoadMode::Load); }

void Saves::showSaveLoadList(SaveLoadMode mode) {
  // The script is held while the dialog runs and set going again afterwards. The storage and the
  // list live in this call's frame, so they last only as long as the dialog; listMemory_ is what
  // stays from one opening to the next.
  parts_.scripts.setScriptRunning(false);
  EngineSlotStorage storage(*this);
  SaveLoadList list(mode, storage, listMemory_);
  parts_.platform.runModal(list);
  parts_.scripts.setScriptRunning(true);
}

std::optional<std::filesystem::path> Saves::slotPath(int slot) const {
  return slotFilePath(parts_.saveDir, slot);
}

// ---- Saving ----

SlotFile Saves::captureSlot() const {
  // Builds a complete slot without changing any member, so loadSlot can also use it to describe
  // the running game. The comment field is not filled here; saveSlot sets it on the result.
  const SavesParts& e = parts_;
  const VariableBanks& v = e.vars;
  const SavedScripts scripts = e.scripts.captureState();
  const RunPosition& run = scripts.position;
  const CallStack& calls = scripts.calls;
  const SavedStep step = e.script.captureState();
  const SavedText text = e.saved.captureText();
  const SavedScene scene = e.saved.captureScene();
  const SavedSounds sounds = e.saved.captureSounds();

  SlotFile slot;
  slot.header = makeSlotHeader(localNow(), v.string(VariableBanks::kTitle));
  std::ranges::copy(v.f.bytes(), slot.fFlags.begin());
  // Bytes that came with the last loaded slot are passed on as they were.
  slot.reserved = reserved_;
  std::ranges::copy(v.vValues(), slot.v.begin());
  std::ranges::copy(v.savedSValues(), slot.s.begin());
  std::ranges::copy(v.readMarks.bytes(), slot.readMarks.begin());
  std::ranges::copy(v.t.bytes(), slot.tFlags.begin());

  SlotState& st = slot.state;
  st.callDepth = calls.depth;
  // Every level is stored, also those above the current depth; callDepth tells a load how many of
  // them count.
  for (int i = 0; i < kCallStackLevels; ++i)
    st.returnOffsets[size_t(i)] = int32_t(calls.frames[size_t(i)].returnOffset);
  st.windowShown = e.saved.windowShown() ? 1 : 0;
  st.waitTicks = step.waitTicks;
  st.charDelay = step.charDelay;
  st.waitState = int32_t(step.waitState);
  st.screenMode = int32_t(e.saved.screenMode());
  st.lastPictureWasGrb = lastPictureWasGrb_;
  st.reservedFlag = reservedFlag_;
  st.textColumn = text.column;
  st.textRow = text.row;
  st.wideSpacing = text.wideSpacing ? 1 : 0;
  st.colourNumber = text.colourNumber;
  st.scriptRunning = run.scriptRunning ? 1 : 0;
  st.needNewLine = run.needNewLine ? 1 : 0;
  st.lineStart = int32_t(run.lineStart);
  // This may differ from the plain read position, since the line start, a pending choice and
  // BacktoPosition are weighed too. A load resumes reading at this offset, while lineStart is
  // stored separately.
  st.resumeOffset = resumeOffsetFor(int32_t(run.readPos), int32_t(run.lineStart),
                                    int32_t(step.choiceKind), v.s(Sys::BacktoPosition));
  st.scriptSize = int32_t(scripts.scriptSize);
  st.linePosition = int32_t(step.linePos);
  st.fullScreenText = v.s(Sys::FullScreenText);
  st.gridEmpty = text.gridEmpty ? 1 : 0;
  // The backlog and the page history have no store of their own yet: what the last load brought
  // is carried along unchanged.
  st.backlogCount = carried_.state.backlogCount;
  st.backlogWritePosition = carried_.state.backlogWritePosition;
  st.pageCounter = carried_.state.pageCounter;
  slot.backlogLines = carried_.backlogLines;
  slot.pages = carried_.pages;

  slot.lineBuffer.set(step.line);
  SlotNames& n = slot.names;
  for (int i = 0; i < kCallStackLevels; ++i)
    n.callNames[size_t(i)].set(calls.frames[size_t(i)].name.view());
  n.frameName.set(calls.currentFrame.view());
  n.scriptName.set(scripts.scriptName.view());
  n.backgroundName.set(scene.background);
  n.spriteLine.set(scene.spriteLine);
  n.overlayName.set(scene.overlay);
  n.recScript.set(step.recScript);
  n.loopingEffect.set(sounds.loopEffect);
  n.lastVoice.set(sounds.lastVoice);
  n.speaker.set(step.speaker);

  // The strings lie end to end in one block, so string 2 begins at 2 · kStringSize. Whole fields
  // are copied, including any bytes after the end of the text.
  auto strings = v.stringBytes();
  for (int i = 0; i < VariableBanks::kStringCount; ++i)
    std::copy_n(strings.begin() + ptrdiff_t(i) * ptrdiff_t(VariableBanks::kStringSize),
                VariableBanks::kStringSize, slot.strings[size_t(i)].bytes.begin());
  slot.gridText = text.gridText;
  slot.gridColours = text.gridColours;
  slot.thumbnail = e.saved.captureThumbnail();
  // The backlog's own regions, once it keeps them (until then the carried copy stands).
  e.saved.captureBacklog(slot);
  return slot;
}

// A quiet save leaves auto mode alone and shows no success notice, but failures are announced
// either way. The slot file is written first; the system data and the remembered slot number
// follow only if that worked, so a failed save does not make this slot the last one used.
bool Saves::saveSlot(int slot, bool quiet, std::string_view sjisComment) {
  auto path = slotPath(slot);
  if (!path) return false;
  if (!quiet) {
    parts_.vars.setS(Sys::AutoLevel, 0);
    parts_.screens.refreshQuickButtons();
  }
  // A "save" folder that links out of the save folder (a game folder can carry one) would put
  // slot files wherever its maker chose.
  if (!folderStaysInsideParent(path->parent_path())) {
    logWarn("slot ", slot, " not written: ", path->parent_path().string(),
            " is a link that leads out of ", parts_.saveDir.string());
    announceSaveFailure();
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  {
    // Covers the capture, the write, the synchronisation and the notice, and ends with this block.
    ScopedFlag busy(parts_.host.busy);
    SlotFile captured = captureSlot();
    setSlotComment(captured.header, sjisComment);
    const Bytes bytes = writeSlotFile(captured);
    if (!writeDurably(*path, bytes, writeHook_)) {
      // The slot that was there stays and nothing is remembered; the player must know.
      logWarn("slot ", slot, " cannot be written to ", path->string(), "; it keeps what it held");
      announceSaveFailure();
      return false;
    }
    syncSystemData();
    if (!quiet) parts_.screens.showNotice(kSavedNotice, kSavedNoticeMs);
  }
  // Slots above this limit are written like the others but do not change which slot is remembered
  // as the last one.
  if (slot <= kLastRememberedSlot) {
    parts_.settings.lastSaveSlot = slot;
    writeSetting(parts_.settingsStore, parts_.definition, "LastSaveSlot", slot);
  }
  return true;
}

// Puts the busy flag back to its earlier value instead of clearing it, because saveSlot calls this
// both before its own busy block and from inside it.
void Saves::announceSaveFailure() {
  const bool wasBusy = parts_.host.busy;
  parts_.host.busy = true;
  parts_.screens.showNotice(texts::kSaveFailed, kSaveFailedNoticeMs);
  parts_.host.busy = wasBusy;
}

void Saves::quickSave() { saveSlot(kQuickSaveSlot, false, kQuickSaveComment); }

// Replaces only the comment field and writes the other bytes back as they were read, without
// parsing the slot. The file goes through the same temporary and rename as a full save, so a
// failed write leaves the old comment and the old game.
bool Saves::writeComment(int slot, std::string_view sjis) {
  auto path = slotPath(slot);
  if (!path) return false;
  auto bytes = readFile(*path, kSlotFileSize);
  if (!bytes) return false;
  // A file too short to have a comment field grows to hold it, as an update in place would.
  if (bytes->size() < kSlotHeaderSize) bytes->resize(kSlotHeaderSize, 0);
  const auto field = makeSlotComment(sjis);
  std::copy(field.begin(), field.end(), bytes->begin() + ptrdiff_t(kSlotCommentOffset));
  return writeDurably(*path, *bytes, writeHook_);
}

bool Saves::deleteSlot(int slot) {
  auto path = slotPath(slot);
  if (!path) return false;
  std::error_code ec;
  // An empty slot also gives false, since there was no file to remove.
  return std::filesystem::remove(*path, ec);
}

// ---- Loading ----

bool Saves::validateAgainstScripts(const SlotFile& slot, std::string& reason) const {
  // Compares the slot with the scripts the archives hold now, using only the sizes in their
  // indexes. A slot saved with other scripts may name one that is gone or point past the end of
  // one that is shorter. The reason is filled in only when the answer is false.
  const std::string name = slot.names.scriptName.text();
  auto hit = parts_.archives.findScript(name);
  if (!hit) {
    reason = "its script \"" + sjisToUtf8(name) + "\" is in no archive";
    return false;
  }
  const uint32_t size = hit->index->entry(hit->pos).size;
  if (size > kScriptBufferSize) {
    reason = "its script \"" + sjisToUtf8(name) + "\" is larger than the run buffer";
    return false;
  }
  if (SlotFault f = checkResumePositions(slot.state, size); f != SlotFault::kNone) {
    reason = std::string(slotFaultText(f)) + " in \"" + sjisToUtf8(name) + "\"";
    return false;
  }
  // Each return goes back into a script of its own: that script must exist and hold the offset.
  for (int i = 0; i < slot.state.callDepth; ++i) {
    const std::string caller = slot.names.callNames[size_t(i)].text();
    auto callerHit = parts_.archives.findScript(caller);
    if (!callerHit) {
      reason = "call level " + std::to_string(i + 1) + " returns to \"" + sjisToUtf8(caller) +
               "\", which is in no archive";
      return false;
    }
    const uint32_t callerSize = callerHit->index->entry(callerHit->pos).size;
    if (!runOffsetFits(slot.state.returnOffsets[size_t(i)], callerSize)) {
      reason = "call level " + std::to_string(i + 1) + " returns past the end of \"" +
               sjisToUtf8(caller) + "\"";
      return false;
    }
  }
  return true;
}

// Returns false with the running game as it was if any check fails; once restoreSlot is called
// there is no way back and the result is true.
bool Saves::loadSlot(int slot, bool quiet) {
  auto path = slotPath(slot);
  std::error_code ec;
  if (!path || !std::filesystem::exists(*path, ec)) return false;

  // Everything is read and checked before the running game is touched. A file larger than a
  // slot is refused by its size alone, before any of it is read.
  const uint64_t size = std::filesystem::file_size(*path, ec);
  // When the size cannot be found out this test is passed over, and the read below decides.
  if (!ec && size > kSlotFileSize) {
    logWarn("slot ", slot, " refused: ", path->string(), " is ", size, " bytes, more than the ",
            kSlotFileSize, " of a slot");
    return false;
  }
  auto bytes = readFile(*path, kSlotFileSize);
  if (!bytes) {
    logWarn("slot ", slot, ": ", path->string(), " cannot be read");
    return false;
  }
  // The parser is also given the running game's state in slot form. Taking it changes nothing, so
  // a refusal still leaves the game alone.
  SlotParseResult parsed = parseSlotFile(*bytes, captureSlot());
  if (!parsed.slot) {
    logWarn("slot ", slot, " refused: ", parsed.reason);
    return false;
  }
  std::string reason;
  if (!validateAgainstScripts(*parsed.slot, reason)) {
    logWarn("slot ", slot, " refused: ", reason);
    return false;
  }
  restoreSlot(*parsed.slot, slot, quiet);
  return true;
}

// Replaces the running game with a slot that loadSlot has already parsed and checked. It has no
// failure result: what goes wrong from here on is logged and the load carries on. The order
// matters, because several later steps overwrite what earlier ones or the script loader have set.
void Saves::restoreSlot(const SlotFile& slot, int slotNumber, bool quiet) {
  const SavesParts& e = parts_;
  VariableBanks& v = e.vars;

  // 2: silence, no skip or auto, no window choice.
  e.saved.stopAllSounds();
  e.saved.setWindowShown(false);
  e.script.stopSkipAndAuto();
  v.setS(Sys::AutoLevel, 0);
  e.saved.stopLoopEffect();
  e.script.cancelWindowChoice();
  // 3: the marks gained in the abandoned game go to the system data first.
  std::optional<ScopedFlag> busy(std::in_place, e.host.busy);
  e.scripts.setScriptRunning(false);
  syncSystemData();

  // 5
  e.saved.requestMusic("0");
  if (slotNumber <= kLastSoundedSlot) e.saved.playSystemSound("SSE06");
  if (!quiet) e.screens.showNotice(kLoadingNotice, kLoadingNoticeMs);
  // Read after the request for track "0" and before the saved values come in, so that step 10 can
  // tell whether the slot wants a different track.
  const int32_t rememberedTrack = v.s(Sys::PlayingMusic);

  // 6
  std::ranges::copy(slot.fFlags, v.f.bytes().begin());
  // Kept for the next captureSlot, which writes it out again.
  reserved_ = slot.reserved;
  std::ranges::copy(slot.v, v.vValues().begin());
  std::ranges::copy(slot.s, v.savedSValues().begin());
  // These marks replace the ones in memory. The synchronisation at the end of step 9 merges them
  // with save0.dat, which the one in step 3 has just brought up to date.
  std::ranges::copy(slot.readMarks, v.readMarks.bytes().begin());
  std::ranges::copy(slot.tFlags, v.t.bytes().begin());
  // Set to 0 a second time, since the saved values copied above may have brought an old level
  // back.
  v.setS(Sys::AutoLevel, 0);
  v.setS(Sys::SkipButtonLook, 0);

  // 7: the call stack, the window, the wait and the step (skip mode off, no choice pending).
  const SlotState& st = slot.state;
  const SlotNames& n = slot.names;
  CallStack calls;
  calls.depth = st.callDepth;
  // Mirrors captureSlot: all levels are copied and the depth alone says which are live.
  for (int i = 0; i < kCallStackLevels; ++i) {
    calls.frames[size_t(i)].returnOffset = uint32_t(st.returnOffsets[size_t(i)]);
    calls.frames[size_t(i)].name.set(n.callNames[size_t(i)].text());
  }
  calls.currentFrame.set(n.frameName.text());
  e.scripts.restoreCallStack(calls);
  e.saved.setWindowShown(st.windowShown != 0);
  // Fields not assigned below, the choice kind among them, keep their defaults and do not come
  // from the slot.
  SavedStep step;
  step.line = slot.lineBuffer.text();
  step.linePos = uint32_t(st.linePosition);
  step.speaker = n.speaker.text();
  step.recScript = n.recScript.text();
  // Held to about a minute: the game must answer clicks again soon after any load.
  step.waitTicks = std::min(st.waitTicks, kMaxRestoredWaitTicks);
  step.charDelay = std::min(st.charDelay, kMaxRestoredWaitTicks + 1);
  step.waitState = WaitState(st.waitState);  // the slot file keeps it within 0–5
  e.script.restoreState(step);
  e.saved.restoreScreenMode(ScreenMode(st.screenMode));
  lastPictureWasGrb_ = st.lastPictureWasGrb != 0 ? 1 : 0;
  reservedFlag_ = st.reservedFlag != 0 ? 1 : 0;
  SavedText text;
  text.column = st.textColumn;
  text.row = st.textRow;
  text.wideSpacing = st.wideSpacing != 0;
  text.colourNumber = st.colourNumber;
  text.gridEmpty = st.gridEmpty != 0;
  text.gridText = slot.gridText;
  text.gridColours = slot.gridColours;
  e.saved.restoreText(text);
  v.setS(Sys::FullScreenText, st.fullScreenText);
  // The whole state is kept, though captureSlot takes only the backlog count, the write position
  // and the page counter from it.
  carried_.state = st;

  // 8
  carried_.backlogLines = slot.backlogLines;
  carried_.pages = slot.pages;
  e.saved.restoreBacklog(slot);
  const std::string scriptName = n.scriptName.text();
  const SavedScene scene{n.backgroundName.text(), n.spriteLine.text(), n.overlayName.text()};
  e.saved.restoreSceneNames(scene);
  const std::string loopEffect = n.loopingEffect.text();
  e.saved.restoreSounds(SavedSounds{loopEffect, n.lastVoice.text()});
  // Has to come before step 9, which writes the current player names over two of these strings.
  auto strings = v.stringBytes();
  for (int i = 0; i < VariableBanks::kStringCount; ++i)
    std::copy_n(slot.strings[size_t(i)].bytes.begin(), VariableBanks::kStringSize,
                strings.begin() + ptrdiff_t(i) * ptrdiff_t(VariableBanks::kStringSize));

  // 9: the player names in force now, not the saved ones.
  v.setString(VariableBanks::kPlayerName, e.settings.playerName);
  v.setString(VariableBanks::kPlayerName2, e.settings.playerName2);
  v.setS(Sys::NamesChanged,
         playerNamesChanged(e.settings.playerName, e.settings.playerName2, e.definition) ? 1 : 0);
  syncSystemData();

  // 10: music, then the picture.
  if (v.s(Sys::PlayingMusic) != rememberedTrack) {
    // The variable already holds the wanted track, so it is set to 0 before the request. With 0
    // remembered and 12 in the slot, track "12" is requested; with equal numbers nothing is.
    const int32_t track = v.s(Sys::PlayingMusic);
    v.setS(Sys::PlayingMusic, 0);
    e.saved.requestMusic(std::to_string(track));
  }
  // In map mode this overrides the window state restored in step 7, even if the slot had the
  // window shown.
  if (st.screenMode == kMapScreenMode)
    e.saved.setWindowShown(false);
  else
    e.saved.rebuildScene(scene, kLoadTransition);

  // 11: the script again, then the step's own flags and the read position over the loader's.
  if (!e.engine.loadScript(scriptName, ScriptTarget::Run))
    logWarn("load: the script ", sjisToUtf8(scriptName), " could not be read again");
  // Runs even if the script could not be read, and has to follow loadScript, which would otherwise
  // replace the position. The resume offset becomes the read position.
  e.scripts.restoreRunPosition(RunPosition{uint32_t(st.resumeOffset), uint32_t(st.lineStart),
                                           st.needNewLine != 0, st.scriptRunning != 0});

  // 12
  e.script.noteResumedRead();

  // 13: the looping effect, unless its category is switched off.
  if (!loopEffect.empty()) {
    // A name such as "SEH2" followed by anything depends on effect category 2, and the prefix
    // matches in either case. Names that are shorter, start differently or have another fourth
    // character than 0 to 4 belong to no category and are allowed.
    bool allowed = true;
    if (loopEffect.size() >= 4 && sjisStartsWithNoCase(loopEffect, "SEH") && loopEffect[3] >= '0' &&
        loopEffect[3] <= '4')
      allowed = e.settings.effectCategories[size_t(loopEffect[3] - '0')] != 0;
    if (allowed && !e.saved.playLoopEffect(loopEffect))
      logWarn("load: the looping effect ", sjisToUtf8(loopEffect), " is in no archive");
  }

  // 14
  busy.reset();
  // The busy flag was dropped just before, ahead of the end of its scope, so the commands are
  // worked out for a game that is no longer busy loading.
  e.engine.refreshCommands();
}

}  // namespace zorvel
