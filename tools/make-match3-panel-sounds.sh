#!/bin/bash
# Makes the sounds of the match-3 screen's panels and lightning run in
# data/sounds/ with sox and oggenc (Debian's sox and vorbis-tools): the timer's
# low-time shine, the float of the statistics drain, a lost coin and the
# looped crackle of a lightning run. Run by hand after changing this script;
# the sounds are committed. sox runs repeatably (-R) and oggenc with a fixed
# serial number, so the same tool versions give the same bytes.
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

encode() {
  oggenc -Q -q 3 -s 1 -o "$out/$1.ogg" "$work/$1.wav"
}

# A bright two-tone chime for the low time.
sox -R -n -r 44100 -c 1 -b 16 "$work/time_shine.wav" synth 0.35 sine 1320 sine 1980 fade q 0.005 0.35 0.3 vol 0.5
# A falling bubbly glide while the time drains into the bonus.
sox -R -n -r 44100 -c 1 -b 16 "$work/stat_float.wav" synth 0.6 sine 900-300 tremolo 18 60 fade q 0.01 0.6 0.2 vol 0.5
# A coin dropping off the scale: two metallic pings.
sox -R -n -r 44100 -c 1 -b 16 "$work/ping1.wav" synth 0.12 sine 2400 sine 3600 fade q 0.001 0.12 0.1 vol 0.6
sox -R -n -r 44100 -c 1 -b 16 "$work/ping2.wav" synth 0.2 sine 2000 sine 3000 fade q 0.001 0.2 0.18 vol 0.4
sox -R "$work/ping1.wav" "$work/ping2.wav" "$work/match3_money.wav"
# A one-second crackling buzz that loops without a seam.
sox -R -n -r 44100 -c 1 -b 16 "$work/lighting_run.wav" synth 1.0 whitenoise tremolo 60 80 \
  lowpass 3000 vol 0.25
encode time_shine
encode stat_float
encode match3_money
encode lighting_run
