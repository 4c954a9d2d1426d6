#!/bin/bash
# Makes the sample movie data/Movie/movie_end.ogg (the end movie and the
# video widget's clip) with tools/video/VideoTool.cpp, compiled against
# libtheora, libvorbis and libogg into a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -o "$work/VideoTool" "$here/video/VideoTool.cpp" \
  $(pkg-config --cflags --libs theoraenc vorbisenc vorbis ogg) -lm
mkdir -p "$root/data/Movie"
# 640 x 360 pixels, 15 frames a second, 4 seconds, Theora quality 20 of 63.
"$work/VideoTool" "$root/data/Movie/movie_end.ogg" 640 360 15 4 20
