#!/bin/bash
# Runs a test program whole, all its cases in one process, inside a fresh
# empty working folder: it must pass without depending on the order of its
# cases or on the folder it runs in, and leave that folder empty.
# Usage: run-whole.sh TEST_PROGRAM [ARGUMENTS...]
set -euo pipefail
program=$1
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
"$program" "$@"
left=$(ls -A)
if [[ -n $left ]]; then
  echo "the tests left files in their working folder: $left" >&2
  exit 1
fi
