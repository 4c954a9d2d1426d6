#!/bin/bash
# Stands in for the system's idle trigger: runs the screensaver that
# "SCRNSAVE.EXE" of the section [boot] of the per-user "system.ini" stand-in
# ($XDG_CONFIG_HOME/Tolmane/system.ini) names, with "/s", as the system does
# once the screen has been idle for its time-out. The game's screensaver
# options write that entry. Section and key names are compared without
# regard to case and the value is taken without the spaces around it, as
# the game reads the file; the first entry counts. Ends with the
# screensaver's exit code, or with 1 when none is set.
set -euo pipefail
ini="${XDG_CONFIG_HOME:-$HOME/.config}/Tolmane/system.ini"

screensaver=""
if [[ -r $ini ]]; then
  screensaver=$(awk '
    function trim(text) { gsub(/^[ \t\r]+|[ \t\r]+$/, "", text); return text }
    /^[ \t]*\[/ {
      name = trim($0)
      if (index(name, "]") == 0) next
      name = tolower(trim(substr(name, 2, index(name, "]") - 2)))
      if (in_boot) exit
      in_boot = name == "boot" && !seen_boot
      seen_boot = seen_boot || in_boot
      next
    }
    in_boot && trim($0) !~ /^;/ && index($0, "=") > 0 {
      if (tolower(trim(substr($0, 1, index($0, "=") - 1))) == "scrnsave.exe") {
        print trim(substr($0, index($0, "=") + 1))
        exit
      }
    }' "$ini")
fi
if [[ -z $screensaver ]]; then
  echo "No screensaver is set in $ini" >&2
  exit 1
fi
exec "$screensaver" /s
