/*
 * Finds the line ":NAME" in the definition script and turns the lines below it, up to the next
 * line starting with ':', into timed entries. The first letter of a line picks how its comma
 * fields are read; lines with other letters are passed over. One Reader serves the whole sequence
 * and can stop it in two ways: a full list keeps the entries read so far, while a field that is
 * not a number discards them all.
 */
#include "graphics/effect_sequence.h"

#include <optional>

#include "base/sjis.h"
#include "formats/definition_lines.h"
#include "formats/game_definition.h"
#include "graphics/scene_arguments.h"

namespace zorvel {
namespace {

// The number conversion of durations and offsets: blanks around the digits are allowed.
std::optional<int> number(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  return parseDecimalInt(field);
}

// The line readers return early without a status; the reading loop asks stopped() after each line
// instead.
class Reader {
 public:
  explicit Reader(EffectSequence& out) : out_(out) {}

  void atLine(int line) { line_ = line; }
  // Both lists grow together, so a problem and its line share an index.
  void problem(std::string text) {
    out_.problems.push_back(std::move(text));
    out_.problemLines.push_back(line_);
  }

  // False once the sequence is complete or broken: nothing more is read.
  bool add(EffectEntry entry) {
    // Exactly 200 entries are accepted without a problem; the 201st sets cut_, and the message is
    // given only once.
    if (out_.entries.size() >= kMaxEffectEntries) {
      if (!cut_) problem("more than 200 entries: the rest is left out");
      cut_ = true;
      return false;
    }
    out_.entries.push_back(entry);
    return true;
  }
  std::optional<int> convert(std::string_view field) {
    std::optional<int> v = number(field);
    if (!v) {
      problem("\"" + std::string(field) + "\" is not a number");
      out_.failed = true;
    }
    return v;
  }
  bool stopped() const { return cut_ || out_.failed; }

  // Reads pairs of code and duration from field 0 on: "F,50,FF00,100" shows the screen for 50 ms,
  // then fills with colour digits F00 for 100 ms. A missing field or a code without 'F' ends the
  // line quietly.
  void flashLine(std::string_view line) {
    for (int k = 0;; k += 2) {
      const std::string_view code = commaField(line, k);
      const std::string_view duration = commaField(line, k + 1);
      if (code.empty() || code.front() != 'F' || duration.empty()) return;
      const std::optional<int> ms = convert(duration);
      if (!ms) return;
      EffectEntry e;
      e.duration = *ms;
      if (code.size() == 1) {
        e.kind = EffectKind::ShowScreen;
      } else if (code.size() == 4 || code.size() == 5) {
        // 'F' and three colour digits make a fill; a fifth character adds the blend level, so
        // "F0F08" is colour 0F0 at the level of digit 8.
        e.kind = code.size() == 4 ? EffectKind::FillColour : EffectKind::BlendColour;
        e.colour = colourFromDigits(code.substr(1, 3));
        if (code.size() == 5) e.level = colourDigit(code[4]);
      } else {
        problem("flash code \"" + std::string(code) + "\" is left out");
        // Only this pair is dropped; the pairs after it are still read.
        continue;
      }
      if (!add(e)) return;
    }
  }

  // Durations start at field 1 and alternate between negative and normal: "N,30,40,30" gives
  // negative 30 ms, screen 40 ms, negative 30 ms.
  void negativeLine(std::string_view line) {
    for (int k = 1;; ++k) {
      const std::string_view duration = commaField(line, k);
      if (duration.empty()) return;
      const std::optional<int> ms = convert(duration);
      if (!ms) return;
      EffectEntry e;
      e.kind = k % 2 == 1 ? EffectKind::Negative : EffectKind::ShowScreen;
      e.duration = *ms;
      if (!add(e)) return;
    }
  }

  // One duration serves all the moves of the line: "S,20,5,0,0,5" moves to (5, 0) and then (0, 5),
  // 20 ms each. An incomplete pair at the end is ignored.
  void shakeLine(std::string_view line) {
    const std::string_view durationField = commaField(line, 1);
    if (durationField.empty()) return;
    const std::optional<int> ms = convert(durationField);
    if (!ms) return;
    for (int k = 2;; k += 2) {
      const std::string_view xf = commaField(line, k), yf = commaField(line, k + 1);
      if (xf.empty() || yf.empty()) return;
      const std::optional<int> x = convert(xf);
      if (!x) return;
      const std::optional<int> y = convert(yf);
      if (!y) return;
      EffectEntry e;
      e.kind = EffectKind::MoveWindow;
      e.duration = *ms;
      e.x = *x;
      e.y = *y;
      if (!add(e)) return;
    }
  }

 private:
  EffectSequence& out_;
  bool cut_ = false;
  int line_ = 0;
};

}  // namespace

EffectSequence readEffectSequence(ByteView definition, std::string_view name) {
  EffectSequence out;
  const std::string wanted = ":" + sjisUpper(name);
  uint32_t pos = 0;
  int number = 0;
  while (std::optional<std::string_view> line = readDefinitionLine(definition, pos)) {
    ++number;
    // The whole line has to match, and the first match wins: a later sequence of the same name is
    // not reached.
    if (sjisUpper(*line) == wanted) {
      out.found = true;
      break;
    }
  }
  if (!out.found) return out;
  Reader reader(out);
  while (std::optional<std::string_view> line = readDefinitionLine(definition, pos)) {
    // The count goes on from the search above, so problems carry line numbers of the whole script.
    reader.atLine(++number);
    // A cut entry can end a line in the first byte of a two-byte character; whatever that byte
    // would have been, it is not part of a code or a number.
    const std::string_view whole = sjisWholeCharacters(*line);
    if (whole.size() < line->size()) {
      reader.problem("a line ends in half a character: the byte is left out");
      line = whole;
    }
    if (line->empty()) continue;
    if (line->front() == ':') break;
    switch (line->front()) {
      case 'F':
        reader.flashLine(*line);
        break;
      case 'N':
        reader.negativeLine(*line);
        break;
      case 'S':
        reader.shakeLine(*line);
        break;
      default:
        break;
    }
    if (reader.stopped()) break;
  }
  // The problems stay in the result, so the caller can still report why nothing plays.
  if (out.failed) out.entries.clear();
  return out;
}

}  // namespace zorvel
