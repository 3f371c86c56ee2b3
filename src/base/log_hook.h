// The log's capture hook, apart from base/log.h so that the files that only log do not pull in
// std::function. Every line that passes the level also goes to the hook (tests use it to check
// for warnings); a null hook removes it.
#pragma once

#include <functional>
#include <string>

#include "base/log.h"

namespace zorvel {

void setLogHook(std::function<void(LogLevel, const std::string&)> hook);

}  // namespace zorvel
