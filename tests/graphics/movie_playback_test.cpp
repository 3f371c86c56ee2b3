// Movies on the virtual clock: which records a late machine still draws, the pacing of half-size
// movies, a click cutting a skippable movie short, and the doubling against its formula.
#include "graphics/movie_playback.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "formats/animation_container.h"
#include "formats/jpeg_picture.h"
#include "graphics/standalone_graphics.h"
#include "state/system_variables.h"

namespace zorvel::test {
namespace {

// Flat colours far apart survive JPEG coding within a few levels.
Colour recordColour(int i) {
  return makeColour(uint8_t(40 + 50 * (i % 4)), uint8_t(30 * (i % 7)), uint8_t(255 - 20 * (i % 9)));
}

bool near(Colour a, Colour b, int tolerance = 6) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
  return true;
}

// A container whose record i is a flat picture of recordColour(i) (none for markers).
Bytes movie(const std::vector<int16_t>& kinds, uint32_t period, int w = 16, int h = 16) {
  AnimationContainer c;
  c.periodMs = period;
  c.width = uint32_t(w);
  c.height = uint32_t(h);
  std::vector<Bytes> pictures;
  for (size_t i = 0; i < kinds.size(); ++i) {
    c.records.push_back({kinds[i], 0, 0, 0, 0});
    Bitmap b(w, h);
    b.fill(recordColour(int(i)));
    pictures.push_back(kinds[i] == 2 ? Bytes{} : encodeJpegPicture(b, 95));
  }
  return writeAnimationContainer(c, pictures, {}, false);
}

struct Seen {
  int index;
  uint32_t time;
  Colour shown;
};

// Notes each record as it is handled, and makes the machine slow at the records the test names.
struct SlowMachine final : MovieObserver {
  // Samples the picture area inside the movie placed at (moviex, 50).
  SlowMachine(HeadlessPlatform& p, int moviex) : platform(p), x(moviex) {}
  void recordDrawn(int index) override {
    seen.push_back({index, platform.ticks(), platform.shownPicture().pixel(x + 2, 52)});
    if (auto it = delays.find(index); it != delays.end()) platform.sleep(it->second);
  }
  HeadlessPlatform& platform;
  int x;
  std::map<int, uint32_t> delays;
  std::vector<Seen> seen;
};

struct MovieFixture {
  StandaloneGraphics g;
  MoviePlayback player{MoviePlaybackParts{g.platform, g.layers, g.effects, g.vars}};
  SlowMachine machine{g.platform, 100};
  MovieFixture() { player.setObserver(&machine); }
  bool play(const Bytes& entry, bool skippable = false, bool half = false) {
    const auto c = readAnimationContainer(entry, nullptr);
    EXPECT_TRUE(c);
    MovieRequest rq;
    rq.name = "test";
    rq.x = 100;
    rq.y = 50;
    rq.skippable = skippable;
    rq.halfSize = half;
    return player.play(entry, *c, rq);
  }
};

TEST(MoviePlayback, ALateMachineSkipsRecordsAndKeepsTime) {
  // 100 ms behind at record 10 with a period of 40: 100 / 40 = 2 records dropped, a sleep of
  // 40 − 100 mod 40 = 20 ms, and record 13 on its own due time.
  MovieFixture f;
  f.machine.delays[10] = 100;
  f.play(movie(std::vector<int16_t>(20, 0), 40));
  std::vector<int> indices;
  for (const Seen& s : f.machine.seen) indices.push_back(s.index);
  std::vector<int> expected;
  for (int i = 0; i <= 10; ++i) expected.push_back(i);
  for (int i = 13; i < 20; ++i) expected.push_back(i);
  EXPECT_EQ(indices, expected);
  const uint32_t t0 = f.machine.seen.front().time;
  for (const Seen& s : f.machine.seen) EXPECT_EQ(s.time - t0, uint32_t(40 * s.index)) << s.index;
}

TEST(MoviePlayback, PartialFramesWaitWhileLateAndMarkersCatchUp) {
  struct Case {
    const char* what;
    std::vector<int16_t> kinds;
    int slowRecord;
    // record handled -> the record whose picture is shown after it
    std::vector<std::pair<int, int>> shown;
  };
  const Case cases[] = {
      {"a partial frame reached late is not drawn; the next one on time is",
       {0, 0, 1, 1, 1, 1},
       0,
       {{0, 0}, {3, 0}, {4, 4}, {5, 5}}},
      {"a marker after a dropped key frame draws that key frame",
       {0, 1, 1, 0, 2, 1},
       1,
       {{0, 0}, {1, 1}, {4, 3}, {5, 5}}},
      {"a marker stops at a partial frame between it and the key frame",
       {0, 1, 0, 1, 2, 1},
       1,
       {{0, 0}, {1, 1}, {4, 1}, {5, 5}}},
      {"a marker on time draws nothing", {0, 2, 1}, -1, {{0, 0}, {1, 0}, {2, 2}}},
  };
  for (const Case& c : cases) {
    MovieFixture f;
    if (c.slowRecord >= 0) f.machine.delays[c.slowRecord] = 100;
    f.play(movie(c.kinds, 40));
    ASSERT_EQ(f.machine.seen.size(), c.shown.size()) << c.what;
    for (size_t k = 0; k < c.shown.size(); ++k) {
      EXPECT_EQ(f.machine.seen[k].index, c.shown[k].first) << c.what;
      EXPECT_TRUE(near(f.machine.seen[k].shown, recordColour(c.shown[k].second)))
          << c.what << ": after record " << c.shown[k].first;
    }
  }
}

TEST(MoviePlayback, APeriodOfZeroShowsEveryRecordAtOnce) {
  // Lateness divided by the period would divide by zero: such a movie is simply not paced.
  MovieFixture f;
  f.machine.delays[1] = 30;
  f.play(movie(std::vector<int16_t>(5, 0), 0));
  ASSERT_EQ(f.machine.seen.size(), 5u);
  EXPECT_EQ(f.machine.seen.back().time - f.machine.seen.front().time, 30u);
}

TEST(MoviePlayback, HalfSizeMoviesAtPeriod15AverageTwoThirdsOfATenthOfASecond) {
  MovieFixture f;
  const int n = 301;
  f.play(movie(std::vector<int16_t>(size_t(n), 0), 15, 4, 4), false, true);
  ASSERT_EQ(f.machine.seen.size(), size_t(n));
  // Each record sleeps to P after the due time of the one before: record i ≥ 1 at
  // t0 + (i − 1) · 66,666 µs + 15 ms, whole milliseconds.
  const uint32_t t0 = f.machine.seen[0].time;
  for (int i = 1; i < n; ++i)
    EXPECT_EQ(f.machine.seen[size_t(i)].time - t0, uint32_t((i - 1) * 66'666LL / 1000 + 15)) << i;
  const double average = double(f.machine.seen.back().time - f.machine.seen[1].time) / (n - 2);
  EXPECT_NEAR(average, 66.666, 0.005);
  // The screen layer is white and stays so; the doubled frame was shown at the movie's place.
  EXPECT_EQ(f.g.layers.screen.pixel(400, 300), Colour(0xFFFFFF));
  EXPECT_TRUE(near(f.g.platform.shownPicture().pixel(103, 53), recordColour(n - 1)));
  EXPECT_EQ(halfSizeRecordMicros(33), 33'333);
  EXPECT_EQ(halfSizeRecordMicros(40), 40'000);
}

TEST(MoviePlayback, AClickCutsASkippableMovieAndItsLastRecordStays) {
  for (bool skippable : {true, false}) {
    MovieFixture f;
    ScriptedEvent click;
    click.time = 200;
    click.verb = EventVerb::Click;
    f.g.platform.postEvent(click);
    const bool cut = f.play(movie(std::vector<int16_t>(30, 0), 40), skippable);
    EXPECT_EQ(cut, skippable);
    EXPECT_EQ(f.g.vars.s(Sys::AnimationCutShort), skippable ? 1 : 0);
    EXPECT_EQ(f.machine.seen.size(), skippable ? 6u : 30u) << "the click came at 200 ms";
    // Whichever way it ended, the last record is what the screen layer keeps at (x, y).
    EXPECT_TRUE(near(f.g.layers.screen.pixel(105, 55), recordColour(29)));
    EXPECT_TRUE(near(f.g.platform.shownPicture().pixel(105, 55), recordColour(29)));
    EXPECT_FALSE(f.g.host.busy);
    EXPECT_FALSE(f.g.host.effectRunning);
  }
}

// The doubling written out from its definition, pixel by pixel.
Bitmap doubledByFormula(const Bitmap& s) {
  const int w = s.width(), h = s.height();
  Bitmap d(2 * w, 2 * h);
  auto avg = [](Colour a, Colour b) {
    Colour out = 0;
    for (int shift : {0, 8, 16})
      out |= Colour((((a >> shift) & 255) >> 1) + (((b >> shift) & 255) >> 1)) << shift;
    return out;
  };
  for (int y = 0; y < h; ++y) {
    for (int i = 0; i <= w - 2; ++i) {
      d.setPixel(2 * i, 2 * y, s.pixel(i, y));
      d.setPixel(2 * i + 1, 2 * y, avg(s.pixel(i, y), s.pixel(i + 1, y)));
    }
    d.setPixel(2 * w - 2, 2 * y, d.pixel(2 * w - 3, 2 * y));
    d.setPixel(2 * w - 1, 2 * y, d.pixel(2 * w - 3, 2 * y));
  }
  for (int i = 0; i <= h - 2; ++i)
    for (int x = 0; x < 2 * w; ++x)
      d.setPixel(x, 2 * i + 1, avg(d.pixel(x, 2 * i), d.pixel(x, 2 * i + 2)));
  for (int x = 0; x < 2 * w; ++x) {
    d.setPixel(x, 2 * h - 2, d.pixel(x, 2 * h - 4));
    d.setPixel(x, 2 * h - 1, d.pixel(x, 2 * h - 3));
  }
  return d;
}

TEST(MoviePlayback, DoublingIsByteExactAgainstItsFormula) {
  std::mt19937 rng(7);
  for (auto [w, h] : {std::pair{2, 2}, {3, 2}, {7, 5}, {400, 300}}) {
    Bitmap s(w, h);
    for (uint8_t& v : s.bytes()) v = uint8_t(rng());
    EXPECT_EQ(doublePicture(s), doubledByFormula(s)) << w << "x" << h;
  }
}

}  // namespace
}  // namespace zorvel::test
