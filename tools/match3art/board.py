#!/usr/bin/env python3
"""Writes the SVG sources of the match-3 board's pictures into the folder
given: the blue cell background, the border tiles "Match3Border" (5 x 3 tiles
of 60 pixels, chosen by which of the four cells around a corner exist), the
ground strip, its decorations, kinds and edges, the ice, the money-cell flare
sheets and the statistics panel with its buttons."""
import math
import os
import random
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rng = random.Random(39)


def write(name, width, height, body):
    with open(os.path.join(out, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">{body}</svg>\n')


# The cell under a chip: deep blue glass.
write("blue", 60, 60,
      '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
      '<stop offset="0" stop-color="#2b5f8e"/><stop offset="1" stop-color="#173a5c"/></linearGradient></defs>'
      '<rect x="1" y="1" width="58" height="58" rx="5" fill="url(#g)" opacity="0.55" '
      'stroke="#9fd0f5" stroke-opacity="0.35" stroke-width="1.5"/>')

# Border tiles, (row, column) -> which of the cells UL, UR, LL, LR exist.
TILES = {(2, 2): "0001", (2, 4): "0010", (2, 3): "0011", (0, 2): "0100", (1, 2): "0101", (0, 1): "0111",
         (0, 4): "1000", (1, 4): "1010", (0, 0): "1011", (0, 3): "1100", (1, 1): "1101", (1, 0): "1110"}


def border_tile(flags):
    ul, ur, ll, lr = (c == "1" for c in flags)
    # Lines stop half a pixel short of the tile's edge, so that the filtered
    # drawing takes nothing from the neighbouring tile of the sheet.
    segments = []
    if ul != ur:
        segments.append((30, 0.5, 30, 30))
    if ll != lr:
        segments.append((30, 30, 30, 59.5))
    if ul != ll:
        segments.append((0.5, 30, 30, 30))
    if ur != lr:
        segments.append((30, 30, 59.5, 30))
    path = "".join(f"M{a} {b}L{c} {d}" for a, b, c, d in segments)
    joint = '<circle cx="30" cy="30" r="4.5" fill="#3b2a12"/><circle cx="30" cy="30" r="2.5" fill="#d9a441"/>'
    return (f'<path d="{path}" stroke="#3b2a12" stroke-width="9" fill="none"/>'
            f'<path d="{path}" stroke="#d9a441" stroke-width="5" fill="none"/>'
            f'<path d="{path}" stroke="#fbe7a6" stroke-width="1.5" fill="none"/>' + (joint if segments else ""))


body = ""
for (row, column), flags in TILES.items():
    body += f'<g transform="translate({column * 60} {row * 60})">{border_tile(flags)}</g>'
write("Match3Border", 300, 180, body)


def earth(x, y, tint):
    dots = "".join(f'<circle cx="{x + rng.uniform(4, 56):.1f}" cy="{y + rng.uniform(4, 56):.1f}" '
                   f'r="{rng.uniform(1, 2.6):.1f}" fill="#4a2f17" opacity="0.5"/>' for _ in range(14))
    return f'<rect x="{x}" y="{y}" width="60" height="60" fill="{tint}"/>' + dots


write("Match3GroundEmpty", 182, 62,
      '<rect width="182" height="62" fill="#7a5230"/>' + earth(1, 1, "#86592f") + earth(61, 1, "#7e5431") +
      earth(121, 1, "#8b5e35"))

# Decorations over empty ground: a pebble, a root, a shell.
write("Match3GroundDecoration1", 60, 60,
      '<ellipse cx="40" cy="42" rx="9" ry="6" fill="#9a9184" stroke="#5b544b" stroke-width="1.5"/>')
write("Match3GroundDecoration2", 60, 60,
      '<path d="M8 14 C20 20 24 30 34 34 S50 44 54 52" stroke="#5a3a1c" stroke-width="3" fill="none"/>')
write("Match3GroundDecoration3", 60, 60,
      '<path d="M18 44 Q24 30 30 44 Z" fill="#e8d6b8" stroke="#a88c66" stroke-width="1.2"/>')


def stones(count, colour, edge):
    return "".join(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{colour}" stroke="{edge}" '
                   f'stroke-width="1.5"/>'
                   for cx, cy, rx, ry in [(20, 22, 9, 7), (40, 38, 10, 8), (38, 16, 6, 5), (18, 44, 7, 6)][:count])


def nugget(cx, cy, colour):
    return (f'<path d="M{cx - 8} {cy + 2} L{cx - 3} {cy - 7} L{cx + 7} {cy - 5} L{cx + 9} {cy + 4} '
            f'L{cx} {cy + 8} Z" fill="{colour}" stroke="#6b4a10" stroke-width="1.2"/>')


def gem(cx, cy):
    return (f'<path d="M{cx} {cy - 9} L{cx + 8} {cy - 2} L{cx} {cy + 9} L{cx - 8} {cy - 2} Z" fill="#bff4ff" '
            f'stroke="#3a98b8" stroke-width="1.2"/><path d="M{cx - 8} {cy - 2} H{cx + 8}" stroke="#3a98b8"/>')


def bomb_icon(colour, label):
    return (f'<circle cx="30" cy="32" r="12" fill="{colour}" stroke="#222" stroke-width="2" opacity="0.9"/>'
            f'<text x="30" y="37" font-family="sans-serif" font-size="13" font-weight="bold" text-anchor="middle" '
            f'fill="#fff">{label}</text>')


KINDS = {
    "Match3GroundWithStones": stones(2, "#8f8a80", "#4d4a44"),
    "Match3GroundWithDoubleStones": stones(4, "#7d786f", "#3d3a35"),
    "Match3GroundWithGold": nugget(30, 30, "#f2c230"),
    "Match3GroundWithDoubleGold": nugget(22, 24, "#f2c230") + nugget(38, 38, "#e0ad1c"),
    "Match3GroundWithDiamods": gem(30, 30),
    "Match3GroundWithDoubleDiamods": gem(21, 24) + gem(39, 38),
    "Match3GroundWithGranite": '<rect x="6" y="6" width="48" height="48" rx="6" fill="#6e6a72" '
                               'stroke="#38353b" stroke-width="2"/><path d="M12 20 L26 28 L22 44 M34 12 L40 30 '
                               'L50 36" stroke="#4a474d" stroke-width="2" fill="none"/>',
    "Match3GroundWithFirecracker": bomb_icon("#d9452b", "1"),
    "Match3GroundWithBomb": bomb_icon("#333", "2"),
    "Match3GroundWithDynamite": bomb_icon("#b3261e", "3"),
    "Match3GroundWithNuke": bomb_icon("#3c8f2f", "4"),
    "Match3GroundWithLightning": '<path d="M34 10 L20 34 H30 L24 52 L42 24 H32 Z" fill="#ffe94d" '
                                 'stroke="#a07800" stroke-width="1.5"/>',
}
for name, picture in KINDS.items():
    write(name, 60, 60, picture)

# Ground edges: a darker lip on the side that meets a plain cell; grass on top.
LIP = 'fill="#5a3a1c"'
write("Match3GroundBorderLeft", 60, 60, f'<rect x="0" y="0" width="5" height="60" {LIP}/>')
write("Match3GroundBorderRight", 60, 60, f'<rect x="55" y="0" width="5" height="60" {LIP}/>')
write("Match3GroundBorderUp", 60, 60, f'<rect x="0" y="0" width="60" height="5" {LIP}/>')
write("Match3GroundBorderDown", 60, 60, f'<rect x="0" y="55" width="60" height="5" {LIP}/>')
blades = "".join(f'<path d="M{x} 9 L{x + 2} 0 L{x + 4} 9 Z" fill="#4f9a2e"/>' for x in range(0, 60, 5))
write("Match3GroundBorderGrass", 60, 60, '<rect x="0" y="4" width="60" height="6" fill="#3f7f24"/>' + blades)
# Corner pictures sit on a grid corner (the picture's lower-left corner there
# after its shift): small rounded pieces.
CORNER = '<circle cx="30" cy="30" r="6" fill="#5a3a1c"/>'
for name in ["CornerOutsideLU", "CornerOutsideLD", "CornerOutsideRU", "CornerOutsideRD", "CornerInsideLU",
             "CornerInsideLD", "CornerInsideRU", "CornerInsideRD"]:
    write("Match3GroundBorder" + name, 60, 60, CORNER)
GRASS_CORNER = '<circle cx="30" cy="30" r="6" fill="#3f7f24"/><path d="M26 26 L28 18 L30 26 Z" fill="#4f9a2e"/>'
write("Match3GroundBorderCornerGrassRight", 60, 60, GRASS_CORNER)
write("Match3GroundBorderCornerGrassLeft", 60, 60, GRASS_CORNER)

# Ice over a chip: one sheet, a thicker second.
write("Match3FirstIce", 60, 60,
      '<rect x="3" y="3" width="54" height="54" rx="8" fill="#dff6ff" fill-opacity="0.35" stroke="#e9fbff" '
      'stroke-width="2"/><path d="M10 18 L22 8 M40 52 L52 40" stroke="#fff" stroke-width="2.5" opacity="0.8"/>')
write("Match3SecondIce", 60, 60,
      '<rect x="2" y="2" width="56" height="56" rx="8" fill="#c4ecff" fill-opacity="0.55" stroke="#f4fdff" '
      'stroke-width="3"/><path d="M8 20 L22 6 M38 54 L54 38 M12 40 L20 32" stroke="#fff" stroke-width="3" '
      'opacity="0.85"/>')


# The money cells' flare: 12 frames of a glint crossing the paint.
def flare_sheet(name, base, light):
    body = ""
    for frame in range(12):
        x = frame * 60
        t = frame / 11.0
        cx = -20 + 100 * t
        body += (f'<g transform="translate({x} 0)"><clipPath id="c{frame}"><rect x="2" y="2" width="56" '
                 f'height="56" rx="6"/></clipPath><rect x="2" y="2" width="56" height="56" rx="6" fill="{base}" '
                 f'opacity="0.8"/><g clip-path="url(#c{frame})"><path d="M{cx - 8:.1f} 62 L{cx + 8:.1f} -2 '
                 f'L{cx + 20:.1f} -2 L{cx + 4:.1f} 62 Z" fill="{light}" opacity="0.85"/></g></g>')
    write(name, 720, 60, body)


flare_sheet("SilverFlareSheet", "#b8c0c8", "#ffffff")
flare_sheet("GoldenFlareSheet", "#e0b33c", "#fff6c8")

# Wooden boxes over a cell, four grains chosen at random per box.
for index, (wood, dark) in enumerate([("#b07a3c", "#6b4318"), ("#a5702f", "#5f3a12"), ("#bb8446", "#714a1d"),
                                      ("#9c6a33", "#573510")], start=1):
    planks = "".join(f'<path d="M4 {y} H56" stroke="{dark}" stroke-width="1.5" opacity="0.7"/>'
                     for y in (18, 30, 42))
    write(f"Match3Box{index}", 60, 60,
          f'<rect x="3" y="3" width="54" height="54" rx="3" fill="{wood}" stroke="{dark}" stroke-width="3"/>'
          + planks + f'<path d="M6 6 L54 54 M54 6 L6 54" stroke="{dark}" stroke-width="4" opacity="0.8"/>')

# Locks: a padlock (static), the same padlock shaken open while its chain
# swings (main), and the chain's ring; the second lock is iron, the first brass.
def padlock(name, body, shackle, open_shackle):
    lift = -6 if open_shackle else 0
    write(name, 60, 60,
          f'<path d="M20 {30 + lift} V{20 + lift} A10 10 0 0 1 40 {20 + lift} V{30 + lift}" stroke="{shackle}" '
          f'stroke-width="5" fill="none"/><rect x="14" y="28" width="32" height="24" rx="4" fill="{body}" '
          f'stroke="#2a1d0a" stroke-width="2"/><circle cx="30" cy="38" r="3.5" fill="#2a1d0a"/>'
          f'<rect x="28.5" y="39" width="3" height="7" fill="#2a1d0a"/>')


for index, (body, shackle) in enumerate([("#d8a531", "#8c8c8c"), ("#7b7f86", "#505459")], start=1):
    padlock(f"Match3LockStatic{index}", body, shackle, False)
    padlock(f"Match3LockMain{index}", body, shackle, True)
write("Match3ChainRing", 14, 24,
      '<ellipse cx="7" cy="12" rx="5" ry="10" fill="none" stroke="#6d6a63" stroke-width="3"/>')

# The statistics panel and its two buttons (up, over, down).
write("Match3StatisticsBackground", 550, 420,
      '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1f4f7a"/>'
      '<stop offset="1" stop-color="#0f2a45"/></linearGradient></defs>'
      '<rect x="4" y="4" width="542" height="412" rx="22" fill="url(#g)" stroke="#e3b64a" stroke-width="6"/>')


def button(name, label, colour, state):
    light = {"Up": 0, "Over": 30, "Down": -20}[state]
    c = tuple(max(0, min(255, int(colour[i:i + 2], 16) + light)) for i in (1, 3, 5))
    fill = "#%02x%02x%02x" % c
    dy = 2 if state == "Down" else 0
    write(name + state, 140, 50,
          f'<rect x="3" y="{3 + dy}" width="134" height="42" rx="14" fill="{fill}" stroke="#1b1b1b" '
          f'stroke-width="3"/><text x="70" y="{32 + dy}" font-family="sans-serif" font-size="20" '
          f'font-weight="bold" text-anchor="middle" fill="#fff">{label}</text>')


for state in ("Up", "Over", "Down"):
    button("Match3StatisticsOk", "OK", "#3f9a3a", state)
    button("Match3StatisticsReplay", "Replay", "#c07a22", state)

# The statistics panel's row bands, frame pieces, cell icons and coin.
write("Match3StatisticsStripeSmall", 510, 51,
      '<rect x="0" y="6" width="510" height="39" rx="8" fill="#ffffff" opacity="0.10"/>')
write("Match3StatisticsStripeBigInsideBig", 550, 60,
      '<rect x="10" y="4" width="530" height="52" rx="12" fill="#ffe28a" opacity="0.16"/>')
write("Match3StatisticsRowStripe", 480, 40,
      '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#3f7fb8" stop-opacity="0"/>'
      '<stop offset="0.5" stop-color="#5fa8e6"/><stop offset="1" stop-color="#3f7fb8" stop-opacity="0"/>'
      '</linearGradient></defs><rect x="0" y="6" width="480" height="28" rx="10" fill="url(#g)"/>')
for corner in ("LU", "LD", "RU", "RD"):
    write(f"Match3StatisticsBigFrame{corner}", 34, 40,
          '<rect x="3" y="3" width="28" height="34" rx="9" fill="#e3b64a" stroke="#7a5312" stroke-width="3"/>'
          '<circle cx="17" cy="20" r="5" fill="#fff2c4"/>')
# The top and bottom edges are plates as high as the corners (the bottom one
# carries the buttons below the body); the side edges are gold bars.
for edge in ("Down", "Up"):
    write(f"Match3StatisticsBigFrame{edge}", 32, 40,
          '<rect x="0" y="0" width="32" height="40" fill="#143556"/>'
          '<rect x="-1" y="3" width="34" height="7" fill="#e3b64a" stroke="#7a5312" stroke-width="2"/>'
          '<rect x="-1" y="30" width="34" height="7" fill="#e3b64a" stroke="#7a5312" stroke-width="2"/>')
for edge in ("Left", "Right"):
    write(f"Match3StatisticsBigFrame{edge}", 10, 32,
          '<rect x="0" y="0" width="10" height="32" fill="#e3b64a" stroke="#7a5312" stroke-width="2"/>')
for name, fill, edge in (("Silver", "#d9dde3", "#7d848c"), ("Golden", "#f3cc4a", "#9a6c12")):
    write(f"Match3Statistics{name}Cell", 24, 24,
          f'<rect x="2" y="2" width="20" height="20" rx="4" fill="{fill}" stroke="{edge}" stroke-width="2"/>')
write("Match3StatisticsCoin", 32, 32,
      '<circle cx="16" cy="16" r="14" fill="#f3c53a" stroke="#9a6c12" stroke-width="2.5"/>'
      '<circle cx="16" cy="16" r="8" fill="none" stroke="#fff0b0" stroke-width="2"/>')
