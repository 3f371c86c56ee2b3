// `zrv lint`: the checks an author wants before a player meets the fault.
//
// Index
//   Script set         the scripts of zr_data.zrv as stored, the definition, the credits scripts
//   Resources          needPicture, needSprite, needSound, needLabel, needScriptAndLabel
//   Commands           lintCommand and the commands with arguments worth checking
//   Text and layout    the page a text line fills, inline tags, choices
//   Public             lintGame
#include "game_lint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>

#include "base/bytes.h"
#include "base/files.h"
#include "base/sjis.h"
#include "formats/archive_set.h"
#include "formats/archive_writer.h"
#include "formats/game_definition.h"
#include "graphics/scene_arguments.h"
#include "script/commands/commands.h"
#include "script/script_store.h"
#include "text/text_grid.h"

namespace zrv {

using namespace zorvel;
namespace fs = std::filesystem;

namespace {

// Scripts that subsystems read as key and value tables, not as story: only their line lengths
// are the script engine's business.
const std::set<std::string> kDefinitionScripts = {"_CONFIG", "VIEW",  "MAP",     "EFFECT",
                                                  "ENDROLL", "SROLL", "SELTREE", "SYS_FLASHBAK"};

constexpr size_t kLongestLine = kLineBufferSize - 1;

// Shift-JIS codes of the marks the message display acts on.
constexpr uint16_t kPageMark = 0x81A5;   // ▼
constexpr uint16_t kClearMark = 0x81A4;  // ▽
constexpr uint16_t kWaitMark = 0x81AC;   // 〓
constexpr uint16_t kDollar = 0x8190;     // ＄

std::string utf8(std::string_view sjis) { return sjisToUtf8(sjis); }

std::string quote(std::string_view sjis) { return "\"" + utf8(sjis) + "\""; }

// The entry names of a script archive as its file holds them (the index upper-cases them), by
// entry offset, so findings can name the source file with its letter case.
std::map<std::pair<uint32_t, uint32_t>, std::string> storedNames(const ArchiveIndex& index) {
  std::map<std::pair<uint32_t, uint32_t>, std::string> names;
  if (index.file().empty()) return names;
  auto head = readFileRange(index.file(), 0, 4);
  if (!head) return names;
  const uint32_t count = loadU32(head->data());
  auto table = readFileRange(index.file(), 4, uint64_t(std::min<uint32_t>(count, 1u << 20)) * 24);
  if (!table) return names;
  for (size_t i = 0; i + 24 <= table->size(); i += 24) {
    const char* raw = reinterpret_cast<const char*>(table->data() + i);
    std::string name(raw, strnlen(raw, kScriptNameWidth));
    names[{loadU32(table->data() + i + 16), loadU32(table->data() + i + 20)}] = name;
  }
  return names;
}

struct Script {
  std::string name;  // upper-cased, as looked up
  std::string file;  // "zr_data/main.txt"
  Bytes bytes;       // restored
  bool definition = false;
};

class Linter {
 public:
  explicit Linter(const fs::path& gameDir) : gameDir_(gameDir) {}

  LintResult run() {
    if (!archives_.openScriptArchives(gameDir_)) {
      result_.fatal = (gameDir_ / "zr_data.zrv").string() + ": no script archive to check";
      return std::move(result_);
    }
    loadScripts();
    readDefinition();
    SecondaryCounts counts{definition_.secondaryGra, definition_.secondaryGjp,
                           definition_.secondaryWav, definition_.secondaryOgg,
                           definition_.secondarySe,  definition_.secondaryAnim};
    // The secondary data directory is a player's setting; a game is checked as it ships.
    archives_.openMediaArchives(gameDir_, "NULL", counts);
    markCreditsScripts();
    for (const Script& s : scripts_) lintScript(s);
    return std::move(result_);
  }

 private:
  void loadScripts() {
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
        negateInPlace(*bytes);
        auto it = stored.find({index.offset(i), index.entrySize(i)});
        const std::string shown = it != stored.end() ? it->second : index.name(i);
        scripts_.push_back({index.name(i), folder + "/" + utf8(shown) + ".txt", std::move(*bytes),
                            kDefinitionScripts.count(index.name(i)) > 0});
      }
    }
  }

  // Credits scripts are definition scripts too; they are known by the "roll " commands that run
  // them.
  void markCreditsScripts() {
    std::set<std::string> credits;
    for (const Script& s : scripts_) {
      if (s.definition) continue;
      uint32_t pos = 0;
      while (pos < s.bytes.size()) {
        const std::string_view line = scriptLineAt(s.bytes, pos);
        pos += uint32_t(line.size()) + 1;
        if (line.empty() || (line[0] != '*' && line[0] != '@')) continue;
        const CommandRow* row = findCommand(commandTable(), line.substr(1));
        if (row && row->keyword == "roll ") credits.insert(sjisUpper(commandArgument(*row, line)));
      }
    }
    for (Script& s : scripts_)
      if (credits.count(s.name)) s.definition = true;
  }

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
    definition_ = read.definition;
    if (read.error)
      report(config->file, read.error->line,
             utf8(read.error->key) + " needs an integer, not " + quote(read.error->value));
  }

  void report(const std::string& file, int line, std::string message) {
    result_.findings.push_back({file, line, std::move(message)});
  }
  void report(std::string message) { report(current_->file, line_, std::move(message)); }

  // ---- Resources ----

  void needPicture(std::string_view what, std::string_view name) {
    if (name.empty()) {
      report(std::string(what) + ": no picture named");
      return;
    }
    if (!archives_.findPicture(name))
      report(std::string(what) + ": no picture archive holds " + quote(name));
  }

  void needSprite(std::string_view what, std::string_view name) {
    needPicture(what, name);
    // Sprites come with a mask picture of their own unless the game stores them half-split.
    if (definition_.spriteLayout != 1 && archives_.findPicture(name)) {
      std::string mask = "M" + std::string(name.substr(1));
      if (!archives_.findPicture(mask))
        report(std::string(what) + ": the sprite " + quote(name) + " has no mask picture " +
               quote(mask));
    }
  }

  void needSound(std::string_view what, std::string_view name) {
    if (name.empty())
      report(std::string(what) + ": no sound named");
    else if (!archives_.findVoiceOrEffect(name, true, true))
      report(std::string(what) + ": no voice or effect archive holds " + quote(name));
  }

  void needLabel(std::string_view what, const Script& in, std::string_view label) {
    if (label.empty())
      report(std::string(what) + ": no label named");
    else if (findLabel(in.bytes, label) < 0)
      report(std::string(what) + ": no label " + quote(label) +
             (&in == current_ ? " in this script" : " in the script " + quote(in.name)));
  }

  // "NAME" or "NAME:LABEL" of call and chain.
  void needScriptAndLabel(std::string_view what, std::string_view argument) {
    const size_t end = argument.find_first_of(" :");
    const std::string_view name = argument.substr(0, end);
    if (name.size() >= 2 && name[0] == '$') return;  // a name held in a string variable
    const Script* target = script(name);
    if (!target) {
      report(std::string(what) + ": no script " + quote(name));
      return;
    }
    if (end != std::string_view::npos && argument[end] == ':')
      needLabel(what, *target, argument.substr(end + 1));
  }

  // ---- Commands ----

  void lintCommand(std::string_view line, int depth = 0) {
    const std::string_view body = line.substr(1);
    const CommandRow* row = findCommand(commandTable(), body);
    if (!row) {
      const std::string_view word = body.substr(0, body.find_first_of(" \t,("));
      std::string message = "unknown command " + quote(word);
      if (findCommand(commandTable(), std::string(word) + " ") && word.size() == body.size())
        message += " (the command is written with a blank after it)";
      report(message);
      return;
    }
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
      if (!sjisStartsWithNoCase(picture.name, "S")) needPicture(what, picture.name);
    } else if (is({"spr"})) {
      spriteLine(what, arg);
    } else if (is({"ovr"})) {
      const std::string name = parseOverlayArgument(arg).name;
      if (!sjisEqualsNoCase(name, "OFF")) needPicture(what, name);
    } else if (is({"partsload"})) {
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
      const int track = leadingNumber(arg).value_or(0);
      char name[16];
      std::snprintf(name, sizeof name, "M%02d", track);
      if (track > 0 && !archives_.findMusic(name))
        report("music: no music archive holds the track " + std::string(name));
    } else if (is({"go"})) {
      needLabel(what, *current_, arg);
    } else if (is({"call", "chain"})) {
      needScriptAndLabel(what, arg);
    } else if (is({"if"})) {
      ifCommand(line, depth);
    } else if (is({"movie"})) {
      if (!findNoCase(gameDir_, arg))
        report("movie: no file " + quote(arg) + " in the game folder");
    } else if (is({"roll"})) {
      if (!script(arg)) report("roll: no credits script " + quote(arg));
    } else if (is({"effect"})) {
      effectCommand(arg);
    } else if (is({"mode"})) {
      const bool full = leadingNumber(arg).value_or(0) == 1;
      if (full != fullScreen_) resetPage();
      fullScreen_ = full;
    } else if (is({"select", "clickmap", "seltree", "tw_set", "win_close", "end"})) {
      resetPage();
    }
    if (is({"call", "chain"})) resetPage();
  }

  void pictureCommand(const std::string& what, std::string_view arg) {
    const std::string name = parsePictureArgument(arg).name;
    const char first = name.empty() ? 0 : char(name[0] | 0x20);
    if (first == 'a')
      needPicture(what, name);
    else if (first == 'b')
      needSprite(what, name);
    else if (first != 's')
      report(what + ": " + quote(name) +
             " is neither a background (A…), a sprite (B…) nor a colour (S…)");
  }

  void spriteLine(const std::string& what, std::string_view arg) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      const size_t comma = arg.find(',', start);
      fields.push_back(arg.substr(start, comma == std::string_view::npos ? comma : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    fields.resize(std::min<size_t>(fields.size(), 5));
    // The last name that begins with a digit is the transition, not a sprite.
    int last = int(fields.size()) - 1;
    while (last >= 0 && fields[size_t(last)].empty()) --last;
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
      report("if: the condition is not written in parentheses");
      return;
    }
    size_t rest = close + 1;
    while (rest < line.size() && line[rest] == ' ') ++rest;
    if (rest >= line.size()) {
      report("if: nothing follows the condition");
      return;
    }
    if ((line[rest] == '*' || line[rest] == '@') && depth < 4)
      lintCommand(line.substr(rest), depth + 1);
    else if (line[rest] != '!' && line[rest] != '*' && line[rest] != '@')
      needLabel("if", *current_, line.substr(rest));
  }

  void effectCommand(std::string_view name) {
    const Script* effects = script("effect");
    if (!effects) {
      report("effect: the game has no effect definition script \"effect\"");
      return;
    }
    const std::string wanted = ":" + sjisUpper(name);
    uint32_t pos = 0;
    while (auto line = readDefinitionLine(effects->bytes, pos))
      if (sjisUpper(*line) == wanted) return;
    report("effect: the effect definition has no sequence " + quote(name));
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
    const int width = int(bytes.size());
    placeCharacter(cursor_, bytes, !fullScreen_, layoutLimit());
    const int rows = layoutRows();
    if (rows > 0 && cursor_.row >= rows && !pageReported_) {
      pageReported_ = true;
      if (fullScreen_)
        report("text runs past the last row of the full-screen layout (row " +
               std::to_string(cursor_.row) + "; rows 0 to " + std::to_string(rows - 1) +
               " are shown)");
      else
        report("text runs past the last row of the message window (row " +
               std::to_string(cursor_.row) + "; rows 1 to " + std::to_string(rows - 1) +
               " hold text)");
    }
    advanceCursor(cursor_, width, wide_ && !fullScreen_);
  }

  void placeAll(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      const size_t w = startsWideCharacter(uint8_t(text[i])) && i + 1 < text.size() ? 2 : 1;
      place(text.substr(i, w));
      i += w;
    }
  }

  std::string_view stringVariable(int d) const {
    if (d == 0) return definition_.defaultName;
    if (d == 1) return definition_.defaultName2;
    return {};
  }

  void inlineTag(std::string_view tag) {
    switch (InlineTag(findInlineTag(tag))) {
      case InlineTag::Gra: {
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
      const uint16_t code =
          i + 1 < line.size() ? uint16_t(c << 8 | uint8_t(line[i + 1])) : uint16_t(c);
      if (c == '%') {
        ++i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
      } else if (c == '[') {
        const std::string_view tag = line.substr(i + 1);
        if (findInlineTag(tag) == int(InlineTag::Cv)) {
          inlineTag(tag);
          return;  // the voice name runs to the end of the line; no row is used
        }
        const size_t close = line.find(']', i);
        inlineTag(line.substr(i + 1, close == std::string_view::npos ? close : close - i - 1));
        if (close == std::string_view::npos) return;
        i = close + 1;
      } else if (c == '<') {
        const size_t close = line.find('>', i);
        if (close == std::string_view::npos) return;
        i = close + 1;
      } else if (code == kPageMark || code == kClearMark) {
        resetPage();
        return;
      } else if (code == kWaitMark) {
        if (i == 0) return;
        i += 2;
      } else if (code == kDollar) {
        if (i + 3 < line.size() && uint8_t(line[i + 2]) == 0x82 && uint8_t(line[i + 3]) >= 0x4F &&
            uint8_t(line[i + 3]) <= 0x58)
          placeAll(stringVariable(uint8_t(line[i + 3]) - 0x4F));
        i += 4;
      } else {
        const size_t w = startsWideCharacter(c) && i + 1 < line.size() ? 2 : 1;
        place(line.substr(i, w));
        i += w;
      }
    }
    cursor_.column = 0;
    cursor_.row += 1;
  }

  void choiceLine(std::string_view line) {
    std::string_view text = line.substr(1);
    if (!text.empty() && text[0] == '(') {
      const size_t close = text.find(')');
      if (close == std::string_view::npos) {
        report("the choice's condition has no closing parenthesis");
        return;
      }
      text.remove_prefix(close + 1);
    }
    if (!text.empty() && text[0] == ':') return;  // a named block of switch
    if (text.size() >= 64)
      report("the choice text is " + std::to_string(text.size()) +
             " bytes; a choice holds at most 63, so it is not offered");
  }

  void lintScript(const Script& s) {
    current_ = &s;
    fullScreen_ = false;
    resetPage();
    uint32_t pos = 0;
    line_ = 0;
    while (pos < s.bytes.size()) {
      const std::string_view line = scriptLineAt(s.bytes, pos);
      pos += uint32_t(line.size()) + 1;
      ++line_;
      if (line.size() > kLongestLine) {
        report("the line is " + std::to_string(line.size()) + " bytes; the engine reads at most " +
               std::to_string(kLongestLine) + " of a line");
        continue;
      }
      if (s.definition) continue;
      lintLine(line);
    }
  }

  void lintLine(std::string_view line) {
    if (line.empty()) {
      cursor_.row += 1;
      return;
    }
    switch (line[0]) {
      case '*':
      case '@':
        lintCommand(line);
        return;
      case '!':
      case ';':
        return;
      case ':':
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
        if (fullScreen_) textLine(line.substr(1));
        return;
      default:
        textLine(line);
    }
  }

  fs::path gameDir_;
  ArchiveSet archives_;
  GameDefinition definition_;
  std::vector<Script> scripts_;
  LintResult result_;

  const Script* current_ = nullptr;
  int line_ = 0;
  bool fullScreen_ = false;
  TextCursor cursor_;
  bool wide_ = false;
  bool pageReported_ = false;
};

}  // namespace

LintResult lintGame(const fs::path& gameDir) { return Linter(gameDir).run(); }

}  // namespace zrv
