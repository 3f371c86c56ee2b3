#!/usr/bin/env bash
# Every fuzz target in BIN_DIR under ASan, UBSan and LeakSanitizer, each until it has run FUZZ_RUNS
# inputs or FUZZ_LONG_SECONDS have passed, whichever comes first (either may be 0 for "no limit",
# not both). A target runs as one or more workers, each a persistent-mode libFuzzer process on one
# core; the workers of a target share its corpus folder (libFuzzer reloads it every second, so what
# one finds the others build on) and split its runs between them. Fork mode is not used: it
# restarts the target (and its set-up) for every batch and reruns part of the corpus each time,
# which costs the slow targets most of their time. A crash, leak, timeout or out-of-memory input
# ends that worker's process with the input kept; the worker then starts again on the grown corpus
# with what is left of its runs and time, so one finding does not end the campaign. Prints one row
# per target: executions summed over its workers, the number of workers, executions per second
# (the sum over the wall time), coverage (the highest cov and ft of the workers' last status
# lines), corpus size, findings and wall time. Fails when any target found something; the inputs
# are then kept in the folder it names.
#   scripts/fuzz-long.sh BIN_DIR
# Environment:
#   FUZZ_JOBS          cores to use: a target with N workers takes N of them (default: all cores)
#   FUZZ_WORKERS       workers per target when FUZZ_TARGETS does not say (default 1)
#   FUZZ_LONG_SECONDS  wall time per target (default 600)
#   FUZZ_RUNS          inputs per target, all its workers together (default 0: only the time
#                      bounds a target)
#   FUZZ_TIMEOUT       seconds after which one input counts as a hang (default 10)
#   FUZZ_TARGETS       names of the targets to run, in this order (default: all, slowest first is
#                      up to the caller), each optionally with its workers after a colon; e.g.
#                      "script_step:6 slot_file:2 wady"
#   FUZZ_KEEP          a folder to keep the grown corpora and logs in (default: a temporary one,
#                      removed when nothing was found); a corpus already there is fuzzed further
#   FUZZ_TARGET_OUTPUT 1 to keep what the targets themselves print (the engine's warnings) in the
#                      logs; by default it is discarded, since a parser that warns about every
#                      damaged input fills gigabytes of log and spends its time writing it. The
#                      warnings are still built; libFuzzer's and the sanitizers' reports are kept.
set -uo pipefail
bin=$(cd "${1:?bin dir}" && pwd)
jobs=${FUZZ_JOBS:-$(nproc)}
secs=${FUZZ_LONG_SECONDS:-600}
runs=${FUZZ_RUNS:-0}
timeout=${FUZZ_TIMEOUT:-10}
default_workers=${FUZZ_WORKERS:-1}
target_output=${FUZZ_TARGET_OUTPUT:-0}
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${FUZZ_KEEP:-}" ]; then
  mkdir -p "$FUZZ_KEEP"; work=$(cd "$FUZZ_KEEP" && pwd)
else
  work=$(mktemp -d)
fi
[ "$secs" -gt 0 ] || [ "$runs" -gt 0 ] || { echo "fuzz-long: give FUZZ_RUNS or FUZZ_LONG_SECONDS"; exit 2; }
[ "$jobs" -ge 1 ] || jobs=1

targets=(); workers=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  for t in $FUZZ_TARGETS; do
    name=${t%%:*}; n=$default_workers
    [ "$name" != "$t" ] && n=${t#*:}
    [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz-long: bad worker count in $t"; exit 2; }
    [ -x "$bin/fuzz_$name" ] || { echo "fuzz-long: no fuzz_$name in $bin"; exit 2; }
    targets+=("$bin/fuzz_$name"); workers+=("$n")
  done
else
  for f in "$bin"/fuzz_*; do [ -x "$f" ] && { targets+=("$f"); workers+=("$default_workers"); }; done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz-long: no fuzz_* programs in $bin"; exit 2; }
# A target cannot have more workers than there are cores to run them.
for i in "${!workers[@]}"; do [ "${workers[$i]}" -le "$jobs" ] || workers[$i]=$jobs; done
echo "fuzz-long: ${#targets[@]} targets on $jobs cores, each for" \
  "$([ "$runs" -gt 0 ] && echo "$runs runs")$([ "$runs" -gt 0 ] && [ "$secs" -gt 0 ] && echo " or ")$([ "$secs" -gt 0 ] && echo "$secs s")"

# libFuzzer's final statistics of one process; "stat::number_of_executed_units: N".
final_stat() { sed -nE "s/^stat::$1: *([0-9]+).*/\1/p" "$2" | tail -1; }

# One worker of a target: passes of libFuzzer until its share of runs or the time is spent.
#   worker TARGET DIR INDEX RUNS START
worker() {
  local f=$1 dir=$2 k=$3 my_runs=$4 start=$5 done=0 pass=0
  : >"$dir/log.$k"
  while :; do
    local left_runs=0 left_secs=0
    if [ "$my_runs" -gt 0 ]; then left_runs=$((my_runs - done)); [ "$left_runs" -gt 0 ] || break; fi
    if [ "$secs" -gt 0 ]; then left_secs=$((secs - (SECONDS - start))); [ "$left_secs" -gt 0 ] || break; fi
    pass=$((pass + 1))
    local args=(-timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
      -artifact_prefix="$dir/found/")
    [ "$target_output" = 1 ] || args+=(-close_fd_mask=3)
    [ "$left_runs" -gt 0 ] && args+=(-runs="$left_runs")
    [ "$left_secs" -gt 0 ] && args+=(-max_total_time="$left_secs")
    (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 \
       LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       "$f" "${args[@]}" corpus >"$dir/pass.$k" 2>&1)
    local rc=$?
    cat "$dir/pass.$k" >>"$dir/log.$k"
    local n; n=$(final_stat number_of_executed_units "$dir/pass.$k")
    done=$((done + ${n:-0}))
    [ "$rc" = 0 ] && break
    # A pass that ran nothing cannot make progress (the target fails at start-up).
    if [ "${n:-0}" = 0 ]; then echo "start-up failure" >"$dir/found/start-up-$k-$pass"; break; fi
  done
  rm -f "$dir/pass.$k"
  echo "$done" >"$dir/execs.$k"
}

#   run TARGET WORKERS
run() {
  local f=$1 n=$2 short; short=$(basename "$f"); short=${short#fuzz_}
  local dir="$work/$short"
  mkdir -p "$dir/corpus" "$dir/found"
  rm -f "$dir"/log.* "$dir"/execs.* "$dir/totals"
  [ -d "$root/fuzz/corpus/$short" ] && cp -r "$root/fuzz/corpus/$short/." "$dir/corpus/"
  local start=$SECONDS k
  for ((k = 0; k < n; k++)); do
    # The runs split evenly; the first workers take the remainder, so the shares add up to runs.
    local share=0
    [ "$runs" -gt 0 ] && share=$((runs / n + (k < runs % n ? 1 : 0)))
    worker "$f" "$dir" "$k" "$share" "$start" &
  done
  wait
  local total=0 e
  for ((k = 0; k < n; k++)); do read -r e <"$dir/execs.$k"; total=$((total + e)); done
  echo "$total $n $((SECONDS - start))" >"$dir/totals"
}

# Start the targets in order while their workers fit on the free cores.
declare -A cores_of
free=$jobs
for i in "${!targets[@]}"; do
  n=${workers[$i]}
  while [ "$free" -lt "$n" ]; do
    wait -n -p ended
    free=$((free + ${cores_of[$ended]})); unset "cores_of[$ended]"
  done
  run "${targets[$i]}" "$n" &
  cores_of[$!]=$n; free=$((free - n))
done
wait

status=0
row='%-26s %12s %7s %9s %6s %7s %6s %7s %5s %8s %5s %7s\n'
printf "$row" target executions workers exec/s cov ft corpus crashes leaks timeouts ooms wall_s
for f in "${targets[@]}"; do
  short=$(basename "$f"); short=${short#fuzz_}
  dir="$work/$short"
  read -r execs nworkers wall <"$dir/totals"
  # Status lines: "#EXECS\tNEW|REDUCE|pulse|DONE  cov: C ft: F corp: N/SIZE ..."; the workers share
  # a corpus, so the best of their last lines is the target's coverage.
  cov=; ft=
  for log in "$dir"/log.*; do
    last=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
    c=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last"); t=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    [ -n "$c" ] && [ "${c}" -gt "${cov:-0}" ] && cov=$c
    [ -n "$t" ] && [ "${t}" -gt "${ft:-0}" ] && ft=$t
  done
  corp=$(find "$dir/corpus" -type f | wc -l)
  rate=$((execs / (wall > 0 ? wall : 1)))
  count() { find "$dir/found" -name "$1-*" | wc -l; }
  crashes=$(($(count crash) + $(count start-up))); leaks=$(count leak)
  hangs=$(($(count timeout) + $(count slow-unit))); ooms=$(count oom)
  [ $((crashes + leaks + hangs + ooms)) -gt 0 ] && status=1
  printf "$row" "$short" "$execs" "$nworkers" "$rate" \
    "${cov:--}" "${ft:--}" "$corp" "$crashes" "$leaks" "$hangs" "$ooms" "$wall"
done
if [ "$status" = 0 ]; then
  [ -n "${FUZZ_KEEP:-}" ] || rm -rf "$work"
  echo "fuzz-long: no findings"
else
  echo "fuzz-long: findings kept in $work/<target>/found (logs in $work/<target>/log.<worker>)"
fi
exit $status
