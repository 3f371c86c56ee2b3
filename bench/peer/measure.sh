#!/usr/bin/env bash
# Side by side on one Xvfb: this engine and, when it is installed, the peer engine of Debian's
# `onscripter` package, each showing the same page (one background, three text lines, waiting
# for a click). For RUNS runs of each it prints the median start to first frame, CPU while
# waiting and peak resident memory, and the ratios ours / peer; then, as the floor under both, the
# start to first frame of a bare SDL window (floor.c) against the peer's. A benchmark, not a test.
#   bench/peer/measure.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
# ZORVEL_BIN=FILE measures another zorvel binary (an older build, say) with this build's zrv;
# PEER=FILE runs another peer binary (PEER= none); MEASURE_RAW=1 prints every run as well.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
idle=${3:-5}
if [ -n "${PEER+set}" ]; then
  peer=$PEER  # PEER= leaves the peer out
else
  peer=$(command -v onscripter || { [ -x /usr/games/onscripter ] && echo /usr/games/onscripter; } || true)
fi
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
marker=fa0af0  # the colour of make_page.py's square

for tool in Xvfb xdpyinfo cc python3 iconv; do
  command -v "$tool" >/dev/null || { echo "measure: $tool is needed"; exit 2; }
done
[ -x "$build/bin/zorvel" ] && [ -x "$build/bin/zrv" ] || { echo "measure: build $build first"; exit 2; }
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

cc -O2 -o "$work/watch" "$here/watch.c" -lX11
# The floor: a bare SDL window in the marker colour (skipped without SDL's development files).
floor=
if command -v sdl2-config >/dev/null &&
  cc -O2 -o "$work/floor" "$here/floor.c" $(sdl2-config --cflags --libs) 2>/dev/null; then
  floor=$work/floor
fi
python3 "$here/make_page.py" "$work/bg.png"

# Our page: a tiny game built by zrv, its window frame and click-wait mark those of the demo.
mkdir -p "$work/src/zr_gra"
cp -r "$here/page/zr_data" "$work/src/"
cp "$work/bg.png" "$work/src/zr_gra/BG.png"
for pic in sys_tw1 sys_clickw; do
  [ -f "$build/games/demo-assets/zr_gra/$pic.png" ] && cp "$build/games/demo-assets/zr_gra/$pic.png" "$work/src/zr_gra/"
done
"$build/bin/zrv" build "$work/src" "$work/ours" >/dev/null

# The peer's page: its script (kept in UTF-8 here, read in Shift-JIS), our picture, our font.
mkdir -p "$work/theirs"
iconv -f UTF-8 -t SHIFT_JIS "$here/peer_page/0.utf8.txt" >"$work/theirs/0.txt"
cp "$work/bg.png" "$work/theirs/"
[ -f "$font" ] && cp "$font" "$work/theirs/default.ttf"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

measure() {  # NAME COMMAND...: RUNS lines of watch's output in $work/NAME
  local name=$1
  shift
  : >"$work/runs-$name"
  for i in $(seq "$runs"); do
    rm -rf "$work/state"
    mkdir -p "$work/state"
    HOME=$work/state XDG_CONFIG_HOME=$work/state XDG_DATA_HOME=$work/state XDG_RUNTIME_DIR=$work/state \
      "$work/watch" "$marker" "$idle" "$@" >>"$work/runs-$name" ||
      echo "measure: $name run $i failed" >&2
  done
}

measure ours "${ZORVEL_BIN:-$build/bin/zorvel}" --window --scale 1 --font "$font" "$work/ours"
if [ -n "$peer" ]; then
  measure theirs "$peer" --window -r "$work/theirs"
fi
[ -n "$floor" ] && measure floor "$floor"

# The median of one field over the runs of one engine.
median() {
  sed -n "s/.*$2=\([0-9.-]*\).*/\1/p" "$work/runs-$1" | sort -g |
    awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
         else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b + 0 == 0) print "-";
                                           else printf "%.2f\n", a / b}'; }

echo "medians of $runs runs; idle CPU over ${idle} s at the click wait"
printf '%-26s %12s %12s %8s\n' measure zorvel peer ratio
for field in first_frame_ms idle_cpu_pct peak_rss_kb; do
  ours=$(median ours "$field")
  theirs=$([ -n "$peer" ] && median theirs "$field" || echo -)
  printf '%-26s %12s %12s %8s\n' "$field" "$ours" "$theirs" "$(ratio "$ours" "$theirs")"
done
if [ -n "$floor" ]; then
  f=$(median floor first_frame_ms)
  theirs=$([ -n "$peer" ] && median theirs first_frame_ms || echo -)
  printf '%-26s %12s %12s %8s\n' "bare SDL window (floor)" "$f" "$theirs" "$(ratio "$f" "$theirs")"
fi
[ -n "$peer" ] || echo "(no peer measured: it is installed by apt-get install onscripter)"
if [ -n "${MEASURE_RAW:-}" ]; then
  echo "--- every run"
  for name in ours theirs floor; do [ -f "$work/runs-$name" ] && sed "s/^/$name: /" "$work/runs-$name"; done
fi
