#!/bin/bash
# Checks that the engine's and the game's folders include one another only
# downwards. A file may include headers of its own folder and of folders below
# it; folders of one rank include neither each other.
#   engine: platform -> core -> render -> scene, MM -> resources -> gui -> app
#   game:   (the whole engine) -> common -> state -> sprites -> widgets -> aquarium -> fish
#           -> decor -> tank -> match3board -> match3fx -> statistics -> match3
#           -> store -> tankscreen -> hiddenobject -> popups -> extras
#           -> editors -> app
# The engine never includes the game. SDL and X11 may be included only under
# the engine's platform/, GL (epoxy) only under its render/gl/.
# The screensaver launcher (saver/src) includes only the engine's platform
# headers and its own, and reaches SDL, X11 and TinyXML only through them.
# An include "app/X.h" names the game's file when the game has one by that
# name, else the engine's (the game's folder comes first on its include path).
# Usage: check-layers.sh [ENGINE_SRC [GAME_SRC [SAVER_SRC]]]   (default: this tree's)
# Prints one line per wrong include and fails when there is any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=${1:-$root/engine/src}
game=${2:-$root/game/src}
saver=${3:-$root/saver/src}

declare -A engine_ranks=([platform]=0 [core]=1 [render]=2 [scene]=3 [MM]=3 [resources]=4 [gui]=5 [app]=6)
game_order=(common state sprites widgets aquarium fish decor tank match3board match3fx statistics match3
  store tankscreen hiddenobject popups extras editors app)
declare -A game_ranks=()
for i in "${!game_order[@]}"; do game_ranks[${game_order[$i]}]=$i; done

failures=0
report() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

# include_lines FOLDER: "file:line" for every include of the sources under it.
include_lines() {
  [[ -d $1 ]] || return 0
  (cd "$1" && grep -rHE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' --include='*.c' . | sort)
}

check_engine() {
  local match file line layer own header target rank
  while IFS= read -r match; do
    file=${match%%:*}; file=${file#./}; line=${match#*:}
    layer=${file%%/*}
    own=${engine_ranks[$layer]:--1}
    [[ $own -ge 0 ]] || continue
    [[ $line =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
    header=${BASH_REMATCH[1]}
    target=${header%%/*}
    if [[ $header == */* ]]; then
      rank=${engine_ranks[$target]:--1}
      if [[ $rank -ge 0 && ! -f $engine/$header && -f $game/$header ]] ||
        [[ $rank -lt 0 && -n ${game_ranks[$target]:-} ]]; then
        report "engine/$file" "includes \"$header\": the engine never includes the game"
      elif [[ $rank -ge 0 && $target != "$layer" && $rank -ge $own ]]; then
        report "engine/$file" "includes \"$header\": $layer may include only itself and the layers below it"
      fi
    fi
    if [[ $header =~ ^(SDL|X11/) && $layer != platform ]]; then
      report "engine/$file" "includes <$header>: only platform/ may include SDL and X11"
    fi
    if [[ $header =~ ^(epoxy|GL)/ && $file != render/gl/* ]]; then
      report "engine/$file" "includes <$header>: only render/gl/ may include GL"
    fi
  done < <(include_lines "$engine")
}

check_game() {
  local match file line layer own header target rank
  while IFS= read -r match; do
    file=${match%%:*}; file=${file#./}; line=${match#*:}
    layer=${file%%/*}
    own=${game_ranks[$layer]:--1}
    if [[ $own -lt 0 ]]; then
      report "game/$file" "lies in \"$layer\", which is not in the game's layer order"
      continue
    fi
    [[ $line =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
    header=${BASH_REMATCH[1]}
    if [[ $header =~ ^(SDL|X11/|epoxy/|GL/) ]]; then
      report "game/$file" "includes <$header>: the game draws and reads input through the engine only"
      continue
    fi
    [[ $header == */* ]] || continue
    target=${header%%/*}
    rank=${game_ranks[$target]:--1}
    # A folder name the engine has too names the engine's file unless the game has it.
    [[ $rank -ge 0 && ( -f $game/$header || -z ${engine_ranks[$target]:-} ) ]] || continue
    if [[ $target != "$layer" && $rank -ge $own ]]; then
      report "game/$file" "includes \"$header\": $layer may include only itself, the folders below it and the engine"
    fi
  done < <(include_lines "$game")
}

check_saver() {
  local match file line quote header target
  while IFS= read -r match; do
    file=${match%%:*}; file=${file#./}; line=${match#*:}
    [[ $line =~ include[[:space:]]*([\<\"])([^\>\"]+) ]] || continue
    quote=${BASH_REMATCH[1]}
    header=${BASH_REMATCH[2]}
    target=${header%%/*}
    if [[ $header =~ ^(SDL|epoxy/|GL/|X11/|tinyxml) ]]; then
      report "saver/$file" "includes <$header>: the launcher reaches the system through the platform layer only"
    elif [[ $header == */* && -n ${engine_ranks[$target]:-} && $target != platform ]] ||
      [[ $header == */* && -n ${game_ranks[$target]:-} ]]; then
      report "saver/$file" "includes \"$header\": the launcher includes only the platform layer and its own files"
    elif [[ $quote == '"' && $header != platform/* && ! -f $saver/$header ]]; then
      report "saver/$file" "includes \"$header\", which is neither a platform header nor its own"
    fi
  done < <(include_lines "$saver")
}

check_engine
check_game
check_saver

if [[ $failures -gt 0 ]]; then
  echo "$failures include(s) against the layer order" >&2
  exit 1
fi
