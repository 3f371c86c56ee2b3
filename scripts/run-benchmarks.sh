#!/usr/bin/env bash
# Runs every benchmark program in BIN_DIR (further arguments go to each program), then prints one
# table of every side-by-side ratio they reported, with its goal.
set -euo pipefail
bin=${1:?bin dir}
shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--benchmark_min_time=0.2)
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
for b in "$bin"/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  "$b" "${args[@]}" | tee >(sed -n "s/^ratio: /$name\t/p" >>"$summary")
done
sleep 0.2  # let the last tee's reader finish writing
echo
echo "== Summary of the ratios"
awk -F'\t' '{ sub(/ = /, "\t"); sub(/ \(goal /, "\t"); sub(/\)$/, ""); print }' "$summary" |
  awk -F'\t' '{ printf "%-20s %-62s %10s  goal %s\n", $1, $2, $3, $4 }'
