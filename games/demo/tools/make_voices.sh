#!/bin/sh
# make_voices.sh VOICES_FILE OUT_DIR
# Speaks every line of VOICES_FILE with espeak-ng's Japanese voice and stores it as Ogg Vorbis in
# OUT_DIR/zr_ogg1/NAME.ogg (22,050 Hz mono). The Ogg stream serial is fixed and a file is only
# replaced when its bytes change, so a rebuild leaves unchanged voices alone.
set -eu
voices=$1
out=$2/zr_ogg1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
serial=1000
grep -v '^#' "$voices" | while IFS='	' read -r name speaker text; do
  [ -n "$name" ] || continue
  case $speaker in
    toko) set -- -p 74 -s 148 ;;
    keeper) set -- -p 18 -s 122 ;;
    *) set -- -p 42 -s 150 ;;
  esac
  serial=$((serial + 1))
  espeak-ng -v ja "$@" -w "$tmp/raw.wav" "$text"
  # A little warmth and room: the synthesiser's voice is dry and bright.
  sox -R "$tmp/raw.wav" -r 22050 -b 16 "$tmp/voice.wav" lowpass 5200 reverb 18 50 60 gain -n -2
  oggenc -Q -q 3 -s "$serial" -o "$tmp/voice.ogg" "$tmp/voice.wav"
  if ! cmp -s "$tmp/voice.ogg" "$out/$name.ogg"; then
    mv "$tmp/voice.ogg" "$out/$name.ogg"
  fi
done
