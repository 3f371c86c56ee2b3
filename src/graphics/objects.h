// Objects stamped on the picture by scripts.
#pragma once

#include <string_view>

namespace zorvel {

// Nothing yet: the commands that stamp objects have not landed.
class Objects {};

}  // namespace zorvel
