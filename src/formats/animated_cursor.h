// Animated mouse cursors: the RIFF "ACON" container (header, per-step rates, the step sequence and
// a list of frames) whose frames are cursor or icon images (a small directory and a bitmap with
// its 1-bit transparency mask). Every chunk and image size is checked against the bytes given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zorvel {

// One cursor picture: straight RGBA, rows top-down, with its hot spot inside the picture.
struct CursorImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<uint8_t> rgba;
};

struct AnimatedCursor {
  struct Step {
    int frame = 0;
    int jiffies = 0;  // 1/60 s
  };
  std::vector<CursorImage> frames;
  std::vector<Step> steps;  // at least one; every frame number names a frame
};

// Refused files give nothing and say why in `error`.
struct AnimatedCursorParse {
  std::optional<AnimatedCursor> cursor;
  std::string error;
};

inline constexpr int kMaxCursorSide = 256;
inline constexpr uint32_t kMaxCursorFrames = 256;
inline constexpr uint32_t kMaxCursorSteps = 4096;

AnimatedCursorParse parseAnimatedCursor(ByteView data);
// A single cursor (.cur) or icon (.ico) file: its first image (an icon's hot spot is 0, 0).
std::optional<CursorImage> parseCursorImage(ByteView data, std::string* error = nullptr);

// A cursor file of one 32-bit image, its mask made from the fully transparent pixels.
Bytes writeCursorImage(const CursorImage& image);
// An animated cursor of these frames shown in this order at these rates.
Bytes writeAnimatedCursor(const AnimatedCursor& cursor);

}  // namespace zorvel
