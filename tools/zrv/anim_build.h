// Making animation containers from a folder of numbered frames, for `zrv anim build` and for the
// zr_anim/ and zr_anim2/ folders of `zrv build`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zrv {

namespace fs = std::filesystem;

// The optional settings file of a frames folder under zr_anim/.
inline constexpr const char* kAnimIniName = "anim.ini";

struct AnimBuildOptions {
  uint32_t periodMs = 33;
  int width = 0, height = 0;  // 0: the first frame's size
  fs::path sound;             // a 16-bit PCM WAV, empty for none
  bool streamSound = false;
  bool partial = false;  // partial frames of the changed rectangle where that is smaller
  int quality = 90;      // of every JPEG record
};

// The frames of a folder: its PNG and JPEG files in the order of the number in their names
// (then by name), other files ignored.
std::vector<fs::path> animationFrames(const fs::path& folder);

// Reads an anim.ini (lines "period=MS", "size=WxH", "sound=FILE.wav", "stream=1", "partial=1";
// a sound is found beside the ini). False with a message naming the line on a bad line.
bool readAnimIni(const fs::path& ini, AnimBuildOptions& options, std::string& error);

// The container of the frames in `folder`; nothing with the reason in `error`.
std::optional<zorvel::Bytes> buildAnimation(const fs::path& folder, const AnimBuildOptions& options,
                                            std::string& error);

}  // namespace zrv
