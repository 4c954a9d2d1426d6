#!/bin/bash
# Lays out an installed game under PREFIX the way the game's screensaver
# installation and the screensaver launcher expect it:
#   PREFIX/data/                              the game's data, "screenbranding" included
#   PREFIX/data/Quillar 3.dat                 the game
#   PREFIX/data/Quillar 3 Screensaver.scr     the screensaver launcher
#   PREFIX/data/icons/<N>x<N>/Quillar 3 Screensaver.png   the launcher's icons
# and records "InstallPath" = "PREFIX/data/" in the per-user registry
# stand-in ($XDG_CONFIG_HOME/Tolmane/registry.xml) under the keys of both
# game modes, "Software\Tolmane\Quillar 3" and "Software\Tolmane\Velmorrand".
# An earlier install in the same place is overwritten.
#
# Usage: install-game.sh PREFIX [BUILD]
# BUILD is a build folder in which the game, the launcher and the registry
# tool are already built (build/test after a whole build, for example).
# Without it, what is missing is installed and the optimised programs are
# built in build/run, as tools/run-game.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -lt 1 || $# -gt 2 || -z $1 ]]; then
  echo "usage: $0 PREFIX [BUILD]" >&2
  exit 2
fi
mkdir -p "$1"
prefix=$(cd "$1" && pwd)

if [[ $# -eq 2 ]]; then
  build=$(cd "$2" && pwd)
else
  "$root/tools/install-deps.sh"
  build=$root/build/run
  if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLAR_TESTS=OFF -DQUILLAR_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" --target quillar3 quillar_saver quillar_registry
fi
game=$build/game/quillar3
launcher=$build/saver/quillar3-saver
registry=$build/tools/registry/quillar-registry
for program in "$game" "$launcher" "$registry"; do
  if [[ ! -x $program ]]; then
    echo "$program is missing: build it first" >&2
    exit 1
  fi
done

# The data without what the game writes into it as it runs.
data=$prefix/data
mkdir -p "$data"
tar -C "$root/data" --exclude=./log.htm --exclude=./GfxFileInfo.xml --exclude=./ParticleGroups.xml -cf - . |
  tar -C "$data" -xf -
install -m 755 "$game" "$data/Quillar 3.dat"
install -m 755 "$launcher" "$data/Quillar 3 Screensaver.scr"
for icon in "$root"/saver/art/icons/*.png; do
  size=$(basename "$icon" .png)
  install -D -m 644 "$icon" "$data/icons/${size}x${size}/Quillar 3 Screensaver.png"
done

for key in 'Software\Tolmane\Quillar 3' 'Software\Tolmane\Velmorrand'; do
  "$registry" set "$key" InstallPath "$data/"
done
echo "Installed in $data"
