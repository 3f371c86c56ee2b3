// Input vocabulary shared by the platforms and the engine's handlers.
#pragma once

#include <optional>
#include <string_view>

namespace zorvel {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class Key {
  Enter,
  Z,
  X,
  V,
  Backspace,
  Space,
  C,
  L,
  Q,
  S,
  W,
  Escape,
  Tab,
  Shift,
  Ctrl,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  PrintScreen,
};

// Names as used by the headless events file ("Enter", "Z", "F1", …).
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

// The tool strip's buttons and the items of the right-click menu.
enum class MenuItem {
  StripQuit,        // 終了 (tool strip; opens the quit menu below it)
  StripConfig,      // 設定
  StripSave,        // 記録
  StripLoad,        // 読込
  ReturnToTitle,    // タイトルへ戻る
  ExitGame,         // ゲーム終了
  Exit,             // 終了 (popup)
  SceneSkip,        // シーンスキップ
  EndRecollection,  // 回想モード終了
  Auto,             // 自動送り
  Skip,             // スキップ
  Log,              // ログ
  HideWindow,       // ウィンドウ消去
  ReplayVoice,      // 直前の音声を再生
  QuickLoad,        // クイックロード
  QuickSave,        // クイックセーブ
  Load,             // ロード
  Save,             // セーブ
  Config,           // 設定 (popup)
  Count
};
constexpr int kMenuItemCount = int(MenuItem::Count);

struct MenuItemState {
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

// The menu's caption in UTF-8 (for the platform's toolkit).
std::string_view menuItemLabel(MenuItem item);
// The item's name in an events file ("QuickSave"), and back.
std::string_view menuItemName(MenuItem item);
std::optional<MenuItem> menuItemFromName(std::string_view name);

}  // namespace zorvel
