#!/bin/bash
# Makes the sample 3D models in data/models/ with tools/models/: "fish.xml"
# and its binary twin "fish.xml.bin" (which the game reads when it is there)
# by ModelTool.cpp, and the XML models of the fish kinds, the turtle, the
# seahorse and the star by SampleModels.cpp. Run by hand after changing the
# tool; what it writes is committed. The skins are data/textures/fish_skin.png
# and data/textures/<model>_skin.png (make-textures.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/models"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -Wall -Wextra -o "$work/ModelTool" "$here/models/ModelTool.cpp" "$here/models/SampleModels.cpp"
mkdir -p "$out"
"$work/ModelTool" "$out/fish" "$out"
