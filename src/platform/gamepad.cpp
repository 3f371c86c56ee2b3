#include "platform/gamepad.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/platform.h"

namespace zorvel {
namespace {

constexpr std::array<std::pair<std::string_view, PadButton>, 12> kButtonNames{{
    {"a", PadButton::A},
    {"b", PadButton::B},
    {"x", PadButton::X},
    {"y", PadButton::Y},
    {"back", PadButton::Back},
    {"start", PadButton::Start},
    {"leftshoulder", PadButton::LeftShoulder},
    {"rightshoulder", PadButton::RightShoulder},
    {"dpup", PadButton::DpadUp},
    {"dpdown", PadButton::DpadDown},
    {"dpleft", PadButton::DpadLeft},
    {"dpright", PadButton::DpadRight},
}};

constexpr std::array<std::pair<std::string_view, PadAxis>, 4> kAxisNames{{
    {"leftx", PadAxis::LeftX},
    {"lefty", PadAxis::LeftY},
    {"triggerleft", PadAxis::TriggerLeft},
    {"triggerright", PadAxis::TriggerRight},
}};

// A stick counts as pushed past half way and as let go below a quarter, so that a stick resting
// near the threshold does not flicker between the two.
constexpr int kPushed = 16384;
constexpr int kReleased = 8192;

int stickDirection(int previous, int value) {
  const int magnitude = std::abs(value);
  if (previous != 0 && magnitude >= kReleased && (value < 0) == (previous < 0)) return previous;
  if (magnitude >= kPushed) return value < 0 ? -1 : 1;
  return 0;
}

}  // namespace

std::optional<PadButton> padButtonFromName(std::string_view name) {
  for (auto& [n, b] : kButtonNames)
    if (n == name) return b;
  return std::nullopt;
}

std::optional<PadAxis> padAxisFromName(std::string_view name) {
  for (auto& [n, a] : kAxisNames)
    if (n == name) return a;
  return std::nullopt;
}

PadAction padAction(PadButton button) {
  switch (button) {
    case PadButton::A:
      return PadAction::Click;
    case PadButton::B:
      return PadAction::RightClick;
    case PadButton::X:
      return PadAction::HideWindow;
    case PadButton::Y:
      return PadAction::Backlog;
    case PadButton::Back:
      return PadAction::AskQuickSave;
    case PadButton::Start:
      return PadAction::Settings;
    case PadButton::LeftShoulder:
      return PadAction::ToggleAuto;
    case PadButton::RightShoulder:
      return PadAction::HoldSkip;
    case PadButton::DpadUp:
      return PadAction::MoveUp;
    case PadButton::DpadDown:
      return PadAction::MoveDown;
    case PadButton::DpadLeft:
      return PadAction::MoveLeft;
    case PadButton::DpadRight:
      return PadAction::MoveRight;
  }
  return PadAction::None;
}

void hitAreaPoint(const Rect& area, int& x, int& y) {
  x = area.x + area.w / 2;
  y = area.y + area.h / 2;
}

std::optional<size_t> nextHitArea(const std::vector<Rect>& areas, int x, int y, int dx, int dy) {
  if (areas.empty()) return std::nullopt;
  // Distances along the direction (ahead) and across it (aside).
  auto along = [&](const Rect& r) {
    int cx = 0, cy = 0;
    hitAreaPoint(r, cx, cy);
    return std::pair<long, long>{long(cx - x) * dx + long(cy - y) * dy,
                                 std::labs(long(cx - x) * dy) + std::labs(long(cy - y) * dx)};
  };
  auto inside = [&](const Rect& r) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  };
  std::optional<size_t> best;
  long bestScore = std::numeric_limits<long>::max();
  for (size_t i = 0; i < areas.size(); ++i) {
    if (inside(areas[i])) continue;
    auto [ahead, aside] = along(areas[i]);
    // Only what lies within 45 degrees of the direction: a button far off to the side of the top
    // row is not "above" it.
    if (ahead <= 0 || aside > ahead) continue;
    // Sideways distance weighs more, so that a row straight below wins over a nearer one off to
    // the side.
    const long score = ahead + 2 * aside;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best) return best;
  // Nothing further that way: round to the area farthest back (the top row after the bottom).
  long farthest = std::numeric_limits<long>::max();
  for (size_t i = 0; i < areas.size(); ++i) {
    auto [ahead, aside] = along(areas[i]);
    const long score = ahead * 4 + aside;
    if (!best || score < farthest) {
      farthest = score;
      best = i;
    }
  }
  return best;
}

void Gamepad::move(int dx, int dy) {
  const std::vector<Rect> areas = targets_.hitAreas();
  int x = 0, y = 0;
  platform_.pointerPosition(x, y);
  const std::optional<size_t> next = nextHitArea(areas, x, y, dx, dy);
  if (!next) return;
  hitAreaPoint(areas[*next], x, y);
  platform_.setPointerPosition(x, y);
  handlers_.onMouseMove(x, y);
}

void Gamepad::act(PadAction action, bool down) {
  int x = 0, y = 0;
  platform_.pointerPosition(x, y);
  switch (action) {
    case PadAction::None:
      break;
    case PadAction::Click:
      // A press while the button is still held means its release went elsewhere (to a dialog
      // the press opened): the release comes first, so the press is not lost.
      if (clickHeld_) handlers_.onMouseUp(x, y, MouseButton::Left);
      clickHeld_ = down;
      if (down) handlers_.onMouseDown(x, y, MouseButton::Left);
      break;
    case PadAction::RightClick:
      if (!down) break;
      handlers_.onMouseDown(x, y, MouseButton::Right);
      handlers_.onMouseUp(x, y, MouseButton::Right);
      break;
    case PadAction::HoldSkip:
      // As the click: a press while held lets go first (its release went to a dialog).
      if (skipHeld_) targets_.padCommand(action, false);
      skipHeld_ = down;
      if (down) targets_.padCommand(action, true);
      break;
    case PadAction::HideWindow:
    case PadAction::Backlog:
    case PadAction::ToggleAuto:
    case PadAction::Settings:
    case PadAction::AskQuickSave:
      if (down) targets_.padCommand(action, true);
      break;
    case PadAction::MoveUp:
      if (down) move(0, -1);
      break;
    case PadAction::MoveDown:
      if (down) move(0, 1);
      break;
    case PadAction::MoveLeft:
      if (down) move(-1, 0);
      break;
    case PadAction::MoveRight:
      if (down) move(1, 0);
      break;
  }
}

void Gamepad::button(PadButton button, bool down) { act(padAction(button), down); }

void Gamepad::axis(PadAxis axis, int value) {
  switch (axis) {
    case PadAxis::LeftX:
    case PadAxis::LeftY: {
      int& held = axis == PadAxis::LeftX ? stickX_ : stickY_;
      const int direction = stickDirection(held, value);
      if (direction == held) break;
      held = direction;
      // One jump per push, as a d-pad press.
      if (direction != 0) axis == PadAxis::LeftX ? move(direction, 0) : move(0, direction);
      break;
    }
    case PadAxis::TriggerLeft:
    case PadAxis::TriggerRight: {
      bool& held = axis == PadAxis::TriggerLeft ? triggerLeft_ : triggerRight_;
      const bool pressed = stickDirection(held ? 1 : 0, value) > 0;
      if (pressed == held) break;
      held = pressed;
      // The triggers double the shoulder buttons above them.
      act(axis == PadAxis::TriggerLeft ? PadAction::ToggleAuto : PadAction::HoldSkip, pressed);
      break;
    }
  }
}

void Gamepad::releaseAll() {
  act(PadAction::Click, false);
  act(PadAction::HoldSkip, false);
  stickX_ = stickY_ = 0;
  triggerLeft_ = triggerRight_ = false;
}

}  // namespace zorvel
