#include "state/random.h"

namespace zorvel {

int Random::next() {
  // Unsigned arithmetic keeps the wrap-around of the 32-bit seed well defined.
  state_ = state_ * 22695477u + 1u;
  return int((state_ >> 16) & 0x7FFFu);
}

}  // namespace zorvel
