#!/bin/bash
# Checks how a benchmark program behaves as a run of it is used: a short run
# leaves no file in its working folder nor in the temporary folder, and a
# long run ends on SIGTERM, leaving nothing in the temporary folder either.
# Usage: check-bench-run.sh BENCHMARK_PROGRAM
set -euo pipefail
program=$1
folder=$(mktemp -d)
temporary=$(mktemp -d)
trap 'rm -rf "$folder" "$temporary"' EXIT
cd "$folder"
export TMPDIR=$temporary

left_behind() {
  local where=$1 left
  left=$(ls -A "$where")
  if [[ -n $left ]]; then
    echo "the run left files in $2: $left" >&2
    exit 1
  fi
}

# Cases with a least time of their own take theirs from QUILLAR_BENCH_MIN_TIME.
QUILLAR_BENCH_MIN_TIME=0.01 "$program" --benchmark_min_time=0.01 >/dev/null
left_behind "$folder" "its working folder"
left_behind "$temporary" "the temporary folder"

QUILLAR_BENCH_MIN_TIME=600 "$program" --benchmark_min_time=600 >/dev/null &
pid=$!
sleep 3
kill -TERM "$pid"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  echo "the run went on after SIGTERM" >&2
  exit 1
fi
status=0
wait "$pid" || status=$?
if [[ $status -ne 143 ]]; then
  echo "the run ended with status $status, not by SIGTERM (143)" >&2
  exit 1
fi
# A watcher the run left may need a moment to clear up after it.
for _ in $(seq 50); do
  [[ -z $(ls -A "$temporary") ]] && break
  sleep 0.1
done
left_behind "$temporary" "the temporary folder after SIGTERM"
