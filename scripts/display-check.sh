#!/usr/bin/env bash
# The demo in a real X server with a real window manager: Alt+Enter makes the window cover the
# whole screen with the picture centred and scaled (black bars above and below on a 5:4 screen),
# the tool strip shows while the pointer is in the top-left band, Alt+Enter again puts the window
# back at its size and place, and the configuration screen's 全画面 switches too.
#   scripts/display-check.sh [BUILD_DIR] [SHOT_DIR]
# Needs Xvfb, openbox, xdotool, xwininfo and ImageMagick's import/convert; skips (status 0, with a
# note) when one is missing.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shots=${2:-$build/display-check}
for tool in Xvfb openbox xdotool xwininfo import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "display check skipped: $tool is not installed"
    exit 0
  fi
done
mkdir -p "$shots"
work=$(mktemp -d)
display=:$((60 + RANDOM % 30))
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & wm=$!
sleep 1
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }
pixel() { convert "$1" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" \
  -crop "1x1+$2+$3" info:; }
geometry() {
  local info; info=$(xwininfo -id "$win")
  echo "$(awk '/Absolute upper-left X/{print $4}' <<<"$info"),$(awk '/Absolute upper-left Y/{print $4}' <<<"$info"),$(awk '/Width:/{print $2}' <<<"$info"),$(awk '/Height:/{print $2}' <<<"$info")"
}

SDL_AUDIODRIVER=dummy "$build/bin/zorvel" --window --scale 1 --config-dir "$work" \
  --save-dir "$work" "$build/games/demo" 2>"$work/log" & game=$!
for _ in $(seq 100); do
  win=$(xdotool search --pid "$game" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAILED: no game window"; cat "$work/log"; exit 1; }
sleep 3  # the title screen
xdotool windowmove "$win" 120 90
sleep 1
before=$(geometry)
import -window root "$shots/1-window.png"

xdotool windowactivate --sync "$win" key --clearmodifiers alt+Return
sleep 2
import -window root "$shots/2-fullscreen.png"
check "full screen covers the screen" '[ "$(geometry)" = "0,0,1280,1024" ]'
# 800 × 600 scaled to 1280 × 960: bars of 32 rows above and below, the picture between.
check "black bar above the picture" '[ "$(pixel "$shots/2-fullscreen.png" 640 10)" = "0,0,0" ]'
check "black bar below the picture" '[ "$(pixel "$shots/2-fullscreen.png" 640 1015)" = "0,0,0" ]'
check "the picture fills the middle" '[ "$(pixel "$shots/2-fullscreen.png" 640 500)" != "0,0,0" ]'
xdotool mousemove 900 600
sleep 0.5
import -window root "$shots/3-no-strip.png"
xdotool mousemove 60 50
sleep 0.8
import -window root "$shots/4-strip.png"
check "the tool strip shows in the top-left band" \
  '[ "$(pixel "$shots/3-no-strip.png" 20 12)" != "$(pixel "$shots/4-strip.png" 20 12)" ]'

xdotool key --clearmodifiers alt+Return
sleep 2
import -window root "$shots/5-back.png"
after=$(geometry)
check "leaving full screen restores size and place ($before, then $after)" '[ "$before" = "$after" ]'

# The configuration screen's 全画面 and 閉じる, clicked in window coordinates (strip 24 rows high).
xdotool mousemove --window "$win" 60 12 click 1  # 設定 on the strip
sleep 1
import -window root "$shots/6-config.png"
xdotool mousemove --window "$win" 495 184 click 1
sleep 0.5
xdotool mousemove --window "$win" 655 584 click 1
sleep 2
import -window root "$shots/7-config-fullscreen.png"
check "the configuration screen switches to full screen" '[ "$(geometry)" = "0,0,1280,1024" ]'
check "SMode is stored" 'grep -q "^SMode=1" "$work/settings.ini"'
kill "$game"; wait "$game" 2>/dev/null || true; game=
echo "shots in $shots"
exit "$fail"
