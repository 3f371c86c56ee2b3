// The window's choice between an accelerated renderer and SDL's software one.
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

// Runs chooseRenderer on made-up facts, so no display or GPU is needed. Software is expected
// unless a hardware driver is among the render nodes and the display can use it, or the
// environment names a GL renderer.
TEST(RendererChoice, AcceleratesOnlyWhereAHardwareGpuDrawsForTheDisplay) {
  auto facts = [](std::string video, std::vector<std::string> nodes, bool dri) {
    RendererFacts f;
    f.videoDriver = std::move(video);
    f.renderNodes = std::move(nodes);
    f.displayServerDirectRendering = dri;
    return f;
  };
  // This case alone is accelerated, so each copy below that changes one fact shows that this fact
  // forces software.
  RendererFacts desktop = facts("x11", {"i915"}, true);
  RendererFacts asked = desktop;
  asked.softwareAsked = true;
  RendererFacts mesaSoftware = desktop;
  mesaSoftware.glForcedSoftware = true;
  // With no render node and no direct rendering, only the named renderer can explain the
  // acceleration expected here.
  RendererFacts wantsGl = facts("x11", {}, false);
  wantsGl.renderDriverEnv = "opengl";
  RendererFacts wantsSoftware = desktop;
  wantsSoftware.renderDriverEnv = "software";
  struct Case {
    const char* what;
    RendererFacts facts;
    bool accelerated;
  };
  // Direct rendering matters under X11 only: i915 without it is software, while amdgpu under
  // Wayland is accelerated without it. One hardware node is enough, as vgem beside nouveau shows.
  const Case cases[] = {
      {"a desktop with an Intel GPU", desktop, true},
      {"Wayland on an AMD GPU", facts("wayland", {"amdgpu"}, false), true},
      {"the proprietary NVIDIA driver", facts("x11", {"nvidia"}, true), true},
      {"a GPU beside a virtual one", facts("x11", {"vgem", "nouveau"}, true), true},
      {"--software", asked, false},
      {"LIBGL_ALWAYS_SOFTWARE", mesaSoftware, false},
      {"SDL_RENDER_DRIVER=software", wantsSoftware, false},
      {"SDL_RENDER_DRIVER names a GL renderer", wantsGl, true},
      {"Xvfb on a machine with a GPU", facts("x11", {"i915"}, false), false},
      {"no render node", facts("x11", {}, true), false},
      {"a virtual machine's display", facts("x11", {"virtio_gpu"}, true), false},
      {"VMware", facts("wayland", {"vmwgfx"}, false), false},
      {"the firmware framebuffer", facts("wayland", {"simpledrm"}, false), false},
      {"a node whose driver cannot be read", facts("x11", {""}, true), false},
      {"the dummy video driver", facts("dummy", {"i915"}, true), false},
      {"the offscreen video driver", facts("offscreen", {"amdgpu"}, true), false},
  };
  for (const Case& c : cases) {
    const RendererChoice choice = chooseRenderer(c.facts);
    EXPECT_EQ(choice.accelerated, c.accelerated) << c.what << ": " << choice.reason;
    // A reason is required for both outcomes, not just for the fallback to software.
    EXPECT_FALSE(choice.reason.empty()) << c.what;
  }
}

}  // namespace
}  // namespace zorvel
