// The zrv commands. Each takes its own arguments (after the command word) and returns the exit
// status; errors print one line "zrv: …" to standard error.
#pragma once

#include <string>
#include <vector>

namespace zrv {

using Args = std::vector<std::string>;

int cmdList(const Args& args);
int cmdExtract(const Args& args);
int cmdPack(const Args& args);
int cmdScript(const Args& args);
int cmdPicture(const Args& args);
int cmdWady(const Args& args);
int cmdAnim(const Args& args);
int cmdCursor(const Args& args);
int cmdBuild(const Args& args);
int cmdLint(const Args& args);
int cmdNew(const Args& args);

// Prints "zrv: <message>" to standard error and returns 1.
int fail(const std::string& message);
bool wantsHelp(const Args& args);

}  // namespace zrv
