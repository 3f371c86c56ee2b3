#include "script/script_engine.h"

#include "host/engine.h"

namespace zorvel {

// The interpreter arrives with the script-engine work; until then the script only loads.
void ScriptEngine::step() {}

void ScriptEngine::waitReset() {
  WaitStatus& w = engine_.wait;
  w.charDelay = 1;
  w.clickFast = false;
  w.waitState = 0;
  w.waitTicks = 0;
  w.choiceKind = ChoiceKind::None;
}

}  // namespace zorvel
