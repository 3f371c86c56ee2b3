// Graphics built alone, without an engine: the shared state it works on, the headless platform on
// its virtual clock, pictures in a picture archive of a temporary folder, and a recorder standing
// in for the subsystems above graphics (text, quick buttons, gallery, scripts).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "formats/archive_set.h"
#include "formats/game_definition.h"
#include "graphics/animations.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/scene_control.h"
#include "graphics/scene_records.h"
#include "graphics/status_meter.h"
#include "graphics/window_contents.h"
#include "graphics/window_graphics.h"
#include "platform/headless/headless_platform.h"
#include "state/engine_state.h"
#include "state/random.h"
#include "state/settings.h"
#include "state/variables.h"
#include "support/test_support.h"

namespace zorvel {
class Scene;
}

namespace zorvel::test {

// Records every call from graphics upwards and answers with what the test set.
class RecordingLinks final : public WindowContents, public SceneRecords, public EffectDefinitions {
 public:
  void redrawMessageText() override { calls.push_back("redrawMessageText"); }
  void markPageEmpty() override { calls.push_back("markPageEmpty"); }
  void resetTextPosition() override { calls.push_back("resetTextPosition"); }
  void drawQuickButtons(int target) override {
    calls.push_back("drawQuickButtons " + std::to_string(target));
  }
  uint32_t currentLineStart() const override { return lineStart; }
  int galleryIndex(std::string_view upperName) const override {
    galleryNames.emplace_back(upperName);
    return galleryAnswer;
  }
  std::optional<ByteView> loadEffectDefinition() override {
    ++definitionLoads;
    if (!effectDefinition) return std::nullopt;
    return ByteView(*effectDefinition);
  }

  std::vector<std::string> calls;
  uint32_t lineStart = 0;
  int galleryAnswer = -1;
  mutable std::vector<std::string> galleryNames;
  std::optional<Bytes> effectDefinition;
  int definitionLoads = 0;
};

// The graphics subsystems wired to each other and to the state, as the engine wires them.
struct StandaloneGraphics {
  StandaloneGraphics();
  ~StandaloneGraphics();

  // Packs the pictures into "zr_gra.zrv" in a fresh folder and opens it as the picture archive.
  void addPictures(const std::vector<std::pair<std::string, Bitmap>>& pictures);

  // Counts clicks the platform delivers into the effects' skip request, as the engine's input
  // routing does while a transition runs.
  struct ClickHandlers final : EngineHandlers {
    explicit ClickHandlers(Effects& fx) : effects(fx) {}
    void onIdle() override {}
    void onTimer() override {}
    void onPaint() override {}
    void onMouseDown(int, int, MouseButton) override { effects.recordClick(); }
    void onMouseMove(int, int) override {}
    void onMouseUp(int, int, MouseButton) override {}
    void onWheel(int) override {}
    void onKeyDown(Key) override {}
    void onKeyUp(Key) override {}
    void onMenu(MenuItem) override {}
    void onPopupClosed() override {}
    bool onCloseQuery() override { return false; }
    void onDestroy() override {}
    std::string dumpState() override { return "{}"; }
    Effects& effects;
  };

  TempDir dir;
  HeadlessPlatform platform{HeadlessOptions{}};
  Layers layers;
  VariableBanks vars;
  WaitStatus wait;
  HostState host;
  GameDefinition definition;
  Settings settings;
  ArchiveSet archives;
  Random random;
  RecordingLinks links;
  StatusMeter meter{StatusMeterParts{platform, layers, vars, archives, effects}};
  Effects effects{EffectsParts{platform, layers, vars, settings, wait, host, random, links}};
  Animations animations{vars};

  // The scene is held apart, as the engine holds it, so that only the .cpp needs its class.
 private:
  std::unique_ptr<Scene> sceneOwner_;

 public:
  SceneControl& scene;
  WindowGraphics windowGraphics{WindowGraphicsParts{platform, layers, vars, wait, host, definition,
                                                    settings, archives, effects, animations, scene,
                                                    links}};
  ClickHandlers handlers{effects};
};

// Pictures of distinct, position-dependent bytes.
Bitmap patternPicture(int w, int h, int seed);

}  // namespace zorvel::test
