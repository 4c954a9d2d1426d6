#!/bin/bash
# Installs what is missing, builds the optimised game and starts it on data/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
build=$root/build/run
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUILLAR_TESTS=OFF -DQUILLAR_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target quillar3
cd "$root/data"
exec "$build/game/quillar3" "$@"
