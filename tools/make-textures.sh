#!/bin/bash
# Makes the sample pictures in data/textures/ (and the particle pictures in
# data/Textures/Particles/) from the SVG sources in tools/textures/ with rsvg-convert (Debian's librsvg2-bin). Run by hand after
# changing a source; the pictures it makes are committed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sources="$here/textures"
out="$here/../data/textures"

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
mkdir -p "$out"

# The three cursor looks share one outline in different colours.
cursor() {
  sed -e "s/@FILL@/$2/" -e "s/@STROKE@/$3/" "$sources/cursor.svg.in" | rsvg-convert -o "$out/$1.png"
}
cursor cur_normal "#ffffff" "#1a1a1a"
cursor cur_active "#ffd34d" "#5a3a00"
cursor cur_press "#f08a24" "#5a2500"

for svg in "$sources"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/$name.png" "$svg"
done

# Particle pictures live in the folder the particle systems look in.
mkdir -p "$out/../Textures/Particles"
for svg in "$sources"/particles/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/../Textures/Particles/$name.png" "$svg"
done
