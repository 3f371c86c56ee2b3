#!/usr/bin/env bash
# Runs every benchmark program in BIN_DIR.
set -euo pipefail
bin=${1:?bin dir}
for b in "$bin"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
