// The options of `zorvel` and their parsing (kept apart from main so tests can check it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"

namespace zorvel {

// --scale takes 1 to this (the window then is 12,800 × 9,984 pixels).
inline constexpr int kMaxWindowScale = 16;

struct CommandLine {
  std::filesystem::path gameDir;  // empty: the current directory, else the installed demo
  bool gameDirGiven = false;
  std::optional<bool> fullScreen;  // --fullscreen / --window
  int scale = 0;                   // --scale N (0: fit the desktop)
  bool software = false;           // --software: SDL's software renderer whatever the GPU
  std::optional<std::filesystem::path> configDir;
  std::optional<std::filesystem::path> saveDir;
  LogLevel logLevel = LogLevel::Warn;
  bool headless = false;
  std::optional<std::filesystem::path> eventsFile;
  std::optional<uint32_t> until;
  std::string fontFile;
  bool showHelp = false;
  bool showVersion = false;
};

struct CommandLineResult {
  CommandLine options;
  std::string error;  // empty when the arguments were good
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);
std::string commandLineHelp();

}  // namespace zorvel
