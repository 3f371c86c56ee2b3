// Saved games end to end on the headless platform: a game saved in the middle of a text line with
// a picture, sprites, an overlay, music and a looping effect comes back in a fresh engine with the
// same state and picture and goes on inside the line; choices are offered again; slot files are
// read back with an independent reader; failed writes and bad files leave everything as it was;
// the system data keeps its marks across a lost or damaged save0.dat.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "audio/audio_game.h"
#include "base/bytes.h"
#include "base/files.h"
#include "base/log_hook.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "e2e/e2e_support.h"
#include "formats/slot_file.h"
#include "formats/system_data.h"
#include "graphics/scene_control.h"
#include "state/settings.h"
#include "state/texts.h"

namespace zorvel::test {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::string sj(const std::string& utf8) { return sjisFromUtf8Literal(utf8); }

Bitmap patterned(int w, int h, uint32_t seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(
          x, y,
          makeColour(uint8_t(x * 3 + seed), uint8_t(y * 5 + seed * 7), uint8_t((x ^ y) + seed)));
  return b;
}

Bitmap ellipse(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      const uint8_t v = dx * dx + dy * dy <= 1 ? 255 : 0;
      b.setPixel(x, y, makeColour(v, v, v));
    }
  return b;
}

const std::string kLine = "これは保存の試験のために少し長く書いた一行のテキストです。";

std::string storyScript() {
  return "!S000=0\n"
         "!S028=1\n"
         "!V001=42\n"
         "@title Saving Test\n"
         "@mark 5\n"
         "@bg A01\n"
         "@spr B01\n"
         "@ovr O01\n"
         "@music 1\n"
         "@seloop LOOP\n"
         ">湊\n" +
         kLine + "\n\\\n次の行。\n\\\n";
}

std::string choiceScript(bool backto) {
  return std::string("!S000=0\n!V001=7\n") + (backto ? "@backto\n!V002=V002+1\n" : "") +
         "@select\n{first\n!V003=1\n{second\n!V003=2\n}\n@sleep -1\n";
}

class SavingGame : public ::testing::Test {
 protected:
  void writeGame(const std::string& main) {
    GameBuilder g;
    g.script("_config", basicConfig()).script("main", main);
    g.picture("A01", patterned(800, 600, 1));
    g.picture("B01", patterned(200, 300, 2));
    g.picture("M01", ellipse(200, 300));
    Bitmap overlay(2 * 120, 80);
    overlay.copyFrom(patterned(120, 80, 3), {0, 0, 120, 80}, 0, 0);
    overlay.copyFrom(ellipse(120, 80), {0, 0, 120, 80}, 120, 0);
    g.picture("O01", overlay);
    Bitmap frame(760, 160);
    frame.fill(makeColour(200, 200, 200));
    g.picture("sys_tw1", frame);
    auto music = toneSamples(440, 3.0, 2, 22050, 6000);
    g.media(ArchiveId::Bgm, "M01", byteMusic(music, 2, 22050, 0));
    g.media(ArchiveId::Se2, "LOOP", toneEffect(2000, 0.2));
    g.media(ArchiveId::Se0, "SSE06", toneEffect(800, 2.0));
    g.write(game());
  }
  std::filesystem::path game() const { return dir / "game"; }
  HeadlessRun run(uint32_t until, const std::string& events = "") const {
    HeadlessRunOptions o;
    o.until = until;
    o.events = events;
    o.fontFile = kFont;
    o.settingsFile = dir / "settings.ini";
    return runHeadless(game(), o);
  }
  std::filesystem::path slot(int n) const {
    char name[16];
    std::snprintf(name, sizeof name, "save%02d.dat", n);
    return game() / "save" / name;
  }
  void SetUp() override {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "the IPA Gothic font is not installed";
  }
  TempDir dir;
};

// The dump without its clock.
std::string stateOf(Engine& e) {
  std::string d = e.dumpState();
  return d.substr(d.find(','));
}

// Idle passes and timer ticks on the virtual clock, as the platform's loop would run them.
void advance(HeadlessRun& r, int passes) {
  for (int i = 0; i < passes; ++i) {
    r.platform->processMessages();
    r.engine->onIdle();
  }
}

std::string gridRow(const Engine& e, int row) {
  const auto& bytes = e.text.state().grid.text[size_t(row)];
  std::string s(bytes.begin(), bytes.end());
  return s.substr(0, s.find_last_not_of('\0') + 1);
}

int32_t word(const Bytes& f, size_t offset) { return int32_t(loadU32(f.data() + offset)); }
std::string field(const Bytes& f, size_t offset, size_t width) {
  std::string s(f.begin() + ptrdiff_t(offset), f.begin() + ptrdiff_t(offset + width));
  return s.substr(0, s.find('\0'));
}

TEST_F(SavingGame, MidLineSaveComesBackInAFreshEngineAndGoesOnInsideTheLine) {
  writeGame(storyScript());
  // A moment when the line is partly shown.
  uint32_t when = 0;
  for (uint32_t t = 100; t < 20000; t += 40) {
    HeadlessRun probe = run(t);
    const int shown = probe.engine->text.charactersOnPage();
    if (shown > 8) {
      when = t;
      break;
    }
  }
  ASSERT_GT(when, 0u) << "the line never started";

  std::string before, lineBefore;
  Bitmap screenBefore, shownBefore;
  {
    HeadlessRun a = run(when);
    Engine& e = *a.engine;
    ASSERT_EQ(e.wait.waitState, WaitState::None);
    lineBefore = gridRow(e, 1);
    ASSERT_LT(lineBefore.size(), sj(kLine).size()) << "the line is already complete";
    ASSERT_EQ(e.audio.loopEffectName(), "LOOP");
    ASSERT_EQ(e.vars.s(5), 1);
    ASSERT_TRUE(e.saves.saveSlot(1, true));
    before = stateOf(e);
    screenBefore = e.layers.screen;
    shownBefore = a.platform->shownPicture();
    EXPECT_EQ(e.settings.lastSaveSlot, 1);
  }

  // The independent reader: offsets from the layout, not from the writer.
  auto file = readFile(slot(1));
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), 144978u);
  EXPECT_EQ(field(*file, 10, 1), " ");  // "YYYY/MM/DD hh:mm:ss  title"
  EXPECT_EQ(field(*file, 19, 75), "  Saving Test");
  EXPECT_EQ(word(*file, 1280 + 4 * 1), 42);         // V001
  EXPECT_EQ(word(*file, 5280 + 4 * 5), 1);          // S005, the music track
  EXPECT_EQ((*file)[6080 + 0] & 0x20, 0x20);        // read mark 5
  EXPECT_EQ(word(*file, 17570 + 4 * 0), 0);         // call depth
  EXPECT_EQ(word(*file, 17570 + 4 * 18), 1);        // text row
  EXPECT_GT(word(*file, 17570 + 4 * 17), 0);        // text column
  EXPECT_EQ(field(*file, 31826, 2048), sj(kLine));  // the line buffer
  EXPECT_GT(word(*file, 17570 + 4 * 28), 0);        // position in the line
  EXPECT_EQ(field(*file, 33874 + 300, 30), "main");
  EXPECT_EQ(field(*file, 33874 + 330, 30), "A01");
  EXPECT_EQ(field(*file, 33874 + 360, 60), "B01");
  EXPECT_EQ(field(*file, 33874 + 420, 30), "O01");
  EXPECT_EQ(field(*file, 33874 + 480, 30), "LOOP");
  EXPECT_EQ(field(*file, 33874 + 540, 20), sj("湊"));
  // Grid row 1 (it begins with the two NULs of the narration indent).
  const std::string row1(file->begin() + 35538 + 100, file->begin() + 35538 + 200);
  EXPECT_EQ(row1.substr(0, row1.find_last_not_of('\0') + 1), lineBefore);
  EXPECT_EQ(field(*file, 34898 + 9 * 64, 64), "Saving Test");

  // Quit; start again; load.
  HeadlessRun b = run(100);
  Engine& e = *b.engine;
  ASSERT_NE(gridRow(e, 1), lineBefore);
  ASSERT_TRUE(e.saves.loadSlot(1, true));
  EXPECT_TRUE(stateOf(e) == before) << stateOf(e) << "\n" << before;
  EXPECT_EQ(gridRow(e, 1), lineBefore);
  EXPECT_EQ(e.audio.loopEffectName(), "LOOP");
  EXPECT_EQ(e.vars.s(5), 1);
  EXPECT_EQ(e.scene.spriteLine(), "B01");
  EXPECT_EQ(e.scene.overlayName(), "O01");
  EXPECT_TRUE(e.layers.screen == screenBefore) << "the screen layer differs after the load";
  EXPECT_TRUE(b.platform->shownPicture() == shownBefore) << "the frame differs after the load";
  // The thumbnail is the scene shrunk 5:1.
  for (auto [x, y] : {std::pair{0, 0}, {80, 60}, {159, 119}}) {
    const size_t at = 87378 + size_t(y) * 480 + size_t(x) * 3;
    const Colour c = e.layers.scene.pixel(5 * x + 2, 5 * y + 2);
    EXPECT_EQ((*file)[at], colourBlue(c));
    EXPECT_EQ((*file)[at + 2], colourRed(c));
  }

  // The text goes on inside the same line and completes it.
  for (int i = 0; i < 400 && e.wait.waitState == WaitState::None; ++i) advance(b, 1);
  EXPECT_EQ(e.wait.waitState, WaitState::PageEnd);
  EXPECT_EQ(gridRow(e, 1).substr(0, lineBefore.size()), lineBefore);
  // The page ends as it does in a game that was never interrupted.
  HeadlessRun whole = run(8000);
  ASSERT_EQ(whole.engine->wait.waitState, WaitState::PageEnd);
  std::string joined;
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(gridRow(e, row), gridRow(*whole.engine, row)) << "row " << row;
    for (char c : gridRow(e, row))
      if (c != '\0') joined += c;
  }
  EXPECT_EQ(joined, sj(kLine));
}

TEST_F(SavingGame, AChoiceIsOfferedAgainAfterTheLoad) {
  for (bool backto : {false, true}) {
    SCOPED_TRACE(backto ? "after backto" : "plain");
    writeGame(choiceScript(backto));
    uint32_t selectStart = 0;
    {
      HeadlessRun a = run(1500);
      Engine& e = *a.engine;
      ASSERT_EQ(e.wait.choiceKind, ChoiceKind::Window);
      selectStart = e.scripts.run().lineStart;
      ASSERT_TRUE(e.saves.saveSlot(2, true));
      if (backto) {
        ASSERT_GT(e.vars.s(10), 0);
        selectStart = uint32_t(e.vars.s(10));
      }
    }
    auto file = readFile(slot(2));
    ASSERT_TRUE(file);
    EXPECT_EQ(word(*file, 17570 + 4 * 26), int32_t(selectStart));

    HeadlessRun b = run(200);
    Engine& e = *b.engine;
    ASSERT_TRUE(e.saves.loadSlot(2, true));
    EXPECT_EQ(e.wait.choiceKind, ChoiceKind::None);
    EXPECT_EQ(e.scripts.run().readPos, selectStart);
    for (int i = 0; i < 50 && e.wait.choiceKind == ChoiceKind::None; ++i) advance(b, 1);
    EXPECT_EQ(e.wait.choiceKind, ChoiceKind::Window);
    EXPECT_EQ(e.vars.v(2), backto ? 2 : 0);  // the marked line ran once more
  }
}

TEST_F(SavingGame, AWriteThatFailsHalfWayLeavesTheSlotThatWasThere) {
  writeGame(choiceScript(false));
  HeadlessRun a = run(1500);
  Engine& e = *a.engine;
  ASSERT_TRUE(e.saves.saveSlot(3, true));
  const auto good = readFile(slot(3));
  ASSERT_TRUE(good);
  const int lastBefore = e.settings.lastSaveSlot;

  e.vars.setV(1, 999);
  size_t written = 0;
  e.saves.setWriteHook([&](int fd, const uint8_t* data, size_t size) -> ssize_t {
    const size_t half = kSlotFileSize / 2;
    if (written >= half) return -1;  // the disk is full
    const size_t n = std::min(size, half - written);
    const ssize_t w = systemWrite(fd, data, n);
    if (w > 0) written += size_t(w);
    return w;
  });
  EXPECT_FALSE(e.saves.saveSlot(3, true));
  EXPECT_FALSE(e.saves.saveSlot(4, true));  // a new slot is not left half-made either
  EXPECT_GE(written, kSlotFileSize / 2);
  EXPECT_EQ(readFile(slot(3)), good);
  EXPECT_FALSE(std::filesystem::exists(slot(4)));
  for (const auto& entry : std::filesystem::directory_iterator(game() / "save"))
    EXPECT_EQ(entry.path().extension(), ".dat") << entry.path();
  EXPECT_EQ(e.settings.lastSaveSlot, lastBefore);

  e.saves.setWriteHook(systemWrite);
  ASSERT_TRUE(e.saves.loadSlot(3, true));
  EXPECT_EQ(e.vars.v(1), 7);
}

// The disk fills after `room` more bytes: writes then fail with ENOSPC.
WriteHook fullDiskAfter(size_t room, size_t& written) {
  return [room, &written](int fd, const uint8_t* data, size_t size) -> ssize_t {
    if (written >= room) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t w = systemWrite(fd, data, std::min(size, room - written));
    if (w > 0) written += size_t(w);
    return w;
  };
}

TEST_F(SavingGame, TheCommentIsWrittenWithTheSlotInOneWrite) {
  writeGame(choiceScript(false));
  HeadlessRun a = run(1500);
  Engine& e = *a.engine;
  // Room for one slot file and no more: a second rewrite for the comment would not fit.
  size_t written = 0;
  e.saves.setWriteHook(fullDiskAfter(kSlotFileSize, written));
  e.saves.quickSave();
  auto quick = readFile(slot(99));
  ASSERT_TRUE(quick);
  EXPECT_EQ(field(*quick, 96, 32), "Quick Save");
  written = 0;
  ASSERT_TRUE(e.saves.saveSlot(7, true, sj("雨の日")));
  EXPECT_EQ(field(*readFile(slot(7)), 96, 32), sj("雨の日"));
  EXPECT_EQ(written, kSlotFileSize) << "the slot was written more than once";
  // Through the list dialog the same way.
  HeadlessRun b = run(3000, "1500 key S\n1600 answer save 12 最初の選択\n");
  EXPECT_EQ(field(*readFile(slot(12)), 96, 32), sj("最初の選択"));
}

TEST_F(SavingGame, ASaveOntoAFullDiskKeepsTheOldSlotTellsThePlayerAndTheGameGoesOn) {
  writeGame("!S000=0\n!S028=1\n" + kLine + "\n\\\n!V005=5\n@sleep -1\n");
  HeadlessRun a = run(3000);
  Engine& e = *a.engine;
  ASSERT_EQ(e.wait.waitState, WaitState::PageEnd);
  e.saves.quickSave();
  ASSERT_TRUE(e.saves.saveSlot(4, true));
  const Bytes oldQuick = *readFile(slot(99)), oldFour = *readFile(slot(4));
  const int lastBefore = e.settings.lastSaveSlot;
  const Bitmap picture = e.layers.paintBox;
  a.warnings.clear();
  setLogHook([&](LogLevel level, const std::string& text) {
    if (level <= LogLevel::Warn) a.warnings.push_back(text);
  });

  size_t written = 0;
  e.saves.setWriteHook(fullDiskAfter(kSlotFileSize / 3, written));
  struct Case {
    const char* what;
    std::function<bool()> save;
  };
  const Case cases[] = {
      {"quick save",
       [&] {
         e.saves.quickSave();
         return readFile(slot(99)) != oldQuick;
       }},
      {"quiet save", [&] { return e.saves.saveSlot(4, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    written = 0;
    const uint32_t t0 = a.platform->ticks();
    EXPECT_FALSE(c.save());
    const uint32_t took = a.platform->ticks() - t0;
    // The failure notice: sixteen 20 ms steps in, 1500 ms held, sixteen out.
    EXPECT_GE(took, 1500u + 2 * 15 * 20);
    EXPECT_LE(took, 1500u + 2 * 17 * 20 + 60);
    EXPECT_TRUE(e.layers.paintBox == picture) << "the notice left the picture changed";
    EXPECT_FALSE(e.host.modalBand);
    EXPECT_FALSE(e.host.busy);
  }
  setLogHook(nullptr);
  EXPECT_EQ(readFile(slot(99)), oldQuick);
  EXPECT_EQ(readFile(slot(4)), oldFour);
  EXPECT_EQ(e.settings.lastSaveSlot, lastBefore);
  ASSERT_EQ(a.warnings.size(), 2u);
  EXPECT_NE(a.warnings[0].find("slot 99 cannot be written"), std::string::npos) << a.warnings[0];

  // The game goes on: the click releases the page and the script runs past it.
  e.onMouseDown(400, 500, MouseButton::Left);
  e.onMouseUp(400, 500, MouseButton::Left);
  for (int i = 0; i < 20 && e.vars.v(5) != 5; ++i) advance(a, 1);
  EXPECT_EQ(e.vars.v(5), 5);
}

// Lowers the file size limit of this process (and of the children it starts) for a scope: a
// file cannot grow past it, as on a full file system. SIGXFSZ is ignored so that the write
// fails with EFBIG instead of ending the program.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = std::min(bytes, old_.rlim_max);
    ok_ = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  bool ok_ = false;
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(SavingGame, TheProgramOnAFileSystemThatTakesNoSlotKeepsTheOldOneAndShowsTheFailure) {
  writeGame("!S000=0\n!S028=1\n" + kLine + "\n\\\n!V005=5\n@sleep -1\n");
  const auto events = [&](const std::string& name) {
    const std::string text = "2500 key Q\n2900 shot " + (dir / (name + ".png")).string() +
                             "\n5000 click 400 500\n5500 dump " +
                             (dir / (name + ".json")).string() + "\n6000 quit\n";
    const auto path = dir / (name + ".events");
    EXPECT_TRUE(writeFileAtomic(path, Bytes(text.begin(), text.end())));
    return path.string();
  };
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "data").string()};
  const auto zorvel = [&](const std::string& name) {
    return runProgram("zorvel",
                      {"--headless", "--font", kFont, "--config-dir", (dir / "config").string(),
                       "--save-dir", game().string(), "--events", events(name), game().string()},
                      env);
  };
  ProcessResult first = zorvel("saved");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto old = readFile(slot(99));
  ASSERT_TRUE(old);
  ProcessResult full;
  {
    // Room for the system data, the settings and a picture, not for a slot file.
    FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.ok());
    full = zorvel("full");
  }
  EXPECT_EQ(full.exitCode, 0) << full.err;
  EXPECT_NE(full.err.find("slot 99 cannot be written"), std::string::npos) << full.err;
  EXPECT_EQ(readFile(slot(99)), old);
  // The game went on: the click after the notice released the page.
  auto dump = readFile(dir / "full.json");
  ASSERT_TRUE(dump);
  EXPECT_NE(std::string(dump->begin(), dump->end()).find("\"V\":[0,0,0,0,0,5,"), std::string::npos);

  // Both runs showed a band at the same place, with other words on it.
  auto saved = readPng(dir / "saved.png"), failed = readPng(dir / "full.png");
  ASSERT_TRUE(saved && failed);
  const Colour tint = failed->pixel(10, 240), plain = failed->pixel(10, 100);
  EXPECT_GT(colourBlue(tint), colourBlue(plain) + 40) << "no band in the failed run";
  EXPECT_EQ(saved->pixel(10, 240), tint);
  int differing = 0;
  for (int y = 214; y < 266; ++y)
    for (int x = 0; x < 800; ++x) differing += saved->pixel(x, y) != failed->pixel(x, y);
  EXPECT_GT(differing, 200) << "the failed save showed the words of a good one";
  for (int y = 0; y < 600; y += 7)
    if (y < 214 || y >= 266) {
      ASSERT_EQ(saved->pixel(5, y), failed->pixel(5, y)) << y;
    }
}

TEST_F(SavingGame, BadSlotFilesAreRefusedAndTheGameStaysAsItWas) {
  writeGame(storyScript());
  HeadlessRun a = run(3000);
  Engine& e = *a.engine;
  ASSERT_TRUE(e.saves.saveSlot(1, true));
  const Bytes good = *readFile(slot(1));
  std::filesystem::create_directories(game() / "save");

  Bytes garbage(kSlotFileSize);
  uint32_t x = 12345;
  for (uint8_t& b : garbage) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  Bytes deepCalls = good;
  storeU32(deepCalls.data() + 17570, 10);  // call depth past the stack
  Bytes farResume = good;
  storeU32(farResume.data() + 17570 + 4 * 26, 100000);  // past the end of "main"
  Bytes unknownScript = good;
  std::copy_n("nowhere\0", 8, unknownScript.begin() + 33874 + 300);
  Bytes badRow = good;
  storeU32(badRow.data() + 17570 + 4 * 18, 20);
  Bytes unterminated = good;
  std::fill_n(unterminated.begin() + 33874 + 330, 30, uint8_t('A'));
  Bytes oversizedGarbage = garbage;
  oversizedGarbage.resize(kSlotFileSize * 2, 0xFF);
  Bytes shortGarbage(garbage.begin(), garbage.begin() + 20000);

  const std::pair<const char*, Bytes*> cases[] = {
      {"garbage", &garbage},
      {"call depth 10", &deepCalls},
      {"resume past the script", &farResume},
      {"unknown script", &unknownScript},
      {"text row 20", &badRow},
      {"unterminated name", &unterminated},
      {"oversized garbage", &oversizedGarbage},
      {"short garbage", &shortGarbage},
  };
  const std::string before = stateOf(e);
  const Bitmap screen = e.layers.screen;
  const std::string loop = e.audio.loopEffectName();
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(writeFileAtomic(slot(5), *bytes));
    EXPECT_FALSE(e.saves.loadSlot(5, true));
    EXPECT_TRUE(stateOf(e) == before);
    EXPECT_TRUE(e.layers.screen == screen);
    EXPECT_EQ(e.audio.loopEffectName(), loop);
    EXPECT_FALSE(e.host.busy);
  }
  // A missing file changes nothing either.
  EXPECT_FALSE(e.saves.loadSlot(6, true));
  EXPECT_TRUE(stateOf(e) == before);
}

// A downloaded game folder can carry links; none of them may make a save write anywhere else.
TEST_F(SavingGame, LinksPlantedInTheGameFolderNeverRedirectAWrite) {
  writeGame(choiceScript(false));
  const auto victim = dir / "victim";
  const Bytes precious(100, 'v');
  ASSERT_TRUE(writeFileAtomic(victim, precious));
  std::filesystem::create_directories(game() / "save");
  std::filesystem::create_directories(dir / "elsewhere");
  // At the temporary names the engine once used, for every file it writes.
  const std::filesystem::path tmpLinks[] = {
      game() / "kaiso.dat.tmp", game() / "save0.dat.tmp", game() / "save" / "save01.dat.tmp",
      game() / "save" / "save99.dat.tmp", dir / "settings.ini.tmp"};
  for (const auto& link : tmpLinks) std::filesystem::create_symlink(victim, link);
  {
    HeadlessRun a = run(1500);
    Engine& e = *a.engine;
    // Start-up already synchronised the system data and removed the stale names.
    for (const auto& link : tmpLinks)
      EXPECT_FALSE(std::filesystem::is_symlink(link)) << link << " was left";
    for (const auto& link : tmpLinks) std::filesystem::create_symlink(victim, link);
    EXPECT_TRUE(e.saves.saveSlot(1, true));
    e.saves.quickSave();
    e.writeSetting("BGM_ENA", 0);
    EXPECT_EQ(readFile(victim), precious);
    EXPECT_EQ(std::filesystem::file_size(slot(1)), kSlotFileSize);
    EXPECT_EQ(std::filesystem::file_size(game() / "save0.dat"), 10884u);
    EXPECT_NE(readFile(dir / "settings.ini"), std::nullopt);
  }
  // Links at the files themselves: each write is refused and the link stays as it was.
  const std::filesystem::path targetLinks[] = {game() / "kaiso.dat", game() / "save0.dat", slot(1),
                                               slot(99), dir / "settings.ini"};
  for (const auto& link : targetLinks) {
    std::filesystem::remove(link);
    std::filesystem::create_symlink(victim, link);
  }
  {
    HeadlessRun b = run(1500);
    Engine& e = *b.engine;
    EXPECT_FALSE(e.saves.saveSlot(1, true));
    e.saves.quickSave();
    e.writeSetting("BGM_ENA", 1);
    e.saves.syncSystemData();
    EXPECT_EQ(readFile(victim), precious);
    for (const auto& link : targetLinks) EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
  }
  // A "save" folder that links out of the game folder takes no slot.
  std::filesystem::remove_all(game() / "save");
  std::filesystem::create_symlink(dir / "elsewhere", game() / "save");
  {
    HeadlessRun c = run(1500);
    EXPECT_FALSE(c.engine->saves.saveSlot(2, true));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
  }
  EXPECT_EQ(readFile(victim), precious);
}

// A slot may carry any wait a script can ask for; after the load the game still answers clicks
// within about a minute.
TEST_F(SavingGame, AnEndlessSavedWaitIsHeldToAMinuteAfterTheLoad) {
  writeGame("!S000=0\n!S028=1\n" + kLine + "\n\\\n!V005=5\n@sleep -1\n");
  {
    HeadlessRun a = run(3000);
    ASSERT_EQ(a.engine->wait.waitState, WaitState::PageEnd);
    ASSERT_TRUE(a.engine->saves.saveSlot(1, true));
  }
  Bytes file = *readFile(slot(1));
  storeU32(file.data() + 17570 + 4 * 11, uint32_t(INT32_MAX));  // waitTicks
  storeU32(file.data() + 17570 + 4 * 12, uint32_t(INT32_MAX));  // charDelay
  ASSERT_TRUE(writeFileAtomic(slot(1), file));
  // Loaded through the list at 1 s, then clicked at now and then, as a player would.
  std::string events =
      "1000 key L\n1100 answer load 1\n1200 dump " + (dir / "loaded.json").string() + "\n";
  for (int t = 5000; t <= 65000; t += 5000) events += std::to_string(t) + " click 400 500\n";
  HeadlessRun b = run(67000, events);
  Engine& e = *b.engine;
  const auto dump = readFile(dir / "loaded.json");
  ASSERT_TRUE(dump);
  const std::string text(dump->begin(), dump->end());
  const size_t at = text.find("\"ticks\":");
  ASSERT_NE(at, std::string::npos);
  const int ticks = std::atoi(text.c_str() + at + 8);
  EXPECT_LE(ticks, kMaxRestoredWaitTicks);
  EXPECT_GE(ticks, kMaxRestoredWaitTicks - 5) << "the wait right after the load";
  EXPECT_EQ(e.wait.charDelay, kMaxRestoredWaitTicks + 1);
  EXPECT_EQ(e.vars.v(5), 5) << "the game never went on";
}

// Files of three gigabytes that cost nothing on disk stand where the engine's own files go: each
// is refused by its size before anything is read.
TEST_F(SavingGame, HugeSparseFilesAreRefusedByTheirSizeAlone) {
  writeGame(choiceScript(false));
  const uint64_t huge = 3ull << 30;
  std::filesystem::create_directories(game() / "save");
  for (const auto& path : {game() / "save0.dat", slot(5), slot(6), dir / "settings.ini"}) {
    ASSERT_TRUE(writeFileAtomic(path, Bytes{1}));
    std::filesystem::resize_file(path, huge);
  }
  // One byte more than a slot is refused as well.
  ASSERT_TRUE(writeFileAtomic(slot(7), Bytes(kSlotFileSize + 1, 0)));
  HeadlessRun a = run(1500);
  Engine& e = *a.engine;
  // save0.dat is taken as damaged and replaced; the settings file, which may hold what the
  // player chose, is read as empty (every default) and never overwritten.
  EXPECT_EQ(std::filesystem::file_size(game() / "save0.dat"), kSystemDataSize);
  EXPECT_EQ(e.settings.fontSize, 19);
  e.writeSetting("BGM_ENA", 0);
  EXPECT_EQ(std::filesystem::file_size(dir / "settings.ini"), huge);

  const std::string before = stateOf(e);
  std::vector<std::string> warnings;
  setLogHook([&](LogLevel level, const std::string& text) {
    if (level <= LogLevel::Warn) warnings.push_back(text);
  });
  EXPECT_FALSE(e.saves.loadSlot(5, true));
  EXPECT_FALSE(e.saves.loadSlot(7, true));
  EXPECT_FALSE(e.saves.writeComment(6, "x"));
  setLogHook(nullptr);
  EXPECT_TRUE(stateOf(e) == before);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("3221225472 bytes, more than the 144978 of a slot"), std::string::npos)
      << warnings[0];
  EXPECT_EQ(std::filesystem::file_size(slot(6)), huge);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(uint64_t(usage.ru_maxrss) * 1024, 1ull << 30);
}

// The music of a loaded game is restarted with the slot's S005; INT_MIN there (a damaged or
// hand-made slot) is a fade step like any other, not an overflow.
TEST_F(SavingGame, ASlotWhoseMusicTrackIsIntMinLoadsAsAFade) {
  writeGame(storyScript());
  HeadlessRun a = run(3000);
  Engine& e = *a.engine;
  ASSERT_TRUE(e.saves.saveSlot(1, true));
  SlotParseResult parsed = parseSlotFile(*readFile(slot(1)));
  ASSERT_TRUE(parsed.slot) << parsed.reason;
  parsed.slot->s[5] = INT32_MIN;
  ASSERT_TRUE(writeFileAtomic(slot(2), writeSlotFile(*parsed.slot)));
  ASSERT_TRUE(e.saves.loadSlot(2, true));
  EXPECT_EQ(e.vars.s(5), 0);
}

TEST_F(SavingGame, ReadMarksSurviveALostSave0AndADamagedOneIsReplaced) {
  writeGame(storyScript());
  {
    HeadlessRun a = run(3000);
    ASSERT_TRUE(a.engine->vars.readMarks.test(5));
    ASSERT_TRUE(a.engine->saves.saveSlot(1, true));
  }
  std::filesystem::remove(game() / "save0.dat");
  {
    HeadlessRun b = run(200);
    Engine& e = *b.engine;
    e.vars.readMarks.clear();
    ASSERT_TRUE(e.saves.loadSlot(1, true));
    EXPECT_TRUE(e.vars.readMarks.test(5));
  }
  auto stored = readFile(game() / "save0.dat");
  ASSERT_TRUE(stored);
  auto parsed = parseSystemDataFile(*stored);
  ASSERT_TRUE(parsed.data);
  EXPECT_EQ(parsed.data->readMarks[0] & 0x20, 0x20);

  // A damaged file: its flags are lost, the marks in memory cleared, the other flags kept.
  SystemData damaged;
  damaged.eFlags[1] = 0x01;     // E008
  damaged.readMarks[2] = 0x01;  // mark 16
  Bytes bytes = writeSystemDataFile(damaged);
  bytes.back() ^= 0xFF;
  ASSERT_TRUE(writeFileAtomic(game() / "save0.dat", bytes));
  writeGame("@sleep -1\n");
  HeadlessRun c = run(200);
  Engine& e = *c.engine;
  EXPECT_FALSE(e.vars.e.test(8));
  EXPECT_FALSE(e.vars.readMarks.test(16));
  EXPECT_FALSE(e.vars.readMarks.test(5));
  auto rewritten = parseSystemDataFile(*readFile(game() / "save0.dat"));
  ASSERT_TRUE(rewritten.data);
  EXPECT_EQ(*rewritten.data, SystemData{});
  // kaiso.dat is written at every synchronisation.
  EXPECT_EQ(std::filesystem::file_size(game() / "kaiso.dat"), 2640u);
}

TEST_F(SavingGame, AHeadlessQuitClosesAsAConfirmedCloseAndKeepsTheSystemData) {
  // E005 and read mark 7 are set after the start-up synchronisation, so only the close can
  // bring them to save0.dat. In the middle of a long effect the engine refuses the close, but it
  // has synchronised first, and an events-file quit ends the run all the same.
  const struct {
    const char* what;
    std::string main;
    uint32_t quitAt;
  } cases[] = {
      {"at a page wait", "!E005=1\n@mark 7\n" + kLine + "\n\\\n", 2000},
      {"during a long effect", "!E005=1\n@mark 7\n@special 3\n@special 3\n@special 3\n", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(game() / "save0.dat");
    writeGame(c.main);
    const std::filesystem::path late = dir / "late.json";
    HeadlessRun r =
        run(6000, std::to_string(c.quitAt) + " quit\n5000 dump " + late.string() + "\n");
    EXPECT_LT(r.platform->ticks(), 5000u);
    EXPECT_FALSE(std::filesystem::exists(late));
    auto stored = readFile(game() / "save0.dat");
    ASSERT_TRUE(stored);
    auto parsed = parseSystemDataFile(*stored);
    ASSERT_TRUE(parsed.data);
    EXPECT_EQ(parsed.data->eFlags[0], 0x20);     // E005
    EXPECT_EQ(parsed.data->readMarks[0], 0x80);  // mark 7
  }
}

TEST_F(SavingGame, TheListDialogSavesAndLoadsThroughHeadlessReplies) {
  writeGame(choiceScript(false));
  HeadlessRun a = run(3000,
                      "1500 key S\n"
                      "1600 answer save 12 最初の選択\n"
                      "2000 key L\n"
                      "2100 answer load 13\n"  // empty: the list stays open
                      "2200 answer comment 12 書き直し\n"
                      "2300 answer close\n");
  auto file = readFile(slot(12));
  ASSERT_TRUE(file);
  EXPECT_EQ(field(*file, 96, 32), sj("書き直し"));
  EXPECT_EQ(a.engine->settings.lastSaveSlot, 12);
  EXPECT_TRUE(a.engine->scripts.run().scriptRunning);
  // With ZORVEL_SAVING_GAME set to a directory, the game and its saves are kept there for a
  // person to open the list in the real window.
  if (const char* keep = std::getenv("ZORVEL_SAVING_GAME")) {
    Engine& e = *a.engine;
    e.vars.setString(9, sj("第二章　雨の日"));
    e.saves.saveSlot(3, true);
    e.saves.writeComment(3, sj("図書館の前"));
    e.saves.quickSave();
    std::filesystem::copy(game(), keep,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(SavingGame, QuickSaveTheRememberedSlotAndTheSavedNotice) {
  writeGame(choiceScript(false));
  HeadlessRun a = run(1500);
  Engine& e = *a.engine;
  const Bitmap picture = e.layers.paintBox;
  struct Case {
    std::function<bool()> save;
    int slot;
    bool noticed;    // the notice fades in, holds 500 ms and fades out
    int remembered;  // `LastSaveSlot` afterwards
  };
  const Case cases[] = {
      {[&] { return e.saves.saveSlot(5, true); }, 5, false, 5},
      {[&] { return e.saves.saveSlot(61, true); }, 61, false, 5},
      {[&] { return e.saves.saveSlot(60, false); }, 60, true, 60},
      {[&] {
         e.saves.quickSave();
         return true;
       },
       99, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const uint32_t t0 = a.platform->ticks();
    ASSERT_TRUE(c.save());
    const uint32_t took = a.platform->ticks() - t0;
    if (c.noticed) {
      // Sixteen 20 ms steps in, the hold, sixteen out.
      EXPECT_GE(took, 500u + 2 * 15 * 20);
      EXPECT_LE(took, 500u + 2 * 17 * 20 + 60);
    } else {
      EXPECT_LT(took, 60u);
    }
    EXPECT_TRUE(e.layers.paintBox == picture) << "the notice left the picture changed";
    EXPECT_FALSE(e.host.modalBand);
    EXPECT_FALSE(e.host.busy);
    EXPECT_EQ(e.settings.lastSaveSlot, c.remembered);
    EXPECT_TRUE(std::filesystem::exists(slot(c.slot)));
  }
  // Every save synchronises: G0–G9 go to the settings store and the play lists to kaiso.dat.
  e.vars.setG(3, 7);
  e.saves.playLists().lists[2][4] = 31;
  ASSERT_TRUE(e.saves.saveSlot(6, true));
  EXPECT_EQ(readGlobalValues(e.settingsStore, e.definition)[3], 7);
  auto kaiso = readFile(game() / "kaiso.dat");
  ASSERT_TRUE(kaiso);
  EXPECT_EQ(word(*kaiso, 200 * 2 + 4 * 4), 31);
  auto quick = readFile(slot(99));
  ASSERT_TRUE(quick);
  EXPECT_EQ(field(*quick, 96, 32), "Quick Save");
  // A comment is cut to 30 bytes, never inside a two-byte character.
  ASSERT_TRUE(e.saves.writeComment(5, "x" + sj("あいうえおかきくけこさしすせそ")));
  auto five = readFile(slot(5));
  EXPECT_EQ(field(*five, 96, 32), "x" + sj("あいうえおかきくけこさしすせ"));
  EXPECT_EQ(five->size(), kSlotFileSize);
}

TEST_F(SavingGame, TheQuickLoadQuestion) {
  writeGame(choiceScript(false) + "");
  HeadlessRun a = run(1500);
  Engine& e = *a.engine;
  const Bitmap screen = e.layers.screen;
  const Bitmap picture = e.layers.paintBox;
  auto ask = [&] {
    e.onMenu(MenuItem::QuickLoad);
    ASSERT_EQ(e.host.promptKind, PromptKind::QuickLoad);
    EXPECT_TRUE(e.host.modalBand);
    EXPECT_FALSE(a.platform->menuItem(MenuItem::Save).enabled);
    EXPECT_FALSE(e.layers.screen == screen) << "no band was drawn";
  };
  auto answered = [&] {
    EXPECT_EQ(e.host.promptKind, PromptKind::None);
    EXPECT_FALSE(e.host.modalBand);
    EXPECT_TRUE(e.layers.screen == screen) << "the band was not taken away";
    EXPECT_TRUE(e.layers.paintBox == picture);
  };

  // Yes without a quick save: the band goes and nothing else changes.
  const std::string before = stateOf(e);
  ask();
  e.onMouseMove(310, 200);
  e.onMouseDown(310, 200, MouseButton::Left);
  answered();
  EXPECT_TRUE(stateOf(e) == before);

  e.saves.quickSave();
  e.vars.setV(1, 55);
  // A right click answers no even over "はい".
  ask();
  e.onMouseMove(310, 200);
  EXPECT_TRUE(e.notices.yesHighlighted());
  e.onMouseDown(310, 200, MouseButton::Right);
  answered();
  EXPECT_EQ(e.vars.v(1), 55);
  // Off "はい" the answer is no.
  ask();
  e.onMouseMove(380, 200);
  EXPECT_FALSE(e.notices.yesHighlighted());
  e.onKeyDown(Key::Enter);
  e.onKeyUp(Key::Enter);
  answered();
  EXPECT_EQ(e.vars.v(1), 55);
  // The pointer on "はい" and Enter: the quick save comes back.
  ask();
  e.onMouseMove(300, 194);
  e.onKeyDown(Key::Enter);
  e.onKeyUp(Key::Enter);
  EXPECT_EQ(e.host.promptKind, PromptKind::None);
  EXPECT_EQ(e.vars.v(1), 7);
}

TEST_F(SavingGame, YesToReturnToTheTitleLoadsStitle) {
  GameBuilder g;
  g.script("_config", basicConfig())
      .script("main", "!S000=0\n@call sub\n")
      .script("sub", "テキスト\n\\\n")
      .script("STITLE", "!V009=9\n@sleep -1\n")
      .write(game());
  HeadlessRun a = run(1500);
  Engine& e = *a.engine;
  ASSERT_EQ(e.scripts.callStack().depth, 1);
  e.onMenu(MenuItem::ReturnToTitle);
  ASSERT_EQ(e.host.promptKind, PromptKind::ReturnToTitle);
  e.onMouseMove(320, 210);
  e.onMouseDown(320, 210, MouseButton::Left);
  EXPECT_EQ(e.host.promptKind, PromptKind::None);
  EXPECT_EQ(e.scripts.run().loadedName.view(), "STITLE");
  EXPECT_EQ(e.scripts.callStack().depth, 0);
  EXPECT_EQ(e.scripts.callStack().currentFrame.view(), "STITLE");
  EXPECT_EQ(e.wait.waitState, WaitState::None);
  EXPECT_EQ(e.vars.s(151), 1);
  advance(a, 5);
  EXPECT_EQ(e.vars.v(9), 9);
}

TEST_F(SavingGame, TheLoadSoundAndTheLoadingNotice) {
  writeGame(choiceScript(false));
  HeadlessRun a = run(1500);
  Engine& e = *a.engine;
  ASSERT_TRUE(e.saves.saveSlot(5, true));
  ASSERT_TRUE(e.saves.saveSlot(21, true));
  e.saves.quickSave();
  struct Case {
    int slot;
    bool quiet;
    bool sound;   // "SSE06" on the effect channel
    bool notice;  // "ロードします" for 300 ms with its fades
  };
  const Case cases[] = {{5, true, true, false}, {21, true, false, false}, {99, false, false, true}};
  // Every load shows the scene through transition 7; the notice comes on top of that.
  uint32_t quietLoad = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const uint32_t t0 = a.platform->ticks();
    ASSERT_TRUE(e.saves.loadSlot(c.slot, c.quiet));
    const uint32_t took = a.platform->ticks() - t0;
    EXPECT_EQ(e.audio.channelPlaying(kEffectChannel), c.sound);
    if (!c.notice) {
      if (quietLoad != 0) {
        EXPECT_EQ(took, quietLoad);
      }
      quietLoad = took;
    } else {
      EXPECT_GE(took, quietLoad + 300u + 2 * 15 * 20);
      EXPECT_LE(took, quietLoad + 300u + 2 * 17 * 20 + 60);
    }
  }
}

// Enough story to fill the backlog past its 200 lines and wrap the page ring: 45 pages of a name,
// a voice marker and three rows, with S023 telling the pages apart and one page that also waits
// without clearing (its record is replaced by the page's end), then one page more.
std::string longStory() {
  std::string s = "!S000=0\n!S028=1\n@bg A01\n@spr B01\n";
  for (int p = 0; p < 45; ++p) {
    const std::string n = std::to_string(p);
    s += "!S023=" + n + "\n>湊\n@cv V" + n + "\n頁" + n + "の一行目。\n二行目" + n + "。\n";
    if (p == 44) s += "=\n";
    s += "三行目" + n + "。\n\\\n";
  }
  return s + ">湊\n終わり。\n\\\n@sleep -1\n";
}

TEST_F(SavingGame, TheBacklogAndThePageHistoryComeBackAndAreSavedAgainByteForByte) {
  writeGame(longStory());
  HeadlessRun a = run(100);
  Engine& e = *a.engine;
  // Click each wait away until the last page waits.
  for (int i = 0; i < 20000 && e.backlog.pages().counter() < 45; ++i) {
    advance(a, 1);
    if (e.wait.waitState != WaitState::None && e.backlog.pages().counter() < 45) {
      e.onMouseDown(400, 500, MouseButton::Left);
      e.onMouseUp(400, 500, MouseButton::Left);
    }
  }
  ASSERT_EQ(e.backlog.pages().counter(), 45);
  ASSERT_EQ(e.wait.waitState, WaitState::PageEnd);

  // Each page commits six lines (name, voice marker, three rows, and the empty line its page end
  // commits): of the 270 the oldest 70 are gone.
  const BacklogStore& store = e.backlog.store();
  ASSERT_EQ(store.count(), 200);
  EXPECT_EQ(store.line(0), sj("三行目11。"));
  EXPECT_EQ(store.line(1), "");
  EXPECT_EQ(store.line(2), sj("湊"));
  EXPECT_EQ(store.line(3), "@V12");
  EXPECT_EQ(store.line(194), sj("湊"));
  EXPECT_EQ(store.line(195), "@V44");
  EXPECT_EQ(store.line(196), sj("頁44の一行目。"));
  EXPECT_EQ(store.line(198), sj("三行目44。"));
  EXPECT_EQ(store.line(199), "");
  EXPECT_EQ(store.writePosition(), 200 * 70);
  // The ring holds pages 25 to 44, the last one once: its page end replaced what its "=" stored.
  const PageHistory& pages = e.backlog.pages();
  const PageRecord* last = pages.pageBack(1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->s023, 44);
  EXPECT_EQ(last->pictureText(), "A01,B01");
  EXPECT_EQ(last->layout, 0);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(last->text[0].data())), sj("湊"));
  std::string lastText;
  for (const auto& row : last->text)
    for (uint8_t c : row)
      if (c != 0) lastText += char(c);
  EXPECT_NE(lastText.find(sj("三行目44。")), std::string::npos);
  EXPECT_EQ(pages.pageBack(2)->s023, 43);
  EXPECT_EQ(pages.pageBack(2)->voiceText(), "V43 ");
  EXPECT_EQ(pages.pageBack(20)->s023, 25);
  EXPECT_EQ(pages.pageBack(21), nullptr);
  EXPECT_EQ(e.backlog.pageVoices().text(), "");

  std::array<BacklogStore::Line, 201> lines = store.lines();
  std::array<PageRecord, 20> records;
  for (int i = 0; i < 20; ++i) records[size_t(i)] = pages.record(i);
  ASSERT_TRUE(e.saves.saveSlot(1, true));
  auto first = readFile(slot(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(word(*first, 17570 + 4 * 21), 200);          // backlog line count
  EXPECT_EQ(word(*first, 17570 + 4 * 22), 14000);        // write position
  EXPECT_EQ(word(*first, 17570 + 4 * 30), 45);           // page counter
  EXPECT_EQ(field(*first, 17826 + 70 * 3, 70), "@V12");  // backlog line 3
  EXPECT_EQ(word(*first, 79538 + 4 * (44 % 20)), 44);    // S023 of the last page
  EXPECT_EQ(field(*first, 79618 + 128 * (44 % 20), 128), "A01,B01");
  EXPECT_EQ(field(*first, 82178 + 256 * (43 % 20), 256), "V43 ");

  // A fresh engine, whose backlog holds its own start, takes the saved one over.
  HeadlessRun b = run(100);
  Engine& f = *b.engine;
  ASSERT_TRUE(f.saves.loadSlot(1, true));
  EXPECT_EQ(f.backlog.store().count(), 200);
  EXPECT_EQ(f.backlog.store().writePosition(), 14000);
  EXPECT_EQ(f.backlog.pages().counter(), 45);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(f.backlog.store().lines()[size_t(i)], lines[size_t(i)]) << "backlog line " << i;
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(f.backlog.pages().record(i) == records[size_t(i)]) << "page record " << i;

  // Saved again, the file is the same past its header (which carries the time of the save).
  ASSERT_TRUE(f.saves.saveSlot(2, true));
  auto second = readFile(slot(2));
  ASSERT_TRUE(second);
  ASSERT_EQ(second->size(), first->size());
  size_t differing = 0, firstDifference = 0;
  for (size_t i = 128; i < first->size(); ++i)
    if ((*first)[i] != (*second)[i] && differing++ == 0) firstDifference = i;
  EXPECT_EQ(differing, 0u) << "first at byte " << firstDifference;

  // The loaded game records on from where it was.
  for (int i = 0; i < 400 && f.backlog.store().line(199) != sj("湊"); ++i) {
    advance(b, 1);
    if (f.wait.waitState != WaitState::None) {
      f.onMouseDown(400, 500, MouseButton::Left);
      f.onMouseUp(400, 500, MouseButton::Left);
    }
  }
  EXPECT_EQ(f.backlog.store().line(197), sj("三行目44。"));
  EXPECT_EQ(f.backlog.store().line(0), "");  // the oldest line dropped
}

}  // namespace
}  // namespace zorvel::test
