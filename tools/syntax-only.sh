#!/bin/bash
# Compiler and linker launcher of the per-source check (tools/check-sources.sh):
# runs the compiler command it is given with -fsyntax-only, through ccache
# when it is installed, and on success leaves an empty object file in place
# of the one the command names, so that the build tool counts the source as
# checked and checks it again only when it or one of its headers changes.
# A link (a target that others wait for) only leaves its empty output.
# Usage: syntax-only.sh COMPILER ARGUMENTS...
set -uo pipefail
output=
previous=
for argument in "$@"; do
  [[ $previous == -o ]] && output=$argument
  previous=$argument
done
# A link (no -c): nothing to check, the output is only marked as made.
if [[ " $* " != *" -c "* ]]; then
  [[ -n $output ]] && : >"$output"
  exit 0
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(ccache)
fi
"${launcher[@]}" "$@" -fsyntax-only || exit
if [[ -n $output ]]; then
  : >"$output"
fi
