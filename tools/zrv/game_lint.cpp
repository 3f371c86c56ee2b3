// `zrv lint`: the checks an author wants before a player meets the fault.
//
// Index
//   Script set         the scripts of zr_data.zrv as stored, the definition, the credits scripts
//   Suggestions        edit distance, nearestName
//   Resources          needPicture, needSprite, needSound, needLabel, needScriptAndLabel
//   Commands           lintCommand and the commands with arguments worth checking
//   Variables          reads and writes of V and F, the notes of variables nothing sets
//   Text and layout    the page a text line fills, inline tags, choices
//   System pictures    the pictures the engine loads for what the scripts use
//   Definition scripts each one read by its own reader, its problems with their lines
//   Labels             the notes of labels nothing jumps to
//   Public             lintGame
#include "game_lint.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "base/bytes.h"
#include "base/files.h"
#include "base/sjis.h"
#include "formats/archive_set.h"
#include "formats/archive_writer.h"
#include "formats/credits_scripts.h"
#include "formats/definition_lines.h"
#include "formats/game_definition.h"
#include "formats/recollection_definition.h"
#include "formats/selection_tree_definition.h"
#include "formats/view_definition.h"
#include "graphics/effect_sequence.h"
#include "graphics/scene_arguments.h"
#include "script/click_map.h"
#include "script/commands/commands.h"
#include "script/script_store.h"
#include "state/system_variables.h"
#include "text/text_grid.h"

namespace zrv {

using namespace zorvel;
namespace fs = std::filesystem;

namespace {

// Scripts that subsystems read as key and value tables, not as story: only their line lengths
// are the script engine's business.
const std::set<std::string> kDefinitionScripts = {"_CONFIG", "VIEW",  "MAP",     "EFFECT",
                                                  "ENDROLL", "SROLL", "SELTREE", "SYS_FLASHBAK"};

// One less than the engine's line buffer, so a line of exactly kLineBufferSize bytes is already
// reported as too long by lintScript.
constexpr size_t kLongestLine = kLineBufferSize - 1;

// Shift-JIS codes of the marks the message display acts on.
constexpr uint16_t kPageMark = 0x81A5;   // ▼
constexpr uint16_t kClearMark = 0x81A4;  // ▽
constexpr uint16_t kWaitMark = 0x81AC;   // 〓
// textLine reads this mark together with a following full-width digit as the number of a string
// variable.
constexpr uint16_t kDollar = 0x8190;     // ＄

// Script bytes are Shift-JIS, but findings and source file names are UTF-8, so text taken from a
// script is converted here before it goes into a message.
std::string utf8(std::string_view sjis) { return sjisToUtf8(sjis); }

std::string quote(std::string_view sjis) { return "\"" + utf8(sjis) + "\""; }

// ---- Suggestions ----

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Insertions, deletions, changes and swaps of two neighbours each count one: the slips of a
// hand on a keyboard.
size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b. Row 0 and
  // column 0 compare with an empty string, so they hold the plain lengths, and the answer ends up
  // in the last cell.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      // Letter case is folded in the comparison, so words that differ only in case have distance
      // 0.
      const size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // The last two characters of both prefixes are the same pair in reverse order: go back to
      // before the pair and pay one. For "chian" and "chain" this gives d[4][4] = d[2][2] + 1 = 1,
      // where two changes would have cost 2.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// Gives an empty string when nothing is near enough, so callers append the result to their message
// without testing it.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string nearest = nearestName(word, candidates);
  return nearest.empty() ? std::string() : "; did you mean " + quote(nearest) + "?";
}

// Archive entries are named for their kind by their first letter (A backgrounds, B sprites, O
// overlays, SE effects…): a name of another kind is no misspelling of this one.
std::string didYouMeanEntry(std::string_view word, const std::vector<std::string>& entries) {
  // Filtering by first letter keeps a one-letter slip from crossing kinds: for "B01" the entry
  // "O01" is only one change away but is never suggested.
  std::vector<std::string> sameKind;
  for (const std::string& e : entries)
    if (!word.empty() && !e.empty() && lower(e[0]) == lower(word[0])) sameKind.push_back(e);
  return didYouMean(word, sameKind);
}

// Engine-written variables a script may read without setting them: the answers of the preset
// dialogs (V200–V202) and the status meter's selector and levels (V800 on).
bool engineWritesV(int n) { return (n >= 200 && n <= 202) || n >= 800; }

// Calls `visit(bank, number)` for every V, P and F term of an expression or condition.
template <typename Visit>
void forEachVariable(std::string_view text, Visit&& visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = uint8_t(text[i]);
    // A Shift-JIS trail byte can have the value of an ASCII letter such as V or F, so both bytes
    // of a wide character are stepped over.
    if (isSjisLeadByte(c)) {
      ++i;
      continue;
    }
    // Clearing bit 0x20 turns a lower-case letter into its capital, so "v012" and "V012" are the
    // same term.
    const char bank = char(c & ~0x20);
    // A term needs three characters after its letter, and a letter right before it makes it part
    // of a word. That is why the "f" of "if" is not taken for the F bank when ifCommand passes the
    // line from its start.
    if ((bank != 'V' && bank != 'P' && bank != 'F') || i + 3 >= text.size() ||
        (i > 0 && std::isalpha(uint8_t(text[i - 1]))))
      continue;
    int n = 0;
    bool digits = true;
    for (size_t k = 1; k <= 3; ++k) {
      const char d = text[i + k];
      if (d < '0' || d > '9') digits = false;
      n = n * 10 + (d - '0');
    }
    // All three characters must be digits; n is meaningless otherwise. The scan then goes on at
    // the next character, without skipping what was looked at.
    if (!digits) continue;
    visit(bank, n);
    // Together with the loop's own step this passes the letter and its three digits: in
    // "V012+F003" the scan resumes at "+".
    i += 3;
  }
}

// The entry names of a script archive as its file holds them (the index upper-cases them), by
// entry offset, so findings can name the source file with its letter case.
std::map<std::pair<uint32_t, uint32_t>, std::string> storedNames(const ArchiveIndex& index) {
  // The key is offset and size as a pair, which is what loadScripts can ask the index for. A file
  // that cannot be read gives an empty map, and loadScripts then falls back to the upper-cased
  // name.
  std::map<std::pair<uint32_t, uint32_t>, std::string> names;
  if (index.file().empty()) return names;
  auto head = readFileRange(index.file(), 0, 4);
  if (!head) return names;
  const uint32_t count = loadU32(head->data());
  // The table follows the 4-byte count in rows of 24 bytes. The count comes from the file, so it
  // is capped at 1048576 rows before multiplying; a damaged count then asks for 24 MiB at most,
  // and the product is formed in 64 bits.
  auto table = readFileRange(index.file(), 4, uint64_t(std::min<uint32_t>(count, 1u << 20)) * 24);
  if (!table) return names;
  for (size_t i = 0; i + 24 <= table->size(); i += 24) {
    const char* raw = reinterpret_cast<const char*>(table->data() + i);
    // A name that fills its whole field has no terminating zero, so the length is bounded by the
    // field width.
    std::string name(raw, strnlen(raw, kScriptNameWidth));
    // Within a row, the offset is stored at byte 16 and the size at byte 20.
    names[{loadU32(table->data() + i + 16), loadU32(table->data() + i + 20)}] = name;
  }
  return names;
}

// One script as the engine would find it. The linter keeps pointers to these in current_, labels_,
// firstUse_ and reads_, so scripts_ must not grow or be reordered once loadScripts has filled it.
struct Script {
  std::string name;   // upper-cased, as looked up
  std::string shown;  // as the archive stores it
  std::string file;   // "zr_data/main.txt"
  Bytes bytes;        // restored
  // Set for the names in kDefinitionScripts and, later, for the targets of "roll"; lintScript then
  // checks line lengths only and leaves the content to the definition readers.
  bool definition = false;
};

// Where a finding about the whole game is reported: the first line that needs what is missing.
struct Place {
  const Script* script = nullptr;
  int line = 0;
};

struct SystemPicture {
  const char* name;
  // Completes the warning after a colon, so it is written as a clause without a capital or a full
  // stop.
  const char* what;  // what will look wrong without it
};

// Needed as soon as a script shows a line of ordinary text; lintLine registers them on its default
// branch.
constexpr SystemPicture kTextPictures[] = {
    {"sys_tw1", "the message window will be clear"},
    {"sys_clickw", "no click-wait mark will show at the end of a page"},
    {"sys_qbtn", "the quick-button bar will show no buttons"},
};
// Which of the two choice tables "select" needs depends on the text mode in force at that line, as
// tracked by fullScreen_.
constexpr SystemPicture kWindowChoicePictures[] = {
    {"sys_sw", "the choices will be bare text"},
    {"sys_sw2", "the pointed choice will not light up"},
};
constexpr SystemPicture kFullChoicePictures[] = {
    {"sys_sw_m1", "the full-screen choices will be bare text"},
    {"sys_sw_m1om", "the pointed full-screen choice will not light up"},
};
// Needed once an assignment sets the S variable whose number is Sys::StatusMeter.
constexpr SystemPicture kMeterPictures[] = {{"sys_meter", "the status meter will stay blank"}};
constexpr SystemPicture kRecollectionPictures[] = {
    {"ss_kaiso", "the recollection screen will be drawn on black"}};

// Holds the state of one check of one game. The passes over the scripts gather uses, reads, writes
// and labels, and the passes at the end compare them. run() moves the result out, so an object
// serves for one run.
class Linter {
 public:
  explicit Linter(const fs::path& gameDir) : gameDir_(gameDir) {}

  LintResult run() {
    if (!archives_.openScriptArchives(gameDir_)) {
      // Without script archives there is nothing to gather from, so only `fatal` is set and no
      // findings are made.
      result_.fatal = (gameDir_ / "zr_data.zrv").string() + ": no script archive to check";
      return std::move(result_);
    }
    loadScripts();
    readDefinition();
    // The numbers of secondary archives come from "_config", so readDefinition has to run before
    // the media archives are opened. A game without that script keeps the defaults of
    // GameDefinition.
    SecondaryCounts counts{definition_.secondaryGra, definition_.secondaryGjp,
                           definition_.secondaryWav, definition_.secondaryOgg,
                           definition_.secondarySe,  definition_.secondaryAnim};
    // The secondary data directory is a player's setting; a game is checked as it ships.
    archives_.openMediaArchives(gameDir_, "NULL", counts);
    // Needs both the scripts and the opened media archives, and must come before the first check
    // that suggests a name.
    collectNames();
    // Must precede the lintScript loop; otherwise the lines of a credits script would be checked
    // as story text and commands.
    markCreditsScripts();
    // This loop fills firstUse_, reads_, writes_, labels_ and reached_. The passes on system
    // pictures, variables and labels judge the game as a whole, so they run after it; lintLabels
    // also has to wait for lintDefinitionScripts, which marks further labels as reached.
    for (const Script& s : scripts_) lintScript(s);
    lintDefinitionScripts();
    lintSystemPictures();
    lintTitleReturn();
    lintVariables();
    lintLabels();
    // The passes add findings in their own order; sorting brings them back to script order and
    // then line order. The stable sort keeps findings of the same line in the order in which they
    // were made.
    std::stable_sort(result_.findings.begin(), result_.findings.end(),
                     [&](const LintFinding& a, const LintFinding& b) {
                       const int fa = fileOrder(a.file), fb = fileOrder(b.file);
                       return fa != fb ? fa < fb : a.line < b.line;
                     });
    return std::move(result_);
  }

 private:
  void loadScripts() {
    // Shared by both archives. With zr_data2 read first, the first script of a name wins and a
    // later one in zr_data is skipped.
    std::set<std::string> seen;
    for (ArchiveId id : {ArchiveId::ZrData2, ArchiveId::ZrData}) {
      const ArchiveIndex& index = archives_.get(id);
      const auto stored = storedNames(index);
      const std::string folder = id == ArchiveId::ZrData ? "zr_data" : "zr_data2";
      for (int i = 0; i < index.size(); ++i) {
        // A script in zr_data2 replaces the one of the same name in zr_data.
        if (!seen.insert(index.name(i)).second) continue;
        auto bytes = readEntry(index, i);
        if (!bytes) continue;
        // Scripts are stored negated, so the bytes are turned back once here and all later readers
        // see plain Shift-JIS text.
        negateInPlace(*bytes);
        auto it = stored.find({index.offset(i), index.entrySize(i)});
        // The index knows only upper-cased names, while the author's source file keeps its letter
        // case; the stored name gives "zr_data/main.txt" where the index would give
        // "zr_data/MAIN.txt".
        const std::string shown = it != stored.end() ? it->second : index.name(i);
        scripts_.push_back({index.name(i), utf8(shown), folder + "/" + utf8(shown) + ".txt",
                            std::move(*bytes), kDefinitionScripts.count(index.name(i)) > 0});
      }
    }
  }

  // The position of the script in scripts_, which is archive order. A file that belongs to no
  // script gets the highest number and sorts last.
  int fileOrder(const std::string& file) const {
    for (size_t i = 0; i < scripts_.size(); ++i)
      if (scripts_[i].file == file) return int(i);
    return int(scripts_.size());
  }

  void collectNames() {
    for (ArchiveId id : {ArchiveId::Gra, ArchiveId::Gra2, ArchiveId::Gra3, ArchiveId::Gjp})
      addNames(id, pictureNames_);
    for (ArchiveId id : {ArchiveId::Wav1, ArchiveId::Wav2, ArchiveId::Wav3, ArchiveId::Wav4,
                         ArchiveId::Wav5, ArchiveId::Se0, ArchiveId::Se1, ArchiveId::Se2,
                         ArchiveId::Ogg1, ArchiveId::Ogg2, ArchiveId::Ogg3})
      addNames(id, soundNames_);
    // Offers the names with the letter case of the source files, so a suggestion can be copied as
    // it stands.
    for (const Script& s : scripts_) scriptNames_.push_back(s.shown);
  }
  void addNames(ArchiveId id, std::vector<std::string>& names) {
    const ArchiveIndex& index = archives_.get(id);
    for (int i = 0; i < index.size(); ++i) names.push_back(index.name(i));
  }

  // Credits scripts are definition scripts too; they are known by the "roll " commands that run
  // them.
  void markCreditsScripts() {
    // The names are collected over all scripts first and the flags set in a second loop, because a
    // script may be run by "roll" from one that stands after it in the archive.
    for (const Script& s : scripts_) {
      if (s.definition) continue;
      uint32_t pos = 0;
      while (pos < s.bytes.size()) {
        const std::string_view line = scriptLineAt(s.bytes, pos);
        // The line view leaves out the byte that ends it, so one more is added to reach the next
        // line. The other loops over scriptLineAt advance in the same way.
        pos += uint32_t(line.size()) + 1;
        if (line.empty() || (line[0] != '*' && line[0] != '@')) continue;
        const CommandRow* row = findCommand(commandTable(), line.substr(1));
        // The result is upper-cased to match Script::name, and the set is used again in
        // lintDefinitionScripts to pick the scripts for lintCreditsScript.
        if (row && row->keyword == "roll ")
          creditsScripts_.insert(sjisUpper(commandArgument(*row, line)));
      }
    }
    for (Script& s : scripts_)
      if (creditsScripts_.count(s.name)) s.definition = true;
  }

  // Finds a script whatever the letter case of the name; null when the game has none. The pointer
  // goes into scripts_, which allows callers to compare it with current_ by address.
  const Script* script(std::string_view name) const {
    const std::string upper = sjisUpper(name);
    for (const Script& s : scripts_)
      if (s.name == upper) return &s;
    return nullptr;
  }

  void readDefinition() {
    const Script* config = script("_config");
    if (!config) return;
    GameDefinitionResult read = readGameDefinition(config->bytes);
    // Taken over even when there is an error, so the remaining checks still run with what was
    // read.
    definition_ = read.definition;
    if (read.error)
      report(config->file, read.error->line, LintLevel::Error,
             utf8(read.error->key) + " needs an integer, not " + quote(read.error->value) +
                 "; the game will not start");
    std::vector<std::string> keys;
    for (std::string_view k : gameDefinitionKeys()) keys.emplace_back(k);
    // Only problems that carry an unknown key get a suggestion, drawn from the keys the definition
    // reader knows.
    for (const DefinitionProblem& p : read.problems)
      report(config->file, p.line, LintLevel::Warning,
             p.message + (p.unknownName.empty() ? "" : didYouMean(p.unknownName, keys)));
  }

  // For findings whose file and line are known to the caller. error() and warning() use current_
  // and line_ instead, so those must point at the line in question before any of the need… methods
  // is called.
  void report(const std::string& file, int line, LintLevel level, std::string message) {
    result_.findings.push_back({file, line, level, std::move(message)});
  }
  void error(std::string message) {
    report(current_->file, line_, LintLevel::Error, std::move(message));
  }
  void warning(std::string message) {
    report(current_->file, line_, LintLevel::Warning, std::move(message));
  }

  // ---- Resources ----

  void needPicture(std::string_view what, std::string_view name) {
    if (name.empty()) {
      error(std::string(what) + ": no picture named");
      return;
    }
    // The suggestion searches the names of all picture archives, but only those with the same
    // first letter.
    if (!archives_.findPicture(name))
      error(std::string(what) + ": no picture archive holds " + quote(name) +
            didYouMeanEntry(name, pictureNames_));
  }

  void needSprite(std::string_view what, std::string_view name) {
    needPicture(what, name);
    // Sprites come with a mask picture of their own unless the game stores them half-split.
    if (definition_.spriteLayout != 1 && archives_.findPicture(name)) {
      // The mask is named like the sprite with its first letter replaced by M: "B01A" needs
      // "M01A". The test above for the sprite itself keeps a missing sprite from being reported a
      // second time for its mask.
      std::string mask = "M" + std::string(name.substr(1));
      if (!archives_.findPicture(mask))
        error(std::string(what) + ": the sprite " + quote(name) + " has no mask picture " +
              quote(mask) + ", so it will not show");
    }
  }

  void needSound(std::string_view what, std::string_view name) {
    if (name.empty())
      error(std::string(what) + ": no sound named");
    else if (!archives_.findVoiceOrEffect(name, true, true))
      error(std::string(what) + ": no voice or effect archive holds " + quote(name) +
            didYouMeanEntry(name, soundNames_));
  }

  // Built anew for each missing label; it serves only the suggestion, while the lookup itself is
  // done by findLabel.
  std::vector<std::string> labelsOf(const Script& s) const {
    std::vector<std::string> labels;
    uint32_t pos = 0;
    while (pos < s.bytes.size()) {
      const std::string_view line = scriptLineAt(s.bytes, pos);
      pos += uint32_t(line.size()) + 1;
      if (line.size() > 1 && line[0] == ':') labels.push_back(utf8(line.substr(1)));
    }
    return labels;
  }

  void needLabel(std::string_view what, const Script& in, std::string_view label) {
    if (label.empty()) {
      error(std::string(what) + ": no label named");
      return;
    }
    // Names are stored upper-cased on both sides, as lintLabels looks them up by exact match.
    // Marking a label that does not exist does no harm, since lintLabels goes through the declared
    // ones only.
    reached_.insert({in.name, sjisUpper(label)});
    if (findLabel(in.bytes, label) < 0)
      error(std::string(what) + ": no label " + quote(label) +
            (&in == current_ ? " in this script" : " in the script " + quote(in.name)) +
            didYouMean(utf8(label), labelsOf(in)));
  }

  // "NAME" or "NAME:LABEL" of call and chain.
  void needScriptAndLabel(std::string_view what, std::string_view argument) {
    // The name ends at the first blank or colon: "main:start" gives the script "main" and the
    // label "start", while "main" alone leaves `end` at npos and no label is checked.
    const size_t end = argument.find_first_of(" :");
    const std::string_view name = argument.substr(0, end);
    if (name.size() >= 2 && name[0] == '$') {
      // A name held in a string variable: the label may be in any script.
      if (end != std::string_view::npos && argument[end] == ':')
        reachedAnywhere_.insert(sjisUpper(argument.substr(end + 1)));
      return;
    }
    const Script* target = script(name);
    if (!target) {
      error(std::string(what) + ": no script " + quote(name) + didYouMean(name, scriptNames_));
      return;
    }
    if (end != std::string_view::npos && argument[end] == ':')
      needLabel(what, *target, argument.substr(end + 1));
  }

  // Keeps only the first place that needs a picture, so lintSystemPictures reports a missing one
  // once and not at every line of text.
  void use(const char* picture) {
    if (!firstUse_.count(picture)) firstUse_[picture] = {current_, line_};
  }

  // ---- Commands ----

  std::vector<std::string> commandWords() const {
    std::vector<std::string> words;
    for (const CommandRow& row : commandTable()) {
      const std::string_view k = row.keyword;
      words.emplace_back(k.substr(0, k.find_last_not_of(' ') + 1));
    }
    return words;
  }

  // Checks one command line, including its leading "*" or "@". `depth` counts the "if" commands
  // around it and is passed through to ifCommand, which stops following nested commands at a
  // limit.
  void lintCommand(std::string_view line, int depth = 0) {
    const std::string_view body = line.substr(1);
    const CommandRow* row = findCommand(commandTable(), body);
    if (!row) {
      const std::string_view word = body.substr(0, body.find_first_of(" \t,("));
      std::string message = "unknown command " + quote(word);
      // Some keywords in the table end in a blank, so the bare word does not match them. When
      // nothing follows the word and it would match with the blank added, the message says so
      // instead of guessing at another command.
      if (findCommand(commandTable(), std::string(word) + " ") && word.size() == body.size())
        message += " (the command is written with a blank after it)";
      else
        message += didYouMean(word, commandWords());
      error(message);
      return;
    }
    // The argument is cut from the whole line, marker included, unlike the lookup above, which
    // takes the line without it.
    const std::string_view arg = commandArgument(*row, line);
    const std::string_view keyword = row->keyword;
    // The command is known by its keyword without the trailing blank.
    const std::string what(keyword.substr(0, keyword.find_last_not_of(' ') + 1));
    auto is = [&](std::initializer_list<std::string_view> names) {
      return std::find(names.begin(), names.end(), what) != names.end();
    };
    if (is({"gra", "grb"})) {
      pictureCommand(what, arg);
    } else if (is({"bg"})) {
      const PictureArgument picture = parsePictureArgument(arg);
      // A name that begins with S stands for a colour, so no archive has to hold it.
      if (!sjisStartsWithNoCase(picture.name, "S")) needPicture(what, picture.name);
    } else if (is({"spr"})) {
      spriteLine(what, arg);
    } else if (is({"ovr"})) {
      const std::string name = parseOverlayArgument(arg).name;
      if (!sjisEqualsNoCase(name, "OFF")) needPicture(what, name);
    } else if (is({"partsload"})) {
      // One or two picture names: with a comma both parts must exist, without one the whole
      // argument is a single name.
      const size_t comma = arg.find(',');
      needPicture(what, arg.substr(0, comma));
      if (comma != std::string_view::npos) needPicture(what, arg.substr(comma + 1));
    } else if (is({"direct"})) {
      needPicture(what, arg.substr(0, arg.find(',')));
    } else if (is({"se", "cv"})) {
      needSound(what, arg);
    } else if (is({"seloop"})) {
      // Category-4 loops pick their variant from a level setting at play time.
      if (!sjisStartsWithNoCase(arg, "SEH4")) needSound(what, arg);
    } else if (is({"music"})) {
      // The track number becomes an entry name of at least two digits: 7 is looked up as "M07". No
      // number, or one not above 0, names no track and is not checked.
      const int track = leadingNumber(arg).value_or(0);
      char name[16];
      std::snprintf(name, sizeof name, "M%02d", track);
      if (track > 0 && !archives_.findMusic(name))
        error("music: no music archive holds the track " + std::string(name));
    } else if (is({"go"})) {
      needLabel(what, *current_, arg);
    } else if (is({"call", "chain"})) {
      needScriptAndLabel(what, arg);
    } else if (is({"if"})) {
      ifCommand(line, depth);
    } else if (is({"calc"})) {
      assignments(arg);
    } else if (is({"movie"})) {
      if (!findNoCase(gameDir_, arg)) error("movie: no file " + quote(arg) + " in the game folder");
    } else if (is({"roll"})) {
      if (!script(arg))
        error("roll: no credits script " + quote(arg) + didYouMean(arg, scriptNames_));
    } else if (is({"effect"})) {
      effectCommand(arg);
    } else if (is({"clickmap"})) {
      clickmapCommand(arg);
    } else if (is({"kaisou"})) {
      for (const SystemPicture& p : kRecollectionPictures) use(p.name);
    } else if (is({"mode"})) {
      // Only 1 selects full-screen text; any other number, or none, means the message window. The
      // page is cleared only on a real change of mode.
      const bool full = leadingNumber(arg).value_or(0) == 1;
      if (full != fullScreen_) resetPage();
      fullScreen_ = full;
    }
    // Stands apart from the chain above because "clickmap", "call" and "chain" have already
    // matched there and must still reach the page resets below.
    if (is({"select"})) {
      for (const SystemPicture& p : fullScreen_
                                        ? std::span<const SystemPicture>(kFullChoicePictures)
                                        : std::span<const SystemPicture>(kWindowChoicePictures))
        use(p.name);
    }
    if (is({"select", "clickmap", "seltree", "tw_set", "win_close", "end"})) resetPage();
    if (is({"call", "chain"})) resetPage();
  }

  void pictureCommand(const std::string& what, std::string_view arg) {
    const std::string name = parsePictureArgument(arg).name;
    // Setting bit 0x20 folds the letter to lower case. An empty name gives 0, which matches none
    // of the kinds and ends in the error below.
    const char first = name.empty() ? 0 : char(name[0] | 0x20);
    if (first == 'a')
      needPicture(what, name);
    else if (first == 'b')
      needSprite(what, name);
    else if (first != 's')
      error(what + ": " + quote(name) +
            " is neither a background (A…), a sprite (B…) nor a colour (S…)");
  }

  // Splits the argument at commas and checks each named sprite. "B01,-,,2" gives the fields "B01",
  // "-", an empty one and "2": the dash and the empty field name nothing, the last one is the
  // transition, and only B01 has to exist.
  void spriteLine(const std::string& what, std::string_view arg) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      const size_t comma = arg.find(',', start);
      fields.push_back(arg.substr(start, comma == std::string_view::npos ? comma : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    // Only the first five fields are looked at; whatever follows is dropped before the search for
    // the last filled field.
    fields.resize(std::min<size_t>(fields.size(), 5));
    // The last name that begins with a digit is the transition, not a sprite.
    int last = int(fields.size()) - 1;
    while (last >= 0 && fields[size_t(last)].empty()) --last;
    // When every field is empty `last` is -1 and the loop does not run.
    for (int j = 0; j <= last; ++j) {
      const std::string_view f = fields[size_t(j)];
      if (f.empty() || f == "-") continue;
      if (j == last && f[0] >= '0' && f[0] <= '9') continue;
      needSprite(what, f);
    }
  }

  void ifCommand(std::string_view line, int depth) {
    const size_t close = line.find(')');
    if (line.find('(') == std::string_view::npos || close == std::string_view::npos ||
        close > 200) {
      error("if: the condition is not written in parentheses");
      return;
    }
    // The reads are gathered before the rest of the line is judged, so a variable in the condition
    // counts even if what follows turns out to be wrong.
    readsIn(line.substr(0, close));
    size_t rest = close + 1;
    while (rest < line.size() && line[rest] == ' ') ++rest;
    if (rest >= line.size()) {
      error("if: nothing follows the condition");
      return;
    }
    // What follows the condition is a command, assignments after "!", or else the name of a label
    // in this script. The depth limit bounds the recursion for a line that strings "if" commands
    // together; below it a further command is passed over without a finding.
    if ((line[rest] == '*' || line[rest] == '@') && depth < 4)
      lintCommand(line.substr(rest), depth + 1);
    else if (line[rest] == '!')
      assignments(line.substr(rest + 1));
    else if (line[rest] != '*' && line[rest] != '@')
      needLabel("if", *current_, line.substr(rest));
  }

  void effectCommand(std::string_view name) {
    const Script* effects = script("effect");
    if (!effects) {
      error("effect: the game has no effect definition script \"effect\"");
      return;
    }
    // Sequence headers are lines of ":" and the name, so the whole line is compared: "flash" is
    // found by a line ":FLASH" but not by ":FLASH2". The names passed on the way are kept for the
    // suggestion.
    const std::string wanted = ":" + sjisUpper(name);
    std::vector<std::string> names;
    uint32_t pos = 0;
    while (auto line = readDefinitionLine(effects->bytes, pos)) {
      if (sjisUpper(*line) == wanted) return;
      if (line->size() > 1 && (*line)[0] == ':') names.push_back(utf8(line->substr(1)));
    }
    error("effect: the effect definition has no sequence " + quote(name) +
          didYouMean(utf8(name), names));
  }

  void clickmapCommand(std::string_view name) {
    const Script* maps = script("map");
    if (!maps) {
      error("clickmap: the game has no click-map definition script \"map\"");
      return;
    }
    if (!readClickMap(maps->bytes, name))
      error("clickmap: the click-map definition has no map " + quote(name));
  }

  // ---- Variables ----

  void readsIn(std::string_view text) {
    forEachVariable(text, [&](char bank, int n) {
      // A P term goes through the V variable of the same number, so P012 counts as a read of V012.
      // Only the first read of each variable is kept as the place to report.
      const std::pair<char, int> key{bank == 'P' ? 'V' : bank, n};
      if (!reads_.count(key)) reads_[key] = {current_, line_};
    });
  }

  // The ";"-separated assignments of "!" lines and calc: what each one sets, what it reads.
  void assignments(std::string_view text) {
    // For "V001=3;F002=V001" the first piece records a write of V001, the second a write of F002
    // and a read of V001. A trailing ";" yields an empty last piece, which is skipped.
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(';', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view one = text.substr(start, end - start);
      while (!one.empty() && (one[0] == ' ' || one[0] == '\t')) one.remove_prefix(1);
      const size_t equals = one.find('=');
      if (!one.empty() && equals != std::string_view::npos) {
        const char bank = char(one[0] & ~0x20);
        const std::string_view target = one.substr(0, equals);
        int n = 0;
        bool digits = target.size() >= 2;
        for (size_t k = 1; k < target.size(); ++k) {
          // Blanks within the target are ignored, so "V012 =3" still sets V012.
          if (target[k] == ' ') continue;
          if (target[k] < '0' || target[k] > '9') digits = false;
          n = n * 10 + (target[k] - '0');
        }
        if (digits && (bank == 'V' || bank == 'F')) writes_.insert({bank, n});
        // Which V is written depends on a value at play time, so from here on lintVariables can no
        // longer say of any V that nothing sets it.
        if (digits && bank == 'P') pointerWrites_ = true;
        if (digits && bank == 'S' && n == int(Sys::StatusMeter))
          for (const SystemPicture& p : kMeterPictures) use(p.name);
        // Only the right side is searched for reads; the target on the left counts as written, not
        // read.
        readsIn(one.substr(equals + 1));
      }
      start = end + 1;
    }
  }

  void lintVariables() {
    for (const auto& [key, place] : reads_) {
      // Order does not matter: a write anywhere in the game, even after the read or in another
      // script, is enough to keep the variable quiet.
      if (writes_.count(key)) continue;
      // These exceptions hold for V alone. An F that is read and never set is noted even when the
      // scripts write through P.
      if (key.first == 'V' && (pointerWrites_ || engineWritesV(key.second))) continue;
      char name[8];
      std::snprintf(name, sizeof name, "%c%03d", key.first, key.second);
      report(place.script->file, place.line, LintLevel::Note,
             std::string(name) + " is read but no script sets it, so it is always 0");
    }
  }

  // ---- Text and its layout ----

  void resetPage() {
    cursor_ = {};
    wide_ = false;
    pageReported_ = false;
  }

  int layoutLimit() const {
    return fullScreen_ ? definition_.fullTextColumns : definition_.textColumns;
  }
  int layoutRows() const { return fullScreen_ ? definition_.fullTextRows : definition_.textRows; }

  void place(std::string_view bytes) {
    // Width is the number of bytes, 1 for a narrow character and 2 for a wide one.
    const int width = int(bytes.size());
    // The row is tested after placeCharacter and before advanceCursor, so the row judged is that
    // of this character. With textRows at 4, text on rows 1 to 3 passes and the first character on
    // row 4 gives the warning.
    placeCharacter(cursor_, bytes, !fullScreen_, layoutLimit());
    const int rows = layoutRows();
    // A row count of 0 or less turns the check off. After the first warning the rest of the page
    // stays quiet, as every further character would repeat it.
    if (rows > 0 && cursor_.row >= rows && !pageReported_) {
      pageReported_ = true;
      if (fullScreen_)
        warning("text runs past the last row of the full-screen layout (row " +
                std::to_string(cursor_.row) + "; rows 0 to " + std::to_string(rows - 1) +
                " are shown)");
      else
        warning("text runs past the last row of the message window (row " +
                std::to_string(cursor_.row) + "; rows 1 to " + std::to_string(rows - 1) +
                " hold text)");
    }
    advanceCursor(cursor_, width, wide_ && !fullScreen_);
  }

  void placeAll(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      // A lead byte at the very end of the text has no second byte and is counted as one, so the
      // view never reaches past the end.
      const size_t w = startsWideCharacter(uint8_t(text[i])) && i + 1 < text.size() ? 2 : 1;
      place(text.substr(i, w));
      i += w;
    }
  }

  // A player's name is known only at play time, so the defaults from "_config" stand in when
  // measuring a line. Numbers other than 0 and 1 give an empty text and take no room.
  std::string_view stringVariable(int d) const {
    if (d == 0) return definition_.defaultName;
    if (d == 1) return definition_.defaultName2;
    return {};
  }

  void inlineTag(std::string_view tag) {
    switch (InlineTag(findInlineTag(tag))) {
      case InlineTag::Gra: {
        // Drops the three letters of the tag and the one character that parts them from the name,
        // so "gra B01" leaves "B01".
        std::string_view arg = tag.substr(3);
        if (!arg.empty()) arg.remove_prefix(1);
        pictureCommand("gra", arg.substr(0, arg.find(']')));
        break;
      }
      case InlineTag::Narrow:
        wide_ = false;
        break;
      case InlineTag::Wide:
        wide_ = true;
        break;
      case InlineTag::Cv:
        needSound("cv", tag.substr(3));
        break;
      case InlineTag::Expression:
        readsIn(tag.substr(1));
        break;
      case InlineTag::String: {
        const auto d = leadingNumber(tag.substr(1));
        if (d && *d >= 0 && *d <= 9) placeAll(stringVariable(*d));
        break;
      }
      default:
        break;
    }
  }

  // Walks a text line as the message display does: codes, tags and ruby take no room, every
  // other character goes through the layout rules.
  void textLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
      const uint8_t c = uint8_t(line[i]);
      // The two bytes as one code, for comparison with the marks. At the last byte of the line the
      // code is that byte alone and cannot equal any of them.
      const uint16_t code =
          i + 1 < line.size() ? uint16_t(c << 8 | uint8_t(line[i + 1])) : uint16_t(c);
      if (c == '%') {
        ++i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
      } else if (c == '[') {
        const std::string_view tag = line.substr(i + 1);
        // Tested before the closing bracket is searched for, because this tag needs none and would
        // otherwise be cut at one.
        if (findInlineTag(tag) == int(InlineTag::Cv)) {
          inlineTag(tag);
          return;  // the voice name runs to the end of the line; no row is used
        }
        const size_t close = line.find(']', i);
        inlineTag(line.substr(i + 1, close == std::string_view::npos ? close : close - i - 1));
        // Without a closing bracket the tag takes the rest of the line. The function returns
        // before the end of the line is counted, so no row is added.
        if (close == std::string_view::npos) return;
        i = close + 1;
      } else if (c == '<') {
        const size_t close = line.find('>', i);
        if (close == std::string_view::npos) return;
        i = close + 1;
      } else if (code == kPageMark || code == kClearMark) {
        // Both marks end the page, so the next line starts from a fresh one and anything after the
        // mark is not measured.
        resetPage();
        return;
      } else if (code == kWaitMark) {
        // At the start of a line the mark ends it without using a row; further on it is passed
        // over as two bytes without width.
        if (i == 0) return;
        i += 2;
      } else if (code == kDollar) {
        // Full-width digits are the codes 0x824F to 0x8258, so the second byte less 0x4F is the
        // digit: 0x8250 gives 1, the second default name.
        if (i + 3 < line.size() && uint8_t(line[i + 2]) == 0x82 && uint8_t(line[i + 3]) >= 0x4F &&
            uint8_t(line[i + 3]) <= 0x58)
          placeAll(stringVariable(uint8_t(line[i + 3]) - 0x4F));
        i += 4;
      } else {
        // Both bytes are taken at once, so a trail byte is never read as a code of its own: "ー" is
        // 0x81 0x5B, and 0x5B alone would be "[".
        const size_t w = startsWideCharacter(c) && i + 1 < line.size() ? 2 : 1;
        place(line.substr(i, w));
        i += w;
      }
    }
    // The end of a script line also ends the row on screen, so the next text line continues one
    // row lower on the same page.
    cursor_.column = 0;
    cursor_.row += 1;
  }

  void choiceLine(std::string_view line) {
    std::string_view text = line.substr(1);
    if (!text.empty() && text[0] == '(') {
      const size_t close = text.find(')');
      if (close == std::string_view::npos) {
        error("the choice's condition has no closing parenthesis");
        return;
      }
      // The condition is cut off before the length is measured: it does not count towards the 63
      // bytes.
      readsIn(text.substr(0, close));
      text.remove_prefix(close + 1);
    }
    if (!text.empty() && text[0] == ':') return;  // a named block of switch
    if (text.size() >= 64)
      error("the choice text is " + std::to_string(text.size()) +
            " bytes; a choice holds at most 63, so it is not offered");
  }

  void lintScript(const Script& s) {
    // The layout state belongs to one script and starts over here: message window, empty page.
    // What the script that called this one had on its page is not known.
    current_ = &s;
    fullScreen_ = false;
    resetPage();
    uint32_t pos = 0;
    line_ = 0;
    while (pos < s.bytes.size()) {
      const std::string_view line = scriptLineAt(s.bytes, pos);
      pos += uint32_t(line.size()) + 1;
      // Counted before any check can skip the line, so numbers stay right after a line that is too
      // long.
      ++line_;
      if (line.size() > kLongestLine) {
        error("the line is " + std::to_string(line.size()) + " bytes; the engine reads at most " +
              std::to_string(kLongestLine) + " of a line");
        // A line the engine cannot read whole is not checked further, as findings about its
        // content would rest on text that is cut off.
        continue;
      }
      // Placed after the length check, so definition scripts are still held to the longest line.
      if (s.definition) continue;
      lintLine(line);
    }
  }

  void lintLine(std::string_view line) {
    if (line.empty()) {
      // An empty line takes up a row. The limit is tested only when the next character is placed,
      // so empty lines at the end of a page give no warning.
      cursor_.row += 1;
      return;
    }
    switch (line[0]) {
      case '*':
      case '@':
        lintCommand(line);
        return;
      case '!':
        assignments(line.substr(1));
        return;
      case ';':
        return;
      case ':':
        // Every label is kept with its place, whether used or not; lintLabels sorts them out once
        // all the jumps are known. The name is upper-cased for the lookup and kept as written for
        // the message.
        if (line.size() > 1)
          labels_.push_back({current_, line_, sjisUpper(line.substr(1)), utf8(line.substr(1))});
        resetPage();
        return;
      case '}':
        // A label or a block end is reached from elsewhere: what the page holds there is not
        // known from the lines above it.
        resetPage();
        return;
      case '{':
        choiceLine(line);
        resetPage();
        return;
      case '\\':
      case '~':
      case '+':
        resetPage();
        return;
      case '=':
        return;
      case '>':
        // These lines count as text only in full-screen mode; in the message window they neither
        // take room nor have their tags checked.
        if (fullScreen_) textLine(line.substr(1));
        return;
      default:
        for (const SystemPicture& p : kTextPictures) use(p.name);
        textLine(line);
    }
  }

  // ---- System pictures ----

  void lintSystemPictures() {
    const std::span<const SystemPicture> tables[] = {kTextPictures, kWindowChoicePictures,
                                                     kFullChoicePictures, kMeterPictures,
                                                     kRecollectionPictures};
    for (std::span<const SystemPicture> table : tables)
      for (const SystemPicture& p : table) {
        auto it = firstUse_.find(p.name);
        // A picture that no script uses is not missed, even if the archives lack it.
        if (it == firstUse_.end() || archives_.findPicture(p.name)) continue;
        report(it->second.script->file, it->second.line, LintLevel::Warning,
               "no system picture \"" + std::string(p.name) + "\": " + p.what);
      }
    // The configuration screen's pictures are named in "_config"; without them it stays black.
    const Script* config = script("_config");
    if (!config) return;
    // The names are held by reference to fields of definition_, which outlives this local table.
    // An empty name means the definition set none, and the loop passes over it.
    struct Named {
      const std::string& name;
      const char* what;
    } named[] = {{definition_.configPictures[0], "the configuration screen will be black"},
                 {definition_.configPictures[1],
                  "the pointed buttons of the configuration screen will turn black"},
                 {definition_.configVolumeKnob, "the volume bars will have no knob"}};
    for (const Named& n : named) {
      if (n.name.empty() || archives_.findPicture(n.name)) continue;
      report(config->file, configLine(*config, n.name), LintLevel::Warning,
             "no picture archive holds " + quote(n.name) + ": " + n.what);
    }
  }

  // タイトルへ戻る in the menu loads "STITLE"; without it the choice leaves the player where they
  // are, in the middle of the story.
  void lintTitleReturn() {
    const Script* title = script("main");
    if (!title || script("STITLE")) return;
    report(title->file, 1, LintLevel::Warning,
           "no script \"STITLE\": タイトルへ戻る in the menu will leave the player in the story "
           "(a script stitle with \"*chain main\" returns to this title)");
  }

  static int configLine(const Script& config, const std::string& name) {
    uint32_t pos = 0;
    int number = 0;
    while (auto line = readDefinitionLine(config.bytes, pos)) {
      ++number;
      if (sjisStartsWithNoCase(*line, "CFG_") && line->find(name) != std::string_view::npos)
        return number;
    }
    return 1;
  }

  // ---- Definition scripts ----

  void definitionProblems(const Script& s, LintLevel level,
                          const std::vector<DefinitionProblem>& problems) {
    for (const DefinitionProblem& p : problems) report(s.file, p.line, level, p.message);
  }

  // The ":NAME" lines of a definition script, with their line numbers.
  static std::vector<std::pair<std::string, int>> blockNames(const Script& s) {
    std::vector<std::pair<std::string, int>> names;
    uint32_t pos = 0;
    int number = 0;
    while (auto line = readDefinitionLine(s.bytes, pos)) {
      ++number;
      if (line->size() > 1 && (*line)[0] == ':')
        names.push_back({std::string(line->substr(1)), number});
    }
    return names;
  }

  // A script and label named by a definition ("name" or "name:label").
  void needTarget(const Script& in, int line, std::string_view what, std::string_view target) {
    // needScriptAndLabel reports at current_ and line_, which the script pass left at its last
    // line, so both are set to the definition line first.
    current_ = &in;
    line_ = line;
    needScriptAndLabel(what, target);
  }

  void lintDefinitionScripts() {
    if (const Script* s = script("effect")) {
      for (const auto& [name, line] : blockNames(*s)) {
        const EffectSequence seq = readEffectSequence(s->bytes, name);
        // The reader may give fewer line numbers than problems; those without one are reported at
        // the header of the sequence.
        for (size_t i = 0; i < seq.problems.size(); ++i)
          report(s->file, i < seq.problemLines.size() ? seq.problemLines[i] : line,
                 seq.failed ? LintLevel::Error : LintLevel::Warning,
                 "effect " + quote(name) + ": " + seq.problems[i] +
                     (seq.failed ? "; the effect will not play" : ""));
      }
    }
    if (const Script* s = script("view")) {
      for (const auto& [name, line] : blockNames(*s)) {
        // The common buttons, the gallery list and the scene table are read as the engine reads
        // them; every other block is a viewer.
        ViewReadMode mode = ViewReadMode::kViewer;
        if (sjisEqualsNoCase(name, "VIEW_0")) mode = ViewReadMode::kButtons;
        if (sjisEqualsNoCase(name, "VIEW_1") || sjisEqualsNoCase(name, "VIEW_2"))
          mode = ViewReadMode::kPagesOnly;
        const ViewReadResult read = readViewBlock(s->bytes, name, mode);
        if (read.error)
          report(s->file, read.errorLine, LintLevel::Error,
                 "view " + quote(name) + ": " + utf8(*read.error));
        definitionProblems(*s, LintLevel::Warning, read.problems);
      }
      // Has to run before lintLabels, or labels that only the viewer uses would be noted as never
      // reached.
      markViewerScenes(*s);
    }
    if (const Script* s = script("map")) {
      for (const auto& [name, line] : blockNames(*s)) {
        const auto map = readClickMap(s->bytes, name);
        if (map) definitionProblems(*s, LintLevel::Warning, map->problems);
      }
    }
    if (const Script* s = script("sys_flashbak")) {
      const RecollectionDefinition d = readRecollectionDefinition(s->bytes);
      definitionProblems(*s, LintLevel::Warning, d.problems);
      // Problem-free entries and their line numbers are two lists read side by side; the double
      // bound keeps the index within the shorter one.
      for (size_t i = 0; i < d.lines.size() && i < d.sourceLines.size(); ++i)
        if (!d.lines[i].scene.empty())
          needTarget(*s, d.sourceLines[i], "recollection", d.lines[i].scene);
    }
    if (const Script* s = script("seltree")) {
      const SelectionTreeDefinition d = readSelectionTreeDefinition(s->bytes);
      definitionProblems(*s, LintLevel::Warning, d.problems);
      for (size_t t = 0; t < d.trees.size() && t < d.sourceLines.size(); ++t)
        for (size_t i = 1; i < d.trees[t].size() && i < d.sourceLines[t].size(); ++i)
          if (!d.trees[t][i].target.empty())
            needTarget(*s, d.sourceLines[t][i], "seltree", d.trees[t][i].target);
    }
    if (const Script* s = script("sroll")) {
      const StaffScrollText text = readStaffScroll(s->bytes);
      const int last = int(text.lines.size());
      if (!text.closed)
        report(s->file, std::max(1, last), LintLevel::Warning,
               "the staff scroll has no closing line \"}\": every line to the end is scrolled");
      // The first line left out is the one after the limit, which is where the warning points.
      if (text.cut)
        report(s->file, int(kMaxCreditsTextLines) + 1, LintLevel::Warning,
               "the staff scroll holds more than " + std::to_string(kMaxCreditsTextLines) +
                   " lines: the rest is left out");
    }
    if (const Script* s = script("endroll")) lintEndRoll(*s);
    for (const std::string& name : creditsScripts_)
      if (const Script* s = script(name)) lintCreditsScript(*s);
  }

  // The viewer replays scenes named "script:label" in its page lines' values: those labels are
  // reached.
  void markViewerScenes(const Script& view) {
    uint32_t pos = 0;
    while (auto line = readDefinitionLine(view.bytes, pos)) {
      const size_t colon = line->find(':');
      if (colon == std::string_view::npos) continue;
      // The part after the first colon is the value. In "A:x,main:start" the fields are "x" and
      // "main:start"; only the second has a colon of its own, so "start" counts as reached in
      // "main". A field whose script does not exist is passed over without a finding.
      const std::string_view value = line->substr(colon + 1);
      const int fields = 1 + int(std::count(value.begin(), value.end(), ','));
      for (int i = 0; i < fields; ++i) {
        const std::string_view field = commaField(value, i);
        const size_t at = field.find(':');
        if (at == std::string_view::npos) continue;
        if (const Script* target = script(field.substr(0, at)))
          reached_.insert({target->name, sjisUpper(field.substr(at + 1))});
      }
    }
  }

  void lintEndRoll(const Script& s) {
    const EndRollScript roll = readEndRoll(s.bytes);
    uint32_t pos = 0;
    // The position is used for this one line only; the rest has been read by readEndRoll above.
    if (auto first = readDefinitionLine(s.bytes, pos); first && !parseDecimalInt(*first))
      report(s.file, 1, LintLevel::Error,
             "the first line is the frame period in milliseconds, not " + quote(*first));
    for (int line : roll.refusedLines)
      report(s.file, line, LintLevel::Error,
             "a picture line is written NAME,NUMBER; this one is left out");
    int number = 1;
    for (const EndRollPicture& p : roll.pictures) {
      // The pictures follow the period line in order; refused lines sit between them.
      ++number;
      while (std::find(roll.refusedLines.begin(), roll.refusedLines.end(), number) !=
             roll.refusedLines.end())
        ++number;
      current_ = &s;
      line_ = number;
      needPicture("endroll", p.name);
    }
  }

  void lintCreditsScript(const Script& s) {
    std::vector<std::string> keywords(kCreditsKeywords.begin(), kCreditsKeywords.end());
    uint32_t pos = 0;
    current_ = &s;
    line_ = 0;
    while (auto raw = readDefinitionLine(s.bytes, pos)) {
      ++line_;
      const CreditsLine line = readCreditsLine(*raw);
      // Lines that are not commands are left unchecked here; they have been counted, so later
      // numbers stay right.
      if (!line.command) continue;
      // Keywords are compared exactly, letter case included.
      if (std::find(keywords.begin(), keywords.end(), line.keyword) == keywords.end()) {
        error("unknown credits command " + quote(line.keyword) +
              didYouMean(line.keyword, keywords));
        continue;
      }
      if (line.keyword == "GRA") needPicture("GRA", readCreditsPicture(line.argument).name);
      if (line.keyword == "MUSIC") {
        const int track = leadingNumber(line.argument).value_or(0);
        char name[16];
        std::snprintf(name, sizeof name, "M%02d", track);
        if (track > 0 && !archives_.findMusic(name))
          error("MUSIC: no music archive holds the track " + std::string(name));
      }
    }
  }

  // ---- Labels ----

  void lintLabels() {
    for (const Label& l : labels_) {
      // A label is spared if it is named for its own script or, through a call with the script
      // name in a variable, for any script.
      if (reached_.count({l.script->name, l.name}) || reachedAnywhere_.count(l.name)) continue;
      report(
          l.script->file, l.line, LintLevel::Note,
          "the label \"" + l.shown + "\" is never jumped to (no go, if, call or chain names it)");
    }
  }

  struct Label {
    const Script* script;
    int line;
    std::string name;  // upper-cased
    std::string shown;
  };

  fs::path gameDir_;
  // Opened in two steps by run(): the script archives first, then the media archives, whose number
  // depends on the definition.
  ArchiveSet archives_;
  GameDefinition definition_;
  std::vector<Script> scripts_;
  std::set<std::string> creditsScripts_;
  LintResult result_;
  std::vector<std::string> pictureNames_, soundNames_, scriptNames_;

  std::map<std::string, Place> firstUse_;        // system picture → first line needing it
  std::map<std::pair<char, int>, Place> reads_;  // V or F and its number → first read
  std::set<std::pair<char, int>> writes_;
  bool pointerWrites_ = false;  // a P term sets a V that is not named
  std::vector<Label> labels_;
  // Filled by needLabel and markViewerScenes and read by lintLabels. The script is part of the key
  // because different scripts may use the same label name.
  std::set<std::pair<std::string, std::string>> reached_;  // script, label (upper-cased)
  std::set<std::string> reachedAnywhere_;

  // The line being checked, as error(), warning(), use() and readsIn() see it. Null until the
  // first script is checked; passes over definition scripts set it again themselves.
  const Script* current_ = nullptr;
  int line_ = 0;
  bool fullScreen_ = false;
  TextCursor cursor_;
  bool wide_ = false;
  bool pageReported_ = false;
};

}  // namespace

const char* lintLevelName(LintLevel level) {
  switch (level) {
    case LintLevel::Error:
      return "error";
    case LintLevel::Warning:
      return "warning";
    case LintLevel::Note:
      return "note";
  }
  // Reached only by a value outside the enumeration; the switch names all the levels it handles
  // and has no default.
  return "error";
}

int LintResult::count(LintLevel level) const {
  return int(std::count_if(findings.begin(), findings.end(),
                           [&](const LintFinding& f) { return f.level == level; }));
}

// Picks the candidate with the fewest slips within the limit, or gives an empty string when none
// is near enough.
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates) {
  // One slip in a short word, two in a longer one; more is another word.
  const size_t limit = word.size() <= 4 ? 1 : 2;
  std::string best;
  // Starting one above the limit lets a single comparison enforce both the limit and the best so
  // far. For "chian" the limit is 2, and "chain" at distance 1 is taken.
  size_t bestDistance = limit + 1;
  for (const std::string& c : candidates) {
    const size_t d = editDistance(word, c);
    // Distance 0 is the same word but for letter case, which is no suggestion. A distance as large
    // as the candidate itself means nothing of it need match, as with two different one-letter
    // names. On a tie the earlier candidate stays.
    if (d == 0 || d >= bestDistance || d >= c.size()) continue;
    best = c;
    bestDistance = d;
  }
  return best;
}

// A new Linter for every call, so nothing carries over from one game to the next.
LintResult lintGame(const fs::path& gameDir) { return Linter(gameDir).run(); }

}  // namespace zrv
