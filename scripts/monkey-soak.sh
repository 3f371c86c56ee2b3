#!/usr/bin/env bash
# A long run of the monkey test against the demo: SEEDS seeds from FIRST, ACTIONS random actions
# each, with a liveness check after every burst of 40. Prints the seed of any stuck state.
#   scripts/monkey-soak.sh [--window] [BUILD_DIR] [SEEDS] [ACTIONS] [FIRST]
# --window plays in the real window on SDL's dummy video driver (with resizes, full-screen
# switches and the window manager's close among the actions) instead of headless.
set -euo pipefail
test=Monkey.TheDemoStaysAliveUnderRandomInput
if [ "${1:-}" = "--window" ]; then
  test=Monkey.TheDemoStaysAliveInTheWindowUnderRandomInput
  shift
fi
build=$(cd "${1:-build}" && pwd)
seeds=${2:-20}; actions=${3:-2000}; first=${4:-1}
start=$(date +%s)
ZORVEL_MONKEY_SEED=$first ZORVEL_MONKEY_SEEDS=$seeds ZORVEL_MONKEY_ACTIONS=$actions \
  "$build/bin/test_e2e" --gtest_filter="$test" 2>&1 |
  grep -v '^zorvel: ' || status=$?
echo "monkey soak ($test): seeds $first..$((first + seeds - 1)), $actions actions each, $(($(date +%s) - start)) s"
exit "${status:-0}"
