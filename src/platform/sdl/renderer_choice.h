// Which SDL renderer the window draws with. An accelerated renderer pays off only on a real GPU:
// elsewhere OpenGL is Mesa's software rasteriser, which costs tens of megabytes, a slow start
// and threads that redraw the whole window for every 24 × 24 change, where SDL's own software
// renderer copies the few pixels that changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace zorvel {

// What the choice is made from, gathered without creating a GL context.
struct RendererFacts {
  bool softwareAsked = false;     // --software
  std::string videoDriver;        // SDL's current video driver ("x11", "wayland", "dummy", ...)
  std::string renderDriverEnv;    // SDL_RENDER_DRIVER as the player set it; empty when unset
  bool glForcedSoftware = false;  // LIBGL_ALWAYS_SOFTWARE asks Mesa for its rasteriser
  std::vector<std::string> renderNodes;       // the kernel drivers behind /dev/dri/renderD*
  bool displayServerDirectRendering = false;  // X11: the server hands out GPU buffers
};

struct RendererChoice {
  bool accelerated = false;
  std::string reason;  // for the log
};

// The rule: accelerated only when the player asks for a renderer by SDL_RENDER_DRIVER (other
// than "software"), or when all of these hold: no --software and no LIBGL_ALWAYS_SOFTWARE; a
// display driver that can reach a GPU (X11 or Wayland); a DRI render node whose kernel driver
// drives a real GPU rather than a virtual machine's display or a software one; and, on X11, a
// server that offers direct rendering (DRI2, DRI3 or the proprietary NVIDIA GLX), which Xvfb,
// Xvnc and the like do not, so their GL would be software whatever GPU the machine has.
RendererChoice chooseRenderer(const RendererFacts& facts);

// Kernel DRM drivers that are no hardware GPU: virtual machines' display adapters, the
// firmware framebuffer and the kernel's own software devices.
bool softwareOrVirtualGpuDriver(std::string_view kernelDriver);

// The facts of this machine and the window's display connection.
RendererFacts probeRendererFacts(SDL_Window* window, bool softwareAsked);

}  // namespace zorvel
