// Sounds decoded from archive entries: voices and effects found by name, Ogg Vorbis voices and
// music, WADY effects and the sounds of animations. Kept apart from the device and channel code
// so that only these functions depend on the archives and the decoders.
#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "base/log.h"
#include "base/sjis.h"
#include "formats/archive_set.h"
#include "formats/ogg_vorbis.h"
#include "formats/wady.h"
#include "platform/platform.h"
#include "state/settings.h"

namespace zorvel {
namespace {

// The archive an entry was found in, not its content, decides which decoder playSound uses.
bool isVoiceArchive(ArchiveId id) {
  return id == ArchiveId::Ogg1 || id == ArchiveId::Ogg2 || id == ArchiveId::Ogg3;
}

// How a log line names an archive entry: voice "V1" in zr_ogg1.zrv.
std::string describeEntry(const char* kind, const ArchiveHit& hit) {
  return std::string(kind) + " \"" + sjisToUtf8(hit.index->name(hit.pos)) + "\" in " +
         hit.index->file().filename().string();
}

// Only the bytes a to z are folded, by subtracting 32, so "v1" equals "V1"; all other bytes must
// match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Gives 1 when the name is not found or a voice entry cannot be read, and 0 in every other case:
// audio unavailable, window inactive, an unreadable effect, or an entry that was read but would
// not decode, since the results of playVoice and playEffect are dropped.
int Audio::playSound(std::string_view name) {
  if (!available_) return 0;
  // The sample voice is exempt from the window check; every other name is ignored, with result 0,
  // unless ownWindowActive agrees.
  if (!equalsNoCase(name, kSampleVoiceName) && !ownWindowActive(false)) return 0;
  const Settings& s = parts_.settings;
  std::optional<ArchiveHit> hit =
      parts_.archives.findVoiceOrEffect(name, s.voicesEnabled != 0, s.effectsEnabled != 0);
  if (!hit) return 1;
  std::optional<Bytes> bytes = parts_.archives.read(*hit);
  if (isVoiceArchive(hit->id)) {
    if (!bytes) return 1;
    playVoice(ByteView(*bytes), describeEntry("voice", *hit));
    return 0;
  }
  if (!bytes) return 0;
  if (hit->id == ArchiveId::Se2) {
    // Taken from the index rather than from the argument, so it has the archive's spelling, and
    // set before decoding, so it changes even when playEffect then fails.
    loopEffectName_ = hit->index->name(hit->pos);
    playEffect(*bytes, kLoopEffectChannel, describeEntry("looping effect", *hit));
  } else {
    playEffect(*bytes, kEffectChannel, describeEntry("effect", *hit));
  }
  return 0;
}
// ---------------------------------------------------------------------------------------------
// Ogg Vorbis.

void Audio::reportDamagedSound(std::string_view entry, std::string_view problem) {
  // An empty entry means there is no archive name to show, and the message drops to the debug
  // level; named entries give a warning.
  if (entry.empty())
    logDebug("a sound of an animation ", problem);
  else
    logWarn(entry, " ", problem);
}

namespace {

// A damaged Ogg entry plays what decodes before the damage; how much that is, for the warning.
std::string decodedPart(const OggSound& sound) {
  if (sound.decodedBytes == 0) return "is damaged: nothing of it decodes";
  // The floor of 1 keeps a zero byte rate from dividing by zero. With 88200 bytes decoded at
  // 176400 bytes a second the warning says 0.50 s.
  const double seconds =
      double(sound.decodedBytes) / double(std::max<uint32_t>(sound.avgBytesPerSecond(), 1));
  char text[96];
  std::snprintf(text, sizeof text, "is damaged: only its first %.2f s decode", seconds);
  return text;
}

}  // namespace

bool Audio::playVoice(ByteView oggEntry, std::string_view entry) {
  if (!available_) return false;
  std::optional<OggSound> sound = decodeOggVorbis(oggEntry);
  if (!sound || sound->channels < 1) {
    reportDamagedSound(entry, "is no Ogg Vorbis stream: nothing plays");
    return false;
  }
  // Damage only warns here: the part that did decode is still loaded below.
  if (!sound->complete) reportDamagedSound(entry, decodedPart(*sound));
  return loadChannel(kVoiceChannel, sound->pcm,
                     PcmFormat{sound->channels, int(sound->sampleRate), 16},
                     parts_.settings.voiceVolume, false);
}

bool Audio::playDecodedMusic(ByteView oggEntry, std::string_view entry) {
  if (!available_) return false;
  // Both levels are set before decoding, so they change even when the entry turns out not to be
  // playable.
  musicLevel_ = parts_.settings.musicVolume;
  fadeLevel_ = 0;
  std::optional<OggSound> sound = decodeOggVorbis(oggEntry);
  if (!sound || sound->channels < 1) {
    reportDamagedSound(entry, "is no Ogg Vorbis stream: nothing plays");
    return false;
  }
  if (!sound->complete) reportDamagedSound(entry, decodedPart(*sound));
  // The flag records whether the channel took the music. playAnimationSound loads the same channel
  // and clears it.
  decodedMusic_ =
      loadChannel(kDecodedMusicChannel, sound->pcm,
                  PcmFormat{sound->channels, int(sound->sampleRate), 16}, musicLevel_, true);
  return decodedMusic_;
}

// ---------------------------------------------------------------------------------------------
// WADY effects and the sounds of animations.

bool Audio::playEffect(ByteView wadyFile, int channel, std::string_view entry) {
  if (!available_) return false;
  // The header is parsed apart from the samples because loadChannel needs its channel count, rate
  // and sample width beside the decoded PCM.
  std::optional<WadyHeader> header = parseWadyHeader(wadyFile);
  if (!header) {
    reportDamagedSound(entry, "is no WADY sound: nothing plays");
    return false;
  }
  std::optional<WadyDecoded> decoded = decodeWadyBlock(wadyFile);
  if (!decoded) {
    reportDamagedSound(entry, "has a channel count other than 1 or 2: nothing plays");
    return false;
  }
  if (!decoded->complete)
    reportDamagedSound(entry, "ends before its stated length: the rest stays silent");
  PcmFormat format{header->format.channels, int(header->format.samplesPerSecond),
                   header->format.bitsPerSample};
  // The last argument makes the sound repeat, so of all effects only those on the loop channel do;
  // the same argument is true for music and false for voices.
  return loadChannel(channel, decoded->pcm, format, parts_.settings.effectVolume,
                     channel == kLoopEffectChannel);
}

// Uses a different WADY decoder from playEffect, and fails without logging anything.
bool Audio::playAnimationSound(ByteView wadyFile) {
  if (!available_) return false;
  std::optional<WadyHeader> header = parseWadyHeader(wadyFile);
  if (!header) return false;
  std::optional<WadyDecoded> decoded = decodeWadyByte(wadyFile);
  if (!decoded) return false;
  PcmFormat format{header->format.channels, int(header->format.samplesPerSecond),
                   header->format.bitsPerSample};
  // Cleared only once decoding has succeeded, so an undecodable sound leaves the state of the
  // music alone; what the channel gets next is no longer music.
  decodedMusic_ = false;
  return loadChannel(kDecodedMusicChannel, decoded->pcm, format, parts_.settings.effectVolume,
                     false);
}

}  // namespace zorvel
