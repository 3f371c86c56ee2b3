// The durable write under failures at every stage: the target keeps its old bytes and no
// temporary file is left behind.
#include "saving/durable_write.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

TEST(DurableWrite, AFailureAnywhereKeepsTheOldFile) {
  test::TempDir dir;
  const auto target = dir / "save01.dat";
  const Bytes old(1000, 0x11), fresh(5000, 0x22);
  ASSERT_TRUE(writeDurably(target, old));
  struct Case {
    const char* what;
    size_t failAfter;  // bytes accepted before the write fails
    bool shortWrites;  // the hook accepts at most 7 bytes a call
  };
  const Case cases[] = {
      {"at once", 0, false}, {"half-way", 2500, false}, {"one byte short", 4999, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t done = 0;
    WriteHook hook = [&](int fd, const uint8_t* data, size_t size) -> ssize_t {
      if (done >= c.failAfter) return -1;
      size_t n = std::min(size, c.failAfter - done);
      if (c.shortWrites) n = std::min<size_t>(n, 7);
      ssize_t w = systemWrite(fd, data, n);
      if (w > 0) done += size_t(w);
      return w;
    };
    EXPECT_FALSE(writeDurably(target, fresh, hook));
    EXPECT_EQ(readFile(target), old);
    EXPECT_FALSE(std::filesystem::exists(dir / "save01.dat.tmp"));
  }
  // Short writes that do finish make the whole file.
  WriteHook dribble = [](int fd, const uint8_t* data, size_t size) {
    return systemWrite(fd, data, std::min<size_t>(size, 3));
  };
  EXPECT_TRUE(writeDurably(target, fresh, dribble));
  EXPECT_EQ(readFile(target), fresh);
  // A directory that does not exist cannot take the file.
  EXPECT_FALSE(writeDurably(dir / "missing" / "save02.dat", fresh));
}

}  // namespace
}  // namespace zorvel
