#!/bin/bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests through CTest: each test
# program whole, in one process (and, in a build folder configured with
# -DQUILLAR_TEST_CASES=ON, each case on its own too).
# Arguments go to ctest (for example -R game_match3 or -L case).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"

# The compiler cache (ccache, where it is installed) serves any clone of the
# project: paths below the project's root are hashed relative to it, and the
# folder the compiler runs in is left out. Its size stays ccache's own limit
# (5 GB unless its configuration says otherwise; a build takes about 0.15 GB).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# The debug information is line tables only: the sanitizers' reports and
# the debugger's backtraces keep their files, lines and functions, and the
# compiler and the linker have much less to write. The build is a unity
# build: each target's sources are compiled a few at a time, as one, so
# that the headers they share are read and compiled once per batch.
build=$root/build/test
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLAR_SANITIZE=ON -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_UNITY_BUILD=ON >/dev/null
fi
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
