// The built demo played from the title to its ending and through its closing credits with nothing
// but clicks: one run per branch of the two choices. A state dump every virtual second records
// which chapter ran and what the choices stored, so the test sees the path the story took, not just
// where it stopped.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "base/sjis.h"
#include "e2e/e2e_support.h"
#include "state/settings.h"

namespace zorvel::test {
namespace {

fs::path demoDir() { return binDir() / ".." / "games" / "demo"; }
fs::path framesDir() { return binDir() / ".." / "test-output" / "demo-playthrough"; }

// The message window's choice rows: 50 px high, the first one's top at 234 − 25·count, taken
// between x = 195 and x = 604.
int choiceRowCentre(int count, int row) { return 234 - 25 * count + 50 * row + 25; }

struct Snapshot {
  std::string script;
  int v1 = 0;
  int v2 = 0;
  int v3 = 0;  // the place chosen on the keeper's chart
  int screenMode = 0;
  int backgroundFrames = 0;  // frames of the running background animation
};

std::optional<Snapshot> readDump(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::smatch name, v, mode, frames;
  if (!std::regex_search(s, name, std::regex("\"script\":\\{\"name\":\"([^\"]*)\"")) ||
      !std::regex_search(s, v, std::regex("\"V\":\\[(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)")) ||
      !std::regex_search(s, mode, std::regex("\"screenMode\":(\\d+)")) ||
      !std::regex_search(s, frames, std::regex("\"bgAnim\":\\{\"frames\":(\\d+)")))
    return std::nullopt;
  return Snapshot{name[1],         std::stoi(v[2]),    std::stoi(v[3]),
                  std::stoi(v[4]), std::stoi(mode[1]), std::stoi(frames[1])};
}

struct Branch {
  int row;  // the row clicked at both choices: 0 = first answer, 1 = second
  const char* name;
  // The scripts in the order they ran, as the dumps every half second see them: the chapters,
  // and the scenes they call (which the recollection and the viewer replay on their own). The
  // third chapter and the ending call their first scene at once, so they show only after it.
  std::vector<std::string> scripts;
};

class DemoPlaythrough : public testing::TestWithParam<Branch> {};

TEST_P(DemoPlaythrough, ReachesTheEndingAndCountsThePlayThrough) {
  ASSERT_TRUE(fs::exists(demoDir() / "zr_data.zrv")) << "build the demo_game target first";
  const Branch branch = GetParam();
  TempDir dir;
  constexpr uint32_t kUntil = 420000;
  // "はじめから" is the top of the title's five rows. The name entry that opens the story takes
  // the name queued for it. After that every click lands on the row of this branch's answer: on
  // a dialogue page it only turns the page, at a two-way choice it picks.
  const int titleY = choiceRowCentre(5, 0);
  const int answerY = choiceRowCentre(2, branch.row);
  const auto dumpFile = [&](uint32_t t) { return dir / ("d" + std::to_string(t) + ".json"); };
  const auto shotFile = [&](uint32_t t) { return dir / ("f" + std::to_string(t) + ".png"); };
  std::string events;
  for (uint32_t t = 1000; t < kUntil; t += 250) {
    if (t % 500 == 0) events += std::to_string(t) + " dump " + dumpFile(t).string() + "\n";
    // Frames over the second chapter's end, where the keeper's chart is chosen on.
    if (t % 1000 == 0 && t >= 30000 && t < 50000)
      events += std::to_string(t) + " shot " + shotFile(t).string() + "\n";
    const int y = t < 3000 ? titleY : answerY;
    if (t == 2000 || t >= 3000) {
      events += std::to_string(t + 5) + " move 400 " + std::to_string(y) + "\n";
      events += std::to_string(t + 10) + " click 400 " + std::to_string(y) + "\n";
    }
    if (t == 2000) events += "2100 answer text 春彦\n2110 answer ok\n";
  }

  HeadlessRun run = runHeadless(demoDir(), {.events = events,
                                            .until = kUntil,
                                            .settingsFile = dir / "settings.ini",
                                            .saveDir = dir / "save",
                                            .fontFile = {}});
  Engine& e = *run.engine;
  for (const std::string& w : run.warnings) ADD_FAILURE() << "warning: " << w;

  // The chapters in the order they ran, up to the first return to the title.
  std::vector<std::string> chapters;
  int endingV1 = 0, endingV2 = 0, endingV3 = 0, creditsSeconds = 0, beamDumps = 0, chartFrames = 0;
  const fs::path kept = framesDir() / branch.name;
  fs::remove_all(kept);  // no frame left from an earlier run
  fs::create_directories(kept);
  for (uint32_t t = 1000; t < kUntil; t += 500) {
    std::optional<Snapshot> snap = readDump(dumpFile(t));
    ASSERT_TRUE(snap) << "no readable dump at " << t;
    if (chapters.empty() || chapters.back() != snap->script) chapters.push_back(snap->script);
    if (snap->script == "ending") endingV1 = snap->v1, endingV2 = snap->v2, endingV3 = snap->v3;
    // The frames of the chart's scene are kept for a look.
    if (snap->script == "sc_chart" && fs::exists(shotFile(t))) {
      fs::copy_file(shotFile(t), kept / ("chart-" + std::to_string(t) + ".png"),
                    fs::copy_options::overwrite_existing);
      ++chartFrames;
    }
    // The beam sweeps over the coast while the first pages are read, and only there.
    if (snap->backgroundFrames == 8) ++beamDumps;
    if (snap->backgroundFrames != 0) {
      EXPECT_EQ(snap->script, "story1") << t;
    }
    if (snap->script == "ending" && snap->screenMode == 3 && t % 1000 == 0) ++creditsSeconds;
    if (chapters.size() > 1 && snap->script == "main") break;
  }
  EXPECT_EQ(chapters, branch.scripts);
  EXPECT_GT(beamDumps, 3);
  // Both choices were answered by the row clicked: V001 and V002 are 1 or 2.
  EXPECT_EQ(endingV1, branch.row + 1);
  EXPECT_EQ(endingV2, branch.row + 1);
  // The same click chose on the keeper's chart: the lighthouse lies under the first row, the
  // harbour under the second.
  EXPECT_EQ(endingV3, branch.row + 1);
  EXPECT_GT(chartFrames, 2);
  // The ending rolled its credits (the clicks meanwhile cut nothing short) before the title.
  EXPECT_GT(creditsSeconds, 20);
  // The status meter in the corner ended at its full ten flames and was put away for the title.
  EXPECT_EQ(e.vars.v(801), 10);
  EXPECT_EQ(e.vars.s(4), 0);
  // The ending counted the play-through in the settings and in S100.
  EXPECT_EQ(e.vars.s(100), 1);
  EXPECT_EQ(e.settingsStore.readInt(kClearKeyPath, kClearSection, kClearValueName, 0), 1);
  // The name typed at the start stands in the text where the story names its narrator (the
  // backlog keeps the last chapters' lines).
  EXPECT_EQ(e.vars.string(0), sjisFromUtf8Literal("春彦"));
  int named = 0, unfilled = 0;
  const BacklogStore& log = e.backlog.store();
  for (int i = 0; i < log.count(); ++i) {
    named += log.line(i).find(sjisFromUtf8Literal("春彦")) != std::string_view::npos;
    unfilled += log.line(i).find(sjisFromUtf8Literal("＄０")) != std::string_view::npos;
  }
  EXPECT_GT(named, 3);
  EXPECT_EQ(unfilled, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoPlaythrough,
    testing::Values(Branch{0,
                           "FirstAnswers",
                           {"main", "story1", "sc_reunion", "story1", "story2", "sc_chart",
                            "story2", "sc_lighting", "story3", "sc_letter", "story3", "story4",
                            "sc_farewell", "ending", "main"}},
                    Branch{
                        1,
                        "SecondAnswers",
                        {"main", "story1", "sc_reunion", "story1", "story2", "sc_chart", "story2",
                         "sc_lighting", "story3", "story4", "sc_farewell", "ending", "main"}}),
    [](const testing::TestParamInfo<Branch>& info) { return info.param.name; });

}  // namespace
}  // namespace zorvel::test
