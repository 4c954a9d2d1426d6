#!/bin/bash
# Makes the fish atlas popup's photo of every fish kind,
# data/textures/FishAtlasFishPhoto<n>.png (n: the kind's index in
# data/fishes.xml), from the kind's model skin data/textures/<animationId>_skin.png:
# the skin fills a fish outline over a water backdrop. Needs rsvg-convert
# (Debian's librsvg2-bin). Run by hand after changing the kinds or their
# skins; the photos are committed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
data="$here/../data"
template="$here/textures/fishatlaspopup/FishPhoto.svg.in"

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi

n=0
for id in $(grep -o 'animationId="[^"]*"' "$data/fishes.xml" | sed -e 's/animationId="//' -e 's/"$//'); do
  skin="$data/textures/${id}_skin.png"
  [ -f "$skin" ] || skin="$data/textures/fish_skin.png"
  work=$(mktemp)
  sed -e "s|@SKIN@|data:image/png;base64,$(base64 -w0 "$skin")|" "$template" >"$work"
  rsvg-convert -o "$data/textures/FishAtlasFishPhoto$n.png" "$work"
  rm -f "$work"
  n=$((n + 1))
done
echo "made $n photos"
