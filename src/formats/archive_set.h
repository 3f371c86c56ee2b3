// The fixed set of archives a game is made of: where each file is found (the game directory or
// the secondary data directory), their indexes, and the readers' lookup orders across them.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "formats/archive_index.h"

namespace zorvel {

namespace fs = std::filesystem;

enum class ArchiveId {
  ZrData,
  ZrData2,
  Gra,
  Gra2,
  Gra3,
  Gjp,
  Wav1,
  Wav2,
  Wav3,
  Wav4,
  Wav5,
  Se0,
  Se1,
  Se2,
  Ogg1,
  Ogg2,
  Ogg3,
  Bgm,
  Ogm,
  Anim,
  Anim2,
};
inline constexpr int kArchiveCount = int(ArchiveId::Anim2) + 1;

// The game definition's ZRD_* values: how many members of each family may lie in the secondary
// data directory.
struct SecondaryCounts {
  int gra = 0;
  int gjp = 0;
  int wav = 0;
  int ogg = 0;
  int se = 0;
  int anim = 0;
};

// One entry found by a lookup.
struct ArchiveHit {
  ArchiveId id;
  const ArchiveIndex* index;
  int pos;
};

// The fixed file name of an archive ("zr_gra2.zrv").
std::string archiveFileName(ArchiveId id);
ArchiveLayout archiveLayout(ArchiveId id);

class ArchiveSet {
 public:
  ArchiveSet();

  // Opens "zr_data.zrv" and "zr_data2.zrv" in the game directory; false when the first cannot
  // be opened (the game cannot start).
  bool openScriptArchives(const fs::path& gameDir);
  // Opens every media archive. `cdDir` (the CDDir setting) is prefixed to the file name as text,
  // for the family members that `counts` allows, when the file is not in the game directory; a
  // relative prefix is taken from the game directory. The result is only ever opened for reading.
  void openMediaArchives(const fs::path& gameDir, const std::string& cdDir,
                         const SecondaryCounts& counts);

  const ArchiveIndex& get(ArchiveId id) const { return indexes_.at(size_t(id)); }
  // Replaces one index (tools and tests build sets by hand).
  void set(ArchiveId id, ArchiveIndex index) { indexes_.at(size_t(id)) = std::move(index); }

  // The readers' lookup orders; the first archive that holds the name wins.
  std::optional<ArchiveHit> findScript(std::string_view name) const;
  std::optional<ArchiveHit> findPicture(std::string_view name) const;
  std::optional<ArchiveHit> findAnimation(std::string_view name) const;
  std::optional<ArchiveHit> findMusic(std::string_view name) const;
  std::optional<ArchiveHit> findVoiceOrEffect(std::string_view name, bool voicesOn,
                                              bool effectsOn) const;
  bool voiceNameExists(std::string_view name) const;

  // The bytes of a found entry, as stored (script entries are still negated).
  std::optional<Bytes> read(const ArchiveHit& hit) const { return readEntry(*hit.index, hit.pos); }

 private:
  template <size_t N>
  std::optional<ArchiveHit> findIn(const std::array<ArchiveId, N>& order,
                                   std::string_view name) const;

  std::array<ArchiveIndex, kArchiveCount> indexes_;
};

// Where a media archive is opened from, by the secondary-directory rule; empty when it lies in
// neither place. Exposed for tests of the rule.
fs::path locateMediaArchive(ArchiveId id, const fs::path& gameDir, const std::string& cdDir,
                            const SecondaryCounts& counts);

}  // namespace zorvel
