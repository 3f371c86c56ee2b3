// Animation containers: what the writer stores reads back, and a table that lies about the entry
// is refused before anything is read from where it points.
#include "formats/animation_container.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

AnimationContainer threeRecords() {
  AnimationContainer c;
  c.periodMs = 40;
  c.width = 320;
  c.height = 240;
  // The last two fields go in as zero, yet the reading test gets its pictures of 3, 2 and 0 bytes
  // back through these records, so the writer works out the placement itself.
  c.records = {{0, 0, 0, 0, 0}, {1, -5, 17, 0, 0}, {2, 0, 0, 0, 0}};
  return c;
}

TEST(AnimationContainer, WhatIsWrittenReadsBack) {
  const std::vector<Bytes> pictures = {{1, 2, 3}, {4, 5}, {}};
  for (bool stream : {false, true}) {
    const Bytes sound = {9, 8, 7, 6};
    const Bytes entry = writeAnimationContainer(threeRecords(), pictures, sound, stream);
    std::string error;
    const auto c = readAnimationContainer(entry, &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->periodMs, 40u);
    EXPECT_EQ(c->width, 320u);
    EXPECT_EQ(c->height, 240u);
    ASSERT_EQ(c->records.size(), 3u);
    EXPECT_EQ(c->records[1].kind, 1);
    EXPECT_EQ(c->records[1].x, -5);
    EXPECT_EQ(c->records[1].y, 17);
    for (size_t i = 0; i < 3; ++i) {
      const ByteView data = animationRecordData(entry, c->records[i]);
      EXPECT_EQ(Bytes(data.begin(), data.end()), pictures[i]) << i;
    }
    EXPECT_EQ(c->streamedSound(), stream);
    // Played once, the field is the length of the sound, 4 bytes here; streamed, it holds a marker
    // instead.
    EXPECT_EQ(c->soundField, stream ? kStreamedAnimationSound : 4u);
    const ByteView track = animationSoundData(entry, *c);
    EXPECT_EQ(Bytes(track.begin(), track.end()), sound);
  }
}

TEST(AnimationContainer, ALyingTableIsRefused) {
  const Bytes good =
      writeAnimationContainer(threeRecords(), {{1, 2, 3}, {4, 5}, {}}, {9, 9}, false);
  // The tables are columns: 6 bytes a record, then a u32 offset each from 6n, then a u32 size each
  // from 10n. With n = 3, tables + 18 is the offset of record 0 and tables + 34 the size of record
  // 1. A count of 0x80000000 times these 14 bytes is 7 times 2^32, which is 0 in 32-bit arithmetic
  // and would pass for a table that fits.
  const size_t n = 3, tables = kAnimationHeaderBytes;
  struct Case {
    const char* what;
    size_t at;  // where a u32 is overwritten; SIZE_MAX truncates instead
    uint32_t value;
  };
  const Case cases[] = {
      {"shorter than the header", SIZE_MAX, 20},
      {"a record count whose tables pass the end", 0, 1000},
      {"a record count that wraps 32-bit arithmetic", 0, 0x80000000u},
      {"a record offset past the end", tables + 6 * n, uint32_t(good.size())},
      {"a record size past the end", tables + 10 * n + 4, 0xFFFFFFF0u},
      {"a sound played once past the end", 16, 3'999'999},
      {"a streamed sound starting past the end", 20, uint32_t(good.size()) + 1},
  };
  for (const Case& c : cases) {
    Bytes entry = good;
    if (c.at == SIZE_MAX) {
      entry.resize(c.value);
    } else {
      // The field at 20 is tried as the start of a streamed sound, so the sound field has to say
      // streamed first.
      if (c.at == 20) storeU32(entry.data() + 16, kStreamedAnimationSound);
      storeU32(entry.data() + c.at, c.value);
    }
    std::string error;
    EXPECT_FALSE(readAnimationContainer(entry, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The unchanged entry passes, so each refusal above is its one change.
  EXPECT_TRUE(readAnimationContainer(good, nullptr));
}

}  // namespace
}  // namespace zorvel
