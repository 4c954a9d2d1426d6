#!/bin/bash
# Makes the sample pictures in data/textures/ (the showcase's in data/textures/showcase/, the
# particle pictures in data/Textures/Particles/) from the SVG sources in tools/textures/ with rsvg-convert (Debian's librsvg2-bin). Run by hand after
# changing a source; the pictures it makes are committed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sources="$here/textures"
out="$here/../data/textures"

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
mkdir -p "$out"

# The three cursor looks share one outline in different colours.
cursor() {
  sed -e "s/@FILL@/$2/" -e "s/@STROKE@/$3/" "$sources/cursor.svg.in" | rsvg-convert -o "$out/$1.png"
}
cursor cur_normal "#ffffff" "#1a1a1a"
cursor cur_active "#ffd34d" "#5a3a00"
cursor cur_press "#f08a24" "#5a2500"

# Each match-3 artefact in three looks: plain, half buried in the ground, glowing.
artefact() {
  local name=$1 body=$2
  sed -e "s|@SHAPE@|$name|" -e "s|@LOOK@|plain|" -e "s|@OPACITY@|1|" -e "s|@OUTER@|0|" -e "s|@GLOW@|none|" \
    -e "s|@BODY@|$body|" "$sources/artefact.svg.in" | rsvg-convert -o "$out/$name.png"
  sed -e "s|@SHAPE@|$name|" -e "s|@LOOK@|in the ground|" -e "s|@OPACITY@|0.55|" -e "s|@OUTER@|0|" -e "s|@GLOW@|none|" \
    -e "s|@BODY@|$body|" "$sources/artefact.svg.in" | rsvg-convert -o "$out/${name}InGround.png"
  sed -e "s|@SHAPE@|$name|" -e "s|@LOOK@|glowing|" -e "s|@OPACITY@|1|" -e "s|@OUTER@|23|" -e "s|@GLOW@|#fff6b0|" \
    -e "s|@BODY@|$body|" "$sources/artefact.svg.in" | rsvg-convert -o "$out/${name}Glow.png"
}
artefact ArtefactRing '<circle cx="24" cy="24" r="13" fill="none" stroke="#f2c230" stroke-width="6"/><circle cx="24" cy="11" r="5" fill="#5ec8f0"/>'
artefact ArtefactCoin '<circle cx="24" cy="24" r="15" fill="#d9d9d9" stroke="#7a7a7a" stroke-width="3"/><rect x="20" y="16" width="8" height="16" fill="#7a7a7a"/>'

for svg in "$sources"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/$name.png" "$svg"
done

# The showcase's sprite pictures.
mkdir -p "$out/showcase"
for svg in "$sources"/showcase/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/showcase/$name.png" "$svg"
done

# Particle pictures live in the folder the particle systems look in.
mkdir -p "$out/../Textures/Particles"
for svg in "$sources"/particles/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/../Textures/Particles/$name.png" "$svg"
done

# The symbol sheet of the layered animations: 1024 x 512, cells of 52 x 52,
# 19 to a row from the bottom left (texture v grows upward); cell n shows a star turned by 9 degrees per
# frame of its 40-frame cycle, so any 40 cells in a row make one turn.
symbols() {
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="512" viewBox="0 0 1024 512">'
  local n
  for ((n = 0; n < 171; ++n)); do
    local cx=$(( (n % 19) * 52 + 26 )) cy=$(( 512 - (n / 19) * 52 - 26 ))
    local turn=$(( (n % 40) * 9 ))
    echo "<g transform=\"translate($cx $cy) rotate($turn)\"><path d=\"M0 -22 L6 -7 L22 -7 L9 3 L14 19 L0 9 L-14 19 L-9 3 L-22 -7 L-6 -7 Z\" fill=\"#fff6b0\" stroke=\"#f2c230\" stroke-width=\"2\"/></g>"
  done
  echo '</svg>'
}
symbols | rsvg-convert -o "$out/ReceiversSymbols.png"

# The splash pictures are JPEG files in the folder the splash sequence reads.
if command -v pngtopnm >/dev/null && command -v cjpeg >/dev/null; then
  mkdir -p "$out/../screenbranding"
  for svg in "$sources"/splashes/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert "$svg" | pngtopnm | cjpeg -quality 90 -optimize > "$out/../screenbranding/$name.jpg"
  done
else
  echo "pngtopnm or cjpeg is missing (apt-get install netpbm libjpeg-turbo-progs): splashes not made" >&2
fi
