// The notices of the libraries and fonts the program is built with, shown on the settings
// dialog's copyright page (plain ASCII text).
#pragma once

#include <span>
#include <string_view>

namespace zorvel {

struct Attribution {
  std::string_view name;
  std::string_view notice;
};

std::span<const Attribution> attributions();

}  // namespace zorvel
