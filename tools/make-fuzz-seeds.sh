#!/bin/bash
# Makes starting corpora for the fuzz targets of tests/fuzz from the sample
# data in data/ and from files made here: pictures re-encoded in every form
# the decoders meet (fuzz/SeedTool.cpp, with libpng and libjpeg), tar packs
# in every format GNU tar and Python's tar writer make, zip archives, text
# sheets in both forms, font metrics, marked-up texts and XML documents.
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

targets=(BinaryReader Dds FontMetrics Jpeg Png ResourceDescription TarIndex TextMarkup TextSheet XmlDocument
         ZipMember)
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

for target in "${targets[@]}"; do
  echo "$target: $(ls "$out/$target" | wc -l) seeds"
done
