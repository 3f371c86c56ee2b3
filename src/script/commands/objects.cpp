// "obj_": the object slots and the back buffer. The sub-command opens the argument; numbers after
// it are expressions separated by commas, and a picture name is the text after the first comma.
#include "graphics/objects.h"

#include <array>
#include <string_view>

#include "base/sjis.h"
#include "script/commands/commands.h"
#include "script/expression.h"

namespace zorvel {
namespace {

std::string_view skipBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// Up to four comma-separated expressions; a missing one reads 0.
std::array<int32_t, 4> numbers(CommandContext& c, std::string_view text) {
  std::array<int32_t, 4> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    text = skipBlanks(text);
    if (text.empty()) break;
    const Evaluation e = evaluateExpression(text, c.vars, c.random);
    out[i] = e.value;
    if (e.end >= text.size() || text[e.end] != ',') break;
    text.remove_prefix(e.end + 1);
  }
  return out;
}

}  // namespace

CommandResult objCommand(CommandContext& c, std::string_view argument) {
  Objects& o = c.objects;
  const auto starts = [&](std::string_view word) { return sjisStartsWithNoCase(argument, word); };
  const auto rest = [&](std::string_view word) { return argument.substr(word.size()); };
  if (starts("load ")) {
    const std::string_view text = rest("load ");
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return CommandResult::GoOn;
    o.load(numbers(c, text.substr(0, comma))[0], text.substr(comma + 1));
  } else if (starts("del ")) {
    o.release(numbers(c, rest("del "))[0]);
  } else if (starts("set ")) {
    const auto n = numbers(c, rest("set "));
    o.stamp(n[0], n[1], n[2], n[3], false);
  } else if (starts("era ")) {
    const auto n = numbers(c, rest("era "));
    o.erase(n[0], n[1], n[2], n[3]);
  } else if (starts("b_make")) {
    o.makeBackBuffer();
  } else if (starts("b_end")) {
    o.releaseBackBuffer();
  } else if (starts("b_reset")) {
    o.resetBackBuffer();
  } else if (starts("b_set ")) {
    const auto n = numbers(c, rest("b_set "));
    o.stampIntoBackBuffer(n[0], n[1], n[2]);
  } else if (starts("b_show")) {
    o.showBackBuffer();
  } else if (starts("fix")) {
    const auto n = numbers(c, rest("fix"));
    o.stamp(n[0], n[1], n[2], n[3], true);
  }
  return CommandResult::GoOn;
}

}  // namespace zorvel
