/*
 * Fills temporary directories with small archives and checks which of them a lookup by name ends
 * up in. The entries hold their archive's file name, so the bytes read back tell where they came
 * from. The script archives are opened first, then the media ones, which are looked for in the
 * game directory and after that, as far as the counts allow, behind a secondary prefix. Lookups
 * then go through the opened indexes in an order that depends on the kind of name, and an archive
 * that was not found stays in the set as an index without a file.
 */
#include "formats/archive_set.h"

#include <gtest/gtest.h>

#include <fstream>

#include "formats/archive_writer.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

// Writes an archive whose every entry holds the archive's own file name, so a read shows which
// archive a lookup chose.
void makeArchive(const fs::path& path, const std::vector<std::string>& names,
                 ArchiveLayout layout = ArchiveLayout::Media) {
  const std::string tag = path.filename().string();
  std::vector<ArchiveFileEntry> entries;
  for (const auto& n : names) entries.push_back({n, Bytes(tag.begin(), tag.end())});
  // The layout has to be the one the set opens this file name with, or the header is misread. A
  // failed ASSERT leaves only this helper; the test that called it goes on.
  ArchiveWriteResult r = writeArchive(layout, entries, 16);
  ASSERT_TRUE(r.bytes) << r.error;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(r.bytes->data()), std::streamsize(r.bytes->size()));
}

// "NULL" is prefix text like any other. It finds nothing for the tests that use this default
// because none of their files has a name that starts with it.
ArchiveSet openAll(const fs::path& gameDir, const std::string& cdDir = "NULL",
                   const SecondaryCounts& counts = {}) {
  ArchiveSet set;
  set.openScriptArchives(gameDir);
  set.openMediaArchives(gameDir, cdDir, counts);
  return set;
}

enum class Lookup { Script, Picture, Animation, Music, Voice, VoiceOnly, EffectOnly };

std::optional<ArchiveHit> lookup(const ArchiveSet& set, Lookup what, std::string_view name) {
  switch (what) {
    case Lookup::Script:
      return set.findScript(name);
    case Lookup::Picture:
      return set.findPicture(name);
    case Lookup::Animation:
      return set.findAnimation(name);
    case Lookup::Music:
      return set.findMusic(name);
    case Lookup::Voice:
      return set.findVoiceOrEffect(name, true, true);
    case Lookup::VoiceOnly:
      return set.findVoiceOrEffect(name, true, false);
    case Lookup::EffectOnly:
      return set.findVoiceOrEffect(name, false, true);
  }
  return std::nullopt;
}

TEST(ArchiveSet, EachReaderTakesTheFirstArchiveOfItsOrderThatHoldsTheName) {
  using A = ArchiveId;
  struct Case {
    Lookup what;
    std::vector<ArchiveId> holders;
    std::optional<ArchiveId> expected;
  };
  // The cases fix each order two archives at a time. Pictures try Gra3, Gra2, Gra, with Gjp ahead
  // of Gra; voices try Ogg3, Ogg2, Ogg1, with Ogg3 ahead of Se0; effects try Se0, Se1, Se2. So the
  // higher number wins for scripts, pictures and voices, but the lower one for effects and
  // animations, and one common rule would not do.
  const Case cases[] = {
      {Lookup::Script, {A::ZrData, A::ZrData2}, A::ZrData2},
      {Lookup::Script, {A::ZrData}, A::ZrData},
      {Lookup::Picture, {A::Gra, A::Gjp}, A::Gjp},
      {Lookup::Picture, {A::Gra, A::Gra3}, A::Gra3},
      {Lookup::Picture, {A::Gra, A::Gra2}, A::Gra2},
      {Lookup::Picture, {A::Gra2, A::Gra3}, A::Gra3},
      {Lookup::Picture, {A::Gra}, A::Gra},
      {Lookup::Picture, {A::Anim}, std::nullopt},
      {Lookup::Animation, {A::Anim, A::Anim2}, A::Anim},
      {Lookup::Animation, {A::Anim2}, A::Anim2},
      {Lookup::Music, {A::Bgm, A::Ogm}, A::Bgm},
      {Lookup::Music, {A::Ogm}, A::Ogm},
      {Lookup::Voice, {A::Ogg1, A::Ogg3, A::Se0}, A::Ogg3},
      {Lookup::Voice, {A::Ogg1, A::Ogg2}, A::Ogg2},
      {Lookup::Voice, {A::Ogg2, A::Ogg3}, A::Ogg3},
      {Lookup::Voice, {A::Se1, A::Se0}, A::Se0},
      {Lookup::Voice, {A::Se2, A::Se1}, A::Se1},
      {Lookup::Voice, {A::Wav1}, std::nullopt},  // the wav family is only indexed
      {Lookup::VoiceOnly, {A::Se0}, std::nullopt},
      {Lookup::EffectOnly, {A::Ogg1, A::Se2}, A::Se2},
  };
  for (const Case& c : cases) {
    // A new directory for each case, as archives left by the case before would join the lookup.
    test::TempDir game;
    for (ArchiveId id : c.holders)
      makeArchive(game / archiveFileName(id), {"other", "Name01"}, archiveLayout(id));
    ArchiveSet set = openAll(game.path());
    auto hit = lookup(set, c.what, "NAME01");
    SCOPED_TRACE(int(c.what));
    ASSERT_EQ(hit.has_value(), c.expected.has_value());
    if (!hit) continue;
    EXPECT_EQ(hit->id, *c.expected);
    // The addresses are compared: the hit points to the set's own index and holds no copy, so it
    // is to be used while the set is alive.
    EXPECT_EQ(hit->index, &set.get(*c.expected));
    const std::string file = archiveFileName(*c.expected);
    EXPECT_EQ(set.read(*hit), Bytes(file.begin(), file.end()));
  }
}

// The wav archives count here although findVoiceOrEffect passes Wav1 over, so a name can be known
// without being found by that lookup.
TEST(ArchiveSet, VoiceNamesAreKnownFromEveryVoiceAndEffectArchive) {
  test::TempDir game;
  makeArchive(game / "zr_wav4.zrv", {"v_wav"});
  makeArchive(game / "zr_ogg2.zrv", {"v_ogg"});
  makeArchive(game / "zr_se2.zrv", {"v_se"});
  makeArchive(game / "zr_gra.zrv", {"v_gra"});
  ArchiveSet set = openAll(game.path());
  for (const char* name : {"V_WAV", "v_ogg", "V_Se"})
    EXPECT_TRUE(set.voiceNameExists(name)) << name;
  EXPECT_FALSE(set.voiceNameExists("v_gra"));
}

TEST(ArchiveSet, ArchiveFilesAreFoundWhateverTheirLetterCase) {
  test::TempDir game;
  EXPECT_FALSE(ArchiveSet().openScriptArchives(game.path()));
  makeArchive(game / "ZR_DATA.ZRV", {"main"}, ArchiveLayout::Script);
  makeArchive(game / "Zr_Gra.zrv", {"bg01"});
  ArchiveSet set;
  // One script archive is enough for success: the empty directory above gave false, zr_data alone
  // gives true, and the absent zr_data2 is left without a file.
  EXPECT_TRUE(set.openScriptArchives(game.path()));
  EXPECT_TRUE(set.get(ArchiveId::ZrData2).file().empty());
  set.openMediaArchives(game.path(), "NULL", {});
  EXPECT_TRUE(set.findScript("Main"));
  EXPECT_TRUE(set.findPicture("BG01"));
}

TEST(ArchiveSet, AnArchiveWithoutEntriesIsPassedOverLikeAnAbsentOne) {
  test::TempDir game;
  makeArchive(game / "zr_gjp.zrv", {});
  makeArchive(game / "zr_gra.zrv", {"bg01"});
  ArchiveSet set = openAll(game.path());
  // The file name shows that this archive was opened, so it is the empty index, not a missing
  // file, that sends the search on to zr_gra.
  EXPECT_FALSE(set.get(ArchiveId::Gjp).file().empty());
  auto hit = set.findPicture("bg01");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, ArchiveId::Gra);
}

TEST(ArchiveSet, TheSecondaryDirectoryServesOnlyTheMembersTheCountsAllow) {
  test::TempDir game, cd;
  makeArchive(game / "zr_gra.zrv", {"bg01"});
  // The secondary directory holds all ten files, so an archive not located below was held back by
  // the counts and not by its absence.
  for (const char* f : {"zr_gra.zrv", "zr_gra2.zrv", "zr_gra3.zrv", "zr_bgm.zrv", "zr_ogm.zrv",
                        "zr_anim.zrv", "zr_anim2.zrv", "zr_gjp.zrv", "zr_wav1.zrv", "zr_se0.zrv"})
    makeArchive(cd / f, {"bg02"});
  // The slash is needed because the file name is appended to this text as it stands.
  const std::string cdDir = cd.path().string() + "/";
  const SecondaryCounts counts{.gra = 2, .gjp = 0, .wav = 1, .ogg = 0, .se = 0, .anim = 1};

  struct Case {
    ArchiveId id;
    fs::path expected;
  };
  const Case cases[] = {
      {ArchiveId::Gra, game / "zr_gra.zrv"},  // the game directory comes first
      {ArchiveId::Gra2, cd / "zr_gra2.zrv"},  // member 1 < ZRD_GRA
      {ArchiveId::Gra3, {}},                  // member 2 is never looked for there
      {ArchiveId::Gjp, {}},                   // ZRD_GJP is 0
      {ArchiveId::Wav1, cd / "zr_wav1.zrv"},
      {ArchiveId::Se0, {}},
      {ArchiveId::Bgm, cd / "zr_bgm.zrv"},  // music always may lie there
      {ArchiveId::Ogm, cd / "zr_ogm.zrv"},
      {ArchiveId::Anim, cd / "zr_anim.zrv"},
      {ArchiveId::Anim2, {}},  // needs ZRD_ANIM of at least 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(locateMediaArchive(c.id, game.path(), cdDir, counts), c.expected)
        << archiveFileName(c.id);

  ArchiveSet set = openAll(game.path(), cdDir, counts);
  // The secondary zr_gra holds bg02 too, but the one in the game directory replaces it whole; two
  // archives of the same name are not merged. That leaves Gra2 as the holder.
  auto hit = set.findPicture("bg02");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, ArchiveId::Gra2);
  EXPECT_EQ(set.read(*hit), Bytes({'z', 'r', '_', 'g', 'r', 'a', '2', '.', 'z', 'r', 'v'}));
  EXPECT_TRUE(set.get(ArchiveId::Gra3).file().empty());
}

TEST(ArchiveSet, TheSecondaryDirectoryIsATextPrefix) {
  test::TempDir game;
  fs::create_directories(game / "disc");
  makeArchive(game / "disc" / "ZR_BGM.ZRV", {"m01"});
  makeArchive(game / "disc" / "old_zr_ogm.zrv", {"m02"});
  // This file would be found if the prefix were tried for Gra2, which gives the last check below
  // something to catch.
  makeArchive(game / "NULLzr_gra2.zrv", {"x"});
  const SecondaryCounts counts{};
  // A relative prefix starts from the game directory; the file name matches without regard to
  // letter case, and the prefix need not end in a separator.
  EXPECT_EQ(locateMediaArchive(ArchiveId::Bgm, game.path(), "disc/", counts),
            game / "disc" / "ZR_BGM.ZRV");
  EXPECT_EQ(locateMediaArchive(ArchiveId::Ogm, game.path(), "disc/old_", counts),
            game / "disc" / "old_zr_ogm.zrv");
  EXPECT_EQ(locateMediaArchive(ArchiveId::Ogm, game.path(), "disc/", counts), fs::path());
  // With no member allowed, the prefixed name is never tried.
  EXPECT_EQ(locateMediaArchive(ArchiveId::Gra2, game.path(), "NULL", counts), fs::path());
}

}  // namespace
}  // namespace zorvel
