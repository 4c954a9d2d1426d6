#!/bin/bash
# Makes the sample sounds in data/sounds/ with sox and oggenc (Debian's sox and
# vorbis-tools). Run by hand after changing this script; the sounds it makes
# are committed. sox runs repeatably (-R) and oggenc with a fixed serial
# number, so the same tool versions give the same bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/sounds"

for tool in sox oggenc; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: apt-get install sox vorbis-tools" >&2
    exit 1
  fi
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# encode NAME: $work/NAME.wav -> data/sounds/NAME.ogg
encode() {
  oggenc -Q -q 3 -s 1 -o "$out/$1.ogg" "$work/$1.wav"
}

# A short bright click for buttons and a softer blip for the pointer.
sox -R -n -r 44100 -c 1 -b 16 "$work/click.wav" synth 0.07 sine 1800 sine 2700 fade q 0.002 0.07 0.06 vol 0.7
sox -R -n -r 44100 -c 1 -b 16 "$work/hover.wav" synth 0.05 sine 900 fade q 0.005 0.05 0.04 vol 0.4
encode click
encode hover

# An eight-second music loop: plucked arpeggios over a quiet pad, stereo.
notes=(C4 E4 G4 B4 A3 C4 E4 G4 F3 A3 C4 E4 G3 B3 D4 F4)
parts=()
for i in "${!notes[@]}"; do
  sox -R -n -r 44100 -c 2 -b 16 "$work/note$i.wav" synth 0.5 pluck "${notes[$i]}" fade 0 0.5 0.2 vol 0.5
  parts+=("$work/note$i.wav")
done
sox -R "${parts[@]}" "$work/arpeggio.wav"
sox -R -n -r 44100 -c 2 -b 16 "$work/pad.wav" synth 8 sine C3 sine G3 tremolo 0.25 40 fade q 0.3 8 0.3 vol 0.15
sox -R -m "$work/arpeggio.wav" "$work/pad.wav" "$work/music_loop.wav"
encode music_loop

# The match-3 money counter's loop: quick soft coin ticks, a quarter second
# that repeats seamlessly.
sox -R -n -r 44100 -c 1 -b 16 "$work/tick.wav" synth 0.0625 sine 2400 sine 3600 fade q 0.001 0.0625 0.05 vol 0.35
sox -R "$work/tick.wav" "$work/tick.wav" "$work/tick.wav" "$work/tick.wav" "$work/match3_counter.wav"
encode match3_counter
