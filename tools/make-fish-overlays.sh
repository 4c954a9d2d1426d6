#!/bin/bash
# Makes the pictures of the fish's overlays and of the bubbles in
# data/textures/fish/ with rsvg-convert (Debian's librsvg2-bin): the nine-slice
# frame of the speech balloon (corners 16 x 16 with an outline 2 pixels in
# from the outer edge, borders 16 thick, a 4 x 4 body), its pointer (the lower
# part 24 x 20 narrowing to the tip, the upper part 24 x 16 that opens the
# lower border), the next-click hint, the think balloon's cloud and pictures,
# and the bubbles in four sizes and three looks with the bubble's shadow. Run
# by hand after changing this script; the pictures are committed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/textures/fish"

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
mkdir -p "$out"

ink="#2a3a5a"
paper="#ffffff"

# svg NAME WIDTH HEIGHT BODY: the body's shapes in a picture of that size.
svg() {
  echo "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"$2\" height=\"$3\" viewBox=\"0 0 $2 $3\">$4</svg>" |
    rsvg-convert -o "$out/$1.png"
}

svg SpeakingBalloonLUCorner 16 16 "<path d=\"M16 16 V2 A14 14 0 0 0 2 16 Z\" fill=\"$paper\"/><path d=\"M16 2 A14 14 0 0 0 2 16\" fill=\"none\" stroke=\"$ink\" stroke-width=\"2.5\"/>"
svg SpeakingBalloonRUCorner 16 16 "<path d=\"M0 16 V2 A14 14 0 0 1 14 16 Z\" fill=\"$paper\"/><path d=\"M0 2 A14 14 0 0 1 14 16\" fill=\"none\" stroke=\"$ink\" stroke-width=\"2.5\"/>"
svg SpeakingBalloonLDCorner 16 16 "<path d=\"M16 0 V14 A14 14 0 0 1 2 0 Z\" fill=\"$paper\"/><path d=\"M16 14 A14 14 0 0 1 2 0\" fill=\"none\" stroke=\"$ink\" stroke-width=\"2.5\"/>"
svg SpeakingBalloonRDCorner 16 16 "<path d=\"M0 0 V14 A14 14 0 0 0 14 0 Z\" fill=\"$paper\"/><path d=\"M0 14 A14 14 0 0 0 14 0\" fill=\"none\" stroke=\"$ink\" stroke-width=\"2.5\"/>"
svg SpeakingBalloonLBorder 16 4 "<rect x=\"2\" y=\"0\" width=\"14\" height=\"4\" fill=\"$paper\"/><rect x=\"0.75\" y=\"0\" width=\"2.5\" height=\"4\" fill=\"$ink\"/>"
svg SpeakingBalloonRBorder 16 4 "<rect x=\"0\" y=\"0\" width=\"14\" height=\"4\" fill=\"$paper\"/><rect x=\"12.75\" y=\"0\" width=\"2.5\" height=\"4\" fill=\"$ink\"/>"
svg SpeakingBalloonUBorder 4 16 "<rect x=\"0\" y=\"2\" width=\"4\" height=\"14\" fill=\"$paper\"/><rect x=\"0\" y=\"0.75\" width=\"4\" height=\"2.5\" fill=\"$ink\"/>"
svg SpeakingBalloonDBorder 4 16 "<rect x=\"0\" y=\"0\" width=\"4\" height=\"14\" fill=\"$paper\"/><rect x=\"0\" y=\"12.75\" width=\"4\" height=\"2.5\" fill=\"$ink\"/>"
svg SpeakingBalloonBody 4 4 "<rect width=\"4\" height=\"4\" fill=\"$paper\"/>"
svg SpeakingBalloonPointerTop 24 16 "<rect x=\"3\" y=\"0\" width=\"18\" height=\"16\" fill=\"$paper\"/><path d=\"M3 12.75 V16 M21 12.75 V16\" stroke=\"$ink\" stroke-width=\"2.5\"/>"
svg SpeakingBalloonPointerBottom 24 20 "<path d=\"M3 0 H21 L12 20 Z\" fill=\"$paper\"/><path d=\"M3 0 L12 20 L21 0\" fill=\"none\" stroke=\"$ink\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>"

# The next-click hint: a mouse, and its left button lit.
svg NextClickMouse 24 24 "<rect x=\"5\" y=\"2\" width=\"14\" height=\"20\" rx=\"7\" fill=\"#f4f4f8\" stroke=\"$ink\" stroke-width=\"1.5\"/><path d=\"M12 2 V10 M5 10 H19\" stroke=\"$ink\" stroke-width=\"1.2\"/>"
svg NextClickButton 24 24 "<path d=\"M12 2.8 V10 H5.8 V9 A6.2 6.2 0 0 1 12 2.8 Z\" fill=\"#ffb020\"/>"

# The think balloon: a cloud, a big and a little round bubble, and two
# pictures a fish may think of.
cloud="M20 60 C4 60 4 38 18 36 C14 18 36 10 46 20 C52 6 76 6 80 22 C96 16 108 34 96 44 C110 52 98 70 84 64 C78 74 60 74 54 66 C46 74 26 72 20 60 Z"
svg TestBalloon 112 76 "<path d=\"$cloud\" fill=\"$paper\" stroke=\"$ink\" stroke-width=\"2.5\"/>"
svg ThinkingBalloonLittleRound 12 12 "<circle cx=\"6\" cy=\"6\" r=\"4.5\" fill=\"$paper\" stroke=\"$ink\" stroke-width=\"1.5\"/>"
svg ThinkingBalloonBigRound 20 20 "<circle cx=\"10\" cy=\"10\" r=\"8\" fill=\"$paper\" stroke=\"$ink\" stroke-width=\"2\"/>"
svg ThinkFood 40 40 "<g fill=\"#e0a040\" stroke=\"#8a5a10\" stroke-width=\"1.5\"><path d=\"M6 22 L16 14 L22 24 Z\"/><path d=\"M20 10 L32 8 L28 18 Z\"/><path d=\"M18 30 L30 26 L28 36 Z\"/></g>"
svg ThinkHeart 40 40 "<path d=\"M20 34 C4 22 4 8 14 8 C18 8 20 12 20 14 C20 12 22 8 26 8 C36 8 36 22 20 34 Z\" fill=\"#f04060\" stroke=\"#901830\" stroke-width=\"1.5\"/>"
svg ThinkCoin 40 40 "<circle cx=\"20\" cy=\"20\" r=\"14\" fill=\"#f2c230\" stroke=\"#8a6a00\" stroke-width=\"2\"/><text x=\"20\" y=\"26\" font-family=\"DejaVu Sans\" font-size=\"16\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#8a6a00\">\$</text>"

# A bubble of SIZE pixels: a thin rim, a faint body and a highlight up to the
# left (where the bubbles' light comes from). Bright: a stronger rim and body;
# Alpha: an opaque rim for alpha blending around coins and stars.
bubble() {
  local name=$1 size=$2 body=$3 rim=$4 rimOpacity=$5
  local c r h
  c=$(echo "$size / 2" | bc -l)
  r=$(echo "$size * 0.46" | bc -l)
  h=$(echo "$size * 0.11" | bc -l)
  svg "$name" "$size" "$size" "<defs><radialGradient id=\"b\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0.6\" stop-color=\"$body\" stop-opacity=\"0.08\"/><stop offset=\"1\" stop-color=\"$body\" stop-opacity=\"0.45\"/></radialGradient></defs><circle cx=\"$c\" cy=\"$c\" r=\"$r\" fill=\"url(#b)\" stroke=\"$rim\" stroke-opacity=\"$rimOpacity\" stroke-width=\"$(echo "$size / 24 + 0.8" | bc -l)\"/><ellipse cx=\"$(echo "$c - $r * 0.45" | bc -l)\" cy=\"$(echo "$c - $r * 0.45" | bc -l)\" rx=\"$h\" ry=\"$(echo "$h * 0.7" | bc -l)\" transform=\"rotate(-45 $(echo "$c - $r * 0.45" | bc -l) $(echo "$c - $r * 0.45" | bc -l))\" fill=\"#ffffff\" fill-opacity=\"0.9\"/>"
}
# BubbleLittle, BubbleLittleBright and BubbleBigAlpha are pictures of their
# own (make-textures.sh, the match-3 art).
for pair in Big:64 Average:48 Small:32 Little:16; do
  name=${pair%%:*} size=${pair##*:}
  [ "$name" = Little ] || bubble "Bubble$name" "$size" "#9fd8ff" "#e6f6ff" 0.8
  [ "$name" = Little ] || bubble "Bubble${name}Bright" "$size" "#c8ecff" "#ffffff" 1
  [ "$name" = Big ] || bubble "Bubble${name}Alpha" "$size" "#bfe6ff" "#f0faff" 0.95
done
svg BubbleShadow 64 32 "<defs><radialGradient id=\"s\"><stop offset=\"0\" stop-color=\"#000\" stop-opacity=\"0.9\"/><stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0\"/></radialGradient></defs><ellipse cx=\"32\" cy=\"16\" rx=\"30\" ry=\"14\" fill=\"url(#s)\"/>"

# A decoration for the think balloons until the decorations draw their own:
# a rabbit's base picture.
svg Misc_Rabbit 96 96 "<g fill=\"#e8e0d0\" stroke=\"#6a5a40\" stroke-width=\"2\"><ellipse cx=\"36\" cy=\"20\" rx=\"7\" ry=\"18\"/><ellipse cx=\"56\" cy=\"20\" rx=\"7\" ry=\"18\"/><ellipse cx=\"50\" cy=\"70\" rx=\"30\" ry=\"22\"/><circle cx=\"46\" cy=\"44\" r=\"16\"/></g><circle cx=\"41\" cy=\"42\" r=\"2.5\" fill=\"#202020\"/><circle cx=\"52\" cy=\"42\" r=\"2.5\" fill=\"#202020\"/>"
