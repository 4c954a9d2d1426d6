#!/bin/bash
# Checks that the engine's folders include one another only downwards:
#   platform -> core -> render -> scene, MM -> resources -> gui -> app
# A file may include headers of its own folder and of folders below it; scene
# and MM sit side by side and include neither each other. SDL may be included
# only under platform/, GL (epoxy) only under render/gl/.
# Usage: check-layers.sh [SOURCE_FOLDER]   (default: engine/src of this tree)
# Prints one line per wrong include and fails when there is any.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/engine/src}

declare -A ranks=([platform]=0 [core]=1 [render]=2 [scene]=3 [MM]=3 [resources]=4 [gui]=5 [app]=6)

failures=0
report() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

cd "$src"
while IFS= read -r match; do
  file=${match%%:*}
  file=${file#./}
  line=${match#*:}
  layer=${file%%/*}
  own=${ranks[$layer]:--1}
  [[ $own -ge 0 ]] || continue
  [[ $line =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
  header=${BASH_REMATCH[1]}
  target=${header%%/*}
  if [[ $header == */* ]]; then
    rank=${ranks[$target]:--1}
    if [[ $rank -ge 0 && $target != "$layer" && $rank -ge $own ]]; then
      report "$file" "includes \"$header\": $layer may include only itself and the layers below it"
    fi
  fi
  if [[ $header =~ ^SDL && $layer != platform ]]; then
    report "$file" "includes <$header>: only platform/ may include SDL"
  fi
  if [[ $header =~ ^(epoxy|GL)/ && $file != render/gl/* ]]; then
    report "$file" "includes <$header>: only render/gl/ may include GL"
  fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' --include='*.c' . | sort)

if [[ $failures -gt 0 ]]; then
  echo "$failures include(s) against the layer order" >&2
  exit 1
fi
