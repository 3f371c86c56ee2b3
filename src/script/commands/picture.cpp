// The picture commands: the scene (background, sprites, overlay), pictures drawn straight onto the
// picture area (the parts sheet, "direct", "fix"), the screen effects, and the animation commands
// that are recognised before their subsystem is built.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/sjis.h"
#include "formats/archive_set.h"
#include "graphics/animations.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/picture_filters.h"
#include "graphics/scene_arguments.h"
#include "graphics/scene_control.h"
#include "graphics/viewer.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "script/argument_splitter.h"
#include "script/commands/commands.h"
#include "script/expression.h"
#include "script/script_store.h"
#include "state/engine_state.h"
#include "state/random.h"
#include "state/settings.h"
#include "state/texts.h"
#include "state/variables.h"
#include "text/credits.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

constexpr Colour kCyan = 0x00FFFF00;  // red 0, green 255, blue 255: the parts sheet's colour key
constexpr Colour kWhite = 0x00FFFFFF;

// The E flags whose share "special 6" shows.
struct FlagRange {
  int first, last;
};
constexpr FlagRange kCompletionFlags[] = {{1, 38},    {101, 131}, {201, 250}, {301, 337},
                                          {401, 444}, {501, 521}, {601, 607}};

std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

bool loadOrWarn(const ArchiveSet& archives, std::string_view name, Bitmap& target) {
  if (loadPicture(archives, name, target)) return true;
  if (!pictureExists(archives, name)) logWarn("picture ", name, " is in no archive");
  return false;
}

}  // namespace

// ---- The scene ----

CommandResult graCommand(CommandContext& c, std::string_view argument) {
  c.scene.setNoRedraw(false);
  c.scene.pictureCommand(argument);
  // What happened during the picture's transition decides whether the step goes on.
  const int request = c.effects.skipRequest();
  c.effects.clearSkipRequest();
  if (request == 1) return CommandResult::EndStep;
  if (request == 2) {
    RunBuffer& run = c.scripts.run();
    run.scriptRunning = false;
    const MessageResult answer =
        c.platform.messageBox(texts::kConfirmQuit, texts::kConfirmCaption, MessageButtons::OkCancel,
                              MessageIcon::Question);
    run.scriptRunning = true;
    if (answer == MessageResult::Ok) c.host.quitFlag = true;
    return CommandResult::EndStep;
  }
  return CommandResult::GoOn;
}

CommandResult grbCommand(CommandContext& c, std::string_view argument) {
  c.scene.setNoRedraw(true);
  c.scene.pictureCommand(argument);
  return CommandResult::GoOn;
}

CommandResult bgCommand(CommandContext& c, std::string_view argument) {
  const PictureArgument a = parsePictureArgument(argument);
  c.scene.recordBackground(c.scene.backgroundName());
  if (a.name.empty()) return CommandResult::GoOn;
  if (a.name[0] == 'S' || a.name[0] == 's') {
    c.scene.solidBackground(a.name, a.transition);
  } else {
    c.scene.backgroundPicture(a.name, a.transition, false);
  }
  return CommandResult::GoOn;
}

CommandResult sprCommand(CommandContext& c, std::string_view argument) {
  const std::string_view line = untilNul(argument);
  const int transition = c.scene.spriteCommand(line);
  c.scene.redrawScene(transition);
  c.scene.recordSpriteLine(line, c.scripts.run().lineStart);
  return CommandResult::GoOn;
}

CommandResult clrbCommand(CommandContext& c, std::string_view argument) {
  c.scene.removeSprites(argument);
  return CommandResult::GoOn;
}

CommandResult ovrCommand(CommandContext& c, std::string_view argument) {
  const OverlayArgument a = parseOverlayArgument(argument);
  if (a.x) c.vars.setS(Sys::OverlayX, *a.x);
  if (a.y) c.vars.setS(Sys::OverlayY, *a.y);
  c.scene.setOverlayName(a.name);
  if (!sjisEqualsNoCase(a.name, "OFF")) {
    // A missing picture still turns the overlay on, with the picture it had before.
    loadOrWarn(c.archives, a.name, c.layers.overlay);
    c.vars.setS(Sys::OverlayShown, 1);
  } else {
    c.vars.setS(Sys::OverlayShown, 0);
  }
  c.scene.redrawScene(a.transition);
  c.windowGraphics.setWindowShown(false);
  return CommandResult::EndStep;
}

CommandResult cgfullCommand(CommandContext& c, std::string_view) {
  const int count = std::min(c.viewer.galleryCount(), 2000);
  for (int k = 0; k < count; ++k) c.vars.galleryFlags.set(k);
  return CommandResult::EndStep;
}

// ---- Pictures drawn straight onto the picture area ----

CommandResult fixCommand(CommandContext& c, std::string_view) {
  Layers& l = c.layers;
  l.scene.copyFrom(l.paintBox, kScreenRect, 0, 0);
  c.vars.setS(Sys::OverlayLevel, 0);
  l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
  return CommandResult::GoOn;
}

CommandResult partsloadCommand(CommandContext& c, std::string_view argument) {
  const std::string_view text = untilNul(argument);
  Layers& l = c.layers;
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    loadOrWarn(c.archives, text, l.partsSheet);
    c.vars.setS(Sys::SecondPicture, 0);
  } else {
    loadOrWarn(c.archives, text.substr(0, comma), l.partsSheet);
    loadOrWarn(c.archives, text.substr(comma + 1), l.effect);
    c.vars.setS(Sys::SecondPicture, 1);
  }
  return CommandResult::GoOn;
}

CommandResult ptsetCommand(CommandContext& c, std::string_view argument) {
  std::string text = sjisUpper(untilNul(argument));
  for (char& ch : text)
    if (ch == '\t') ch = ' ';
  std::array<int, 6> v{};
  std::string_view rest = text;
  for (size_t i = 0; i < v.size(); ++i) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const Evaluation e = evaluateExpression(rest, c.vars, c.random);
    v[i] = e.value;
    rest.remove_prefix(std::min(e.end, rest.size()));
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // The corners are any numbers a script computes: the size is taken in 64 bits and kept within
  // the int range (a rectangle that wide reaches past every sheet either way).
  auto extent = [](int from, int to) {
    return int(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX));
  };
  const Rect area{v[0], v[1], extent(v[0], v[2]), extent(v[1], v[3])};
  Layers& l = c.layers;
  copyWithColourKey(l.partsSheet, area, l.paintBox, v[4], v[5], kCyan);
  flushPaintBox(c.platform, c.layers, {v[4], v[5], area.w, area.h});
  return CommandResult::GoOn;
}

CommandResult directCommand(CommandContext& c, std::string_view argument) {
  const std::string_view text = untilNul(argument);
  Platform& p = c.platform;
  const uint32_t start = p.ticks();
  const size_t comma = text.find(',');
  const std::string_view name = text.substr(0, comma);
  const std::vector<int> numbers =
      comma == std::string_view::npos ? std::vector<int>{} : commaNumbers(text.substr(comma + 1));
  auto number = [&](size_t i) { return i < numbers.size() ? numbers[i] : 0; };
  const int ms = number(0), x = number(1), y = number(2);
  RunBuffer& run = c.scripts.run();
  run.scriptRunning = false;
  Layers& l = c.layers;
  if (loadOrWarn(c.archives, name, l.partsSheet)) {
    l.paintBox.copyFrom(l.partsSheet, {0, 0, l.partsSheet.width(), l.partsSheet.height()}, x, y);
    flushPaintBox(c.platform, c.layers, {x, y, l.partsSheet.width(), l.partsSheet.height()});
    // Messages go on being handled while the picture stands (in short sleeps, not a busy loop).
    while (int64_t(p.ticks() - start) < ms) {
      p.processMessages();
      const uint32_t left = uint32_t(ms) - (p.ticks() - start);
      if (int32_t(left) > 0) p.sleep(std::min<uint32_t>(left, 10));
    }
  }
  run.scriptRunning = true;
  return CommandResult::GoOn;
}

// ---- Screen effects ----

CommandResult effectCommand(CommandContext& c, std::string_view argument) {
  if (c.wait.skipMode != SkipMode::Off && c.settings.skipCutsEffects != 0)
    return CommandResult::EndStep;
  c.effects.playSequence(argument);
  return CommandResult::EndStep;
}

CommandResult shakeCommand(CommandContext& c, std::string_view argument) {
  if (c.wait.skipMode != SkipMode::Off && c.settings.skipCutsEffects != 0)
    return CommandResult::EndStep;
  const std::string_view text = argument.substr(0, argument.find('\0'));
  const std::vector<int> fields = commaNumbers(text);
  const int kind = fields.empty() ? 0 : fields[0];
  // Beyond the picture's width the moved picture is wholly out of sight, so a larger amplitude
  // would only add frames of black: one near the int range shook for weeks, with no way out.
  const int amplitude = std::min(
      fields.size() > 1 && leadingNumber(commaField(text, 1)) ? fields[1] : 20, kScreenWidth);
  const int period = fields.size() > 2 && leadingNumber(commaField(text, 2)) ? fields[2] : 50;
  Platform& p = c.platform;
  Effects& effects = c.effects;
  effects.startFrameClock();
  for (int a = amplitude; a > 0; a -= 2 * effects.waitFrame(period)) {
    int dx = 0, dy = 0;
    const int sign = (a & 2) != 0 ? 1 : -1;
    switch (kind) {
      case 0:
        dy = sign * a;
        break;
      case 1:
        dx = sign * a;
        break;
      case 2: {
        // 0 up, then clockwise in steps of 45 degrees.
        static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        static constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        const int d = c.random.next() & 7;
        dx = kDx[d] * a;
        dy = kDy[d] * a;
        break;
      }
      default:
        break;
    }
    p.setWindowOffset(dx, dy);
  }
  p.setWindowOffset(0, 0);
  return CommandResult::EndStep;
}

CommandResult specialCommand(CommandContext& c, std::string_view argument) {
  if (c.wait.skipMode != SkipMode::Off && c.settings.skipCutsEffects != 0)
    return CommandResult::EndStep;
  const std::string_view text = argument.substr(0, argument.find('\0'));
  if (text.empty()) return CommandResult::EndStep;
  Layers& l = c.layers;
  Platform& p = c.platform;
  Effects& effects = c.effects;
  switch (text[0]) {
    case '0': {  // white flashes
      ensureScreenSize(l.effect);
      l.effect.copyFrom(l.paintBox, kScreenRect, 0, 0);
      // Each frame waits on the frame clock, which hands it to the window and takes input.
      effects.startFrameClock();
      for (int i = 0; i < 7; ++i) {
        l.paintBox.fill(kWhite);
        flushPaintBox(p, l);
        effects.waitFrame(20);
        effects.show(l.effect);
        effects.waitFrame(20);
      }
      break;
    }
    case '1': {  // a vertical shake
      effects.startFrameClock();
      for (int a = 20; a >= 2; a -= 2) {
        p.setWindowOffset(0, (a & 2) != 0 ? 20 : -20);
        flushPaintBox(p, l);
        effects.waitFrame(50);
      }
      p.setWindowOffset(0, 0);
      break;
    }
    case '2': {  // darkened bands above and below
      std::string_view rest = text.substr(1);
      if (!rest.empty() && (rest.front() == ',' || rest.front() == ' ')) rest.remove_prefix(1);
      const std::vector<int> v = commaNumbers(rest);
      if (v.size() < 3 || !leadingNumber(commaField(rest, 2))) {
        logWarn("special 2 needs three numbers: \"", text, "\"");
        break;
      }
      darkenBands(l.screen, v[0], v[1], v[2]);
      presentScreen(p, l);
      break;
    }
    case '3':
    case '4': {  // the scene turns sepia and fades in
      sepiaPicture(l.scene);
      l.screen.copyFrom(l.scene, kScreenRect, 0, 0);
      c.scene.pasteTextWindow();
      ensureScreenSize(l.effect);
      ScopedFlag busy(c.host.busy);
      effects.startFrameClock();
      for (int a = 48; a < 256; a += 8 * effects.waitFrame(20)) {
        l.pixels.blendScreens(l.screen, l.previous, a, l.effect, l.weights);
        effects.show(l.effect);
      }
      effects.show(l.screen);
      break;
    }
    case '5':
      c.credits.runStaffRoll("endroll");
      break;
    case '6': {  // how much of the game has been seen, in per cent
      int count = 0, total = 0;
      for (const FlagRange& r : kCompletionFlags)
        for (int n = r.first; n <= r.last; ++n, ++total) count += c.vars.e.test(n) ? 1 : 0;
      const std::string percent = std::to_string(count * 100 / total);
      c.text.drawRightAlignedString(l.paintBox, 570, 12, percent, kWhite, 32);
      flushPaintBox(p, l);
      break;
    }
    default:
      break;
  }
  return CommandResult::EndStep;
}

// ---- Animations and objects ----
// Not built yet: these are recognised and do nothing until their subsystem lands.

}  // namespace zorvel
