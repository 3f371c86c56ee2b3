// Test games for the audio subsystem: archives of tones (WADY effects and music, Ogg Vorbis
// voices made with oggenc), written into a temporary game directory, and a measure of how loud
// one tone is in a stretch of a recording.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/files.h"
#include "formats/archive_set.h"
#include "formats/archive_writer.h"
#include "formats/script_text.h"
#include "formats/wady_encoder.h"
#include "formats/wav_file.h"

namespace zorvel::test {

inline std::vector<int16_t> toneSamples(double hz, double seconds, int channels, uint32_t rate,
                                        double amplitude) {
  const size_t frames = size_t(std::llround(seconds * rate));
  std::vector<int16_t> s(frames * size_t(channels));
  for (size_t f = 0; f < frames; ++f) {
    const double v = amplitude * std::sin(2 * 3.14159265358979323846 * hz * double(f) / rate);
    for (int c = 0; c < channels; ++c)
      s[f * size_t(channels) + size_t(c)] = int16_t(std::lround(v));
  }
  return s;
}

// A block-coded effect (as the effect archives hold them).
inline Bytes toneEffect(double hz, double seconds, uint32_t rate = 22050, int channels = 1,
                        double amplitude = 12000) {
  auto wady = encodeWadyBlock(toneSamples(hz, seconds, channels, rate, amplitude), channels, rate);
  if (!wady) throw std::runtime_error("the effect cannot be encoded");
  return *wady;
}

// Byte-coded music with its loop point, from samples.
inline Bytes byteMusic(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                       uint32_t loopStartFrame) {
  auto wady = encodeWadyByte(samples, channels, rate, std::nullopt, loopStartFrame);
  if (!wady) throw std::runtime_error("the music cannot be encoded");
  return *wady;
}

// An Ogg Vorbis tone made by oggenc in `dir`; nothing when oggenc cannot run.
inline std::optional<Bytes> toneOgg(const std::filesystem::path& dir, const std::string& stem,
                                    double hz, double seconds, uint32_t rate = 22050,
                                    int channels = 1, double amplitude = 12000) {
  WavSound wav;
  wav.channels = channels;
  wav.sampleRate = rate;
  wav.samples = toneSamples(hz, seconds, channels, rate, amplitude);
  const auto in = dir / (stem + ".wav"), out = dir / (stem + ".ogg");
  if (!writeFileAtomic(in, writeWav(wav))) return std::nullopt;
  const std::string cmd =
      "oggenc -Q -q 4 -o '" + out.string() + "' '" + in.string() + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  return readFile(out);
}

// Archives by id, written into a game directory.
class AudioGame {
 public:
  AudioGame& script(const std::string& name, const std::string& utf8) {
    CompiledScript c = compileScriptText(utf8);
    if (!c.ok) throw std::runtime_error("script " + name + ": " + c.error);
    entries_[ArchiveId::ZrData].push_back({name, negateBytes(c.bytes)});
    return *this;
  }
  AudioGame& add(ArchiveId id, const std::string& name, Bytes data) {
    entries_[id].push_back({name, std::move(data)});
    return *this;
  }
  void write(const std::filesystem::path& dir) const {
    std::filesystem::create_directories(dir);
    for (const auto& [id, files] : entries_) {
      ArchiveLayout layout = archiveLayout(id);
      ArchiveWriteResult r =
          writeArchive(layout, files, layout == ArchiveLayout::Script ? kScriptNameWidth : 32);
      if (!r.bytes || !writeFileAtomic(dir / archiveFileName(id), *r.bytes))
        throw std::runtime_error("cannot write " + archiveFileName(id) + ": " + r.error);
    }
  }

 private:
  std::map<ArchiveId, std::vector<ArchiveFileEntry>> entries_;
};

// A definition with every volume at full level unless the test says otherwise.
inline std::string audioConfig(int vol1 = 0, int vol2 = 0, int vol3 = 0, int vol4 = 0) {
  return "TITLE:audio\nMAKER_REG:Software\\ZorvelAudioTest\nGAME_ID:audio\n"
         "DEFAULT_NAME:湊\nDEFAULT_NAME2:ミナト\n"
         "VOLUME1:" +
         std::to_string(vol1) + "\nVOLUME2:" + std::to_string(vol2) +
         "\nVOLUME3:" + std::to_string(vol3) + "\nVOLUME4:" + std::to_string(vol4) + "\nEND\n";
}

// The amplitude of a tone of `hz` in the left channel of a stereo recording over the given
// frames (a Goertzel filter): about the tone's peak level, near 0 when it is absent.
inline double toneLevel(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames,
                        double hz, int rate) {
  if ((firstFrame + frames) * 2 > stereo.size()) return -1;
  const double w = 2 * 3.14159265358979323846 * hz / rate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double s = stereo[(firstFrame + i) * 2] + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / double(frames);
}

}  // namespace zorvel::test
