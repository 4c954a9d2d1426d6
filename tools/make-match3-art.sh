#!/bin/bash
# Makes the match-3 board's pictures in data/textures/match3/ with rsvg-convert
# (Debian's librsvg2-bin): the chip animation sheets that tools/match3art/chips.py
# writes as SVG (71 frames of 60 pixels each) and every picture whose SVG lies in
# tools/match3art/pictures/ (paint and glows of the cells, coins, panel
# pictures), and the board's own pictures that tools/match3art/board.py writes
# (cell background, border tiles, ground, ice, flares, statistics panel), and the
# level editor's toolbar and cell symbols that tools/match3art/editor.py writes. A new
# picture needs only its SVG there; a new chip a line in chips.py. Run by hand after changing a source; the pictures are committed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sources="$here/match3art"
out="$here/../data/textures/match3"

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

python3 "$sources/chips.py" "$work/chips"
python3 "$sources/board.py" "$work/board"
python3 "$sources/editor.py" "$work/editor"
for svg in "$work"/chips/*.svg "$work"/board/*.svg "$work"/editor/*.svg "$sources"/pictures/*.svg; do
  rsvg-convert -o "$out/$(basename "$svg" .svg).png" "$svg"
done
