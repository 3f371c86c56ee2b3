/*
 * Builds archives with the writer, damages or cuts some, and checks what the index parser, the
 * file opener and the entry reader make of them. Both layouts are a header and fixed-size records
 * of a name field, a u32 offset from the start of the file and a u32 size; the script header is
 * the count alone, the media header adds the name width. Parsing works on bytes in memory and
 * returns its problems, opening a file logs them, and reading an entry goes back to the file. Log
 * hooks refer to local lists and are removed before those go away.
 */
#include "formats/archive_index.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>

#include "base/bytes.h"
#include "base/log_hook.h"
#include "formats/archive_writer.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// EXPECT and not ASSERT, because ASSERT returns without a value and so fits only void functions. A
// refused archive is reported here and comes back empty.
Bytes archiveBytes(ArchiveLayout layout, const std::vector<ArchiveFileEntry>& entries,
                   uint32_t width = kScriptNameWidth) {
  ArchiveWriteResult r = writeArchive(layout, entries, width);
  EXPECT_TRUE(r.bytes.has_value()) << r.error;
  return r.bytes.value_or(Bytes{});
}

// The stream is closed on return, so the bytes are in the file before a test opens, cuts or
// stretches it. An existing file is replaced whole.
void writeBytes(const fs::path& path, ByteView data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

std::vector<std::string> namesOf(const ArchiveIndex& index) {
  std::vector<std::string> names;
  for (int i = 0; i < index.size(); ++i) names.push_back(index.name(i));
  return names;
}

// "\x83\x61" is a two-byte character whose second byte is the code of 'a'; it must survive
// upper-casing unchanged.
const std::string kKanaName =
    "\x83\x61"
    "bc";

TEST(ArchiveIndex, WriterAndParserAgreeForEveryLayoutAndWidth) {
  struct Case {
    ArchiveLayout layout;
    uint32_t width;
    std::string longName;  // the longest name the field holds
  };
  const Case cases[] = {
      {ArchiveLayout::Script, kScriptNameWidth, std::string(15, 'q')},
      {ArchiveLayout::Media, 16, std::string(15, 'q')},
      {ArchiveLayout::Media, 32, std::string(31, 'q')},
      {ArchiveLayout::Media, 40, std::string(39, 'q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    std::vector<ArchiveFileEntry> entries = {
        {"Main", bytesOf("first entry")},
        {c.longName, bytesOf("long")},
        {kKanaName, {}},
        {"bg01", bytesOf("last")},
    };
    Bytes file = archiveBytes(c.layout, entries, c.width);
    ArchiveIndexParse p = parseArchiveIndex(file, file.size(), c.layout);
    EXPECT_TRUE(p.problems.empty());
    EXPECT_EQ(p.index.declaredCount(), 4u);
    EXPECT_EQ(p.index.nameWidth(), c.width);
    std::string upperLong(c.longName.size(), 'Q');
    EXPECT_THAT(namesOf(p.index), ElementsAre("MAIN", upperLong,
                                              "\x83\x61"
                                              "BC",
                                              "BG01"));
    for (int i = 0; i < p.index.size(); ++i) {
      const Bytes& data = entries[size_t(i)].data;
      // The sizes must agree first: std::equal takes its length from the written data alone and
      // would not notice an entry that is too long.
      ASSERT_EQ(p.index.entrySize(i), data.size());
      EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + p.index.offset(i)));
    }
  }
}

// Beta and BETA are the same name once upper-cased, so the lookup gives 1 and the entry at 2 can
// be reached only by its number.
TEST(ArchiveIndex, FindIgnoresLetterCaseAndTakesTheFirstOfEqualNames) {
  Bytes file = archiveBytes(ArchiveLayout::Media,
                            {{"alpha", bytesOf("1")},
                             {"Beta", bytesOf("2")},
                             {"BETA", bytesOf("3")},
                             {kKanaName, bytesOf("4")}},
                            16);
  ArchiveIndex index = parseArchiveIndex(file, file.size(), ArchiveLayout::Media).index;
  EXPECT_EQ(index.find("ALPHA"), 0);
  EXPECT_EQ(index.find("beta"), 1);
  EXPECT_EQ(index.find("\x83\x61"
                       "BC"),
            3);
  EXPECT_EQ(index.find("\x83\x41"
                       "bc"),
            -1);  // the trail byte is not a letter
  EXPECT_EQ(index.find("alph"), -1);
  EXPECT_EQ(index.find(""), -1);

  // The four entries are numbered 0 to 3. A number outside them gives an empty reference, so the
  // -1 of a failed find can be passed on as it is.
  ArchiveEntryRef none = index.entry(4);
  EXPECT_TRUE(none.file.empty());
  EXPECT_EQ(none.size, 0u);
  EXPECT_EQ(index.entry(-1).size, 0u);
}

TEST(ArchiveIndex, AnArchiveWithoutEntriesFindsNothing) {
  for (ArchiveLayout layout : {ArchiveLayout::Script, ArchiveLayout::Media}) {
    Bytes file = archiveBytes(layout, {}, 16);
    ArchiveIndexParse p = parseArchiveIndex(file, file.size(), layout);
    EXPECT_TRUE(p.problems.empty());
    EXPECT_TRUE(p.index.empty());
    EXPECT_EQ(p.index.find("main"), -1);
  }
  // An empty media archive may declare any width without complaint.
  const Bytes zeroWidth = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(parseArchiveIndex(zeroWidth, 8, ArchiveLayout::Media).problems.empty());
}

// Corrupt indexes give an empty or partial index and say why, without reading outside the bytes.
TEST(ArchiveIndex, CorruptIndexesAreCutToTheirSoundEntries) {
  // Each entry is 4 bytes and each record 24, so the script archive has 4 + 72 + 12 = 88 bytes and
  // the media archive 8 + 72 + 12 = 92. Several cases miss these sizes narrowly: a count of 4
  // needs a table of 8 + 96 = 104 bytes, a size of 5 for the last media entry ends at 93, and a
  // script offset of 88 leaves no room for 4 bytes.
  const std::vector<ArchiveFileEntry> three = {
      {"one", bytesOf("AAAA")}, {"two", bytesOf("BBBB")}, {"three", bytesOf("CCCC")}};
  const Bytes script = archiveBytes(ArchiveLayout::Script, three);
  const Bytes media = archiveBytes(ArchiveLayout::Media, three, 16);
  auto patched = [](Bytes b, size_t at, uint32_t v) {
    storeU32(b.data() + at, v);
    return b;
  };
  // Offsets of the fields of record i.
  auto scriptOffset = [](int i) { return size_t(20 + 24 * i); };
  auto mediaOffset = [](int i) { return size_t(8 + 24 * i + 16); };
  Bytes unterminated = script;
  std::fill_n(unterminated.begin() + 4 + 24, 16, 'x');  // record 1's name fills its field

  struct Case {
    const char* what;
    ArchiveLayout layout;
    Bytes bytes;
    uint64_t fileSize;  // 0: the size of the bytes
    // Names in upper case, as the parser gives them. A bad entry is left out and the others keep
    // their order; a bad header or count leaves none.
    std::vector<std::string> kept;
    std::string problem;  // a part of the one problem reported; empty when none
  };
  // The short read holds 8 + 24 + 10 = 42 bytes: the header, one whole record and a part of the
  // next. Its count fits the full file size passed with it, so the table is not refused and the
  // one whole record is kept.
  const std::vector<Case> cases = {
      {"no bytes", ArchiveLayout::Script, {}, 0, {}, "cut short"},
      {"three header bytes", ArchiveLayout::Script, {1, 0, 0}, 0, {}, "cut short"},
      {"media header of six bytes", ArchiveLayout::Media, {1, 0, 0, 0, 16, 0}, 0, {}, "cut short"},
      {"name width 0", ArchiveLayout::Media, patched(media, 4, 0), 0, {}, "name width 0"},
      {"name width far too large",
       ArchiveLayout::Media,
       patched(media, 4, 0x7FFFFFFF),
       0,
       {},
       "name width"},
      {"count beyond the file",
       ArchiveLayout::Script,
       patched(script, 0, 0xFFFFFFFF),
       0,
       {},
       "more than the file"},
      {"count one too many",
       ArchiveLayout::Media,
       patched(media, 0, 4),
       0,
       {},
       "more than the file"},
      {"short read of the table",
       ArchiveLayout::Media,
       Bytes(media.begin(), media.begin() + 8 + 24 + 10),
       media.size(),
       {"ONE"},
       "cut short"},
      {"offset beyond the file",
       ArchiveLayout::Script,
       patched(script, scriptOffset(1), uint32_t(script.size())),
       0,
       {"ONE", "THREE"},
       "beyond the end"},
      {"size beyond the file",
       ArchiveLayout::Media,
       patched(media, mediaOffset(2) + 4, 5),
       0,
       {"ONE", "TWO"},
       "beyond the end"},
      {"offset and size overflow 32 bits",
       ArchiveLayout::Media,
       patched(patched(media, mediaOffset(0), 0xFFFFFFFF), mediaOffset(0) + 4, 0xFFFFFFFF),
       0,
       {"TWO", "THREE"},
       "beyond the end"},
      {"file smaller than the bytes given",
       ArchiveLayout::Script,
       script,
       script.size() - 1,
       {"ONE", "TWO"},
       "beyond the end"},
      {"name without NUL",
       ArchiveLayout::Script,
       unterminated,
       0,
       {"ONE", "THREE"},
       "without a terminating NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveIndexParse p =
        parseArchiveIndex(c.bytes, c.fileSize ? c.fileSize : c.bytes.size(), c.layout);
    EXPECT_EQ(namesOf(p.index), c.kept);
    if (c.problem.empty()) {
      EXPECT_TRUE(p.problems.empty());
    } else {
      ASSERT_EQ(p.problems.size(), 1u);
      EXPECT_THAT(p.problems[0], HasSubstr(c.problem));
    }
  }
}

TEST(ArchiveIndex, ReadEntryReadsWholeEntriesAndRechecksTheFile) {
  test::TempDir dir;
  const fs::path path = dir / "zr_se0.zrv";
  writeBytes(
      path,
      archiveBytes(ArchiveLayout::Media,
                   {{"se01", bytesOf("first")}, {"empty", {}}, {"se02", bytesOf("second")}}, 16));
  ArchiveIndex index = openArchive(path, ArchiveLayout::Media);
  ASSERT_EQ(index.size(), 3);
  EXPECT_EQ(index.file(), path);
  EXPECT_EQ(readEntry(index, 0), bytesOf("first"));
  EXPECT_EQ(readEntry(index, 1), Bytes{});
  EXPECT_EQ(readEntry(index, 2), bytesOf("second"));
  EXPECT_EQ(readEntry(index, 3), std::nullopt);
  EXPECT_EQ(readEntry(index, -1), std::nullopt);

  // The file shrinks after its index was read: the cut entry is refused, not read short.
  fs::resize_file(path, fs::file_size(path) - 1);
  // se02 lies last and has lost its final byte; the first entry ends before the cut and still
  // reads.
  EXPECT_EQ(readEntry(index, 2), std::nullopt);
  EXPECT_EQ(readEntry(index, 0), bytesOf("first"));
  // Entry 0 was read a moment ago and fails once the file is gone: the index keeps neither the
  // data nor an open handle to fall back on.
  fs::remove(path);
  EXPECT_EQ(readEntry(index, 0), std::nullopt);
}

TEST(ArchiveIndex, OpenArchiveReadsTablesSmallerAndLargerThanItsFirstReadWhole) {
  // The index is read with one generous read and the rest of a longer table after it: a table
  // that ends inside that first read, one just past it and one many times its size all come
  // back whole, and the entries behind them read as written.
  test::TempDir dir;
  // A record takes 32 + 8 = 40 bytes, so the tables with their header are 48, 65208, 65608 and
  // 240008 bytes; the middle two lie on either side of 65536. A change of the name width moves
  // them, and the counts have to follow.
  for (int count : {1, 1630, 1640, 6000}) {
    SCOPED_TRACE(count);
    std::vector<ArchiveFileEntry> entries;
    for (int i = 0; i < count; ++i)
      entries.push_back({"E" + std::to_string(i), bytesOf("entry " + std::to_string(i))});
    const fs::path path = dir / ("zr_se" + std::to_string(count) + ".zrv");
    writeBytes(path, archiveBytes(ArchiveLayout::Media, entries, 32));
    ArchiveIndex index = openArchive(path, ArchiveLayout::Media);
    ASSERT_EQ(index.size(), count);
    for (int i : {0, count / 2, count - 1}) {
      EXPECT_EQ(index.name(i), "E" + std::to_string(i));
      EXPECT_EQ(readEntry(index, i), bytesOf("entry " + std::to_string(i)));
    }
  }
}

// A media archive of one header and `count` records of `width`-byte names, the first record
// naming an entry at `offset` of `size` bytes, made `fileSize` long without writing its bytes.
fs::path sparseArchive(const fs::path& path, uint32_t count, uint32_t width, uint32_t offset,
                       uint32_t size, uint64_t fileSize) {
  // Only the header and the first record are written. Extending the file fills the rest with
  // zeros, so further records have empty names, and on file systems with sparse files they take no
  // room. The width must be at least 4 to hold the name and its NUL.
  ByteWriter w;
  w.u32(count);
  w.u32(width);
  Bytes name(width, 0);
  std::copy_n("BIG", 3, name.begin());
  w.bytes(name);
  w.u32(offset);
  w.u32(size);
  writeBytes(path, w.take());
  fs::resize_file(path, fileSize);
  return path;
}

TEST(ArchiveIndex, HugeEntriesAndIndexesAreRefusedBeforeTheyAreRead) {
  test::TempDir dir;
  std::vector<std::string> warnings;
  setLogHook([&](LogLevel level, const std::string& text) {
    if (level <= LogLevel::Warn) warnings.push_back(text);
  });
  // An entry of three gigabytes in a sparse file: it lies inside the file, so the index keeps it,
  // but it is never read into memory.
  const uint32_t big = 3u << 30;
  // The table ends at 8 + 16 + 8 = 32, where the entry starts, and the file is just long enough to
  // hold it, so nothing but the limit on reads can refuse it.
  ArchiveIndex index = openArchive(sparseArchive(dir / "zr_bgm.zrv", 1, 16, 32, big, 32ull + big),
                                   ArchiveLayout::Media);
  ASSERT_EQ(index.size(), 1);
  EXPECT_EQ(readEntry(index, 0), std::nullopt);
  // The hook was set before the archive was opened, so a count of one also shows that opening it
  // was silent.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("\"BIG\" is 3221225472 bytes"));
  // The largest entry still read whole.
  ArchiveIndex limit = openArchive(
      sparseArchive(dir / "zr_se0.zrv", 1, 16, 32, kMaxEntryReadSize, 32ull + kMaxEntryReadSize),
      ArchiveLayout::Media);
  auto whole = readEntry(limit, 0);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), kMaxEntryReadSize);
  // Frees the largest entry before the next open, so that the peak measured at the end does not
  // add the two up.
  whole.reset();
  // An index table of three gigabytes: three million records of 1024-byte names.
  warnings.clear();
  // The table needs 8 + 3000000 * 1032 = 3096000008 bytes and the file has 3200000000, so the
  // count passes against the file size and the limit on the table is what refuses it.
  ArchiveIndex huge = openArchive(
      sparseArchive(dir / "zr_gra.zrv", 3000000, 1024, 0, 0, 3200000000ull), ArchiveLayout::Media);
  EXPECT_TRUE(huge.empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("more than the 67108864 an archive index may"));
  setLogHook(nullptr);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the peak of the whole process, in KiB on Linux, and does not fall again: memory
  // held only for a moment counts too, as does that of tests run earlier in the same process.
  EXPECT_LT(uint64_t(usage.ru_maxrss) * 1024, uint64_t(kMaxEntryReadSize) * 2);
}

// A directory with an archive's name and an empty path are treated like a missing file. The empty
// file() is the sign that nothing was opened.
TEST(ArchiveIndex, OpenArchiveOfAMissingOrUnusableFileIsEmpty) {
  test::TempDir dir;
  fs::create_directory(dir / "zr_gra.zrv");
  for (const fs::path& p : {dir / "absent.zrv", dir / "zr_gra.zrv", fs::path()}) {
    ArchiveIndex index = openArchive(p, ArchiveLayout::Media);
    EXPECT_TRUE(index.empty());
    EXPECT_TRUE(index.file().empty());
  }
}

TEST(ArchiveIndex, OpenArchiveLogsEachProblemOnceNamingTheFile) {
  test::TempDir dir;
  const fs::path path = dir / "zr_data.zrv";
  Bytes file = archiveBytes(
      ArchiveLayout::Script,
      {{"a", bytesOf("1")}, {"b", bytesOf("2")}, {"c", bytesOf("3")}, {"d", bytesOf("4")}});
  storeU32(file.data() + 20, 100000);           // a: outside
  storeU32(file.data() + 20 + 24, 100000);      // b: outside
  std::fill_n(file.begin() + 4 + 72, 16, 'x');  // d: no NUL
  writeBytes(path, file);

  std::vector<std::string> warnings;
  setLogHook([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warn) warnings.push_back(line);
  });
  ArchiveIndex index = openArchive(path, ArchiveLayout::Script);
  setLogHook(nullptr);

  EXPECT_THAT(namesOf(index), ElementsAre("C"));
  // Problems are grouped by kind and not logged entry by entry: d gives the first warning for its
  // name, a and b share the second with a count of 2.
  ASSERT_EQ(warnings.size(), 2u);
  for (const auto& w : warnings) EXPECT_THAT(w, HasSubstr(path.string()));
  EXPECT_THAT(warnings[0], HasSubstr("1 entries dropped"));
  EXPECT_THAT(warnings[1], HasSubstr("2 entries dropped"));
}

TEST(ArchiveWriter, RefusesNamesThatDoNotFitTheirField) {
  struct Case {
    ArchiveLayout layout;
    uint32_t width;
    std::string name;
    bool ok;
  };
  // A name needs one byte of its field for the NUL, so width 32 takes 31 characters. For the
  // script layout the width argument does not set the limit: it is 0 here and 15 characters still
  // fit. The explicit length 3 keeps the NUL inside the name; without it the string would be a
  // plain "a", which fits.
  const Case cases[] = {
      {ArchiveLayout::Script, 0, std::string(15, 'a'), true},
      {ArchiveLayout::Script, 0, std::string(16, 'a'), false},
      {ArchiveLayout::Media, 32, std::string(31, 'a'), true},
      {ArchiveLayout::Media, 32, std::string(32, 'a'), false},
      {ArchiveLayout::Media, 16, std::string("a\0b", 3), false},
      {ArchiveLayout::Media, 0, "a", false},
      {ArchiveLayout::Media, kMaxMediaNameWidth + 1, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    ArchiveWriteResult r = writeArchive(c.layout, {{c.name, {}}}, c.width);
    EXPECT_EQ(r.bytes.has_value(), c.ok);
    EXPECT_EQ(r.error.empty(), c.ok);
  }
}

// Each byte becomes 256 - b modulo 256: 0x7F is 127 and gives 129, which is 0x81. 0x00 and 0x80
// map to themselves. A second pass restores the input, so the same routine works in both
// directions.
TEST(ArchiveWriter, NegationMapsEachByteToItsComplementModulo256) {
  const Bytes plain = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF};
  EXPECT_EQ(negateBytes(plain), (Bytes{0x00, 0xFF, 0xFE, 0x81, 0x80, 0x01}));
  Bytes twice = negateBytes(plain);
  negateInPlace(twice);
  EXPECT_EQ(twice, plain);
}

}  // namespace
}  // namespace zorvel
