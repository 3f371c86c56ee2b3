/*
 * Ties each archive id to a fixed file name and index layout, opens the files into an array of
 * indexes and looks entry names up across them. The enum value is the position both in kArchives
 * and in indexes_, so the two share one numbering. Script archives come from the game directory
 * alone, while a media archive missing there may be taken from a prefixed path if the
 * SecondaryCounts allow it. Every lookup hands findIn a fixed order of ids and gets back the first
 * hit, which points into the set itself.
 */
#include "formats/archive_set.h"

#include "base/files.h"

namespace zorvel {

namespace {

struct ArchiveInfo {
  const char* file;
  ArchiveLayout layout;
};

// Rows must stand in the order of ArchiveId, because the id is cast to the row number. A swapped
// pair would compile and open the wrong file under an id.
constexpr std::array<ArchiveInfo, kArchiveCount> kArchives = {{
    {"zr_data.zrv", ArchiveLayout::Script}, {"zr_data2.zrv", ArchiveLayout::Script},
    {"zr_gra.zrv", ArchiveLayout::Media},   {"zr_gra2.zrv", ArchiveLayout::Media},
    {"zr_gra3.zrv", ArchiveLayout::Media},  {"zr_gjp.zrv", ArchiveLayout::Media},
    {"zr_wav1.zrv", ArchiveLayout::Media},  {"zr_wav2.zrv", ArchiveLayout::Media},
    {"zr_wav3.zrv", ArchiveLayout::Media},  {"zr_wav4.zrv", ArchiveLayout::Media},
    {"zr_wav5.zrv", ArchiveLayout::Media},  {"zr_se0.zrv", ArchiveLayout::Media},
    {"zr_se1.zrv", ArchiveLayout::Media},   {"zr_se2.zrv", ArchiveLayout::Media},
    {"zr_ogg1.zrv", ArchiveLayout::Media},  {"zr_ogg2.zrv", ArchiveLayout::Media},
    {"zr_ogg3.zrv", ArchiveLayout::Media},  {"zr_bgm.zrv", ArchiveLayout::Media},
    {"zr_ogm.zrv", ArchiveLayout::Media},   {"zr_anim.zrv", ArchiveLayout::Media},
    {"zr_anim2.zrv", ArchiveLayout::Media},
}};

// The media archives in the order they are opened at start-up.
constexpr std::array<ArchiveId, 19> kMediaOpenOrder = {
    ArchiveId::Gra,  ArchiveId::Gra2, ArchiveId::Gra3, ArchiveId::Gjp,   ArchiveId::Wav1,
    ArchiveId::Wav2, ArchiveId::Wav3, ArchiveId::Wav4, ArchiveId::Wav5,  ArchiveId::Se0,
    ArchiveId::Se1,  ArchiveId::Se2,  ArchiveId::Ogg1, ArchiveId::Ogg2,  ArchiveId::Ogg3,
    ArchiveId::Bgm,  ArchiveId::Ogm,  ArchiveId::Anim, ArchiveId::Anim2,
};

// Whether an archive may be taken from the secondary data directory.
bool allowsSecondary(ArchiveId id, const SecondaryCounts& c) {
  // The position within a family, from 0, which needs the family's ids to be consecutive in the
  // enum. With c.gra at 2, Gra (0) and Gra2 (1) pass and Gra3 (2) does not.
  auto member = [&](ArchiveId first) { return int(id) - int(first); };
  switch (id) {
    case ArchiveId::Gra:
    case ArchiveId::Gra2:
    case ArchiveId::Gra3:
      return member(ArchiveId::Gra) < c.gra;
    case ArchiveId::Gjp:
      // A family of one: any value but 0 allows it, even a negative one, which in the counted
      // families allows nothing.
      return c.gjp != 0;
    case ArchiveId::Wav1:
    case ArchiveId::Wav2:
    case ArchiveId::Wav3:
    case ArchiveId::Wav4:
    case ArchiveId::Wav5:
      return member(ArchiveId::Wav1) < c.wav;
    case ArchiveId::Se0:
    case ArchiveId::Se1:
    case ArchiveId::Se2:
      return member(ArchiveId::Se0) < c.se;
    case ArchiveId::Ogg1:
    case ArchiveId::Ogg2:
    case ArchiveId::Ogg3:
      return member(ArchiveId::Ogg1) < c.ogg;
    case ArchiveId::Anim:
      return c.anim >= 1;
    case ArchiveId::Anim2:
      return c.anim >= 2;
    case ArchiveId::Bgm:
    case ArchiveId::Ogm:
      // No count governs these two, so the secondary place is open to them whatever the game
      // definition says.
      return true;
    case ArchiveId::ZrData:
    case ArchiveId::ZrData2:
      return false;
  }
  // Reached only by a value outside the enum, as the cases name every enumerator.
  return false;
}

// A regular file at `relative` below `dir`, letter case ignored (games come from a file system
// that ignores it).
fs::path findFile(const fs::path& dir, std::string_view relative) {
  auto found = findNoCase(dir, relative);
  std::error_code ec;
  // The error_code overload answers false instead of throwing, so a file that cannot be examined
  // counts as missing, as does a directory of that name. Callers test the empty path.
  if (found && fs::is_regular_file(*found, ec)) return *found;
  return {};
}

}  // namespace

std::string archiveFileName(ArchiveId id) { return kArchives.at(size_t(id)).file; }
ArchiveLayout archiveLayout(ArchiveId id) { return kArchives.at(size_t(id)).layout; }

// Gives every index the layout of its id, so a slot carries the right one before any file is
// opened.
ArchiveSet::ArchiveSet() {
  for (int i = 0; i < kArchiveCount; ++i)
    indexes_[size_t(i)] = ArchiveIndex(kArchives[size_t(i)].layout);
}

bool ArchiveSet::openScriptArchives(const fs::path& gameDir) {
  for (ArchiveId id : {ArchiveId::ZrData, ArchiveId::ZrData2})
    set(id, openArchive(findFile(gameDir, archiveFileName(id)), archiveLayout(id)));
  // Judged by the path the index recorded. The second archive is opened too, but its absence does
  // not change the answer.
  return !get(ArchiveId::ZrData).file().empty();
}

fs::path locateMediaArchive(ArchiveId id, const fs::path& gameDir, const std::string& cdDir,
                            const SecondaryCounts& counts) {
  const std::string name = archiveFileName(id);
  fs::path here = findFile(gameDir, name);
  // The game directory wins whenever it has the file. If it does not and the rule forbids the
  // secondary place, `here` is the empty path that means "nowhere".
  if (!here.empty() || !allowsSecondary(id, counts)) return here;
  // The setting is a text prefix, not a directory: "D:/data/" and "D:/data/old_" both work.
  const std::string prefixed = cdDir + name;
  // Only a leading '/' starts the search at the root. With the prefix "cd/old_", Gra2 is looked
  // for as "cd/old_zr_gra2.zrv" below the game directory.
  if (!prefixed.empty() && prefixed[0] == '/') return findFile("/", prefixed);
  return findFile(gameDir, prefixed);
}

void ArchiveSet::openMediaArchives(const fs::path& gameDir, const std::string& cdDir,
                                   const SecondaryCounts& counts) {
  // Each slot is replaced even when no file was located, so nothing from an earlier opening stays
  // behind. The order here has no effect on lookups, which bring their own.
  for (ArchiveId id : kMediaOpenOrder)
    set(id, openArchive(locateMediaArchive(id, gameDir, cdDir, counts), archiveLayout(id)));
}

// Stops at the first index that reports a position of 0 or more. The hit points into indexes_, so
// it must not outlive the set, and a later set() for the same id leaves `pos` referring to the old
// contents.
template <size_t N>
std::optional<ArchiveHit> ArchiveSet::findIn(const std::array<ArchiveId, N>& order,
                                             std::string_view name) const {
  for (ArchiveId id : order) {
    const ArchiveIndex& index = get(id);
    int pos = index.find(name);
    if (pos >= 0) return ArchiveHit{id, &index, pos};
  }
  return std::nullopt;
}

std::optional<ArchiveHit> ArchiveSet::findScript(std::string_view name) const {
  // ZrData2 comes first, so an entry there replaces one of the same name in ZrData.
  return findIn(std::array{ArchiveId::ZrData2, ArchiveId::ZrData}, name);
}

std::optional<ArchiveHit> ArchiveSet::findPicture(std::string_view name) const {
  // Gjp goes before the Gra family, and that family is searched from its highest number down.
  return findIn(std::array{ArchiveId::Gjp, ArchiveId::Gra3, ArchiveId::Gra2, ArchiveId::Gra}, name);
}

std::optional<ArchiveHit> ArchiveSet::findAnimation(std::string_view name) const {
  // Ascending, unlike the pictures: a name held by both is taken from Anim.
  return findIn(std::array{ArchiveId::Anim, ArchiveId::Anim2}, name);
}

std::optional<ArchiveHit> ArchiveSet::findMusic(std::string_view name) const {
  return findIn(std::array{ArchiveId::Bgm, ArchiveId::Ogm}, name);
}

std::optional<ArchiveHit> ArchiveSet::findVoiceOrEffect(std::string_view name, bool voicesOn,
                                                        bool effectsOn) const {
  // A miss among the voices falls through to the effects, and a name held by both families counts
  // as a voice while voices are on. With both flags off nothing is searched.
  if (voicesOn) {
    if (auto hit = findIn(std::array{ArchiveId::Ogg3, ArchiveId::Ogg2, ArchiveId::Ogg1}, name))
      return hit;
  }
  if (effectsOn) return findIn(std::array{ArchiveId::Se0, ArchiveId::Se1, ArchiveId::Se2}, name);
  return std::nullopt;
}

bool ArchiveSet::voiceNameExists(std::string_view name) const {
  // Also covers the Wav archives, which findVoiceOrEffect does not search, and ignores the on/off
  // flags, so true here does not promise a hit there.
  return findIn(std::array{ArchiveId::Ogg1, ArchiveId::Ogg2, ArchiveId::Ogg3, ArchiveId::Wav1,
                           ArchiveId::Wav2, ArchiveId::Wav3, ArchiveId::Wav4, ArchiveId::Wav5,
                           ArchiveId::Se0, ArchiveId::Se1, ArchiveId::Se2},
                name)
      .has_value();
}

}  // namespace zorvel
