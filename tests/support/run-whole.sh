#!/bin/bash
# Runs a test program whole, all its cases in one process, inside a fresh
# empty working folder: it must pass without depending on the order of its
# cases or on the folder it runs in, and leave that folder empty.
# A program that ends before its last case, even with exit code 0, fails:
# GoogleTest removes the file named by TEST_PREMATURE_EXIT_FILE only when it
# has run every case, and writes its XML report (one <testcase> for each
# listed case) only then.
# Usage: run-whole.sh TEST_PROGRAM [ARGUMENTS...]
set -uo pipefail
program=$(realpath "$1")
shift
folder=$(mktemp -d)
reports=$(mktemp -d)
trap 'rm -rf "$folder" "$reports"' EXIT

if ! "$program" --gtest_list_tests --gtest_output="xml:$reports/cases.xml" "$@" >/dev/null; then
  echo "$program could not list its cases" >&2
  exit 1
fi
listed=$(grep -c '<testcase ' "$reports/cases.xml")

cd "$folder"
export TEST_PREMATURE_EXIT_FILE=$reports/running
"$program" --gtest_output="xml:$reports/report.xml" "$@"
status=$?
cd "$reports"
if [[ $status -ne 0 ]]; then
  exit "$status"
fi
if [[ -e $TEST_PREMATURE_EXIT_FILE || ! -f report.xml ]]; then
  echo "$program ended before it had run all its cases (exit code 0)" >&2
  exit 1
fi
reported=$(grep -c '<testcase ' report.xml)
if [[ $reported -ne $listed ]]; then
  echo "$program reported $reported cases of the $listed it lists" >&2
  exit 1
fi
left=$(ls -A "$folder")
if [[ -n $left ]]; then
  echo "the tests left files in their working folder: $left" >&2
  exit 1
fi
