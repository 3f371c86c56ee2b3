// The input focus: the game plays on while another program is in front, and the music stops where
// it is only when the player's setting asks for it, to go on from there with the focus back.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/e2e_support.h"

namespace zorvel::test {
namespace {

struct MusicState {
  long position = -1;
  bool held = false;
};

std::optional<MusicState> readMusic(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::smatch m;
  if (!std::regex_search(s, m, std::regex("\"music\":\\{\"position\":(-?\\d+),\"held\":(\\w+)")))
    return std::nullopt;
  return MusicState{std::stol(m[1]), m[2] == "true"};
}

TEST(Focus, MusicWaitsBehindAnotherProgramOnlyWhenTheSettingAsks) {
  const fs::path demo = binDir() / ".." / "games" / "demo";
  ASSERT_TRUE(fs::exists(demo / "zr_data.zrv")) << "build the demo_game target first";
  for (int setting : {0, 1}) {
    TempDir dir;
    SettingsStore(dir / "settings.ini")
        .writeInt("Software\\Zorvel", "lighthouse", "PauseMusicUnfocused", setting);
    const uint32_t times[] = {2900, 3300, 3900, 4600};
    auto dump = [&](uint32_t t) {
      return std::to_string(t) + " dump " + (dir / (std::to_string(t) + ".json")).string() + "\n";
    };
    const std::string events =
        dump(2900) + "3000 focus out\n" + dump(3300) + dump(3900) + "4000 focus in\n" + dump(4600);
    HeadlessRun run = runHeadless(demo, {.events = events,
                                         .until = 4700,
                                         .settingsFile = dir / "settings.ini",
                                         .saveDir = dir / "save",
                                         .fontFile = {}});
    const std::string what = "setting " + std::to_string(setting);
    for (const std::string& w : run.warnings) ADD_FAILURE() << what << " warning: " << w;
    ASSERT_EQ(run.engine->settings.pauseMusicUnfocused, setting) << what;
    std::vector<MusicState> at;
    for (uint32_t t : times) {
      std::optional<MusicState> m = readMusic(dir / (std::to_string(t) + ".json"));
      ASSERT_TRUE(m) << what << " at " << t;
      ASSERT_GE(m->position, 0) << what << ": no music at " << t;
      at.push_back(*m);
    }
    EXPECT_FALSE(at[0].held) << what;
    // Behind the other program: held in place only when asked, moving on otherwise.
    EXPECT_EQ(at[1].held, setting == 1) << what;
    EXPECT_EQ(at[1].position == at[2].position, setting == 1) << what;
    // With the focus back it goes on (a looping buffer may have come round, so only "moved").
    EXPECT_FALSE(at[3].held) << what;
    EXPECT_NE(at[3].position, at[2].position) << what;
  }
}

}  // namespace
}  // namespace zorvel::test
