// Encoders for the two WADY codings, for the tools that make game sounds: 16-bit PCM in, a WADY
// file out that the decoders turn back into PCM close to the input. Codes are chosen sample by
// sample (and span by span for the block coding's interpolating codes) for the least error. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"

namespace zorvel {

// Byte coding (music, animation sounds). `pcm` is interleaved with `channels` (1 or 2) channels.
// Without a scale (1–255) the one with the least error is searched. A loop start (in frames,
// below the frame count) is stored with the predictors the decoder has there, so the music
// stream's wrap continues exactly as the first pass did. Nothing for invalid arguments.
std::optional<Bytes> encodeWadyByte(std::span<const int16_t> pcm, int channels, uint32_t rate,
                                    std::optional<int> scale = std::nullopt,
                                    std::optional<uint32_t> loopStartFrame = std::nullopt);

// Block coding (effects), one block per channel. Interpolating codes are used where they are
// at least as close to the input as one-byte codes over the same samples, so they only ever
// shorten the file. Nothing for invalid arguments.
std::optional<Bytes> encodeWadyBlock(std::span<const int16_t> pcm, int channels, uint32_t rate);

// The scale encodeWadyByte would choose for this sound.
int chooseWadyScale(std::span<const int16_t> pcm, int channels);

// Signal-to-noise ratio of `decoded` against `original` in decibels (over the shorter length;
// +infinity when they are equal).
double signalToNoiseDb(std::span<const int16_t> original, std::span<const int16_t> decoded);

}  // namespace zorvel
