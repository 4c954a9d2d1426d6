#!/bin/bash
# Makes the sample animations in data/anim/ with tools/anim/AnimTool.cpp
# (libpng and libjpeg): the starfish sheet, the jellyfish atlas with its
# "Frames" file, and the bubbles' JPEG frame pairs zipped into bubbles.anim
# with their index.xml. Run by hand after changing the tool; what it makes is
# committed. The archive's entries get a fixed date, so the same libraries
# make the same bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/anim"

if ! command -v zip >/dev/null; then
  echo "zip is missing: apt-get install zip" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -Wall -Wextra -o "$work/AnimTool" "$here/anim/AnimTool.cpp" \
  $(pkg-config --cflags --libs libpng) -ljpeg
mkdir -p "$out" "$work/bubbles"
"$work/AnimTool" "$out" "$work/bubbles"

rm -f "$out/bubbles.anim"
touch -d '2000-01-01 00:00:00 UTC' "$work/bubbles"/*
(cd "$work/bubbles" && LC_ALL=C zip -q -X -D "$out/bubbles.anim" $(LC_ALL=C ls))
