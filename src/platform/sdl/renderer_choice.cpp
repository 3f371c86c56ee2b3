/*
 * Decides between an accelerated and a software renderer in two stages: one gathers facts from
 * SDL, the environment and the system, the other judges those facts alone. The judging tests run
 * in order and the first that applies gives the answer and its reason. Gathering skips the device
 * and X server checks when an earlier test already settles the matter, so the two must keep the
 * same order of precedence.
 */
#include "platform/sdl/renderer_choice.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace zorvel {
namespace {

// Unset, empty, "0" and "false" are false; other text is true.
bool envTrue(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

// The kernel driver of each render node, read from sysfs (the node's device's driver link).
std::vector<std::string> renderNodeDrivers() {
  namespace fs = std::filesystem;
  std::vector<std::string> drivers;
  std::error_code ec;
  // With an error code passed, a missing /dev/dri gives an empty range instead of an exception.
  for (const auto& entry : fs::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) != 0) continue;
    // The link's last path part is the driver's name: a target ending in drivers/i915 gives
    // "i915".
    fs::path link = fs::read_symlink(fs::path("/sys/class/drm") / name / "device" / "driver", ec);
    drivers.push_back(ec ? std::string() : link.filename().string());
  }
  // The proprietary NVIDIA driver without its DRM module makes no render node.
  if (fs::exists("/dev/nvidiactl", ec)) drivers.emplace_back("nvidia");
  return drivers;
}

bool x11ServerRendersDirectly(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version in this structure to know its layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
  }
  return false;
#else
  (void)window;
  return false;
#endif
}

}  // namespace

bool softwareOrVirtualGpuDriver(std::string_view kernelDriver) {
  // An unreadable driver link counts as no GPU: better slow to draw than slow to start.
  static constexpr std::array<std::string_view, 14> kNoGpu{
      "",       "vgem", "vkms",      "simpledrm", "simplefb", "efifb",     "virtio_gpu",
      "vmwgfx", "qxl",  "bochs-drm", "bochs",     "cirrus",   "vboxvideo", "hyperv_drm"};
  return std::find(kNoGpu.begin(), kNoGpu.end(), kernelDriver) != kNoGpu.end();
}

RendererChoice chooseRenderer(const RendererFacts& f) {
  if (f.softwareAsked) return {false, "--software"};
  // A renderer named in the environment outranks all the hardware tests below, but not --software.
  if (!f.renderDriverEnv.empty()) {
    if (f.renderDriverEnv == "software") return {false, "SDL_RENDER_DRIVER=software"};
    return {true, "SDL_RENDER_DRIVER=" + f.renderDriverEnv};
  }
  if (f.glForcedSoftware) return {false, "LIBGL_ALWAYS_SOFTWARE"};
  if (f.videoDriver != "x11" && f.videoDriver != "wayland")
    return {false, "the " + f.videoDriver + " video driver has no GPU"};
  // One real GPU is enough: nodes "virtio_gpu" and "amdgpu" choose acceleration, with amdgpu as
  // the reason.
  const auto gpu =
      std::find_if(f.renderNodes.begin(), f.renderNodes.end(),
                   [](const std::string& d) { return !softwareOrVirtualGpuDriver(d); });
  if (gpu == f.renderNodes.end())
    return {false, f.renderNodes.empty() ? "no GPU render node" : "no hardware GPU driver"};
  if (f.videoDriver == "x11" && !f.displayServerDirectRendering)
    return {false, "the X server offers no direct rendering"};
  return {true, "the " + *gpu + " GPU driver"};
}

RendererFacts probeRendererFacts(SDL_Window* window, bool softwareAsked) {
  RendererFacts f;
  f.softwareAsked = softwareAsked;
  if (const char* d = SDL_GetCurrentVideoDriver()) f.videoDriver = d;
  // getenv returns null when unset, which must not reach a std::string; the field then stays
  // empty.
  if (const char* r = std::getenv("SDL_RENDER_DRIVER")) f.renderDriverEnv = r;
  f.glForcedSoftware = envTrue("LIBGL_ALWAYS_SOFTWARE");
  // The rest only matters when nothing above already decided.
  if (!softwareAsked && f.renderDriverEnv.empty() && !f.glForcedSoftware &&
      (f.videoDriver == "x11" || f.videoDriver == "wayland")) {
    f.renderNodes = renderNodeDrivers();
    if (f.videoDriver == "x11") f.displayServerDirectRendering = x11ServerRendersDirectly(window);
  }
  return f;
}

}  // namespace zorvel
