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

rank_of() {
  case $1 in
    platform) echo 0 ;;
    core) echo 1 ;;
    render) echo 2 ;;
    scene | MM) echo 3 ;;
    resources) echo 4 ;;
    gui) echo 5 ;;
    app) echo 6 ;;
    *) echo -1 ;;
  esac
}

failures=0
report() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

cd "$src"
while IFS= read -r -d '' file; do
  file=${file#./}
  layer=${file%%/*}
  own=$(rank_of "$layer")
  [[ $own -ge 0 ]] || continue
  while IFS= read -r line; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
    target=${header%%/*}
    if [[ $header == */* ]]; then
      rank=$(rank_of "$target")
      if [[ $rank -ge 0 && $target != "$layer" && ($rank -ge $own) ]]; then
        report "$file" "includes \"$header\": $layer may include only itself and the layers below it"
      fi
    fi
    if [[ $header =~ ^SDL && $layer != platform ]]; then
      report "$file" "includes <$header>: only platform/ may include SDL"
    fi
    if [[ $header =~ ^(epoxy|GL)/ && $file != render/gl/* ]]; then
      report "$file" "includes <$header>: only render/gl/ may include GL"
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)

if [[ $failures -gt 0 ]]; then
  echo "$failures include(s) against the layer order" >&2
  exit 1
fi
