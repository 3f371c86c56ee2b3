// Animation containers: one entry of "zr_anim.zrv" or "zr_anim2.zrv" holding a movie as JPEG
// records with a table of kinds, positions, offsets and sizes, and an optional WADY sound track.
// Offsets count from the entry's first byte; every integer is little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zorvel {

enum class AnimationRecordKind : int16_t {
  KeyFrame = 0,      // a whole frame drawn at the movie's position
  PartialFrame = 1,  // a changed rectangle drawn at the record's offset
  CatchUp = 2,       // after partial frames: redraw a key frame that was dropped while late
};

struct AnimationRecord {
  int16_t kind = 0;  // an AnimationRecordKind; other values are kept and draw nothing
  int16_t x = 0, y = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// A sound field of this size or more means a streamed track rather than a sound played once.
inline constexpr uint32_t kStreamedAnimationSound = 4'000'000;
inline constexpr size_t kAnimationHeaderBytes = 24;
inline constexpr size_t kAnimationRecordTableBytes = 14;  // per record: three i16, two u32

struct AnimationContainer {
  uint32_t periodMs = 0;
  uint32_t width = 0, height = 0;  // the small frame of half-size movies
  uint32_t soundField = 0;         // 0 none, below kStreamedAnimationSound a size, else streamed
  uint32_t soundOffset = 0;
  std::vector<AnimationRecord> records;

  bool hasSound() const { return soundField != 0; }
  bool streamedSound() const { return soundField >= kStreamedAnimationSound; }
};

// Reads the header and the tables. Every count, offset and size is checked against the entry
// before use: a table that does not fit, a record or a sound that lies outside the entry gives
// nothing and the reason in *error.
std::optional<AnimationContainer> readAnimationContainer(ByteView entry, std::string* error);

// The bytes of one record's picture, or of the sound track (a streamed track runs to the end of
// the entry). Only valid on a container read from the same entry.
ByteView animationRecordData(ByteView entry, const AnimationRecord& record);
ByteView animationSoundData(ByteView entry, const AnimationContainer& container);

// The writer of the authoring tool: `pictures[i]` is the JPEG of record i (empty for catch-up
// markers), `sound` the WADY track (empty for none), stored after the pictures. The records'
// offsets and sizes are filled in; the sound field becomes the track's size, or
// kStreamedAnimationSound when `streamSound` is set or the track is too big to be played once.
Bytes writeAnimationContainer(AnimationContainer header, const std::vector<Bytes>& pictures,
                              const Bytes& sound, bool streamSound);

}  // namespace zorvel
