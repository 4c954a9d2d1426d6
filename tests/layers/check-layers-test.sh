#!/bin/bash
# The layer check against small source trees: each case is one file with one
# include, and whether the check must accept it.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh

cases=(
  # file               include                       accepted
  "core/A.cpp          core/files/Files.h            yes"
  "core/text/A.cpp     platform/Clock.h              yes"
  "render/gl/A.cpp     <epoxy/gl.h>                  yes"
  "platform/A.cpp      <SDL.h>                       yes"
  "app/A.cpp           gui/Widget.h                  yes"
  "gui/A.cpp           resources/ResourceManager.h   yes"
  "core/A.cpp          gui/Widget.h                  no"
  "core/files/A.cpp    render/Texture.h              no"
  "render/A.cpp        resources/ResourceManager.h   no"
  "scene/A.cpp         MM/Manager.h                  no"
  "MM/A.h              scene/Node.h                  no"
  "resources/A.cpp     app/Application.h             no"
  "platform/A.cpp      core/Log.h                    no"
  "render/A.cpp        <epoxy/gl.h>                  no"
  "render/gl/A.cpp     <SDL.h>                       no"
)

failures=0
for entry in "${cases[@]}"; do
  read -r file include accepted <<<"$entry"
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$file")"
  if [[ $include == \<* ]]; then
    echo "#include $include" >"$tree/$file"
  else
    echo "#include \"$include\"" >"$tree/$file"
  fi
  output=$(bash "$check" "$tree" 2>&1)
  status=$?
  rm -rf "$tree"
  if [[ $accepted == yes && $status -ne 0 ]]; then
    echo "FAIL: $file including $include was refused: $output"
    failures=$((failures + 1))
  elif [[ $accepted == no && ($status -eq 0 || $output != *"$file: includes"*) ]]; then
    echo "FAIL: $file including $include was accepted or not named: $output"
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] && echo "${#cases[@]} cases passed"
exit $((failures > 0))
