/*
 * Turns a folder of numbered pictures and an optional WAV into the bytes of one animation
 * container. buildAnimation() takes the frame order from animationFrames(), loads the pictures one
 * at a time, compares each with the one before when partial frames are on, and chooses its record
 * kind; then it codes the sound and hands everything to the container writer. readAnimIni() fills
 * the options struct that buildAnimation() reads, so it has to run first for its settings to
 * count. Both put the reason for a failure in `error`, while animationFrames() has no such report
 * and may give an empty list.
 */
#include "anim_build.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/bitmap.h"
#include "base/files.h"
#include "base/png_io.h"
#include "formats/animation_container.h"
#include "formats/jpeg_picture.h"
#include "formats/wady_encoder.h"
#include "formats/wav_file.h"

namespace zrv {

using namespace zorvel;

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

bool isFrameFile(const fs::path& p) {
  const std::string ext = lower(p.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The first run of digits in a name, as a number (frames "f2" before "f10"); none sorts first.
uint64_t frameNumber(const std::string& stem) {
  const size_t d = stem.find_first_of("0123456789");
  if (d == std::string::npos) return 0;
  uint64_t n = 0;
  // The bound stops taking digits once n reaches 2^59, so n × 10 + 9 stays within 64 bits. Later
  // runs of digits do not count: "cut2_010" gives 2.
  for (size_t i = d; i < stem.size() && stem[i] >= '0' && stem[i] <= '9' && n < (1ull << 59); ++i)
    n = n * 10 + uint64_t(stem[i] - '0');
  return n;
}

std::optional<Bitmap> loadFrame(const fs::path& file, std::string& error) {
  auto bytes = readFile(file);
  if (!bytes) {
    error = file.string() + ": cannot read the file";
    return std::nullopt;
  }
  std::optional<Bitmap> picture;
  std::string why;
  // The extension picks the decoder, not the content, and `why` is filled in for JPEG files alone.
  if (lower(file.extension().string()) == ".png")
    picture = decodePng(*bytes);
  else
    picture = decodeJpegPicture(*bytes, &why);
  if (!picture || picture->empty())
    error = file.string() + ": not a picture" + (why.empty() ? "" : ": " + why);
  return picture;
}

bool parseNumber(std::string_view text, int64_t& out) {
  // from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers, so
  // "33" passes while " 33", "+33", "33ms" and an empty text fail. A value too large for int64_t
  // fails through `ec`.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The smallest rectangle holding every pixel that differs; empty when none does.
Rect changedRect(const Bitmap& a, const Bitmap& b) {
  // Both pictures must have the same size, which buildAnimation() checks before it calls. The
  // start values are reversed so that the first differing pixel sets both ends, and an x1 still at
  // -1 means that no pixel differed.
  int x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < a.height(); ++y) {
    const uint8_t* ra = a.row(y);
    const uint8_t* rb = b.row(y);
    if (std::memcmp(ra, rb, size_t(a.stride())) == 0) continue;
    y0 = std::min(y0, y);
    y1 = y;
    for (int x = 0; x < a.width(); ++x)
      if (std::memcmp(ra + 3 * x, rb + 3 * x, 3) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
  }
  if (x1 < 0) return {};
  // Both ends are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

std::vector<fs::path> animationFrames(const fs::path& folder) {
  std::vector<fs::path> frames;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception. The iterator's order is unspecified, hence the sort.
  for (const auto& item : fs::directory_iterator(folder, ec))
    if (item.is_regular_file() && isFrameFile(item.path())) frames.push_back(item.path());
  std::sort(frames.begin(), frames.end(), [](const fs::path& a, const fs::path& b) {
    const uint64_t na = frameNumber(a.stem().string()), nb = frameNumber(b.stem().string());
    return na != nb ? na < nb : a.filename() < b.filename();
  });
  return frames;
}

bool readAnimIni(const fs::path& ini, AnimBuildOptions& options, std::string& error) {
  auto bytes = readFile(ini);
  if (!bytes) {
    error = ini.string() + ": cannot read the file";
    return false;
  }
  const std::string text(bytes->begin(), bytes->end());
  size_t start = 0;
  // The <= lets an empty file count as one blank line and the last line end without a newline: for
  // "a\nb" the starts are 0 and 2, and then 4 ends the loop. Keys that do not appear leave the
  // caller's options as they were, and lines before a bad one have already taken effect.
  for (int line = 1; start <= text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    start = end + 1;
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.pop_back();
    const size_t lead = l.find_first_not_of(" \t");
    if (lead == std::string::npos || l[lead] == ';' || l[lead] == '#') continue;
    l = l.substr(lead);
    const size_t eq = l.find('=');
    const std::string where = ini.string() + ":" + std::to_string(line) + ": ";
    if (eq == std::string::npos) {
      error = where + "expected KEY=VALUE";
      return false;
    }
    // Spaces beside the '=' are not trimmed, so "period = 33" is refused as an unknown key.
    const std::string key = lower(l.substr(0, eq));
    const std::string value = l.substr(eq + 1);
    int64_t n = 0;
    if (key == "period") {
      if (!parseNumber(value, n) || n < 1 || n > 60000) {
        error = where + "the period is a number of milliseconds, 1 to 60000";
        return false;
      }
      options.periodMs = uint32_t(n);
    } else if (key == "size") {
      const size_t x = lower(value).find('x');
      int64_t w = 0, h = 0;
      if (x == std::string::npos || !parseNumber(value.substr(0, x), w) ||
          !parseNumber(value.substr(x + 1), h) || w < 1 || h < 1 || w > 4096 || h > 4096) {
        error = where + "the size is WxH";
        return false;
      }
      options.width = int(w);
      options.height = int(h);
    } else if (key == "sound") {
      options.sound = ini.parent_path() / value;
    } else if (key == "stream" || key == "partial") {
      if (value != "0" && value != "1") {
        error = where + key + " is 0 or 1";
        return false;
      }
      (key == "stream" ? options.streamSound : options.partial) = value == "1";
    } else {
      error = where + "unknown key " + key + " (period, size, sound, stream, partial)";
      return false;
    }
  }
  return true;
}

std::optional<Bytes> buildAnimation(const fs::path& folder, const AnimBuildOptions& options,
                                    std::string& error) {
  const std::vector<fs::path> files = animationFrames(folder);
  if (files.empty()) {
    error = folder.string() + ": no PNG or JPEG frames";
    return std::nullopt;
  }
  AnimationContainer header;
  header.periodMs = options.periodMs;
  std::vector<Bytes> pictures;
  Bitmap previous;
  for (const fs::path& file : files) {
    std::optional<Bitmap> frame = loadFrame(file, error);
    if (!frame) return std::nullopt;
    if (header.records.empty()) {
      header.width = uint32_t(options.width ? options.width : frame->width());
      header.height = uint32_t(options.height ? options.height : frame->height());
    }
    if (uint32_t(frame->width()) != header.width || uint32_t(frame->height()) != header.height) {
      error = file.string() + ": " + std::to_string(frame->width()) + "x" +
              std::to_string(frame->height()) + ", the animation's frames are " +
              std::to_string(header.width) + "x" + std::to_string(header.height);
      return std::nullopt;
    }
    AnimationRecord record;
    Bytes data;
    // The first frame, or any frame without `partial`, gets the full rectangle, which is too large
    // for the half-area test below and so becomes a key frame.
    const Rect change = options.partial && !previous.empty()
                            ? changedRect(previous, *frame)
                            : Rect{0, 0, frame->width(), frame->height()};
    if (change.empty()) {
      // An unchanged frame costs nothing to show, and a late player redraws the key frame here.
      record.kind = int16_t(AnimationRecordKind::CatchUp);
    } else if (int64_t(change.w) * change.h * 2 <= int64_t(frame->width()) * frame->height()) {
      // Reached for at most half of the picture, exact half included: in 640 × 480, a change of
      // 320 × 480 doubles to 307200 and is still stored as a partial frame.
      Bitmap part(change.w, change.h);
      part.copyFrom(*frame, change, 0, 0);
      record.kind = int16_t(AnimationRecordKind::PartialFrame);
      record.x = int16_t(change.x);
      record.y = int16_t(change.y);
      data = encodeJpegPicture(part, options.quality);
    } else {
      record.kind = int16_t(AnimationRecordKind::KeyFrame);
      data = encodeJpegPicture(*frame, options.quality);
    }
    // A catch-up record pushes an empty picture too, which keeps `records` and `pictures` matched
    // by index.
    header.records.push_back(record);
    pictures.push_back(std::move(data));
    // The next comparison is with the source picture, not with what the JPEG coding made of it.
    previous = std::move(*frame);
  }
  Bytes sound;
  if (!options.sound.empty()) {
    auto bytes = readFile(options.sound);
    if (!bytes) {
      error = options.sound.string() + ": cannot read the file";
      return std::nullopt;
    }
    WavReadResult wav = readWav(*bytes);
    if (!wav.sound || wav.sound->frames() == 0) {
      // A WAV that parses but holds no frames is refused as well, with a message of its own, since
      // wav.error speaks for the unreadable case.
      error =
          options.sound.string() + ": " + (wav.sound ? "the sound holds no samples" : wav.error);
      return std::nullopt;
    }
    auto coded = encodeWadyByte(wav.sound->samples, wav.sound->channels, wav.sound->sampleRate);
    if (!coded) {
      error = options.sound.string() + ": the sound does not fit a WADY file";
      return std::nullopt;
    }
    sound = std::move(*coded);
  }
  return writeAnimationContainer(std::move(header), pictures, sound, options.streamSound);
}

}  // namespace zrv
