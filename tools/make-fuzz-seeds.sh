#!/bin/bash
# Makes starting corpora for the fuzz targets of tests/fuzz from the sample
# data in data/ and from files made here: pictures re-encoded in every form
# the decoders meet (fuzz/SeedTool.cpp, with libpng and libjpeg), tar packs
# in every format GNU tar and Python's tar writer make, zip archives, text
# sheets in both forms, font metrics, marked-up texts and XML documents;
# and the game's own files: sounds and movies, models, particle effects,
# match-3 levels and saved fields, game state, statistics and tables,
# animation descriptions, alpha maps, layouts, movie scenes, the key map,
# settings and tooltips. Binary effect files of versions 1 and 2 are made by
# the effect packer when a test build holds it (build/test).
#
#   tools/make-fuzz-seeds.sh OUT_FOLDER
#
# writes OUT_FOLDER/<Target>/ for every target. Fuzz from there, then merge
# what the fuzzer found into the committed corpus (see tests/fuzz/README.md).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
data="$here/../data"
out=${1:?usage: make-fuzz-seeds.sh OUT_FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

targets=(AlphaMap BinaryReader Dds EffectsBinary EffectsXml FontMetrics FrameAnimation GameState GameTables
         ISpyLevelHistory ISpyScene Jpeg KeyMap Layout Match3Level ModelBinary ModelXml MovieScene OggSound OggVideo Png
         ResourceDescription SavedField Settings Statistics StreamingAnimation TankState TarIndex TextMarkup TextSheet
         TextureInfoList Tooltip XmlDocument ZipMember)
for target in "${targets[@]}"; do
  mkdir -p "$out/$target"
done

# Pictures: the sample pictures as they are, and one re-encoded every way.
g++ -std=c++17 -O2 -Wall -Wextra -o "$work/SeedTool" "$here/fuzz/SeedTool.cpp" \
  $(pkg-config --cflags --libs libpng) -ljpeg
"$work/SeedTool" "$data/textures/fish.png" "$out"
for picture in "$data"/textures/*.png; do
  # Small pictures only: the fuzzer works on them many times faster.
  if [[ $(stat -c %s "$picture") -le 8192 ]]; then
    cp "$picture" "$out/Png/sample_$(basename "$picture")"
  fi
done

# Font metrics: both sample forms, a ".fnt" of two pages and a ".txt" whose
# count runs past its lines.
cp "$data/font/default.txt" "$out/FontMetrics/default.txt"
cp "$data/font/Big.fnt" "$out/FontMetrics/Big.fnt"
sed '3a page id=1 file="Big_1.png"' "$data/font/Big.fnt" | head -n 40 >"$out/FontMetrics/twoPages.fnt"
head -n 30 "$data/font/default.txt" >"$out/FontMetrics/cut.txt"

# Resource descriptions and XML documents: the sample files, and saved
# tables and variable sets as the game writes them.
cp "$data/Resources.xml" "$out/ResourceDescription/Resources.xml"
cat >"$out/ResourceDescription/sections.xml" <<'EOF'
<Resources>
  <Fonts><font name="alias" aliasOf="default"/><font name="small" path="font/default" scale="0.5" track="1"
    spaceSize="4" spaceCoeff="0.5" pixelType="4444-" upload="false"/></Fonts>
  <Textures2D group="Menu" basePath="gfx/"><texture2D id="#logo" path="logo.png" filter="BILINEAR"
    alphaLimit="10" pixelType="565" prescale="0.5" width="64" height="32"/></Textures2D>
  <Textures3D><texture3D id="fog" path="fog.dds"/></Textures3D>
  <TexturesCube><textureCube id="sky" path="sky.dds" filter="NEAREST"/></TexturesCube>
  <Animations><animation id="swim" texture="fish"><frames width="32" height="32" count="4"/>
    <playback play="true" loop="true" fps="12"/></animation></Animations>
  <Sounds mode="stream" group="Tank"><sample id="bubble" path="sounds/bubble.ogg" mix="3" volumeMode="ambience"
    pan="-0.5"/></Sounds>
  <Unknown/>
</Resources>
EOF
for file in "$data"/*.xml; do
  cp "$file" "$out/XmlDocument/$(basename "$file")"
done
cat >"$out/XmlDocument/GameInfo.xml" <<'EOF'
<GameInfo version="3">
  <DataElem name="money" type="int" value="120"/>
  <DataElem name="speed" type="float" value="1.5"/>
  <DataElem name="name" type="string" value="Player"/>
  <DataElem name="done" type="bool" value="true"/>
  <DataElem name="at" type="point" x="3" y="4"/>
  <DataElem name="box" type="rect" x="1" y="2" w="3" h="4"/>
  <DataElem name="list" type="array"><DataElem type="int" value="1"/><DataElem type="string" value="x"/></DataElem>
  <Message><Data name="a" type="int" value="1"/><Data name="c" type="Color" r="1" g="2" b="3" a="4"/>
    <Data name="p" type="IPoint" x="5" y="6"/><Data name="s" type="string" value="text"/></Message>
</GameInfo>
EOF

# Marked-up texts: every text of the sample sheet with its style (the
# attribute line first), and a text element with lines.
python3 - "$data/Texts.xml" "$out/TextMarkup" <<'EOF'
import sys, xml.etree.ElementTree as tree
ns = {"ss": "urn:schemas-microsoft-com:office:spreadsheet"}
rows = tree.parse(sys.argv[1]).getroot().iter("{urn:schemas-microsoft-com:office:spreadsheet}Row")
for number, row in enumerate(rows):
    cells = [cell.findtext("ss:Data", "", ns) for cell in row.findall("ss:Cell", ns)]
    if number == 0 or len(cells) < 3:
        continue
    for language, text in enumerate(cells[2:]):
        with open(f"{sys.argv[2]}/{cells[0]}_{language}.txt", "w", encoding="utf-8") as seed:
            seed.write(cells[1] + "\n" + text)
EOF
cat >"$out/TextMarkup/lines.xml" <<'EOF'
<Text font="Big" scale="0.8" width="200" align="width" valign="center" color="#FFCC00FF"><line
  font="default" shift="2">First line, with #name# in it;</line><line xScale="1.5">second: %Hello%!</line></Text>
EOF
printf 'width=60 align=right\nA text that wraps - over: several; lines? Yes! \\{not a tag\\} {font=Big}big{}\n\nend' \
  >"$out/TextMarkup/wrapping.txt"

# Text sheets: the sample workbook, and the same rows as an OpenDocument
# content document.
cp "$data/Texts.xml" "$out/TextSheet/Texts.xml"
python3 - "$data/Texts.xml" "$work/content.xml" <<'EOF'
import sys, xml.etree.ElementTree as tree
from xml.sax.saxutils import escape
ns = {"ss": "urn:schemas-microsoft-com:office:spreadsheet"}
rows = tree.parse(sys.argv[1]).getroot().iter("{urn:schemas-microsoft-com:office:spreadsheet}Row")
out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content xmlns:office="o" xmlns:table="t" '
       'xmlns:text="x"><office:body><office:spreadsheet><table:table table:name="Texts">']
for number, row in enumerate(rows):
    out.append("<table:table-row>")
    for cell in row.findall("ss:Cell", ns):
        text = escape(cell.findtext("ss:Data", "", ns)).replace("  ", ' <text:s text:c="1"/>')
        out.append(f"<table:table-cell><text:p>{text}</text:p></table:table-cell>")
    if number == 1:
        out.append('<table:table-cell table:number-columns-spanned="2"><text:p>merged</text:p></table:table-cell>'
                   '<table:covered-table-cell/>')
    out.append('<table:table-cell table:number-columns-repeated="1020"/></table:table-row>')
out.append("</table:table></office:spreadsheet></office:body></office:document-content>\n")
open(sys.argv[2], "w", encoding="utf-8").write("".join(out))
EOF
cp "$work/content.xml" "$out/TextSheet/content.xml"

# Zip archives: the sheet deflated and stored, and a streamed animation's
# members.
cp "$out/Jpeg/baseline.jpg" "$work/1c.jpg"
cp "$out/Jpeg/grey.jpg" "$work/1a.jpg"
printf '<Frames count="1" frameWidth="24" frameHeight="16" fpsFactor="1"><frame name="1" innerX="0" innerY="0" width="24" height="16"/></Frames>\n' \
  >"$work/index.xml"
touch -d @315532800 "$work"/content.xml "$work"/index.xml "$work"/1?.jpg
(cd "$work" && zip -q -X -9 "$out/ZipMember/deflated.ods" content.xml &&
  zip -q -X -0 "$out/ZipMember/stored.ods" content.xml &&
  zip -q -X "$out/ZipMember/animation.anim" index.xml 1c.jpg 1a.jpg)

# Tar packs: a few small sample files (one under a long name, one under a
# non-ASCII name) in every format.
mkdir -p "$work/pack/font" "$work/pack/$(printf 'd%.0s' {1..60})"
cp "$data/KeyMap.xml" "$work/pack/KeyMap.xml"
head -c 300 "$data/font/default.txt" >"$work/pack/font/default.txt"
printf 'long\n' >"$work/pack/$(printf 'd%.0s' {1..60})/$(printf 'n%.0s' {1..50}).txt"
printf 'umlaut\n' >"$work/pack/$(printf '\xc3\xa4').txt"
find "$work/pack" -exec touch -h -d @0 {} +
for format in gnu oldgnu ustar posix; do
  options=()
  [[ $format == posix ]] && options=(--pax-option=delete=atime,delete=ctime)
  # ustar cannot hold every name: tar still writes the others and says so.
  (cd "$work/pack" && tar --format=$format --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 \
    "${options[@]}" -cf "$out/TarIndex/$format.tar" . 2>/dev/null || true)
done
python3 - "$work/pack" "$out/TarIndex" <<'EOF'
import os, sys, tarfile
for name, form in (("python_ustar", tarfile.USTAR_FORMAT), ("python_gnu", tarfile.GNU_FORMAT),
                   ("python_pax", tarfile.PAX_FORMAT)):
    with tarfile.open(os.path.join(sys.argv[2], name + ".tar"), "w", format=form) as pack:
        for entry in sorted(os.listdir(sys.argv[1])):
            try:
                pack.add(os.path.join(sys.argv[1], entry), arcname=entry)
            except ValueError:
                pass  # a name this format cannot hold
EOF

# Binary records: the encoding of the engine's binary files (ints, floats,
# bools, strings), each byte choosing the next read.
printf '\x00\x01\x00\x00\x00\x01\x00\x00\x80\x3f\x03\x01\x04\x05\x00\x00\x00hello\x05' \
  >"$out/BinaryReader/records.bin"

# Cube maps and volume textures: 4 x 4 faces and slices in 32 and 24 bits,
# with and without a mip chain.
python3 - "$out/Dds" <<'TEXTURES'
import struct, sys
def dds(name, cube, depth, bits, mips):
    flags = 0x1007 | (0x20000 if mips > 1 else 0) | (0 if cube else 0x800000)
    masks = (0xFF0000, 0xFF00, 0xFF, 0xFF000000 if bits == 32 else 0)
    header = struct.pack("<4s18I", b"DDS ", 124, flags, 4, 4, 0, 0 if cube else depth, mips, *([0] * 11))
    header += struct.pack("<8I", 32, 0x41 if bits == 32 else 0x40, 0, bits, *masks)
    header += struct.pack("<5I", 0x1000, 0xFE00 if cube else 0x200000, 0, 0, 0)
    body = bytearray()
    for face in range(6 if cube else 1):
        side, slices = 4, depth
        for level in range(mips):
            body += bytes((face * 40 + level * 7 + i) % 256 for i in range(side * side * max(1, slices) * bits // 8))
            side, slices = max(1, side // 2), max(1, slices // 2)
    open(f"{sys.argv[1]}/{name}", "wb").write(header + bytes(body))
dds("cube.dds", True, 0, 32, 1)
dds("cubeMips24.dds", True, 0, 24, 3)
dds("volume.dds", False, 2, 32, 1)
dds("volumeMips.dds", False, 4, 32, 3)
TEXTURES

# Sounds and movies: the smallest sample sounds, and the sample movie (a
# Theora stream beside the sound) for both.
for sound in "$data"/sounds/*.ogg; do
  if [[ $(stat -c %s "$sound") -le 12000 ]]; then
    cp "$sound" "$out/OggSound/$(basename "$sound")"
  fi
done
cp "$data/Movie/movie_end.ogg" "$out/OggSound/movie_end.ogg"
cp "$data/Movie/movie_end.ogg" "$out/OggVideo/movie_end.ogg"

# Models and particle effects in both forms.
cp "$data/models/fish.xml" "$out/ModelXml/fish.xml"
cp "$data/models/fish.xml.bin" "$out/ModelBinary/fish.bin"
for effects in "$data"/effects/*.xml "$here/effects/Fireworks3.xml"; do
  cp "$effects" "$out/EffectsXml/$(basename "$effects")"
done
cp "$data/effects/Fireworks3.pbi" "$out/EffectsBinary/Fireworks3.pbi"
packer="$here/../build/test/tools/effects/effect_packer"
if [[ -x $packer ]]; then
  "$packer" "$data/effects/Sparks.xml" "$out/EffectsBinary/Sparks.pbi"
  "$packer" "$data/effects/Bubbles.xml" "$out/EffectsBinary/Bubbles.pbi"
fi

# Match-3 levels, and a saved field and a player's record as the game
# writes them.
for level in st001 st025 bonus_st001; do
  cp "$data/Match3Levels/$level.xml" "$out/Match3Level/$level.xml"
done
cat >"$out/SavedField/field.xml" <<'FIELD'
<match3GamefieldInfo><Settings levelId="st001" levelNum="1" allPaints="3" cellsWithMoneyLeft="2" money="40"
  time="61.5" sliverBroken="true" goldBroken="false" sizeX="2" sizeY="1"/>
  <Cell x="0" y="0" type="2" paints="1" locks="0" box="0" exploidType="0" fallingDown="false" ice="1" groundType="1"
    artefactName="" groundDissapearTimer="0.5" boxType="0" emptyGroundType="0" emptyGroundDecorationType="0"
    fieldBox="0" fieldFallingDown="false" fieldIce="0"/>
  <Cell x="1" y="0" type="4" paints="0" locks="2" box="1" exploidType="3" fallingDown="true" ice="0"/>
  <MessageStat><Data name="moves" type="int" value="7"/></MessageStat></match3GamefieldInfo>
FIELD
cp "$data/GameInfo.xml" "$out/GameState/install.xml"
python3 - "$data/GameInfo.xml" "$out/GameState/players.xml" "$out/SavedField/field.xml" <<'PLAYERS'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
field = open(sys.argv[3], encoding="utf-8").read()
player = ('<Players><Player name="Ann"><DataElem name="uniqueName" type="string" value="UN-1"/>'
          '<DataElem name="Money" type="int" value="300"/><TankInfos><TankInfo id="1" background="CoralReef" '
          'bought="true" pollution="2"><itemInfo name="goldfish" type="fish" id="0"/><itemInfo name="Pirate_Chest" '
          'type="beauty" sizeMultiplier="1" x="5" y="0" z="-300"/></TankInfo></TankInfos>' + field +
          '</Player></Players><ActivePlayer name="Ann"/><Screensaver player="Ann" id="1"/>')
open(sys.argv[2], "w", encoding="utf-8").write(text.replace("</root>", player + "</root>"))
PLAYERS
# Hidden-object scenes: the sample scenes as they are.
cp "$data"/ISpy/Levels/*.xml "$out/ISpyScene/"
# The player's tank record as the game writes it, and a hidden-object
# level's history (int32 version, key, value and count per entry, "<end>").
cat >"$out/TankState/tank.xml" <<'TANK'
<TankInfo id="1" background="CoralReef" name="Reef" bought="true" pollution="2.500000" pulch_cup_complete="0">
  <itemInfo name="goldfish" type="fish" id="0" fishName="Goldie" sex="female" satiety="1.923333" age="1.533333"
    stage="0" pulchritude="1" />
  <itemInfo name="Pirate_Chest" type="beauty" sizeMultiplier="1.000000" x="5.000000" y="0.000000" z="-300.000000"
    mirrored="false" pulchritude="20" /></TankInfo>
TANK
python3 - "$out/ISpyLevelHistory/history.dat" <<'HISTORY'
import struct, sys
def text(t):
    return struct.pack("<i", len(t)) + t.encode()
data = (struct.pack("<i", 0) + text("<purch>") + text("lamp") + struct.pack("<i", 3) + text("<group>") +
        text("shells") + struct.pack("<i", 1) + text("<end>"))
open(sys.argv[1], "wb").write(data)
HISTORY
cat >"$out/Statistics/stat.xml" <<'STAT'
<root><DataElem name="name" type="string" value="Ann"/><DataElem name="stat:TotalGameTime" type="float" value="12.5"/>
  <level_stat name="1" game_time="33.5" moves="12" score="400"/><level_stat name="2" game_time="0"/></root>
STAT

# Game tables: the first byte chooses the table (in the target's order).
tables=(CommonDescriptions.xml fishes.xml Decorations.xml TankBackgrounds.xml LevelBonus.xml Store.xml
        Experience.xml TankMatch3Settings.xml Popups.xml Panels.xml EmptyPlayerInfo.xml Achievments_Settings.xml)
for index in "${!tables[@]}"; do
  table=${tables[$index]}
  if [[ -f $data/$table ]]; then
    { printf "\\$(printf '%03o' "$index")"; cat "$data/$table"; } >"$out/GameTables/$table"
  fi
done

# Animation descriptions: the sample sheet, the index of the animation
# archive above, an atlas; alpha maps behind their sizes (two bytes each).
cp "$data/anim/jelly.xml" "$out/StreamingAnimation/jelly.xml"
cp "$work/index.xml" "$out/FrameAnimation/index.xml"
cat >"$out/FrameAnimation/atlas.xml" <<'ATLAS'
<Frames frameWidth="50" frameHeight="40" atlasWidth="512" atlasHeight="256">
  <frame path="coin.png" x="0" y="0" width="8" height="8" innerX="0" innerY="0" frameWidth="10" frameHeight="12"/>
  <frame x="8" y="0" width="16" height="8" innerX="2" innerY="3"/></Frames>
ATLAS
printf '\x10\x00\x08\x00\xff\x0f\xf0\xaa\x55\x00\xff\x81\x7e\x18\x24\x42\x99\x66\xc3\x3c' \
  >"$out/AlphaMap/16x8.bin"
printf '\x03\x00\x05\x00\x05\x02\x07' >"$out/AlphaMap/short.bin"

# The texture information list, layouts, movie scenes, the key map,
# settings (the game's, the registry's and "system.ini") and tooltips.
cat >"$out/TextureInfoList/GfxFileInfo.xml" <<'LIST'
<GfxFileInfo><file name="textures/a.png" width="64" height="32" alpha="true" time="1700000000"/>
  <file name="textures/b.jpg" width="1024" height="768" alpha="false"/></GfxFileInfo>
LIST
for layout in MainMenu.xml WidgetSample.xml PopupGroupLayer.xml; do
  cp "$data/$layout" "$out/Layout/$layout"
done
for scene in "$data"/clips/*.xml; do
  cp "$scene" "$out/MovieScene/$(basename "$scene")"
done
cp "$data/KeyMap.xml" "$out/KeyMap/KeyMap.xml"
cp "$data/bin/Settings.xml" "$out/Settings/Settings.xml"
cat >"$out/Settings/registry.xml" <<'REGISTRY'
<?xml version="1.0" encoding="UTF-8"?>
<Registry><Key path="Control Panel\Desktop"><Value name="ScreenSaveActive" type="REG_SZ" data="0"/>
  <Value name="ScreenSaveTimeOut" type="REG_DWORD" data="60"/></Key></Registry>
REGISTRY
printf '[boot]\nSCRNSAVE.EXE=/opt/quillar/quillar.scr\n\n[other]\nkey = value\n' >"$out/Settings/system.ini"
cp "$data/Tooltip_Settings.xml" "$out/Tooltip/Tooltip_Settings.xml"

for target in "${targets[@]}"; do
  echo "$target: $(ls "$out/$target" | wc -l) seeds"
done
