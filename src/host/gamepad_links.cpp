#include "host/gamepad_links.h"

#include <algorithm>

#include "graphics/scene_control.h"
#include "host/engine.h"
#include "host/input_rules.h"
#include "script/choice_layout.h"
#include "state/texts.h"

namespace zorvel {
namespace {

// The smallest rectangle around the parts-sheet pixels of a colour region.
Rect colourRegionBounds(const Bitmap& sheet, Colour key) {
  int left = sheet.width(), top = sheet.height(), right = -1, bottom = -1;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x)
      if (colourKeyMatches(sheet.pixel(x, y), key)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<Rect> choiceAreas(Engine& e) {
  std::vector<Rect> areas;
  const ChoiceTable& table = e.script.choices;
  const int count = std::clamp(table.count, 0, ChoiceTable::kMaxChoices);
  switch (e.wait.choiceKind) {
    case ChoiceKind::Window:
      // Hit strictly inside the columns and between the row lines.
      for (int i = 0; i < count; ++i)
        areas.push_back({kWindowChoiceLeft + 1, table.windowTop + kChoiceRowHeight * i + 1,
                         kWindowChoiceRight - kWindowChoiceLeft - 1, kChoiceRowHeight - 1});
      break;
    case ChoiceKind::FullScreenText:
    case ChoiceKind::ClickMap:
      for (int i = 1; i <= count; ++i) {
        const Choice& c = table.entries[size_t(i)];
        if (!c.enabled) continue;
        Rect r = c.rect;
        if (c.regionKind == ClickRegionKind::ColourKey) {
          const Bitmap* sheet = e.scene.partsSheet();
          r = sheet ? colourRegionBounds(*sheet, c.keyColour) : Rect{};
        }
        // Regions come from a definition script: only those on the picture can be pointed at.
        const Rect picture{0, 0, 800, 600};
        const int left = std::max(r.x, 0), top = std::max(r.y, 0);
        const int right = int(std::min<int64_t>(int64_t(r.x) + r.w, picture.w));
        const int bottom = int(std::min<int64_t>(int64_t(r.y) + r.h, picture.h));
        if (right > left && bottom > top) areas.push_back({left, top, right - left, bottom - top});
      }
      break;
    case ChoiceKind::SelectionTree:
      areas = e.selectionTree.hitAreas();
      break;
    case ChoiceKind::None:
      break;
  }
  return areas;
}

}  // namespace

std::vector<Rect> GamepadLinks::hitAreas() {
  Engine& e = engine_;
  if (e.configScreen.isOpen()) return e.configScreen.buttonAreas();
  if (e.host.promptKind != PromptKind::None) {
    auto answers = Notices::answerAreas();
    return {answers.begin(), answers.end()};
  }
  if (e.host.screenMode == ScreenMode::Recollection && !e.host.backlogActive)
    return e.recollection.hitAreas();
  if (e.host.backlogActive || e.host.screenMode != ScreenMode::Game) return {};
  std::vector<Rect> areas = choiceAreas(e);
  // The bar answers the pointer beside a page and beside choices in the window, as it does for
  // the mouse; the page itself is where a click turns it.
  if (e.wait.choiceKind == ChoiceKind::None)
    if (std::optional<Rect> page = e.quickButtons.pageArea()) areas.push_back(*page);
  if (e.wait.choiceKind == ChoiceKind::None || e.wait.choiceKind == ChoiceKind::Window ||
      e.wait.choiceKind == ChoiceKind::FullScreenText) {
    const std::vector<Rect> bar = e.quickButtons.barAreas();
    areas.insert(areas.end(), bar.begin(), bar.end());
  }
  return areas;
}

void GamepadLinks::padCommand(PadAction action, bool pressed) {
  Engine& e = engine_;
  // As the key that does the same: its rules decide when it works.
  auto press = [&](Key key) {
    e.onKeyDown(key);
    e.onKeyUp(key);
  };
  switch (action) {
    case PadAction::HideWindow:
      press(Key::W);
      break;
    case PadAction::Backlog:
      // The key that opens the backlog is not the one that closes it.
      press(Key::Backspace);
      break;
    case PadAction::ToggleAuto:
      press(Key::Space);
      break;
    case PadAction::Settings:
      press(Key::C);
      break;
    case PadAction::HoldSkip: {
      // The key that skips while held, whichever of the two the player made it.
      const Key skipKey = swapModifiers(Key::Ctrl, e.settings.swapCtrlShift);
      if (pressed)
        e.onKeyDown(skipKey);
      else
        e.onKeyUp(skipKey);
      break;
    }
    case PadAction::AskQuickSave: {
      // Where Q would save at once, the pad asks first: Back lies where a thumb slips.
      KeyContext context;
      context.promptShown = e.host.promptKind != PromptKind::None;
      context.backlogActive = e.host.backlogActive;
      context.transitionRunning = e.host.transitionRunning;
      context.busy = e.host.busy;
      context.backgroundAnimation = e.animations.backgroundLoaded();
      context.screenMode = e.host.screenMode;
      context.saveLoadPermission = e.vars.s(Sys::SaveLoadPermission);
      if (!e.configScreen.isOpen() && e.script.flow.replayKind == ReplayKind::None &&
          e.vars.s(Sys::SavingAllowed) != 0 &&
          characterKeyAction(Key::Q, context) == KeyAction::QuickSave)
        e.notices.askYesNo(texts::kAskQuickSave, PromptKind::QuickSave);
      break;
    }
    default:
      break;
  }
}

}  // namespace zorvel
