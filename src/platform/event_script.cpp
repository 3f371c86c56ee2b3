/*
 * Turns an events file into a list of typed events, line by line in one pass. Each line is split
 * into words that are views into the caller's text; the time is checked first, then the verb
 * decides which fields of the event are filled. The first bad line stops the parse with a numbered
 * message, so a caller must look at the error before using the events, which still hold the lines
 * read before it.
 */
#include "platform/event_script.h"

#include <charconv>
#include <sstream>

namespace zorvel {
namespace {

// Runs of blanks and tabs count as one separator, and no empty word is produced. The words point
// into `line`, which restAfter relies on.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// from_chars takes no leading blank or plus sign and reports overflow; the end check also refuses
// trailing characters, so 12ms is not 12.
bool toInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::optional<MouseButton> buttonFromName(std::string_view s) {
  if (s == "left") return MouseButton::Left;
  if (s == "right") return MouseButton::Right;
  if (s == "middle") return MouseButton::Middle;
  return std::nullopt;
}

// The rest of the line after the first `skip` words (for paths and answers with blanks).
std::string_view restAfter(std::string_view line, std::string_view word) {
  // Finds the word's end by pointer, so `word` must be a view into `line` itself, not a copy. For
  // "500 answer a b" and the word "answer", pos starts at 10, skips the blank and yields "a b".
  size_t pos = size_t(word.data() + word.size() - line.data());
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  return line.substr(pos);
}

}  // namespace

EventScriptResult parseEventScript(std::string_view text) {
  EventScriptResult res;
  int lineNo = 0;
  uint32_t lastTime = 0;
  size_t pos = 0;
  // After a final newline pos equals the size; that empty last line is skipped like a blank one,
  // and the end test breaks out.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // With CRLF line ends the carriage return would otherwise stick to the last word and spoil a
    // number or name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto w = splitWords(line);
    if (w.empty() || w[0][0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    // Returns a copy of the result, with the events gathered so far and the error set, so a check
    // can leave the parser in one statement.
    auto bad = [&](const std::string& why) {
      std::ostringstream s;
      s << "line " << lineNo << ": " << why;
      res.error = s.str();
      return res;
    };
    int t = 0;
    if (!toInt(w[0], t) || t < 0) return bad("time must be a whole number of milliseconds");
    // Equal times pass, so several events can share a millisecond and keep their file order.
    if (uint32_t(t) < lastTime) return bad("times must not decrease");
    lastTime = uint32_t(t);
    if (w.size() < 2) return bad("missing verb");
    ScriptedEvent ev;
    ev.time = uint32_t(t);
    ev.line = lineNo;
    std::string_view verb = w[1];
    auto needArgs = [&](size_t n) { return w.size() >= 2 + n; };
    if (verb == "move" || verb == "click" || verb == "down" || verb == "up") {
      ev.verb = verb == "move"    ? EventVerb::Move
                : verb == "click" ? EventVerb::Click
                : verb == "down"  ? EventVerb::Down
                                  : EventVerb::Up;
      if (!needArgs(2) || !toInt(w[2], ev.x) || !toInt(w[3], ev.y))
        return bad(std::string(verb) + " needs X Y");
      if (ev.verb != EventVerb::Move) {
        // A click without a button keeps the event's default, Left; down and up must name theirs.
        bool required = ev.verb != EventVerb::Click;
        if (w.size() >= 5) {
          auto b = buttonFromName(w[4]);
          if (!b) return bad("button must be left, right or middle");
          ev.button = *b;
        } else if (required) {
          return bad(std::string(verb) + " needs X Y BUTTON");
        }
      }
    } else if (verb == "wheel") {
      ev.verb = EventVerb::Wheel;
      if (!needArgs(1) || !toInt(w[2], ev.delta)) return bad("wheel needs DELTA");
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      ev.verb = verb == "key"       ? EventVerb::Key
                : verb == "keydown" ? EventVerb::KeyDown
                                    : EventVerb::KeyUp;
      if (!needArgs(1)) return bad(std::string(verb) + " needs a key name");
      auto k = keyFromName(w[2]);
      if (!k) return bad("unknown key '" + std::string(w[2]) + "'");
      ev.key = *k;
    } else if (verb == "shot" || verb == "wav" || verb == "dump" || verb == "answer") {
      ev.verb = verb == "shot"   ? EventVerb::Shot
                : verb == "wav"  ? EventVerb::Wav
                : verb == "dump" ? EventVerb::Dump
                                 : EventVerb::Answer;
      if (!needArgs(1)) return bad(std::string(verb) + " needs an argument");
      // Taken from the line, not from w[2], to keep blanks inside a path or answer; trailing
      // blanks stay too.
      ev.text = std::string(restAfter(line, w[1]));
    } else if (verb == "quit") {
      ev.verb = EventVerb::Quit;
    } else if (verb == "close") {
      ev.verb = EventVerb::Close;
    } else if (verb == "resize") {
      ev.verb = EventVerb::Resize;
      if (!needArgs(2) || !toInt(w[2], ev.x) || !toInt(w[3], ev.y) || ev.x <= 0 || ev.y <= 0)
        return bad("resize needs a width and a height above 0");
    } else if (verb == "fullscreen") {
      ev.verb = EventVerb::FullScreen;
    } else if (verb == "pad" || verb == "paddown" || verb == "padup") {
      ev.verb = verb == "pad"       ? EventVerb::Pad
                : verb == "paddown" ? EventVerb::PadDown
                                    : EventVerb::PadUp;
      if (!needArgs(1)) return bad(std::string(verb) + " needs a button name");
      auto b = padButtonFromName(w[2]);
      if (!b) return bad("unknown pad button '" + std::string(w[2]) + "'");
      ev.padButton = *b;
    } else if (verb == "padaxis") {
      ev.verb = EventVerb::PadAxis;
      if (!needArgs(2)) return bad("padaxis needs AXIS VALUE");
      auto a = padAxisFromName(w[2]);
      if (!a) return bad("unknown pad axis '" + std::string(w[2]) + "'");
      if (!toInt(w[3], ev.delta) || ev.delta < -32768 || ev.delta > 32767)
        return bad("padaxis needs a value from -32768 to 32767");
      ev.padAxis = *a;
    } else if (verb == "focus") {
      ev.verb = EventVerb::Focus;
      if (!needArgs(1) || (w[2] != "in" && w[2] != "out")) return bad("focus needs in or out");
      ev.focusIn = w[2] == "in";
    } else if (verb == "menu") {
      ev.verb = EventVerb::Menu;
      if (!needArgs(1)) return bad("menu needs an item name");
      auto item = menuItemFromName(w[2]);
      if (!item) return bad("unknown menu item '" + std::string(w[2]) + "'");
      ev.item = *item;
    } else {
      return bad("unknown verb '" + std::string(verb) + "'");
    }
    res.events.push_back(std::move(ev));
    if (end == text.size()) break;
  }
  return res;
}

}  // namespace zorvel
