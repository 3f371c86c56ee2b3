#include "graphics/scene.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

int Scene::commandGra(std::string_view) {
  logDebug("gra: ", "not built yet");
  return 0;
}

int Scene::commandGrb(std::string_view) {
  logDebug("grb: ", "not built yet");
  return 0;
}

int Scene::commandBg(std::string_view) {
  logDebug("bg: ", "not built yet");
  return 0;
}

int Scene::commandSpr(std::string_view) {
  logDebug("spr: ", "not built yet");
  return 0;
}

int Scene::commandClrb(std::string_view) {
  logDebug("clrb: ", "not built yet");
  return 0;
}

int Scene::commandOvr(std::string_view) {
  logDebug("ovr: ", "not built yet");
  return 1;
}

int Scene::commandFix(std::string_view) {
  logDebug("fix: ", "not built yet");
  return 0;
}

int Scene::commandCgfull(std::string_view) {
  logDebug("cgfull: ", "not built yet");
  return 1;
}

int Scene::commandPartsload(std::string_view) {
  logDebug("partsload: ", "not built yet");
  return 0;
}

int Scene::commandPtset(std::string_view) {
  logDebug("ptset: ", "not built yet");
  return 0;
}

int Scene::commandDirect(std::string_view) {
  logDebug("direct: ", "not built yet");
  return 0;
}

}  // namespace zorvel
