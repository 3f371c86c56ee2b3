// The commands of the picture's smaller animations: "sprmv ", "manpu ", "efxanim " and "scroll ".
// They read their arguments here and leave the drawing to graphics (graphics/picture_motion.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/sjis.h"
#include "formats/definition_lines.h"
#include "graphics/animations.h"
#include "graphics/picture_motion.h"
#include "script/argument_splitter.h"
#include "script/commands/commands.h"

namespace zorvel {

// Accepts either the lone word INIT, in upper or lower case, which resets the sprite positions, or
// groups of four fields, each a name and three numbers.
CommandResult sprmvCommand(CommandContext& c, std::string_view argument) {
  const SplitArguments args = splitArguments(argument);
  if (args.count == 1 && sjisEqualsNoCase(args.fields[0].text(), "INIT")) {
    c.animations.resetSpritePositions("INIT");
    return CommandResult::EndStep;
  }
  // Eight fields give two glides, but seven give none: an incomplete last group drops the whole
  // command. Zero needs its own test because it is also a multiple of four.
  if (args.count == 0 || args.count % 4 != 0) return CommandResult::EndStep;
  std::vector<SpriteGlide> glides;
  for (int g = 0; g < args.count / 4; ++g) {
    const ArgumentField* f = &args.fields[size_t(4 * g)];
    glides.push_back({std::string(f[0].text()), f[1].value, f[2].value, f[3].value});
  }
  c.motion.moveSprites(glides);
  return CommandResult::EndStep;
}

CommandResult manpuCommand(CommandContext& c, std::string_view argument) {
  const SplitArguments args = splitArguments(argument);
  if (args.count == 0) return CommandResult::GoOn;
  // A field past the count becomes nullopt instead of 0, so showManpu can tell an omitted number
  // from a written one.
  const auto value = [&](int i) -> std::optional<int> {
    if (args.count <= i) return std::nullopt;
    return args.fields[size_t(i)].value;
  };
  std::optional<int> x, y;
  // A position needs at least three fields. With a third field of 40 and no fourth, x is 40 and y
  // is 0; with two fields both stay unset.
  if (args.count >= 3) x = value(2), y = value(3).value_or(0);
  c.motion.showManpu(args.fields[0].text(), value(1), x, y);
  return CommandResult::GoOn;
}

CommandResult efxanimCommand(CommandContext& c, std::string_view argument) {
  const std::string_view name = commaField(argument, 0);
  const std::string_view period = commaField(argument, 1);
  std::vector<int> sequence;
  for (int i = 2; i < 2 + PictureMotion::kMaxEffectFrames; ++i) {
    const std::string_view field = commaField(argument, i);
    // The first empty field ends the sequence even if more follow: "a,50,1,,3" passes only frame
    // 1.
    if (field.empty()) break;
    sequence.push_back(leadingInt(field));
  }
  // The default period replaces only an empty field; a written 0 is passed on as it is.
  c.motion.playEffectAnimation(
      name, period.empty() ? PictureMotion::kDefaultEffectPeriod : leadingInt(period), sequence);
  return CommandResult::EndStep;
}

CommandResult scrollCommand(CommandContext& c, std::string_view argument) {
  c.motion.scrollPicture(commaField(argument, 0), leadingInt(commaField(argument, 1)),
                         leadingInt(commaField(argument, 2)), leadingInt(commaField(argument, 3)));
  return CommandResult::EndStep;
}

}  // namespace zorvel
