#!/usr/bin/env bash
# Runs every fuzz target in BIN_DIR for SECONDS seconds, in parallel; fails when one finds a crash
# or a leak (LeakSanitizer on; scripts/lsan.supp lists the system libraries' own leaks).
# Seeds come from fuzz/corpus/<name>/ when that folder exists. At most JOBS run at a time (default:
# all of them).
#   scripts/fuzz-smoke.sh BIN_DIR [SECONDS] [JOBS]
set -uo pipefail
bin=$(cd "${1:?bin dir}" && pwd); secs=${2:-20}; jobs=${3:-0}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=(); names=()
for f in "$bin"/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); short=${name#fuzz_}
  corpus="$work/$short"; mkdir -p "$corpus"
  [ -d "$root/fuzz/corpus/$short" ] && cp -r "$root/fuzz/corpus/$short/." "$corpus/"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 \
     LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
     "$f" -max_total_time="$secs" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=0 \
     "$corpus" >"$work/$short.log" 2>&1) &
  pids+=($!); names+=("$short")
  # Keep at most JOBS running; the exit statuses are collected below by pid.
  while [ "$jobs" -gt 0 ] && [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
done
status=0; passed=0; failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    passed=$((passed+1)); echo "fuzz ${names[$i]}: ok"
  else
    failed=$((failed+1)); status=1
    echo "fuzz ${names[$i]}: FAILED"; tail -40 "$work/${names[$i]}.log"
  fi
done
echo "fuzz-smoke: $passed passed, $failed failed"
rm -rf "$work"
exit $status
