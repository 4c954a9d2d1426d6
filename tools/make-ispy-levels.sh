#!/bin/bash
# Makes the sample hidden-object scenes (pictures, level files, ISpyLevels.xml
# and the test fixture of item points) with make-ispy-levels.py, then their
# difficulty files with the game's own calculation (the ispy_complexity
# command of a build folder, default build/test). Run by hand after changing
# the sources; what it makes is committed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build/test"}
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
python3 "$here/make-ispy-levels.py"
levels=()
for level in "$here"/../data/ISpy/Levels/*.xml; do
  levels+=("ISpy/Levels/$(basename "$level")")
done
"$build/tools/ispy/ispy_complexity" "$here/../data" "${levels[@]}"
