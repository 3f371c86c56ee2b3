#!/usr/bin/env bash
# Every fuzz target in BIN_DIR under ASan, UBSan and LeakSanitizer, FUZZ_JOBS of them side by side
# (one core each), each until it has run FUZZ_RUNS inputs or FUZZ_LONG_SECONDS have passed,
# whichever comes first (either may be 0 for "no limit", not both). A target runs in persistent
# mode, one process: fork mode restarts the target (and its set-up) for every batch and reruns
# part of the corpus each time, which costs the slow targets most of their time. A crash, leak,
# timeout or out-of-memory input ends that process with the input kept; the target is then started
# again on its grown corpus with what is left of its runs and time, so one finding does not end the
# campaign. Prints one row per target: executions, executions per second, coverage (cov and ft of
# libFuzzer's last status line), corpus size, findings and wall time. Fails when any target found
# something; the inputs are then kept in the folder it names.
#   scripts/fuzz-long.sh BIN_DIR
# Environment:
#   FUZZ_JOBS          targets at a time (default: all cores)
#   FUZZ_LONG_SECONDS  wall time per target (default 600)
#   FUZZ_RUNS          inputs per target (default 0: only the time bounds a target)
#   FUZZ_TIMEOUT       seconds after which one input counts as a hang (default 10)
#   FUZZ_TARGETS       names of the targets to run, in this order (default: all, slowest first is
#                      up to the caller); e.g. "script_step slot_file"
#   FUZZ_KEEP          a folder to keep the grown corpora and logs in (default: a temporary one,
#                      removed when nothing was found)
set -uo pipefail
bin=$(cd "${1:?bin dir}" && pwd)
jobs=${FUZZ_JOBS:-$(nproc)}
secs=${FUZZ_LONG_SECONDS:-600}
runs=${FUZZ_RUNS:-0}
timeout=${FUZZ_TIMEOUT:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${FUZZ_KEEP:-}" ]; then
  mkdir -p "$FUZZ_KEEP"; work=$(cd "$FUZZ_KEEP" && pwd)
else
  work=$(mktemp -d)
fi
[ "$secs" -gt 0 ] || [ "$runs" -gt 0 ] || { echo "fuzz-long: give FUZZ_RUNS or FUZZ_LONG_SECONDS"; exit 2; }
[ "$jobs" -ge 1 ] || jobs=1

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  for t in $FUZZ_TARGETS; do
    [ -x "$bin/fuzz_$t" ] || { echo "fuzz-long: no fuzz_$t in $bin"; exit 2; }
    targets+=("$bin/fuzz_$t")
  done
else
  for f in "$bin"/fuzz_*; do [ -x "$f" ] && targets+=("$f"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz-long: no fuzz_* programs in $bin"; exit 2; }
echo "fuzz-long: ${#targets[@]} targets, $jobs at a time, each for" \
  "$([ "$runs" -gt 0 ] && echo "$runs runs")$([ "$runs" -gt 0 ] && [ "$secs" -gt 0 ] && echo " or ")$([ "$secs" -gt 0 ] && echo "$secs s")"

# libFuzzer's final statistics of one process; "stat::number_of_executed_units: N".
final_stat() { sed -nE "s/^stat::$1: *([0-9]+).*/\1/p" "$2" | tail -1; }

run() {
  local f=$1 short; short=$(basename "$f"); short=${short#fuzz_}
  local dir="$work/$short"
  mkdir -p "$dir/corpus" "$dir/found"
  [ -d "$root/fuzz/corpus/$short" ] && cp -r "$root/fuzz/corpus/$short/." "$dir/corpus/"
  : >"$dir/log"
  local start=$SECONDS done=0 pass=0
  while :; do
    local left_runs=0 left_secs=0
    if [ "$runs" -gt 0 ]; then left_runs=$((runs - done)); [ "$left_runs" -gt 0 ] || break; fi
    if [ "$secs" -gt 0 ]; then left_secs=$((secs - (SECONDS - start))); [ "$left_secs" -gt 0 ] || break; fi
    pass=$((pass + 1))
    local args=(-timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
      -artifact_prefix="$dir/found/")
    [ "$left_runs" -gt 0 ] && args+=(-runs="$left_runs")
    [ "$left_secs" -gt 0 ] && args+=(-max_total_time="$left_secs")
    (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 \
       LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       "$f" "${args[@]}" corpus >"$dir/pass.log" 2>&1)
    local rc=$?
    cat "$dir/pass.log" >>"$dir/log"
    local n; n=$(final_stat number_of_executed_units "$dir/pass.log")
    done=$((done + ${n:-0}))
    [ "$rc" = 0 ] && break
    # A pass that ran nothing cannot make progress (the target fails at start-up).
    if [ "${n:-0}" = 0 ]; then echo "start-up failure" >"$dir/found/start-up-$pass"; break; fi
  done
  echo "$done $((SECONDS - start))" >"$dir/totals"
}

running=0
for f in "${targets[@]}"; do
  run "$f" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-26s %12s %9s %6s %7s %6s %7s %5s %8s %5s %7s\n' target executions exec/s cov ft corpus \
  crashes leaks timeouts ooms wall_s
for f in "${targets[@]}"; do
  short=$(basename "$f"); short=${short#fuzz_}
  dir="$work/$short"
  read -r execs wall <"$dir/totals"
  # Status lines: "#EXECS\tNEW|REDUCE|pulse|DONE  cov: C ft: F corp: N/SIZE ..."
  last=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$dir/log" | tail -1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(find "$dir/corpus" -type f | wc -l)
  rate=$((execs / (wall > 0 ? wall : 1)))
  count() { find "$dir/found" -name "$1-*" | wc -l; }
  crashes=$(($(count crash) + $(count start-up))); leaks=$(count leak)
  hangs=$(($(count timeout) + $(count slow-unit))); ooms=$(count oom)
  [ $((crashes + leaks + hangs + ooms)) -gt 0 ] && status=1
  printf '%-26s %12s %9s %6s %7s %6s %7s %5s %8s %5s %7s\n' "$short" "$execs" "$rate" \
    "${cov:--}" "${ft:--}" "$corp" "$crashes" "$leaks" "$hangs" "$ooms" "$wall"
done
if [ "$status" = 0 ]; then
  [ -n "${FUZZ_KEEP:-}" ] || rm -rf "$work"
  echo "fuzz-long: no findings"
else
  echo "fuzz-long: findings kept in $work/<target>/found (logs in $work/<target>/log)"
fi
exit $status
