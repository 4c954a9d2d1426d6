#!/bin/bash
# The check of whole runs against a probe program: it passes a program that
# runs all its cases and refuses one that ends early, even with exit code 0,
# fails a case or leaves a file behind, naming why.
# Usage: run-whole-test.sh PROBE_PROGRAM
set -uo pipefail
probe=$1
check=$(cd "$(dirname "$0")/.." && pwd)/support/run-whole.sh

cases=(
  # mode        expected message ('-': the run passes)
  "-            -"
  "exit         ended before it had run all its cases"
  "quick-exit   ended before it had run all its cases"
  "hide-exit    ended before it had run all its cases"
  "fail         failed on purpose"
  "leave-file   left files in their working folder"
  "vanishing-case  reported 4 cases of the 5 it lists"
)

failures=0
for entry in "${cases[@]}"; do
  read -r mode expected <<<"$entry"
  output=$(WHOLE_RUN_PROBE=${mode#-} bash "$check" "$probe" 2>&1)
  status=$?
  if [[ $expected == - && $status -ne 0 ]]; then
    echo "FAIL: a probe that runs all its cases was refused: $output"
    failures=$((failures + 1))
  elif [[ $expected != - && ($status -eq 0 || $output != *"$expected"*) ]]; then
    echo "FAIL: mode $mode passed or did not say \"$expected\": $output"
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] && echo "${#cases[@]} cases passed"
exit $((failures > 0))
