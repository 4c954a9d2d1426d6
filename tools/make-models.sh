#!/bin/bash
# Makes the sample 3D model in data/models/ with tools/models/ModelTool.cpp:
# "fish.xml" and its binary twin "fish.xml.bin" (which the game reads when
# it is there). Run by hand after changing the tool; what it writes is
# committed. The model's skin is data/textures/fish_skin.png (make-textures.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/models"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -Wall -Wextra -o "$work/ModelTool" "$here/models/ModelTool.cpp"
mkdir -p "$out"
"$work/ModelTool" "$out/fish"
