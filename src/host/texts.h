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

}  // namespace zorvel::texts
