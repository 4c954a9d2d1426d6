#!/bin/bash
# Compiles every source of every target alone, with clang and syntax only,
# and fails on any error or warning. CI builds with gcc in unity batches,
# where a source that lacks an include compiles because another source of its
# batch has it, and gcc accepts a few things clang refuses; this check
# catches both. Sources already checked in the folder, or answered by the
# compiler cache, cost almost nothing.
# Usage: check-sources.sh [FOLDER [NINJA-ARGUMENTS...]]   (default: build/sources)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/build/sources}
shift || true
for tool in clang clang++; do
  if ! command -v $tool >/dev/null; then
    echo "$tool is missing: run tools/install-deps.sh as root" >&2
    exit 1
  fi
done
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Every target: the game, the launcher, the tools, the tests, the benchmarks
# and the fuzz programs, compiled as their own builds compile them (the
# sanitizers' flags too, which choose some code paths).
if [[ ! -f $folder/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-g0 -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_UNITY_BUILD=OFF \
    -DQUILLAR_TESTS=ON -DQUILLAR_BENCH=ON -DQUILLAR_FUZZ=ON -DQUILLAR_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-Werror -DCMAKE_CXX_FLAGS=-Werror \
    -DCMAKE_C_COMPILER_LAUNCHER="$root/tools/syntax-only.sh" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$root/tools/syntax-only.sh" \
    -DCMAKE_C_LINKER_LAUNCHER="$root/tools/syntax-only.sh" \
    -DCMAKE_CXX_LINKER_LAUNCHER="$root/tools/syntax-only.sh" >/dev/null
fi
mapfile -t objects < <(ninja -C "$folder" -t targets all | sed -n 's/^\(.*\.o\): C\(XX\)\?_COMPILER__.*/\1/p')
if [[ ${#objects[@]} -eq 0 ]]; then
  echo "no sources found in $folder" >&2
  exit 1
fi
echo "checking ${#objects[@]} sources"
ninja -C "$folder" -k 0 "$@" "${objects[@]}"
