#!/usr/bin/env bash
# Every fuzz target in BIN_DIR for SECONDS seconds under ASan, UBSan and LeakSanitizer, spread
# over JOBS cores: as many targets at a time as there are cores (at most all of them), each in
# libFuzzer's fork mode with the cores left over, so a crash, leak, timeout or out-of-memory input
# is kept and the run goes on. Prints one row per target: executions, coverage (cov and ft of
# libFuzzer's last status line), corpus size and findings. Fails when any target found something;
# the inputs are then kept in the folder it names.
#   scripts/fuzz-long.sh BIN_DIR [SECONDS] [JOBS]
# An input that runs longer than FUZZ_TIMEOUT seconds (default 10) counts as a hang.
set -uo pipefail
bin=$(cd "${1:?bin dir}" && pwd); secs=${2:-600}; jobs=${3:-$(nproc)}
timeout=${FUZZ_TIMEOUT:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)

targets=()
for f in "$bin"/fuzz_*; do [ -x "$f" ] && targets+=("$f"); done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz-long: no fuzz_* programs in $bin"; exit 2; }
parallel=$(( jobs < ${#targets[@]} ? jobs : ${#targets[@]} ))
[ "$parallel" -ge 1 ] || parallel=1
forks=$(( jobs / parallel )); [ "$forks" -ge 1 ] || forks=1
echo "fuzz-long: ${#targets[@]} targets, $secs s each, $parallel at a time with $forks workers each"

run() {
  local f=$1 short; short=$(basename "$f"); short=${short#fuzz_}
  mkdir -p "$work/$short/corpus" "$work/$short/found"
  [ -d "$root/fuzz/corpus/$short" ] && cp -r "$root/fuzz/corpus/$short/." "$work/$short/corpus/"
  (cd "$work/$short" && ASAN_OPTIONS=detect_leaks=1 \
     LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
     "$f" -fork="$forks" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
     -max_total_time="$secs" -timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 \
     -artifact_prefix="$work/$short/found/" corpus >"$work/$short/log" 2>&1)
}

running=0
for f in "${targets[@]}"; do
  run "$f" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-20s %12s %9s %6s %7s %6s %7s %6s %8s %5s\n' target executions exec/s cov ft corpus crashes leaks timeouts ooms
for f in "${targets[@]}"; do
  short=$(basename "$f"); short=${short#fuzz_}
  # Fork mode's status lines: "#EXECS: cov: C ft: F corp: N exec/s E oom/timeout/crash: ..."
  last=$(grep -E '^#[0-9]+: cov:' "$work/$short/log" | tail -1)
  execs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
  rate=$(( ${execs:-0} / (secs > 0 ? secs : 1) ))
  count() { find "$work/$short/found" -name "$1-*" | wc -l; }
  crashes=$(count crash); leaks=$(count leak); hangs=$(count timeout); ooms=$(count oom)
  if [ -z "$last" ]; then
    status=1; echo "$short: no status line; the end of its log:"; tail -20 "$work/$short/log"
  fi
  [ $((crashes + leaks + hangs + ooms)) -gt 0 ] && status=1
  printf '%-20s %12s %9s %6s %7s %6s %7s %6s %8s %5s\n' "$short" "${execs:--}" "$rate" \
    "${cov:--}" "${ft:--}" "${corp:--}" "$crashes" "$leaks" "$hangs" "$ooms"
done
if [ "$status" = 0 ]; then
  rm -rf "$work"
  echo "fuzz-long: no findings"
else
  echo "fuzz-long: findings kept in $work/<target>/found (logs in $work/<target>/log)"
fi
exit $status
