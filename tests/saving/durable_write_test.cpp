// The durable write under failures at every stage: the target keeps its old bytes and no
// temporary file is left behind. Links planted in the folder never redirect it, and the stale
// temporary files of a crash are recognised by their names alone.
#include "saving/durable_write.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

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

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(DurableWrite, PlantedLinksNeverRedirectTheWrite) {
  test::TempDir dir;
  const auto victim = dir / "victim";
  const Bytes precious = text("precious");
  ASSERT_TRUE(writeDurably(victim, precious));
  std::filesystem::create_directory(dir / "game");
  const auto game = dir / "game";
  // A link at the name the old write used for its temporary file, and one at the target itself.
  std::filesystem::create_symlink(victim, game / "kaiso.dat.tmp");
  std::filesystem::create_symlink(victim, game / "save0.dat");

  EXPECT_TRUE(writeDurably(game / "kaiso.dat", Bytes(2640, 0)));
  EXPECT_EQ(readFile(game / "kaiso.dat"), Bytes(2640, 0));
  EXPECT_FALSE(writeDurably(game / "save0.dat", Bytes(10884, 0)));
  EXPECT_TRUE(std::filesystem::is_symlink(game / "save0.dat")) << "the link was replaced";
  // Neither is a folder or any other kind of file written over.
  std::filesystem::create_directory(game / "settings.ini");
  EXPECT_FALSE(writeDurably(game / "settings.ini", text("x")));
  EXPECT_EQ(readFile(victim), precious);

  // The temporary file is a new regular file beside the target, of one of our own names, and
  // it is gone once the write is done.
  std::string seen;
  WriteHook spy = [&](int fd, const uint8_t* data, size_t size) {
    char buf[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    if (n > 0) seen.assign(buf, size_t(n));
    return systemWrite(fd, data, size);
  };
  ASSERT_TRUE(writeDurably(game / "save01.dat", text("slot"), spy));
  const std::filesystem::path made(seen);
  EXPECT_EQ(made.parent_path(), std::filesystem::canonical(game));
  EXPECT_TRUE(isTemporaryNameFor(made.filename().string(), "save01.dat")) << seen;
  EXPECT_FALSE(std::filesystem::exists(made));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(game))
    names.push_back(e.path().filename().string());
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"kaiso.dat", "kaiso.dat.tmp", "save0.dat",
                                             "save01.dat", "settings.ini"}));
}

TEST(DurableWrite, OnlyOurOwnStaleTemporariesAreRemoved) {
  test::TempDir dir;
  const auto victim = dir / "victim";
  ASSERT_TRUE(writeDurably(victim, text("precious")));
  const auto game = dir / "game";
  std::filesystem::create_directory(game);
  struct Case {
    const char* name;
    bool ours;
  };
  const Case cases[] = {
      {".save01.dat.tmp.a8Xk2Q", true},
      {"save01.dat.tmp", true},  // the name earlier versions used
      {".kaiso.dat.tmp.000000", true},
      {"save01.dat", false},
      {".save01.dat.tmp.a8Xk2", false},    // one letter short
      {".save01.dat.tmp.a8Xk2Qz", false},  // one too many
      {".save01.dat.tmp.a8X-2Q", false},
      {".save02.dat.tmp.a8Xk2Q", false},  // not a target named here
      {"save01.dat.bak", false},
      {"xsave01.dat.tmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isTemporaryNameFor(c.name, "save01.dat") || isTemporaryNameFor(c.name, "kaiso.dat"),
              c.ours);
    ASSERT_TRUE(writeDurably(game / c.name, text(c.name)));
  }
  // A link of our naming goes as a link; a folder of our naming is not ours to empty.
  std::filesystem::create_symlink(victim, game / ".kaiso.dat.tmp.LINKED");
  std::filesystem::create_directory(game / "kaiso.dat.tmp");
  const std::vector<std::string> targets = {"save01.dat", "kaiso.dat"};
  EXPECT_EQ(removeStaleTemporaries(game, targets), 4);
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(game / c.name), !c.ours) << c.name;
  EXPECT_FALSE(std::filesystem::is_symlink(game / ".kaiso.dat.tmp.LINKED"));
  EXPECT_TRUE(std::filesystem::is_directory(game / "kaiso.dat.tmp"));
  EXPECT_EQ(readFile(victim), text("precious"));
}

TEST(DurableWrite, ASaveFolderMayNotLinkOutOfItsParent) {
  test::TempDir dir;
  const auto game = dir / "game";
  std::filesystem::create_directories(game / "inside");
  std::filesystem::create_directories(dir / "elsewhere");
  std::filesystem::create_symlink(dir / "elsewhere", game / "out");
  std::filesystem::create_symlink("../elsewhere", game / "outRelative");
  std::filesystem::create_symlink("inside", game / "in");
  std::filesystem::create_symlink(dir / "missing", game / "dangling");
  std::filesystem::create_symlink("/", game / "root");
  const std::pair<const char*, bool> cases[] = {
      {"inside", true}, {"absent", true},       {"in", true},        {"out", false},
      {"root", false},  {"outRelative", false}, {"dangling", false},
  };
  for (const auto& [name, fine] : cases)
    EXPECT_EQ(folderStaysInsideParent(game / name), fine) << name;
}

}  // namespace
}  // namespace zorvel
