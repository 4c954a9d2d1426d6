#!/bin/bash
# The layer check against small source trees: each case is one file with one
# include (and, where the case needs it, the included file itself), and
# whether the check must accept it.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh

cases=(
  # file                         include                         existing file                accepted
  "engine/core/A.cpp             core/files/Files.h              -                            yes"
  "engine/core/text/A.cpp        platform/Clock.h                -                            yes"
  "engine/render/gl/A.cpp        <epoxy/gl.h>                    -                            yes"
  "engine/platform/A.cpp         <SDL.h>                         -                            yes"
  "engine/app/A.cpp              gui/Widget.h                    -                            yes"
  "engine/gui/A.cpp              resources/ResourceManager.h     -                            yes"
  "engine/core/A.cpp             gui/Widget.h                    -                            no"
  "engine/core/files/A.cpp       render/Texture.h                -                            no"
  "engine/render/A.cpp           resources/ResourceManager.h     -                            no"
  "engine/scene/A.cpp            MM/Manager.h                    -                            no"
  "engine/MM/A.h                 scene/Node.h                    -                            no"
  "engine/resources/A.cpp        app/Application.h               -                            no"
  "engine/platform/A.cpp         core/Log.h                      -                            no"
  "engine/render/A.cpp           <epoxy/gl.h>                    -                            no"
  "engine/render/gl/A.cpp        <SDL.h>                         -                            no"
  "engine/core/A.cpp             <X11/Xlib.h>                    -                            no"
  "engine/platform/A.cpp         <X11/Xlib.h>                    -                            yes"
  "engine/gui/A.cpp              state/GameInfo.h                -                            no"
  "engine/app/A.cpp              app/GameApplication.h           game/app/GameApplication.h   no"
  "game/state/A.cpp              common/XmlFile.h                -                            yes"
  "game/state/A.cpp              app/Application.h               engine/app/Application.h     yes"
  "game/common/A.cpp             gui/Widget.h                    -                            yes"
  "game/match3/A.cpp             match3fx/EffectBase.h           -                            yes"
  "game/app/A.cpp                match3/RifGameFieldWidget.h     -                            yes"
  "game/editors/A.h              match3board/Match3Editor.h      -                            yes"
  "game/state/A.cpp              app/XmlFile.h                   game/app/XmlFile.h           no"
  "game/common/A.cpp             state/GameInfo.h                -                            no"
  "game/widgets/A.cpp            fish/Fish.h                     -                            no"
  "game/match3fx/A.cpp           match3/RifGameFieldWidget.h     -                            no"
  "game/match3board/A.cpp        editors/Match3LevelEditor.h     -                            no"
  "game/fish/A.cpp               tank/Tank.h                     -                            no"
  "game/sprites/A.cpp            <SDL.h>                         -                            no"
  "game/nowhere/A.cpp            core/Log.h                      -                            no"
  "saver/A.cpp                   platform/Registry.h             -                            yes"
  "saver/A.cpp                   Launcher.h                      saver/Launcher.h             yes"
  "saver/A.cpp                   <sys/wait.h>                    -                            yes"
  "saver/A.cpp                   core/Log.h                      -                            no"
  "saver/A.cpp                   app/Registry.h                  -                            no"
  "saver/A.cpp                   state/GameInfo.h                -                            no"
  "saver/A.cpp                   Log.h                           -                            no"
  "saver/A.cpp                   <SDL.h>                         -                            no"
  "saver/A.cpp                   <X11/Xlib.h>                    -                            no"
  "saver/A.cpp                   <tinyxml.h>                     -                            no"
)

failures=0
for entry in "${cases[@]}"; do
  read -r file include existing accepted <<<"$entry"
  tree=$(mktemp -d)
  mkdir -p "$tree/engine" "$tree/game" "$tree/saver" "$tree/$(dirname "$file")"
  if [[ $existing != - ]]; then
    mkdir -p "$tree/$(dirname "$existing")"
    touch "$tree/$existing"
  fi
  if [[ $include == \<* ]]; then
    echo "#include $include" >"$tree/$file"
  else
    echo "#include \"$include\"" >"$tree/$file"
  fi
  output=$(bash "$check" "$tree/engine" "$tree/game" "$tree/saver" 2>&1)
  status=$?
  rm -rf "$tree"
  if [[ $accepted == yes && $status -ne 0 ]]; then
    echo "FAIL: $file including $include was refused: $output"
    failures=$((failures + 1))
  elif [[ $accepted == no && ($status -eq 0 || $output != *"$file: "*) ]]; then
    echo "FAIL: $file including $include was accepted or not named: $output"
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] && echo "${#cases[@]} cases passed"
exit $((failures > 0))
