#!/bin/bash
# Makes the binary sample effect files in data/effects/ from their XML sources
# in tools/effects/ with the engine's own writers (effect_packer, built in the
# test build folder). Run by hand after changing a source; the files it makes
# are committed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
cmake --build "$build" -j3 --target effect_packer >/dev/null
"$build/tools/effects/effect_packer" "$root/tools/effects/Fireworks3.xml" "$root/data/effects/Fireworks3.pbi"
"$build/tools/effects/effect_packer" "$root/tools/effects/TankEffects.xml" "$root/data/effects/TankEffects.pbi"
