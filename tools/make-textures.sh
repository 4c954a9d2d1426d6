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
artefact ArtefactAnchor '<rect x="22" y="10" width="4" height="26" fill="#4a6a8a"/><rect x="15" y="14" width="18" height="4" fill="#4a6a8a"/><path d="M12 30 Q24 42 36 30" fill="none" stroke="#4a6a8a" stroke-width="4"/>'

# The hidden-object tutorial's four arrow pictures, one per band of angles.
tutorial_arrow() {
  sed -e "s|@LOOK@|$1|" -e "s|@FILL@|$2|" "$sources/ISpyTutorialArrow.svg.in" | rsvg-convert -o "$out/ISpyTutorialArrow$1.png"
}
tutorial_arrow Up "#ffb020"
tutorial_arrow Down "#ffb020"
tutorial_arrow Left "#ffb020"
tutorial_arrow Right "#ffb020"

for svg in "$sources"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/$name.png" "$svg"
done

# The decoration panel's buttons (bigger, smaller, mirror, sell) in three looks.
decoration_panel_button() {
  local name=$1 sign=$2 look fill
  for look in Up Over Down; do
    case $look in Up) fill="#1d6aa3" ;; Over) fill="#3b8fd0" ;; Down) fill="#0f4a78" ;; esac
    sed -e "s|@LOOK@|$look|" -e "s|@FILL@|$fill|" -e "s|@SIGN@|$sign|" "$sources/DecorationPanelButton.svg.in" |
      rsvg-convert -o "$out/DecorationPanel$name$look.png"
  done
}
decoration_panel_button Plus '<path d="M13 7 V19 M7 13 H19"/>'
decoration_panel_button Minus '<path d="M7 13 H19"/>'
decoration_panel_button Rotate '<path d="M6 13 H20 M9 9 L5 13 L9 17 M17 9 L21 13 L17 17"/>'
decoration_panel_button Sell '<path d="M17 8 C13 6 8 8 9 11 C10 14 17 12 17 16 C17 19 11 20 8 18 M13 5 V21"/>'

# Buttons with their caption on the face (a popup draws its texts under its
# buttons): the plain popup button in its three looks, named the base
# followed by the look.
captioned_button() {
  local base=$1 caption=$2 look
  for look in Up Over Down; do
    sed -e "s|</svg>|  <text x=\"60\" y=\"28\" font-family=\"DejaVu Sans\" font-size=\"16\" text-anchor=\"middle\" fill=\"#3a2400\">$caption</text>\n</svg>|" \
      "$sources/PopupButton$look.svg" | rsvg-convert -o "$out/$base$look.png"
  done
}
captioned_button PopupContinueButton Continue
captioned_button PopupRestartButton Restart
captioned_button PopupExitButton Exit
# The tank tutorial's skip button.
captioned_button SkipTutorial "Skip tutorial"
# The fish atlas view's two size buttons.
captioned_button FishAtlasAdultButton Adult
captioned_button FishAtlasFryButton Fry

# The extras screens: the buttons' titles, the more-games screen's game icons
# (invented games) and the swaying plants.
extras_title() {
  sed -e "s|@CAPTION@|$2|" "$sources/ExtrasTitle.svg.in" | rsvg-convert -o "$out/$1.png"
}
extras_title ExtrasConceptArtTitle "Concept art"
extras_title ExtrasCreditsTitle "Credits"
extras_title ExtrasFishAtlasTitle "Fish atlas"
extras_title ExtrasMoreGamesTitle "More games"
extras_title ExtrasBackTitle "Back"
more_games_icon() {
  sed -e "s|@BACK@|$2|" -e "s|@FRONT@|$3|" -e "s|@SHAPE@|$4|" "$sources/MoreGamesIcon.svg.in" |
    rsvg-convert -o "$out/MoreGamesIcon$1.png"
}
more_games_icon 0 "#2b6cb0" "#f6e05e" '<polygon points="36,14 42,30 58,30 45,40 50,56 36,46 22,56 27,40 14,30 30,30"/>'
more_games_icon 1 "#2f855a" "#f56565" '<circle cx="36" cy="38" r="16"/><rect x="34" y="14" width="4" height="10"/>'
more_games_icon 2 "#6b46c1" "#90cdf4" '<polygon points="36,12 58,56 14,56"/>'
more_games_icon 3 "#c05621" "#fefcbf" '<rect x="18" y="18" width="36" height="36" rx="6"/>'
more_games_icon 4 "#2c7a7b" "#fbd38d" '<path d="M14 40 C 24 24 44 24 54 40 C 44 54 24 54 14 40 Z"/>'
more_games_icon 5 "#b83280" "#c6f6d5" '<circle cx="26" cy="30" r="10"/><circle cx="46" cy="30" r="10"/><circle cx="36" cy="48" r="10"/>'
more_games_icon 6 "#975a16" "#e2e8f0" '<polygon points="20,52 36,14 52,52 36,42"/>'
more_games_icon 7 "#2a4365" "#f687b3" '<path d="M36 56 L 16 34 C 10 24 24 12 36 24 C 48 12 62 24 56 34 Z"/>'
extras_plant() {
  sed -e "s|@W@|$2|g" -e "s|@H@|$3|g" -e "s|@FILL@|$4|" -e "s|@STROKE@|$5|" -e "s|@LEAVES@|$6|" \
    "$sources/ExtrasPlant.svg.in" | rsvg-convert -o "$out/$1.png"
}
extras_plant ExtrasPlantKelp 64 256 "#3f9b4a" "#1f5a28" \
  '<path d="M30 256 C 20 200 44 160 28 110 C 16 70 40 40 32 4 C 46 40 30 70 42 110 C 56 160 34 200 40 256 Z"/>'
extras_plant ExtrasPlantFern 128 128 "#68b84a" "#2f6a20" \
  '<path d="M62 128 C 40 90 20 70 6 60 C 30 62 50 80 64 110 Z"/><path d="M66 128 C 88 90 108 70 122 60 C 98 62 78 80 64 110 Z"/><path d="M60 128 C 54 80 58 40 64 6 C 70 40 74 80 68 128 Z"/>'
extras_plant ExtrasPlantReed 64 128 "#a8c84a" "#5a7020" \
  '<path d="M20 128 C 16 80 22 40 14 8 C 28 40 28 80 28 128 Z"/><path d="M36 128 C 38 90 34 50 44 20 C 46 50 44 90 44 128 Z"/>'

# The main menu: bubble buttons (water, glass and caption), plain buttons in
# three looks (exit and the other games' buttons) and the frame behind them.
menu="$sources/menu"
menu_bubble() {
  local name=$1 caption=$2
  sed -e "s|@FILL@|#0f3f66|" "$menu/MenuBubbleBackground.svg.in" | rsvg-convert -o "$out/Menu${name}UpBackground.png"
  sed -e "s|@FILL@|#1d6aa3|" "$menu/MenuBubbleBackground.svg.in" | rsvg-convert -o "$out/Menu${name}OverBackground.png"
  sed -e "s|@CAPTION@|$caption|" "$menu/MenuBubbleText.svg.in" | rsvg-convert -o "$out/Menu${name}UpText.png"
}
menu_button() {
  local name=$1 caption=$2
  sed -e "s|@FILL@|#e8a93a|" -e "s|@CAPTION@|$caption|" "$menu/MenuButton.svg.in" | rsvg-convert -o "$out/Menu${name}Up.png"
  sed -e "s|@FILL@|#f6c866|" -e "s|@CAPTION@|$caption|" "$menu/MenuButton.svg.in" | rsvg-convert -o "$out/Menu${name}Over.png"
  sed -e "s|@FILL@|#c07a1a|" -e "s|@CAPTION@|$caption|" "$menu/MenuButton.svg.in" | rsvg-convert -o "$out/Menu${name}Down.png"
}
menu_bubble Start "Play"
menu_bubble Options "Options"
menu_bubble FishAtlas "Fish Atlas"
menu_bubble Extras "Extras"
menu_bubble Screensaver "Screensaver"
menu_bubble MoreGames "More Games"
menu_button Exit "Exit"
menu_button Help "Help"
menu_button CoralQuest "Coral Quest"
menu_button ReefRescue "Reef Rescue"
rsvg-convert -o "$out/MenuBubbleUpGlass.png" "$menu/MenuBubbleGlass.svg"  # one glass for every bubble button
rsvg-convert -o "$out/MenuButtonsFrame.png" "$menu/MenuButtonsFrame.svg"

# The tank screen's HUD: round buttons in their looks (up, over, down,
# inactive), the big buttons' plates, pictures, shadows and the store's light,
# and the bonus levels' bubble button.
hud="$sources/hud"
hud_button() {
  local name=$1 caption=$2 size=$3 looks=$4
  local look fill
  for look in $looks; do
    fill=${look#*:}
    sed -e "s|@FILL@|$fill|" -e "s|@INK@|#ffffff|" -e "s|@SIZE@|$size|" -e "s|@CAPTION@|$caption|" \
      "$hud/TankHudButton.svg.in" | rsvg-convert -o "$out/TankHud${name}${look%%:*}.png"
  done
}
hud_looks="Up:#2f8fd0 Over:#5ab4ee Down:#1c6294"
hud_button Cursor "↖" 34 "$hud_looks Inactive:#7c8a94"
hud_button Trophies "★" 34 "$hud_looks Inactive:#7c8a94"
# The play button: a bubble button in the HUD's blue.
sed -e "s|@FILL@|#2f8fd0|" "$menu/MenuBubbleBackground.svg.in" | rsvg-convert -o "$out/TankHudPlayUpBackground.png"
sed -e "s|@FILL@|#5ab4ee|" "$menu/MenuBubbleBackground.svg.in" | rsvg-convert -o "$out/TankHudPlayOverBackground.png"
sed -e "s|@CAPTION@|Play|" "$menu/MenuBubbleText.svg.in" | rsvg-convert -o "$out/TankHudPlayUpText.png"
hud_button Food "∴" 36 "$hud_looks"
hud_button Net "Ψ" 34 "$hud_looks"
hud_button Hand "☚" 36 "$hud_looks"
hud_button Sponge "▤" 34 "$hud_looks"  # the sponge
# The free-coin offer's button: its pictures are always "FreeCoinButtonBase" + look.
for look in Up:#e0a526 Over:#f5c74d Down:#b07c10; do
  sed -e "s|@FILL@|${look#*:}|" -e "s|@INK@|#5a3a00|" -e "s|@SIZE@|34|" -e "s|@CAPTION@|\$|" \
    "$hud/TankHudButton.svg.in" | rsvg-convert -o "$out/FreeCoinButtonBase${look%%:*}.png"
done
rsvg-convert -o "$out/FoodPanelJar.png" "$hud/FoodPanelJar.svg"
rsvg-convert -o "$out/MoneyPanelBackground.png" "$hud/MoneyPanelBackground.svg"
# The hidden-object mode's counters: the plate under the coins and shells, and the shell.
rsvg-convert -o "$out/JewelryPanelBackground.png" "$hud/JewelryPanelBackground.svg"
rsvg-convert -o "$out/TankHudShell.png" "$hud/TankHudShell.svg"
rsvg-convert -o "$out/SpongePanelSmallTankCoin.png" "$hud/SmallTankCoin.svg"
# The experience bar's frame and fill, its rank star and the small star of
# the rising experience amounts.
for picture in ExperienceBarBottom ExperienceBarFill ExperiencePanelStar; do
  rsvg-convert -o "$out/$picture.png" "$hud/$picture.svg"
done
rsvg-convert -o "$out/SpongePanelSmallXpStar.png" "$hud/SmallXpStar.svg"
hud_big() {
  local name=$1 word=$2 shape=$3
  sed -e "s|@FILL@|#1d6aa3|" "$hud/TankHudPlate.svg.in" | rsvg-convert -o "$out/TankHud${name}Background.png"
  sed -e "s|@FILL@|#fff3c0|" -e "s|@OPACITY@|1|" -e "s|@WORD@|$word|" -e "s|@SHAPE@|$shape|" \
    "$hud/TankHudIcon.svg.in" | rsvg-convert -o "$out/TankHud${name}Main.png"
  sed -e "s|@FILL@|#000000|" -e "s|@OPACITY@|0.45|" -e "s|@WORD@|$word|" -e "s|@SHAPE@|$shape|" \
    "$hud/TankHudIcon.svg.in" | rsvg-convert -o "$out/TankHud${name}Shadow.png"
}
hud_big Design "Design" '<path d="M20 54 L 20 30 L 40 16 L 60 30 L 60 54 Z"/>'
hud_big Backgrounds "Scenery" '<path d="M10 56 L 28 26 L 40 42 L 52 20 L 70 56 Z"/>'
hud_big Store "Store" '<path d="M18 30 L 62 30 L 56 56 L 24 56 Z"/><path d="M28 30 C 28 14 52 14 52 30" fill="none" stroke="#fff3c0" stroke-width="4"/>'
sed -e "s|@FILL@|#ffffff|" -e "s|@OPACITY@|0.8|" -e "s|@WORD@||" -e "s|@SHAPE@|<circle cx=\"40\" cy=\"40\" r=\"30\"/>|" \
  "$hud/TankHudIcon.svg.in" | rsvg-convert -o "$out/TankHudStoreLight.png"
menu_bubble BonusLevels "Bonus Levels"

# The main menu's promo logo: its letters (one picture per letter of the
# sample words), the water under and the glow behind them, the water strip's
# pictures, the ship, the bubbles, the shadow, the collector's-edition line and
# the hidden-object mode's tank logo.
logo="$sources/logo"
for letter in S E A D M O; do
  sed -e "s|@LETTER@|$letter|g" "$logo/LogoLetter.svg.in" | rsvg-convert -o "$out/LogoLetter$letter.png"
done
for svg in "$logo"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/$name.png" "$svg"
done

# The showcase's sprite pictures.
mkdir -p "$out/showcase"
for svg in "$sources"/showcase/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/showcase/$name.png" "$svg"
done

# The credits screen's pictures: the letters' floor shadow, the logo and its shadow.
for svg in "$sources"/credits/*.svg; do
  rsvg-convert -o "$out/$(basename "$svg" .svg).png" "$svg"
done

# The decorations' pictures (their base pictures, masks and pieces).
for svg in "$sources"/decor/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -o "$out/$name.png" "$svg"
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

# The skins of the sample fish models (make-models.sh), "<model>_skin": the
# colours of the back, the side, the belly and the fins, and a pattern drawn
# on the body (tail left, nose right).
fishskin() {
  sed -e "s|@NAME@|$1|" -e "s|@BACK@|$2|g" -e "s|@SIDE@|$3|g" -e "s|@BELLY@|$4|" -e "s|@FIN@|$5|" \
    -e "s|@PATTERN@|$6|" "$sources/fishskin.svg.in" | rsvg-convert -o "$out/$1_skin.png"
}
bands() { echo "<path d=\"M$2 0 V128 M$3 0 V128 M$4 0 V128\" stroke=\"$1\" stroke-width=\"$5\"/>"; }
spots() {
  local x y
  for x in 24 56 88 120 152; do for y in 30 64 98; do
    echo "<circle cx=\"$((x + (y % 3) * 6))\" cy=\"$y\" r=\"$2\" fill=\"$1\"/>"
  done; done | tr -d '\n'
}
lines() { echo "<path d=\"M0 40 H192 M0 64 H192 M0 88 H192\" stroke=\"$1\" stroke-width=\"$2\"/>"; }
fishskin goldfish "#c8480a" "#f59a2a" "#ffe0a0" "#ff8a30" ""
fishskin clownfish "#e05a10" "#ff8a1e" "#ffc070" "#202020" "$(bands '#ffffff' 40 100 158 16)"
fishskin angelFish "#8a8a98" "#e8e8f0" "#ffffff" "#f2d040" "$(bands '#303040' 50 110 150 12)"
fishskin neon "#203a90" "#38c0f0" "#f04050" "#7fd8ff" "$(lines '#5ff0ff' 6)"
fishskin orange "#d06010" "#ffa030" "#ffe6b0" "#ffd060" "$(spots '#fff0c0' 5)"
fishskin parrotfish "#1a8a70" "#40d0a0" "#b0f0d0" "#f070b0" "$(spots '#f0a0c8' 7)"
fishskin mandarine "#1a3a90" "#f08020" "#40a0e0" "#30c060" "$(lines '#30b0f0' 8)"
fishskin emperor "#203070" "#3050c0" "#f0d040" "#f0e060" "$(lines '#f0d040' 5)"
fishskin grouper "#5a4028" "#a08050" "#e0d0a8" "#806040" "$(spots '#4a3018' 8)"
fishskin firefish "#e8e0d8" "#f8f0e8" "#fff8f0" "#e03020" "$(bands '#f06030' 20 40 60 30)"
fishskin bird_wrasse "#206040" "#40a070" "#a0e0b0" "#60c0e0" "$(bands '#a0f0ff' 70 110 150 4)"
fishskin indigo "#201860" "#4030b0" "#a090f0" "#6050e0" ""
fishskin batfish "#6a5a40" "#c0b090" "#f0e8d0" "#f0a030" "$(bands '#403020' 60 130 170 10)"
fishskin coral_hogfish "#c02040" "#f06080" "#ffd0d8" "#f0a0b0" "$(lines '#ffffff' 4)"
fishskin jack_crevalle "#507080" "#a0c0d0" "#f0f8ff" "#e0d040" ""
fishskin seahorse "#b07010" "#f0b030" "#ffe090" "#f0d070" "$(bands '#c08020' 30 60 90 6)"
fishskin turtle "#3a5a20" "#6a9040" "#d0d0a0" "#5a8040" "$(spots '#2a4a10' 11)"
fishskin star "#e0a000" "#ffd84a" "#fff0a0" "#ffe070" ""

# The fish atlas popup: its dialog, page and slider pictures, and its four
# page buttons in three looks (the back button wide with its caption, the
# others round with a sign). The kinds' photos are make-fish-photos.sh's.
atlas="$sources/fishatlaspopup"
for svg in "$atlas"/*.svg; do
  rsvg-convert -o "$out/$(basename "$svg" .svg).png" "$svg"
done
atlas_button() {
  local base=$1 width=$2 sign=$3 look fill
  for look in Up:#e8a93a Over:#f6c866 Down:#c07a1a; do
    fill=${look#*:}
    sed -e "s|@W@|$width|" -e "s|@IW@|$((width - 4))|" -e "s|@FILL@|$fill|" -e "s|@SIGN@|$sign|" \
      "$atlas/FishAtlasButton.svg.in" | rsvg-convert -o "$out/$base${look%%:*}.png"
  done
}
atlas_button FishAtlasBackToContent 140 '<text x="70" y="31" font-family="DejaVu Sans" font-size="18" font-weight="bold" text-anchor="middle" fill="#3a2400">Back</text>'
atlas_button FishAtlasClearRotate 140 '<text x="70" y="31" font-family="DejaVu Sans" font-size="18" font-weight="bold" text-anchor="middle" fill="#3a2400">Reset</text>'
atlas_button FishAtlasLeft 48 '<path d="M30 12 L14 24 L30 36 Z" fill="#3a2400"/>'
atlas_button FishAtlasRight 48 '<path d="M18 12 L34 24 L18 36 Z" fill="#3a2400"/>'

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

# The environment the dropped coins and shells reflect ("#Cubemap"): a DDS
# cube map of six 16 x 16 faces, 32 bits, light from above fading into the
# water's blue below.
python3 - "$out/Cubemap.dds" <<'CUBEMAP'
import struct, sys
side = 16
header = struct.pack("<4s18I", b"DDS ", 124, 0x1007, side, side, 0, 0, 1, *([0] * 11))
header += struct.pack("<8I", 32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
header += struct.pack("<5I", 0x1000, 0xFE00, 0, 0, 0)
body = bytearray()
for face in range(6):  # +x, -x, +y, -y, +z, -z
    for row in range(side):
        for column in range(side):
            up = 1.0 if face == 2 else 0.0 if face == 3 else 1.0 - row / (side - 1)
            r, g, b = int(40 + 215 * up), int(90 + 160 * up), int(140 + 100 * up)
            body += bytes((b, g, r, 255))
open(sys.argv[1], "wb").write(header + bytes(body))
CUBEMAP

# The hidden-object editor's apply button, normal and pressed.
editor_apply() {
  sed -e "s/@LOOK@/$2/" -e "s/@FILL@/$3/" -e "s/@TEXT@/$4/" "$sources/EditorApply.svg.in" | rsvg-convert -o "$out/$1.png"
}
editor_apply Apply_normal "normal" "#8fb4ff" "#10204a"
editor_apply Apply_press "pressed" "#3a5cc0" "#ffffff"
# The change-player popup: its board with a window for the list, the row
# band, the list's well and frame, the two
# scroll buttons in four looks (textureId + "Up", "Over", "Down",
# "Inactive"), the captioned buttons of the popup and its delete question;
# the not-enough-money popup's store picture.
for svg in ChangePlayerPopupBackground ChangePlayerStripe ChangePlayerListBottom ChangePlayerListTop PriceErrorStore; do
  rsvg-convert -o "$out/$svg.png" "$sources/$svg.svg"
done
change_player_scroll() {
  local base=$1 turn=$2
  sed -e "s|@LOOK@|$3|" -e "s|@FILL@|$4|" -e "s|@TURN@|$turn|" "$sources/ChangePlayerScroll.svg.in" |
    rsvg-convert -o "$out/$base$3.png"
}
for direction in "ChangePlayerScrollUp 0" "ChangePlayerScrollDown 180"; do
  set -- $direction
  change_player_scroll "$1" "$2" Up "#e8a93a"
  change_player_scroll "$1" "$2" Over "#ffd34d"
  change_player_scroll "$1" "$2" Down "#c07a10"
  change_player_scroll "$1" "$2" Inactive "#8a8a8a"
done
captioned_button PopupNewButton New
captioned_button PopupRenameButton Rename
captioned_button PopupDeleteButton Delete

# The tank name panel (header of the tank screen) and its tank chooser: the
# plate, the beauty bar, the badge, the level thumbnails and their frame,
# the fish icon, the "my tanks" button; the chooser's plate, its tank,
# hide and buy buttons in their looks and the lock of a tank out of rank.
tank_name_svg() {
  local file=$1 width=$2 height=$3 body=$4
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">%s</svg>\n' \
    "$width" "$height" "$width" "$height" "$body" | rsvg-convert -o "$out/$file.png"
}
tank_name_svg TankNameBackground 214 78 '<rect x="2" y="2" width="210" height="74" rx="16" fill="#1d4f78" stroke="#0b2a40" stroke-width="4"/><rect x="48" y="40" width="158" height="3" fill="#2f6f9e"/>'
tank_name_svg TankNameBarBottom 80 16 '<rect x="1" y="1" width="78" height="14" rx="7" fill="#0b2a40" stroke="#6fb4e0" stroke-width="2"/>'
tank_name_svg TankNameBarFill 70 8 '<rect x="0" y="0" width="70" height="8" rx="4" fill="#ff8fc0"/>'
tank_name_svg TankNameSmile 26 26 '<circle cx="13" cy="13" r="11" fill="#ffd34d" stroke="#8a5a00" stroke-width="2"/><circle cx="9" cy="10" r="1.8" fill="#5a3a00"/><circle cx="17" cy="10" r="1.8" fill="#5a3a00"/><path d="M7 15 Q13 21 19 15" fill="none" stroke="#5a3a00" stroke-width="2"/>'
tank_name_svg TankNameThumbFrame 54 24 '<rect x="1" y="1" width="52" height="22" rx="5" fill="#0b2a40" stroke="#6fb4e0" stroke-width="2"/>'
for level in 1:#f2c230 2:#b8e0c8 3:#ff9ecb; do
  tank_name_svg "TankNameThumb${level%%:*}" 16 20 "<path d=\"M2 2 L14 2 L12 11 Q8 15 4 11 Z\" fill=\"${level#*:}\"/><rect x=\"6\" y=\"12\" width=\"4\" height=\"4\" fill=\"${level#*:}\"/><rect x=\"3\" y=\"16\" width=\"10\" height=\"3\" fill=\"${level#*:}\"/>"
done
tank_name_svg TankNameFishIcon 22 14 '<path d="M2 7 Q9 0 16 7 Q9 14 2 7 Z" fill="#ffb020"/><path d="M15 7 L21 2 L21 12 Z" fill="#ffb020"/><circle cx="6" cy="6" r="1.2" fill="#0b2a40"/>'
for look in Up:#2f8fd0 Over:#5ab4ee Down:#1c6294 Inactive:#7c8a94; do
  tank_name_svg "MyTanksButton${look%%:*}" 40 40 "<rect x=\"2\" y=\"2\" width=\"36\" height=\"36\" rx=\"8\" fill=\"${look#*:}\" stroke=\"#0b2a40\" stroke-width=\"3\"/><rect x=\"9\" y=\"12\" width=\"22\" height=\"16\" rx=\"2\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3\"/><path d=\"M13 24 Q20 16 27 24\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\"/>"
  tank_name_svg "ChooseTankButton${look%%:*}" 70 56 "<rect x=\"3\" y=\"3\" width=\"64\" height=\"50\" rx=\"10\" fill=\"${look#*:}\" stroke=\"#0b2a40\" stroke-width=\"4\"/><rect x=\"12\" y=\"14\" width=\"46\" height=\"28\" rx=\"3\" fill=\"#0b3a5c\" opacity=\"0.5\"/>"
done
for look in Up:#e0a526 Over:#f5c74d Down:#b07c10; do
  tank_name_svg "ChooseTankHide${look%%:*}" 36 24 "<rect x=\"2\" y=\"2\" width=\"32\" height=\"20\" rx=\"8\" fill=\"${look#*:}\" stroke=\"#5a3a00\" stroke-width=\"2\"/><path d=\"M11 9 L18 16 L25 9\" fill=\"none\" stroke=\"#5a3a00\" stroke-width=\"3\" transform=\"rotate(180 18 12)\"/>"
  tank_name_svg "ChooseTankBuy${look%%:*}" 40 18 "<rect x=\"1\" y=\"1\" width=\"38\" height=\"16\" rx=\"8\" fill=\"${look#*:}\" stroke=\"#5a3a00\" stroke-width=\"2\"/><text x=\"20\" y=\"13\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"11\" text-anchor=\"middle\" fill=\"#5a3a00\">BUY</text>"
done
tank_name_svg ChooseTankBottom 240 260 '<rect x="2" y="2" width="236" height="256" rx="16" fill="#163f60" stroke="#0b2a40" stroke-width="4" opacity="0.95"/>'
tank_name_svg ChooseTankLock 40 44 '<path d="M11 20 L11 13 Q20 2 29 13 L29 20" fill="none" stroke="#c8ccd0" stroke-width="5"/><rect x="6" y="20" width="28" height="22" rx="4" fill="#9aa4ac" stroke="#4a5258" stroke-width="2"/><circle cx="20" cy="30" r="3" fill="#4a5258"/>'
# The store's tabs: each bookmark's picture while it is shown ("Active") and
# its tab button in three looks; and the decoration themes' category
# buttons in four looks (the inactive one marks the chosen theme).
# store_looks SOURCE PREFIX LABEL LOOK:FILL:STROKE...
store_looks() {
  local source=$1 prefix=$2 label=$3 entry look fill stroke
  shift 3
  for entry in "$@"; do
    IFS=: read -r look fill stroke <<<"$entry"
    sed -e "s|@LOOK@|$look|" -e "s|@FILL@|$fill|" -e "s|@STROKE@|$stroke|" -e "s|@LABEL@|$label|" \
      "$sources/$source.svg.in" | rsvg-convert -o "$out/$prefix$look.png"
  done
}
store_shared_looks=("Up:#2a6aa0:#0c2846" "Over:#3f86c4:#f2c230" "Down:#17476f:#0c2846")
for tab in Fish:Fish Plant:Plants Beauty:Decor Background:Scenery Tank:Tanks; do
  store_looks StoreTab "StoreTab${tab%%:*}" "${tab#*:}" "Active:#1d4f80:#f2c230" "${store_shared_looks[@]}"
done
for theme in Legend:Legend Pirate:Pirates Farm:Farm Asia:Asia Garden:Garden "Wildwest:Wild West"; do
  store_looks StoreCategory "StoreCategory${theme%%:*}" "${theme#*:}" "${store_shared_looks[@]}" \
    "Inactive:#c9961c:#fff3c0"
done
# The other games' offers: the beauty points' smile, the invented games'
# banners of the free-coin offers and of the free-item offer, and the popup's
# "Try" button.
rsvg-convert -o "$out/PulchritudeSmile.png" "$sources/PulchritudeSmile.svg"
other_games_banner() {
  sed -e "s|@WIDTH@|$2|" -e "s|@HEIGHT@|$3|" -e "s|@TOP@|$4|" -e "s|@BOTTOM@|$5|" -e "s|@CAPTION@|$6|" \
    "$sources/OtherGamesBanner.svg.in" | rsvg-convert -o "$out/$1.png"
}
other_games_banner OtherGamesBanner1 240 80 "#3ab0e0" "#0a4a7a" "Coral Cove Keeper"
other_games_banner OtherGamesBanner2 240 80 "#5ad0a0" "#0a5a4a" "Kelp Garden"
other_games_banner FreeItemBanner 150 50 "#e07a5a" "#6a1a3a" "Lantern Reef"
captioned_button PopupTryButton "Try it"
# Its inactive look once the link was followed: faded, with a grey caption.
sed -e "s|</svg>|  <text x=\"60\" y=\"28\" font-family=\"DejaVu Sans\" font-size=\"16\" text-anchor=\"middle\" fill=\"#6a6a6a\">Try it</text>\n</svg>|" \
  -e "s|<svg |<svg opacity=\"0.5\" |" "$sources/PopupButtonUp.svg" | rsvg-convert -o "$out/PopupTryButtonInactive.png"
# The options popup and the in-game menu: their boards with a window for the
# popup aquarium, the aquariums' water (width, height, the sand's top and its
# dunes), and their captioned buttons.
for svg in OptionsPopupBackground GameMenuPopupBackground; do
  rsvg-convert -o "$out/$svg.png" "$sources/$svg.svg"
done
popup_aquarium_back() {
  sed -e "s|@W@|$2|g" -e "s|@H@|$3|g" -e "s|@SAND@|$4|g" -e "s|@DUNE@|$5|g" -e "s|@TOP@|$6|" \
    "$sources/PopupAquariumBack.svg.in" | rsvg-convert -o "$out/$1.png"
}
popup_aquarium_back OptionsAquariumBack 190 270 248 240 "#3f9fd8"
popup_aquarium_back GameMenuAquariumBack 220 246 224 216 "#4fb0e0"
captioned_button PopupOptionsButton Options
captioned_button PopupExitToTankButton "To the tank"
captioned_button PopupScreensaverButton Screensaver
captioned_button PopupCreditsButton Credits
# The screensaver options popup: its board, a preview's frame and the
# highlight of the chosen one, its preview button; the trophies popup: its
# frame with the page's window, the two page tabs and buttons (Up, Over,
# Down), the locked icon, the scroll track and thumb, the progress bar and
# the stars.
for svg in SSOptionsPopupBackground SSOptionsPreviewFrame SSOptionsSelectedPreview TrophiesPopupBackground \
  AchievementsAchievePageBack AchievementsStatsPageBack AchivementsPopupAchivement AchivementsPopupScrollButton \
  AchievementsPopupScrollBack AchievementsPopupProgressBarBack AchievementsPopupProgressBarFront \
  AchievementsPopupStar AchievementsPopupEmptyStar; do
  rsvg-convert -o "$out/$svg.png" "$sources/$svg.svg"
done
captioned_button SSOptionsPreviewButton Preview
captioned_button AchievementsAchievePage Achievements
captioned_button AchievementsStatsPage Statistics
# The store's buy popup: its board, the item's back, the new fish's name
# box, its captioned buttons (buy, no, a new name; male and female also in
# the inactive look that marks the chosen gender), a smile for the beauty an
# item brings and the big tank of a tank offer. The frame a background is
# seen through is the background panel's (BackgroundPreviewBackground).
store_popup_svg() {
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">%s</svg>\n' \
    "$2" "$3" "$2" "$3" "$4" | rsvg-convert -o "$out/$1.png"
}
store_popup_svg StoreBuyPopupBoard 640 360 '<rect x="3" y="3" width="634" height="354" rx="24" fill="#163f60" stroke="#f2c230" stroke-width="5" opacity="0.96"/><rect x="250" y="24" width="370" height="3" fill="#2f6f9e"/>'
store_popup_svg StoreBuyPopupItemBack 200 200 '<rect x="3" y="3" width="194" height="194" rx="18" fill="#3f9fd8" stroke="#0b2a40" stroke-width="4"/><rect x="3" y="150" width="194" height="47" rx="18" fill="#d8c080"/>'
store_popup_svg StoreBuyPopupNameBack 200 40 '<rect x="2" y="2" width="196" height="36" rx="10" fill="#0b2a40" stroke="#6fb4e0" stroke-width="2"/>'
store_popup_svg StoreBuyPopupSmile 26 26 '<circle cx="13" cy="13" r="11" fill="#ffd34d" stroke="#8a5a00" stroke-width="2"/><circle cx="9" cy="10" r="1.8" fill="#5a3a00"/><circle cx="17" cy="10" r="1.8" fill="#5a3a00"/><path d="M7 15 Q13 21 19 15" fill="none" stroke="#5a3a00" stroke-width="2"/>'
store_popup_svg TankBuyPopupTank 180 140 '<rect x="4" y="14" width="172" height="120" rx="10" fill="#3f9fd8" stroke="#c8ccd0" stroke-width="6"/><rect x="4" y="104" width="172" height="30" rx="8" fill="#d8c080"/><rect x="0" y="4" width="180" height="12" rx="4" fill="#4a5258"/>'
captioned_button StoreBuyPopupBuyButton Buy
captioned_button StoreBuyPopupNoButton "No, thanks"
captioned_button StoreBuyPopupRenameButton "New name"
for gender in Male:♂ Female:♀; do
  captioned_button "StoreBuyPopup${gender%%:*}Button" "${gender#*:}"
  sed -e "s|</svg>|  <text x=\"60\" y=\"28\" font-family=\"DejaVu Sans\" font-size=\"16\" text-anchor=\"middle\" fill=\"#ffffff\">${gender#*:}</text>\n</svg>|" \
    -e "s|#e8a93a|#2f6f9e|" "$sources/PopupButtonDown.svg" | rsvg-convert -o "$out/StoreBuyPopup${gender%%:*}ButtonInactive.png"
done
store_popup_svg StoreBuyPopupPictureFrame 512 384 '<rect x="4" y="4" width="504" height="376" rx="18" fill="none" stroke="#f2c230" stroke-width="8"/>'
