#!/bin/bash
# Makes the sample bitmap fonts in data/font/ from Debian's DejaVu fonts
# (fonts-dejavu-core) with FreeType (libfreetype-dev) and libpng. Run by hand
# after changing tools/fonts/FontTool.cpp or the list below; the pictures and
# metrics it makes are committed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/font"
dejavu=/usr/share/fonts/truetype/dejavu

for need in "$dejavu/DejaVuSans.ttf" /usr/include/freetype2/ft2build.h; do
  if [[ ! -e $need ]]; then
    echo "$need is missing: apt-get install fonts-dejavu-core libfreetype-dev libpng-dev" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -Wall -Wextra -o "$work/FontTool" "$here/fonts/FontTool.cpp" \
  $(pkg-config --cflags --libs freetype2 libpng)
mkdir -p "$out"

# TrueType file, pixel size, metrics format, name[, margin, glyph colour]
"$work/FontTool" "$dejavu/DejaVuSans.ttf" 18 txt "$out/default"
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 30 fnt "$out/Big"
# the tooltips' font
"$work/FontTool" "$dejavu/DejaVuSans.ttf" 14 txt "$out/a_RoundSans14"
# the match-3 level editor's list popups
"$work/FontTool" "$dejavu/DejaVuSans.ttf" 17 txt "$out/a_RoundSans17"
# the letters of the match-3 field's animated texts
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 32 txt "$out/LetterFont32"
# the letters the credits' bubbles carry
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 28 txt "$out/CreditsLetters28" 1 FFFFFF
# the caption of the achievement popups
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 22 txt "$out/Floraless22_yellow" 1 FFD840
# the game titles of the more-games screen's tooltips
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 18 txt "$out/Floraless18_gold" 1 F2C24A
# the time-bonus counter of the match-3 statistics
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 24 txt "$out/Floraless24_white" 1 FFFFFF
# the fish names over the tank's fish
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 12 txt "$out/Floraless12_green" 1 9CF07A
# the experience bar: the rank on its star, its total, the rising amounts
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 13 txt "$out/Floraless13_blue" 1 BFEFFF
# the hidden-object list of items to find, and its walk-through's small one
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 14 txt "$out/a_RoundSans14_cyan" 1 7FE9F5
"$work/FontTool" "$dejavu/DejaVuSans.ttf" 9 txt "$out/SmallSans9"
# the numbers of the diver level's bubbles: yellow, and pale for a bubble not yet reached
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 14 txt "$out/a_RoundSans14_digits_yellow" 1 FFE040
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 14 txt "$out/a_RoundSans14_digits_trans" 1 9FB8C0
# the digits of the hidden-object clock
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 30 txt "$out/Crystal30" 1 B8F4FF
# the hidden-object editor's property cells (dark on their light boxes)
"$work/FontTool" "$dejavu/DejaVuSans.ttf" 12 txt "$out/EditorFont2" 1 202020
# the hidden-object editor's cell captions and list titles
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 12 txt "$out/plainsans" 1 FFFFFF
# the hidden-object editor's property names and object list (dark on their light panels)
"$work/FontTool" "$dejavu/DejaVuSans.ttf" 11 txt "$out/EditorFont" 1 1A2A6A
# the other games' offers (the free item's name and amounts, the coins
# offer's expiry line) and the tank names under the screensaver options' previews
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 18 txt "$out/Floraless18" 1 FFF2C0
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 15 txt "$out/Floraless15_white" 1 FFFFFF
# the cup award's fish line, the bonus-levels screen's star total and the
# rank-up popup's award
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 15 txt "$out/a_RoundSans15_blue" 1 9FD8FF
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 16 txt "$out/a_RoundSans16" 1 FFFFFF
# the store's shell prices, as large as its coin prices, in the pink of a shell
"$work/FontTool" "$dejavu/DejaVuSans-Bold.ttf" 22 txt "$out/Floraless22_pink" 1 FFC8DC
