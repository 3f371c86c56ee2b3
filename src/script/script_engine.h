// The script interpreter: one step over the run buffer's lines (text, speaker, wait and command
// lines), the command dispatcher, and the flow-control and choice commands.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class ScriptEngine {
 public:
  explicit ScriptEngine(Engine& engine) : engine_(engine) {}

  // One step; called by the main loop only.
  void step();
  // charDelay 1, clickFast off, no wait, no choice, text row and column 0.
  void waitReset();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
