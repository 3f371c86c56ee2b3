// The engine's log: one line per message on standard error, filtered by level. Script problems
// (an unknown command, a missing picture) are logged at warn for game authors and never shown to
// the player. The level and an optional capture hook are process-wide settings made once at start.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace zorvel {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

void setLogLevel(LogLevel level);
LogLevel logLevel();
// For a message whose text is costly to build (a conversion of script bytes): build it only when
// the level lets it through.
inline bool logEnabled(LogLevel level) { return int(level) <= int(logLevel()); }
bool parseLogLevel(std::string_view name, LogLevel& out);
// Every line that passes the level also goes to the hook (tests use it to check for warnings).
void setLogHook(std::function<void(LogLevel, const std::string&)> hook);
void logLine(LogLevel level, const std::string& text);

template <typename... Args>
void logAt(LogLevel level, const Args&... args) {
  if (!logEnabled(level)) return;
  std::ostringstream s;
  (s << ... << args);
  logLine(level, s.str());
}
template <typename... Args>
void logError(const Args&... args) {
  logAt(LogLevel::Error, args...);
}
template <typename... Args>
void logWarn(const Args&... args) {
  logAt(LogLevel::Warn, args...);
}
template <typename... Args>
void logInfo(const Args&... args) {
  logAt(LogLevel::Info, args...);
}
template <typename... Args>
void logDebug(const Args&... args) {
  logAt(LogLevel::Debug, args...);
}

}  // namespace zorvel
