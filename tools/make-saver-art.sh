#!/bin/bash
# Draws the screensaver launcher's built-in preview picture and its icons
# from the SVG sources in tools/saverart/ with rsvg-convert (librsvg2-bin)
# and pngtopnm (netpbm): saver/art/preview.ppm (152 x 112, 24 bits, built
# into the program) and saver/art/icons/<N>.png (16 to 256 pixels, 32 bits,
# installed beside the program). Run by hand after changing a source; what
# it makes is committed. The same tool versions give the same bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sources="$here/saverart"
out="$here/../saver/art"

for tool in rsvg-convert pngtopnm; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: apt-get install librsvg2-bin netpbm" >&2
    exit 1
  fi
done
mkdir -p "$out/icons"

# The preview has no transparency: its alpha is dropped.
rsvg-convert -w 152 -h 112 "$sources/preview.svg" | pngtopnm > "$out/preview.ppm"

for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" -o "$out/icons/$size.png" "$sources/icon.svg"
done
