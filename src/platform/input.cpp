/*
 * Translates keys and menu items to and from their text names by searching or indexing constant
 * tables. Keys are stored as name and value pairs, so their order is free, while the two menu
 * tables go by position: entry i belongs to MenuItem(i). A name that is not found gives nullopt; a
 * value outside the tables gives "?" for a key and an empty view for a menu item.
 */
#include "platform/input.h"

#include <array>
#include <utility>

namespace zorvel {
namespace {

constexpr std::array<std::pair<std::string_view, Key>, 32> kKeyNames{{
    {"Enter", Key::Enter},
    {"Z", Key::Z},
    {"X", Key::X},
    {"V", Key::V},
    {"Backspace", Key::Backspace},
    {"Space", Key::Space},
    {"C", Key::C},
    {"L", Key::L},
    {"Q", Key::Q},
    {"S", Key::S},
    {"W", Key::W},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"Shift", Key::Shift},
    {"Ctrl", Key::Ctrl},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"PrintScreen", Key::PrintScreen},
}};

// Must keep the enum's order. An entry left out in the middle would shift the later labels, and
// the array would still compile with an empty one at its end.
constexpr std::array<std::string_view, kMenuItemCount> kMenuLabels{
    "終了",           "設定",
    "記録",           "読込",
    "タイトルへ戻る", "ゲーム終了",
    "終了",           "シーンスキップ",
    "回想モード終了", "自動送り",
    "スキップ",       "ログ",
    "ウィンドウ消去", "直前の音声を再生",
    "クイックロード", "クイックセーブ",
    "ロード",         "セーブ",
    "設定",
};

// The names an events file gives the items by.
constexpr std::array<std::string_view, kMenuItemCount> kMenuNames{
    "StripQuit", "StripConfig", "StripSave",  "StripLoad",       "ReturnToTitle",
    "ExitGame",  "Exit",        "SceneSkip",  "EndRecollection", "Auto",
    "Skip",      "Log",         "HideWindow", "ReplayVoice",     "QuickLoad",
    "QuickSave", "Load",        "Save",       "Config",
};

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
  for (auto& [n, k] : kKeyNames)
    if (n == name) return k;
  // Letters are accepted in either case.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    // 'z' is 122, and 122 - 32 = 90 is 'Z'. The second call cannot recurse again, because an
    // upper-case letter fails the range test.
    char up[2] = {char(name[0] - 32), 0};
    return keyFromName(std::string_view(up, 1));
  }
  return std::nullopt;
}

std::string_view keyName(Key key) {
  for (auto& [n, k] : kKeyNames)
    if (k == key) return n;
  return "?";
}

std::optional<MenuItem> menuItemFromName(std::string_view name) {
  for (int i = 0; i < kMenuItemCount; ++i)
    if (kMenuNames[size_t(i)] == name) return MenuItem(i);
  return std::nullopt;
}

std::string_view menuItemName(MenuItem item) {
  int i = int(item);
  return i >= 0 && i < kMenuItemCount ? kMenuNames[size_t(i)] : "";
}

std::string_view menuItemLabel(MenuItem item) {
  int i = int(item);
  return i >= 0 && i < kMenuItemCount ? kMenuLabels[size_t(i)] : "";
}

}  // namespace zorvel
