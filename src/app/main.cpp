// zorvel: plays one game from its archives.
#include <cstdio>

int main() {
  std::fprintf(stderr, "zorvel: starting\n");
  return 0;
}
