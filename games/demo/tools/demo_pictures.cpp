// demo_pictures OUT_DIR MINCHO_FONT GOTHIC_FONT [NAME...]
// Paints every picture of the demo game into a source tree for `zrv build`: OUT_DIR/zr_gra/*.png
// (packed pictures), OUT_DIR/zr_gjp/*.jpg, the movie's frames OUT_DIR/zr_anim/LAMP/ and
// OUT_DIR/loose/panic.bmp, and the frames of the animated cursors OUT_DIR/cursor-frames/*/. Files
// whose bytes would not change are left alone. With NAMEs, only those pictures are painted.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "base/png_io.h"
#include "chart_pictures.h"
#include "extras_pictures.h"
#include "pictures.h"

namespace {

namespace fs = std::filesystem;
using namespace demo;

struct Job {
  std::string name;  // file name below OUT_DIR
  std::function<std::vector<uint8_t>(Fonts&)> make;
};

std::vector<uint8_t> png(const zorvel::Bitmap& b) { return zorvel::encodePng(b); }

// What the viewer's thumbnails are shrunk from, in the order of its items (view.txt).
std::vector<Canvas> galleryPictures() {
  return {paintCoastAtDusk(), paintHarbourAtNight(), paintSnowField(),
          paintKeepersRoom(), paintLampRoom(),       paintTallLighthouse()};
}
// The letter's scene shows the letter over the lamp room, as the story does.
std::vector<Canvas> scenePictures(Fonts& fonts) {
  Canvas letter = paintLampRoom();
  letter.composite(paintLetter(fonts), 210, 70);
  return {paintHarbourAtNight(), paintLampRoom(), letter, paintSnowField()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: demo_pictures OUT_DIR MINCHO_FONT GOTHIC_FONT [NAME...]\n");
    return 2;
  }
  const fs::path out = argv[1];
  const std::string minchoFile = argv[2], gothicFile = argv[3];
  std::set<std::string> only(argv + 4, argv + argc);

  // A sprite gives two pictures: the colour and its mask (the name with M for its first letter).
  const auto sprite = [](std::function<Canvas()> paint, bool mask) {
    return [paint, mask](Fonts&) {
      const Canvas c = paint();
      return png(mask ? c.mask() : c.picture());
    };
  };
  const auto background = [](std::function<Canvas()> paint) {
    return [paint](Fonts&) { return png(paint().picture()); };
  };
  std::vector<Job> jobs = {
      {"zr_gjp/TITLE.jpg", [](Fonts& f) { return encodeJpeg(paintTitle(f).picture(), 92); }},
      {"zr_gra/A01.png", background(paintCoastAtDusk)},
      {"zr_gra/A02.png", background(paintKeepersRoom)},
      {"zr_gra/A03.png", background(paintHarbourAtNight)},
      {"zr_gra/A04.png", background(paintSnowField)},
      {"zr_gra/A05.png", background(paintLampRoom)},
      {"zr_gra/B01.png", sprite(paintMinato, false)},
      {"zr_gra/M01.png", sprite(paintMinato, true)},
      {"zr_gra/B02.png", sprite([] { return paintToko(false); }, false)},
      {"zr_gra/M02.png", sprite([] { return paintToko(false); }, true)},
      {"zr_gra/B04.png", sprite([] { return paintToko(true); }, false)},
      {"zr_gra/M04.png", sprite([] { return paintToko(true); }, true)},
      {"zr_gra/B03.png", sprite(paintKeeper, false)},
      {"zr_gra/M03.png", sprite(paintKeeper, true)},
      {"zr_gra/B05.png", sprite(paintFisherman, false)},
      {"zr_gra/M05.png", sprite(paintFisherman, true)},
      {"zr_gra/O01.png", [](Fonts& f) { return png(halfSplit(paintLetter(f))); }},
      {"zr_gra/sys_tw1.png", [](Fonts&) { return png(windowFrame(730, 176)); }},
      {"zr_gra/sys_sw.png", [](Fonts&) { return png(choiceButton(false)); }},
      {"zr_gra/sys_sw2.png", [](Fonts&) { return png(choiceButton(true)); }},
      {"zr_gra/sys_sw_m1.png", [](Fonts&) { return png(fullScreenChoice(false)); }},
      {"zr_gra/sys_sw_m1om.png", [](Fonts&) { return png(fullScreenChoice(true)); }},
      {"zr_gra/sys_clickw.png", [](Fonts&) { return png(clickWaitFrames(24, 8)); }},
      {"zr_gra/sys_qbtn.png", [](Fonts& f) { return png(quickButtons(f)); }},
      {"zr_gra/sys_autobar.png", [](Fonts&) { return png(autoGaugeFrame()); }},
      {"zr_gra/sys_auto.png", [](Fonts&) { return png(autoGaugeSegment()); }},
      {"zr_gjp/CFG_BASE.jpg",
       [](Fonts& f) { return encodeJpeg(paintConfigScreen(f, false).picture(), 94); }},
      {"zr_gjp/CFG_LIT.jpg",
       [](Fonts& f) { return encodeJpeg(paintConfigScreen(f, true).picture(), 94); }},
      {"zr_gra/CFG_KNOB.png", [](Fonts&) { return png(volumeKnob()); }},
      {"zr_gra/sys_bl_bar.png", [](Fonts&) { return png(backlogBar()); }},
      {"zr_gra/sys_bl_cur.png", [](Fonts&) { return png(backlogCursor()); }},
      {"zr_gra/sys_blVR.png", [](Fonts& f) { return png(voiceMarker(f, false)); }},
      {"zr_gra/sys_blVR2.png", [](Fonts& f) { return png(voiceMarker(f, true)); }},
      // The title's extras.
      {"zr_gra/A06.png", [](Fonts&) { return png(paintTallLighthouse().picture()); }},
      {"zr_gra/OMK1A.png",
       [](Fonts& f) { return png(paintGalleryPage(f, galleryPictures(), false).picture()); }},
      {"zr_gra/OMK1B.png",
       [](Fonts& f) { return png(paintGalleryPage(f, galleryPictures(), true).picture()); }},
      {"zr_gra/OMK2A.png",
       [](Fonts& f) { return png(paintScenePage(f, scenePictures(f), false).picture()); }},
      {"zr_gra/OMK2B.png",
       [](Fonts& f) { return png(paintScenePage(f, scenePictures(f), true).picture()); }},
      {"zr_gra/OMK3A.png", [](Fonts& f) { return png(paintMusicPage(f, false).picture()); }},
      {"zr_gra/OMK3B.png", [](Fonts& f) { return png(paintMusicPage(f, true).picture()); }},
      {"zr_gra/OMK_LOCK1.png", [](Fonts& f) { return png(lockPlate(f, 200, 150)); }},
      {"zr_gra/OMK_LOCK2.png", [](Fonts& f) { return png(lockPlate(f, 300, 150)); }},
      {"zr_gra/OMK_DIGITS.png", [](Fonts& f) { return png(percentDigits(f)); }},
      {"zr_gra/ss_kaiso.png", [](Fonts& f) { return png(paintRecollection(f, false).picture()); }},
      {"zr_gra/ss_kaiso2.png", [](Fonts& f) { return png(paintRecollection(f, true).picture()); }},
      {"zr_gra/ss_kaiso_p.png", [](Fonts& f) { return png(recollectionPageStrip(f)); }},
      {"zr_gra/treelv0.png", [](Fonts& f) { return png(treeFrame(f)); }},
      {"zr_gra/tree1a.png", [](Fonts&) { return png(treeRow(true, false)); }},
      {"zr_gra/tree1b.png", [](Fonts&) { return png(treeRow(true, true)); }},
      {"zr_gra/tree2a.png", [](Fonts&) { return png(treeRow(false, false)); }},
      {"zr_gra/tree2b.png", [](Fonts&) { return png(treeRow(false, true)); }},
      {"zr_gra/MP_SURPRISE.png", [](Fonts& f) { return png(surpriseMark(f)); }},
      {"zr_gra/sys_meter.png", [](Fonts& f) { return png(statusMeter(f)); }},
      // The keeper's chart and its click map's sheet, the objects of his room.
      {"zr_gra/A07.png", [](Fonts& f) { return png(paintCapeChart(f).picture()); }},
      {"zr_gra/CHART_KEY.png", [](Fonts&) { return png(capeChartKey()); }},
      {"zr_gra/OBJ_GLOW.png", [](Fonts&) { return png(lampGlow()); }},
      {"zr_gra/OBJ_NOTE.png", [](Fonts& f) { return png(deskNote(f)); }},
      {"loose/panic.bmp", [](Fonts& f) { return encodeBmp(paintDeskScreen(f).picture()); }},
  };

  // The moving pictures: eight frames of the beam, twelve of the snow.
  for (int k = 0; k < 8; ++k)
    jobs.push_back({"zr_gra/BEAM" + std::to_string(k) + ".png",
                    [k](Fonts&) { return png(paintBeamFrame(k).picture()); }});
  for (int k = 0; k < 12; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "zr_gra/SNOW_%03d.png", k);
    jobs.push_back({name, [k](Fonts&) { return png(snowFrame(k)); }});
  }
  // The frames of the chart's cursors, one folder per cursor, made into icon/MSCURnn.ani by
  // `zrv cursor build` (games/demo/CMakeLists.txt names the same files).
  for (int p = 0; p < kChartPlaces; ++p)
    for (int k = 0; k < kCursorFrames; ++k) {
      char name[40];
      std::snprintf(name, sizeof name, "cursor-frames/MSCUR%02d/%d.png", p + 1, k);
      jobs.push_back({name, [p, k](Fonts&) { return chartCursorFrame(p, k); }});
    }
  // The movie of the lens lighting up: numbered frames that `zrv build` makes into the
  // animation entry LAMP, with its frame period.
  constexpr int kLensFrames = 16;
  for (int k = 0; k < kLensFrames; ++k) {
    char name[40];
    std::snprintf(name, sizeof name, "zr_anim/LAMP/%03d.png", k);
    jobs.push_back({name, [k](Fonts&) { return png(paintLensFrame(k, kLensFrames).picture()); }});
  }
  jobs.push_back({"zr_anim/LAMP/anim.ini", [](Fonts&) {
                    const std::string ini = "period=90\n";
                    return std::vector<uint8_t>(ini.begin(), ini.end());
                  }});
  for (const char* dir : {"zr_gra", "zr_gjp", "loose", "zr_anim/LAMP"})
    fs::create_directories(out / dir);
  for (int p = 1; p <= kChartPlaces; ++p)
    fs::create_directories(out / ("cursor-frames/MSCUR0" + std::to_string(p)));
  std::mutex failures;
  std::vector<std::string> failed;
  std::vector<std::thread> threads;
  size_t next = 0;
  std::mutex take;
  const unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned t = 0; t < count; ++t)
    threads.emplace_back([&] {
      // FreeType faces are not shared between threads.
      Font mincho(minchoFile), gothic(gothicFile);
      Fonts fonts{mincho, gothic};
      if (!mincho.ok() || !gothic.ok()) {
        std::lock_guard lock(failures);
        failed.push_back("the fonts " + minchoFile + " and " + gothicFile);
        return;
      }
      while (true) {
        size_t i;
        {
          std::lock_guard lock(take);
          if (next >= jobs.size()) return;
          i = next++;
        }
        const Job& job = jobs[i];
        const std::string stem = fs::path(job.name).stem().string();
        if (!only.empty() && !only.count(stem)) continue;
        if (!writeIfChanged((out / job.name).string(), job.make(fonts))) {
          std::lock_guard lock(failures);
          failed.push_back((out / job.name).string());
        }
      }
    });
  for (auto& t : threads) t.join();
  for (const auto& f : failed) std::fprintf(stderr, "demo_pictures: cannot make %s\n", f.c_str());
  return failed.empty() ? 0 : 1;
}
