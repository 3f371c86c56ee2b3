/*
 * Holds one process-wide level and hook and a per-thread script place, and writes finished
 * messages to standard error. The header's templates test the level, fold their arguments through
 * the appenders here and then call logLine, which adds the place and hands the same text to the
 * hook. No lock guards the level or the hook, so set them before other threads log.
 */
#include "base/log.h"

#include <cstdio>
#include <functional>

#include "base/log_hook.h"

namespace zorvel {
namespace {

struct LogConfig {
  LogLevel level = LogLevel::Warn;
  std::function<void(LogLevel, const std::string&)> hook;
};

LogConfig& config() {
  static LogConfig c;
  return c;
}

// The place of the script line in hand, set by the thread that runs the script.
thread_local const LogPlace* currentPlace = nullptr;

const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Error:
      return "error";
    case LogLevel::Warn:
      return "warn";
    case LogLevel::Info:
      return "info";
    case LogLevel::Debug:
      return "debug";
  }
  return "?";
}

}  // namespace

void setLogLevel(LogLevel level) { config().level = level; }
LogLevel logLevel() { return config().level; }

bool parseLogLevel(std::string_view name, LogLevel& out) {
  for (LogLevel l : {LogLevel::Error, LogLevel::Warn, LogLevel::Info, LogLevel::Debug}) {
    if (name == levelName(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

void setLogHook(std::function<void(LogLevel, const std::string&)> hook) {
  config().hook = std::move(hook);
}

void appendLogSigned(std::string& out, long long value) { out += std::to_string(value); }
void appendLogUnsigned(std::string& out, unsigned long long value) { out += std::to_string(value); }
void appendLogFloating(std::string& out, long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%Lg", value);
  out += text;
}

// Keeping the former pointer lets places nest and restores them in reverse order. Only the address
// is kept, so the place must outlive this object.
ScopedLogPlace::ScopedLogPlace(const LogPlace& place) : outer_(currentPlace) {
  currentPlace = &place;
}
ScopedLogPlace::~ScopedLogPlace() { currentPlace = outer_; }

void logLine(LogLevel level, const std::string& text) {
  std::string placed;
  // Levels count upwards from Error = 0, so only Error and Warn pass here.
  if (currentPlace && int(level) <= int(LogLevel::Warn)) {
    placed = currentPlace->describe();
    if (!placed.empty()) placed += ": ";
  }
  placed += text;
  std::fprintf(stderr, "zorvel: %s: %s\n", levelName(level), placed.c_str());
  if (config().hook) config().hook(level, placed);
}

}  // namespace zorvel
