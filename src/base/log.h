// The engine's log: one line per message on standard error, filtered by level. Script problems
// (an unknown command, a missing picture) are logged at warn for game authors and never shown to
// the player. The level and an optional capture hook (base/log_hook.h) are process-wide settings
// made once at start.
//
// Every file logs, so this header stays light: a message is folded into a std::string by the
// small appenders below instead of a string stream, and the hook's type lives in its own header.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace zorvel {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

void setLogLevel(LogLevel level);
LogLevel logLevel();
// For a message whose text is costly to build (a conversion of script bytes): build it only when
// the level lets it through.
inline bool logEnabled(LogLevel level) { return int(level) <= int(logLevel()); }
bool parseLogLevel(std::string_view name, LogLevel& out);
void logLine(LogLevel level, const std::string& text);

// The appenders write values as a default-formatted output stream would: integers in decimal,
// bool as 0 or 1, characters as themselves, floating values as %g with six digits.
void appendLogSigned(std::string& out, long long value);
void appendLogUnsigned(std::string& out, unsigned long long value);
void appendLogFloating(std::string& out, long double value);

template <typename T>
void appendLogPart(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                std::is_same_v<T, unsigned char>) {
    out += char(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? '1' : '0';
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    // A plain enumeration prints as its number; an enum class has no output and is refused.
    static_assert(std::is_integral_v<T> || std::is_convertible_v<T, long long>,
                  "log an enum class through its number");
    if constexpr (std::is_signed_v<decltype(+value)>)
      appendLogSigned(out, +value);
    else
      appendLogUnsigned(out, +value);
  } else if constexpr (std::is_floating_point_v<T>) {
    appendLogFloating(out, value);
  } else {
    out += std::string_view(value);
  }
}

// Where in a game's scripts the engine is acting, for warnings that an author must be able to
// trace to a line. The place is asked only when a warning is logged.
class LogPlace {
 public:
  // "NAME:LINE", or empty when there is no place to name.
  virtual std::string describe() const = 0;

 protected:
  ~LogPlace() = default;
};

// While one lives, warnings and errors begin with "NAME:LINE: " (the innermost place wins).
class ScopedLogPlace {
 public:
  explicit ScopedLogPlace(const LogPlace& place);
  ~ScopedLogPlace();
  ScopedLogPlace(const ScopedLogPlace&) = delete;
  ScopedLogPlace& operator=(const ScopedLogPlace&) = delete;

 private:
  const LogPlace* outer_;
};

template <typename... Args>
void logAt(LogLevel level, const Args&... args) {
  if (!logEnabled(level)) return;
  std::string s;
  (appendLogPart(s, args), ...);
  logLine(level, s);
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
