#!/usr/bin/env bash
# Plays the built demo headless for HOURS virtual hours (default 24) with a bot: an events file of
# clicks on rotating points, right clicks, Space, Q, Ctrl held and released, wheel turns, every
# tool-strip and menu item, the close box, Enter, Escape and Backspace, saves and loads from the
# list. Everything that opens a box or dialog is followed by its reply, and then a "cancel" where
# the reply may leave it open: a cancel fits every box and dialog, so one left over (the game was
# busy and the box never opened) closes the next one early but never presses a wrong button or
# stops the run. A save or load reply left over goes to the next box or dialog, which refuses it;
# the headless platform's line about such a reply is counted apart, not as a warning.
# A dump every virtual hour; the child's memory is read from /proc when the first and the last
# hour's dumps appear. Reports real time, resident and peak memory at hour 1 and at the last hour,
# the distinct story positions the dumps show, and every warning or error line; fails when memory
# at the last hour is more than 5 % above hour 1, a warning appears, the story never moves, or the
# run does not end normally. SOAK_KEEP=1 keeps the run's folder.
#   scripts/soak.sh [BUILD_DIR] [HOURS]
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
hours=${2:-24}
game="$build/games/demo"
[ -f "$game/zr_data.zrv" ] || { echo "soak: no demo in $game (make build first)"; exit 2; }
work=$(mktemp -d)
trap '[ -n "${SOAK_KEEP:-}" ] || rm -rf "$work"' EXIT
hourMs=3600000
endMs=$((hours * hourMs))

# The bot: one action every 250–750 ms (varied so that it meets every phase of the story's waits).
# It plays on for half an hour after the last dump, so the memory is read while the game runs.
awk -v end="$endMs" -v hour="$hourMs" -v dir="$work" 'BEGIN {
  split("400 500|400 250|400 300|400 350|400 200|150 520|650 540|760 580|30 30|400 450|" \
        "250 300|550 300|400 150|700 100|100 560|400 400", points, "|");
  split("StripQuit StripConfig StripSave StripLoad ReturnToTitle ExitGame Exit SceneSkip " \
        "EndRecollection Auto Skip Log HideWindow ReplayVoice QuickLoad QuickSave Load Save " \
        "Config", items, " ");
  nPoints = 16; nItems = 19;
  # The items that open a box or a dialog; the others get no answer, which would be left over.
  split("StripConfig StripSave StripLoad ExitGame Exit Save Load Config", modal, " ");
  for (k in modal) opensModal[modal[k]] = 1;
  t = 500; nextDump = hour; i = 0; p = 0; m = 0; s = 0;
  while (t < end + hour / 2) {
    while (t >= nextDump && nextDump <= end) { printf "%d dump %s/hour%02d.json\n", nextDump, dir, nextDump / hour; nextDump += hour }
    step = i % 20;
    if (step == 2 || step == 3) printf "%d click %s right\n", t, points[p % nPoints + 1];
    else if (step == 4 || step == 6) printf "%d key Space\n", t;
    else if (step == 7) printf "%d key Q\n", t;
    else if (step == 8) printf "%d keydown Ctrl\n", t;
    else if (step == 9) printf "%d keyup Ctrl\n", t;
    else if (step == 10) printf "%d wheel 120\n", t;
    else if (step == 11) printf "%d wheel -120\n", t;
    else if (step == 12) {
      item = items[m % nItems + 1]; m++;
      printf "%d menu %s\n", t, item;
      if (item in opensModal) printf "%d answer cancel\n", t + 150;
    }
    else if (step == 5) { printf "%d key L\n%d answer load %d\n%d answer cancel\n", t, t + 150, s % 3 ? 99 : 1 + s % 8, t + 300; s++ }
    else if (step == 13) { printf "%d key S\n%d answer save %d\n", t, t + 150, 1 + int(s / 2) % 8; s++ }
    else if (step == 14) printf "%d key %s\n", t, (i / 20) % 2 ? "Escape" : "Backspace";
    else if (step == 15) printf "%d close\n%d answer cancel\n", t, t + 150;
    else if (step == 17) printf "%d key Enter\n", t;
    else if (step == 18) { printf "%d menu QuickLoad\n", t }
    else { printf "%d click %s\n", t, points[p % nPoints + 1]; p++ }
    i++;
    t += 250 + (i * 137) % 500;
  }
  printf "%d quit\n", t;
}' | sort -s -n -k1,1 >"$work/bot.events"  # a reply may fall after the next action
echo "soak: $hours virtual hours, $(grep -vc dump "$work/bot.events") bot events"

start=$(date +%s.%N)
/usr/bin/time -v -o "$work/time.txt" "$build/bin/zorvel" --headless --events "$work/bot.events" \
  --config-dir "$work/config" --save-dir "$work/save" --until $((endMs + hourMs)) "$game" \
  2>"$work/stderr.txt" &
timer=$!
# The engine is the timer's child.
child=""
for _ in $(seq 100); do
  child=$(pgrep -P "$timer" | head -1)
  [ -n "$child" ] && break
  sleep 0.01
done
memory() {  # VmRSS and VmHWM in kB
  awk '/^VmRSS:/ { r = $2 } /^VmHWM:/ { h = $2 } END { print r, h }' "/proc/$child/status" 2>/dev/null
}
first=""; last=""
while kill -0 "$timer" 2>/dev/null; do
  if [ -z "$first" ] && [ -s "$work/hour01.json" ]; then first=$(memory); fi
  if [ -z "$last" ] && [ -s "$work/hour$(printf %02d "$hours").json" ]; then last=$(memory); fi
  sleep 0.02
done
wait "$timer"; status=$?
real=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')

read -r rss1 hwm1 <<<"$first"
read -r rssN hwmN <<<"$last"
rss1=${rss1:-0}; hwm1=${hwm1:-0}; rssN=${rssN:-0}; hwmN=${hwmN:-0}
peak=$(awk '/Maximum resident set size/ { print $NF }' "$work/time.txt")
positions=$(cat "$work"/hour*.json 2>/dev/null | grep -o '"script":{[^}]*}' | sort -u | wc -l)
dumps=$(ls "$work"/hour*.json 2>/dev/null | wc -l)
leftover='does not fit a message box'
replies=$(grep -c "$leftover" "$work/stderr.txt")
warnings=$(grep -iE 'warn|error' "$work/stderr.txt" | grep -vc "$leftover")

echo "soak: real time ${real} s for $hours virtual hours, exit status $status"
echo "soak: hour 1: RSS ${rss1} kB, peak ${hwm1} kB; hour $hours: RSS ${rssN} kB, peak ${hwmN} kB; whole run peak ${peak:-?} kB"
echo "soak: $dumps hourly dumps, $positions distinct story positions, $replies replies left over"
fail=0
if [ "$status" != 0 ]; then
  echo "soak: FAILED: the run did not end normally; the end of its output:"
  tail -5 "$work/stderr.txt"
  fail=1
fi
[ "$dumps" = "$hours" ] || { echo "soak: FAILED: $dumps of $hours dumps written"; fail=1; }
if [ "$rss1" = 0 ] || [ "$rssN" = 0 ]; then
  echo "soak: FAILED: memory was not sampled"; fail=1
else
  for pair in "RSS $rss1 $rssN" "peak $hwm1 $hwmN"; do
    read -r what a b <<<"$pair"
    if [ $((b * 100)) -gt $((a * 105)) ]; then
      echo "soak: FAILED: $what grew from $a kB to $b kB (more than 5 %)"; fail=1
    fi
  done
fi
[ "$positions" -ge 2 ] || { echo "soak: FAILED: the story did not move"; fail=1; }
if [ "$warnings" -gt 0 ]; then
  echo "soak: FAILED: $warnings warning or error lines; the first ones:"
  grep -iE 'warn|error' "$work/stderr.txt" | grep -v "$leftover" | sort | uniq -c | sort -rn | head -10
  fail=1
fi
[ "$fail" = 0 ] && echo "soak: passed"
exit $fail
