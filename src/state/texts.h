// The Japanese texts the engine itself shows, as Shift-JIS byte strings.
#pragma once

namespace zorvel::texts {

// "ゲームデータを読み込めません。"
inline constexpr const char* kCannotReadGameData =
    "\x83\x51\x81\x5b\x83\x80\x83\x66\x81\x5b\x83\x5e\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf"
    "\x82\xdc\x82\xb9\x82\xf1\x81\x42";
inline constexpr const char* kErrorCaption = "Error!";
// "ゲームを終了しますか？"
inline constexpr const char* kConfirmQuit =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
// "確認"
inline constexpr const char* kConfirmCaption = "\x8a\x6d\x94\x46";

// "タイトルへ戻りますか？"
inline constexpr const char* kAskReturnToTitle =
    "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6\x96\xdf\x82\xe8\x82\xdc\x82\xb7\x82\xa9\x81\x48";
// "クイックロードしますか？"
inline constexpr const char* kAskQuickLoad =
    "\x83\x4e\x83\x43\x83\x62\x83\x4e\x83\x8d\x81\x5b\x83\x68\x82\xb5\x82\xdc\x82\xb7\x82\xa9"
    "\x81\x48";
// "クイックセーブしますか？": the game controller's Back button asks before it saves.
inline constexpr const char* kAskQuickSave =
    "\x83\x4e\x83\x43\x83\x62\x83\x4e\x83\x5a\x81\x5b\x83\x75\x82\xb5\x82\xdc\x82\xb7\x82\xa9"
    "\x81\x48";
// "保存しました：": the notice band after Print Screen, followed by the picture's path.
inline constexpr const char* kScreenshotSaved =
    "\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x46";
// "スクリーンショットを保存できませんでした"
inline constexpr const char* kScreenshotFailed =
    "\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x82\xf0\x95\xdb"
    "\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
// "セーブできませんでした": the notice band and the save list's status line when a slot could not
// be written (a full disk, a folder that takes no files); the slot keeps the game it held.
inline constexpr const char* kSaveFailed =
    "\x83\x5a\x81\x5b\x83\x75\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
// "へたれ": what the name marks of the two player names show while flag F028 is set.
inline constexpr const char* kNameWhileF028 = "\x82\xd6\x82\xbd\x82\xea";

}  // namespace zorvel::texts
