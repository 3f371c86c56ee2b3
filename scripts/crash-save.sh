#!/usr/bin/env bash
# The full crash-during-save run: KILLS headless kills and DUMMY_KILLS on SDL's dummy driver (real
# time) of a game that saves over and over, each followed by the checks of every slot file and
# save0.dat (tests/e2e/crash_save_test.cpp). With strace installed it then shows the system calls
# of one slot write, so the durable write path (temporary file, write, fsync, rename, directory
# fsync) can be read off.
#   scripts/crash-save.sh [BUILD_DIR] [KILLS] [DUMMY_KILLS] [SEED]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
kills=${2:-100}; dummy=${3:-25}; seed=${4:-}
start=$(date +%s)
ZORVEL_CRASH_KILLS=$kills ZORVEL_CRASH_DUMMY_KILLS=$dummy ${seed:+ZORVEL_CRASH_SEED=$seed} \
  "$build/bin/test_e2e" --gtest_filter='CrashDuringSave.*' || status=$?
echo "crash-save: $kills headless and $dummy dummy-driver kills, $(($(date +%s) - start)) s"
if command -v strace >/dev/null && [ "${status:-0}" = 0 ]; then
  trace=$(mktemp)
  ZORVEL_CRASH_KILLS=1 ZORVEL_CRASH_DUMMY_KILLS=1 strace -f -o "$trace" \
    -e trace=openat,write,fsync,rename,renameat,renameat2,fdatasync \
    "$build/bin/test_e2e" --gtest_filter='CrashDuringSave.*' >/dev/null 2>&1 || true
  # The first write of slot 99: from the open of its folder to the folder's fsync.
  echo "write path of one slot file:"
  awk '/O_DIRECTORY/ { folder[$1] = $0 }
       /openat\(.*\.save99\.dat\.tmp\./ && !seen { seen = 1; pid = $1; print folder[pid] }
       seen && $1 == pid { print; if ($2 ~ /^fsync\(/ && renamed) exit; if ($2 ~ /^renameat/) renamed = 1 }' \
    "$trace"
  rm -f "$trace"
fi
exit "${status:-0}"
