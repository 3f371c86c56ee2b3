// The input focus: the game plays on while another program is in front, and the music stops where
// it is only when the player's setting asks for it, to go on from there with the focus back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

TEST(Focus, MusicWaitsBehindAnotherProgramOnlyWhenTheSettingAsks) {
  const fs::path demo = binDir() / ".." / "games" / "demo";
  ASSERT_TRUE(fs::exists(demo / "zr_data.zrv")) << "build the demo_game target first";
  // The title's music, with the sound kept audible in the background (DirectSoundGlobal), so the
  // mix shows whether the music went on.
  auto play = [&](int pauseSetting, TempDir& dir) {
    SettingsStore store(dir / "settings.ini");
    EXPECT_TRUE(store.writeInt("Software\\Zorvel", "lighthouse", "DirectSoundGlobal", 1));
    EXPECT_TRUE(
        store.writeInt("Software\\Zorvel", "lighthouse", "PauseMusicUnfocused", pauseSetting));
    const std::string events =
        "3000 focus out\n4000 focus in\n5000 wav " + (dir / "mix.wav").string() + "\n";
    HeadlessRun run = runHeadless(demo, {.events = events,
                                         .until = 5000,
                                         .settingsFile = dir / "settings.ini",
                                         .saveDir = dir / "save",
                                         .fontFile = {}});
    for (const std::string& w : run.warnings) ADD_FAILURE() << "warning: " << w;
    EXPECT_EQ(run.engine->settings.pauseMusicUnfocused, pauseSetting);
    EXPECT_FALSE(run.engine->audio.musicHeld());
    return std::make_pair(run.platform->recordedSound(), run.platform->soundRate());
  };
  TempDir plainDir, pausedDir;
  const auto [plain, rate] = play(0, plainDir);
  const auto [paused, pausedRate] = play(1, pausedDir);
  ASSERT_EQ(rate, pausedRate);
  const int sampleRate = rate;  // a lambda cannot capture a structured binding everywhere
  // Stereo samples from `ms` for `length` ms.
  auto slice = [&](const std::vector<int16_t>& mix, int ms, int length) {
    const size_t from = size_t(ms) * size_t(sampleRate) / 1000 * 2;
    const size_t count = size_t(length) * size_t(sampleRate) / 1000 * 2;
    EXPECT_LE(from + count, mix.size());
    return std::vector<int16_t>(mix.begin() + ptrdiff_t(from),
                                mix.begin() + ptrdiff_t(std::min(mix.size(), from + count)));
  };
  auto loudest = [](const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak;
  };
  // Without the setting the music plays on behind the other program, as it always did.
  EXPECT_GT(loudest(slice(plain, 3100, 800)), 500);
  // With it, silence while away, then the music from exactly where it stopped.
  EXPECT_EQ(loudest(slice(paused, 3100, 800)), 0);
  EXPECT_EQ(slice(paused, 4000, 500), slice(plain, 3000, 500));
  EXPECT_EQ(slice(paused, 2000, 1000), slice(plain, 2000, 1000));
}

}  // namespace
}  // namespace zorvel::test
