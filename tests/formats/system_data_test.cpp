/*
 * Pins the byte layout of two fixed-size files, system data and play lists: a filled structure is
 * written, raw offsets are inspected, and the bytes are parsed back. A round trip alone would miss
 * an error shared by writer and parser, so literal offsets and a separately computed checksum fix
 * the format itself. The merge tests work on structures directly, without a file between.
 */
#include "formats/system_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvel {
namespace {

// The checksum rule worked bit by bit, independent of the table the engine uses.
uint32_t bitwiseCrc(ByteView data, uint32_t crc) {
  // Reflected CRC-32, low bit first, with no final inversion: the register is returned as it
  // stands. The caller supplies the start value.
  for (uint8_t b : data) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

// Bits count from the lowest of each byte: 999 goes to byte 124, bit 7, value 0x80. n must be
// below 8 * N, as the index is not checked.
template <size_t N>
void setBit(std::array<uint8_t, N>& bytes, size_t n) {
  bytes[n / 8] = uint8_t(bytes[n / 8] | (1u << (n % 8)));
}

TEST(SystemData, FreshFileIsZerosAndTheChecksumOfTheStartValue) {
  const Bytes file = writeSystemDataFile(SystemData{});
  ASSERT_EQ(file.size(), 10884u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 10880), Bytes(10880, 0));
  const uint32_t stored = loadU32(file.data() + 10880);
  EXPECT_EQ(stored, bitwiseCrc(ByteView(file).first(10880), kSystemDataCrcStart));
  // From a zero start value the checksum of zeros would be zero.
  EXPECT_NE(stored, 0u);
  const SystemDataParseResult r = parseSystemDataFile(file);
  ASSERT_TRUE(r.data);
  EXPECT_EQ(*r.data, SystemData{});
}

TEST(SystemData, BlocksAtTheirOffsetsAndRoundTrip) {
  SystemData d;
  setBit(d.eFlags, 999);
  setBit(d.galleryFlags, 1999);
  setBit(d.recollectionFlags, 0);
  setBit(d.recollectionFlags, 1999);
  setBit(d.readMarks, 0);
  setBit(d.readMarks, 80000);
  setBit(d.readMarks, 81919);
  const Bytes file = writeSystemDataFile(d);
  ASSERT_EQ(file.size(), 10884u);
  // Read marks start at byte 640, so mark 80000 lands at 640 + 10000, and mark 81919 is the top
  // bit of byte 10879, the last before the checksum.
  const std::vector<std::pair<size_t, uint8_t>> expected = {
      {124, 0x80},                 // E999
      {377, 0x80},                 // gallery 1999
      {384, 0x01},                 // recollection 0 and 1999
      {633, 0x80},   {640, 0x01},  // read marks 0, 80000 and 81919
      {10640, 0x01}, {10879, 0x80},
  };
  // The offset loop below cannot notice stray bits elsewhere; an equal count of non-zero bytes
  // rules them out.
  size_t setBytes = 0;
  for (uint8_t b : ByteView(file).first(10880)) setBytes += b != 0;
  EXPECT_EQ(setBytes, expected.size()) << "no other byte is set";
  for (const auto& [offset, value] : expected) EXPECT_EQ(file[offset], value) << offset;
  EXPECT_EQ(loadU32(file.data() + 10880),
            bitwiseCrc(ByteView(file).first(10880), kSystemDataCrcStart));

  const SystemDataParseResult r = parseSystemDataFile(file);
  ASSERT_TRUE(r.data);
  EXPECT_EQ(*r.data, d);
}

TEST(SystemData, DamagedFilesAreRefused) {
  SystemData d;
  setBit(d.eFlags, 3);
  const Bytes good = writeSystemDataFile(d);
  const auto flipped = [&](size_t at, uint8_t bits) {
    Bytes f = good;
    f[at] ^= bits;
    return f;
  };
  // The first 10884 bytes still carry a matching checksum, so only the size check can refuse this
  // file.
  Bytes longer = good;
  longer.push_back(0);
  const struct {
    const char* what;
    Bytes file;
    SystemDataFault fault;
  } cases[] = {
      {"first byte changed", flipped(0, 0x10), SystemDataFault::kChecksumMismatch},
      {"last body byte changed", flipped(10879, 0x01), SystemDataFault::kChecksumMismatch},
      {"checksum changed", flipped(10883, 0x80), SystemDataFault::kChecksumMismatch},
      {"one byte short", Bytes(good.begin(), good.end() - 1), SystemDataFault::kWrongSize},
      {"one byte long", longer, SystemDataFault::kWrongSize},
      {"empty", Bytes(), SystemDataFault::kWrongSize},
      {"body without checksum", Bytes(10880, 0), SystemDataFault::kWrongSize},
  };
  for (const auto& c : cases) {
    const SystemDataParseResult r = parseSystemDataFile(c.file);
    EXPECT_EQ(r.fault, c.fault) << c.what;
    EXPECT_FALSE(r.data) << c.what;
  }
}

TEST(SystemData, MergeIsAdditiveAndADamagedFileClearsOnlyTheReadMarks) {
  SystemData memory, stored;
  setBit(memory.eFlags, 1);
  setBit(memory.galleryFlags, 5);
  setBit(memory.readMarks, 100);
  setBit(stored.eFlags, 1);  // set on both sides
  setBit(stored.eFlags, 999);
  setBit(stored.recollectionFlags, 7);
  setBit(stored.readMarks, 200);

  // E1, set on both sides, must stay set: an exclusive or would clear it and an addition would
  // carry into bit 2.
  const SystemData merged = mergeSystemData(memory, stored);
  SystemData expected;
  for (size_t n : {1, 999}) setBit(expected.eFlags, n);
  setBit(expected.galleryFlags, 5);
  setBit(expected.recollectionFlags, 7);
  for (size_t n : {100, 200}) setBit(expected.readMarks, n);
  EXPECT_EQ(merged, expected);
  EXPECT_EQ(mergeSystemData(stored, memory), merged) << "either side's bits survive";

  // Without a stored file, E1 and gallery 5 stay, while read mark 100 is lost.
  SystemData reset = memory;
  reset.readMarks.fill(0);
  EXPECT_EQ(mergeSystemData(memory, std::nullopt), reset);
}

TEST(PlayListFile, LayoutRoundTripAndRefusals) {
  PlayListFile lists;
  lists.lists[0][0] = 17;
  lists.lists[3][7] = 42;
  lists.lists[9][49] = -3;
  lists.names[0].set("Record Slot 1");
  lists.names[9].set("last");
  const Bytes file = writePlayListFile(lists);
  // Ten lists of 50 four-byte numbers take 2000 bytes, ten 64-byte names the other 640. Entry
  // [9][49] sits at 1996, right before the names.
  ASSERT_EQ(file.size(), 2640u);
  const auto i32At = [&](size_t o) { return int32_t(loadU32(file.data() + o)); };
  EXPECT_EQ(i32At(0), 17);
  EXPECT_EQ(i32At(200 * 3 + 4 * 7), 42);
  EXPECT_EQ(i32At(200 * 9 + 4 * 49), -3);
  EXPECT_EQ(fieldText(ByteView(file).subspan(2000, 64)), "Record Slot 1");
  EXPECT_EQ(fieldText(ByteView(file).subspan(2000 + 64 * 9, 64)), "last");

  const auto parsed = parsePlayListFile(file);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, lists);

  EXPECT_FALSE(parsePlayListFile(ByteView(file).first(2639)));
  Bytes unterminated = file;
  // Fills the whole last name field, 2576 to 2639, leaving no NUL. The size is still right, so the
  // missing terminator causes the refusal.
  std::fill(unterminated.begin() + 2576, unterminated.end(), 'n');
  EXPECT_FALSE(parsePlayListFile(unterminated));
}

}  // namespace
}  // namespace zorvel
