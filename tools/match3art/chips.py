#!/usr/bin/env python3
"""Writes the SVG sources of the match-3 chip animations.

Every chip is one sheet of 71 frames of 60 x 60 pixels, ten to a row, read
left to right and top to bottom: frames 1-35 are the selected chip (a pulse
and a halo, frame 1 the chip at rest), frames 36-71 the flare (a white band
sweeping over the chip). Add a chip by adding a line to CHIPS or BONUS_CHIPS.

Usage: chips.py OUTPUT_FOLDER  (writes <animation id>.svg for each chip)
"""
import math
import os
import sys

FRAME = 60
COLUMNS = 10
FRAMES = 71
SELECTED = 35  # frames 1..35; the flare takes the rest

# Chip id: (fill, dark edge, number of corners; 0 = round).
CHIPS = {
    0: ("#e8413c", "#8c1512", 0),
    1: ("#f39a2b", "#94500a", 4),
    2: ("#f5d63d", "#93790a", 3),
    3: ("#53c05a", "#1d6a22", 6),
    4: ("#3fc9d6", "#137079", 5),
    5: ("#3f71e0", "#15327f", 8),
    6: ("#a155e0", "#52197f", 4),
    7: ("#ef7fc0", "#8e2a63", 0),
    8: ("#eeeeee", "#7a7a7a", 6),
    9: ("#8b5a2b", "#4a2c10", 0),
    10: ("#9be23a", "#4d7a10", 3),
    11: ("#2b2bb8", "#0f0f5e", 4),
    12: ("#e0b0ff", "#7a4a9a", 5),
    13: ("#ff6f3c", "#8a2c0c", 8),
    14: ("#30e0a0", "#0e7a52", 6),
    15: ("#c8c8a0", "#6a6a4a", 3),
}


def polygon(corners, radius, turn=-90.0):
    points = []
    for i in range(corners):
        a = math.radians(turn + 360.0 * i / corners)
        points.append("%.2f,%.2f" % (radius * math.cos(a), radius * math.sin(a)))
    return " ".join(points)


def chip_shape(fill, edge, corners):
    if corners == 0:
        return ('<circle r="24" fill="{f}" stroke="{e}" stroke-width="3"/>'
                '<ellipse cx="-7" cy="-9" rx="9" ry="5" fill="#ffffff" opacity="0.55"/>').format(f=fill, e=edge)
    turn = 45.0 if corners == 4 else -90.0
    radius = 27 if corners in (3, 4) else 25
    return ('<polygon points="{p}" fill="{f}" stroke="{e}" stroke-width="3" stroke-linejoin="round"/>'
            '<polygon points="{q}" fill="#ffffff" opacity="0.35"/>').format(
                p=polygon(corners, radius, turn), q=polygon(corners, radius * 0.45, turn), f=fill, e=edge)


def firecracker():
    return ('<rect x="-9" y="-20" width="18" height="40" rx="3" fill="#d8322c" stroke="#6e100d" stroke-width="3"/>'
            '<rect x="-9" y="-6" width="18" height="6" fill="#f5d63d"/>'
            '<path d="M0,-20 q6,-6 2,-10" fill="none" stroke="#3b2a1a" stroke-width="2"/>'
            '<circle cx="2" cy="-24" r="3" fill="#ffd34d"/>')


def bomb():
    return ('<circle cy="4" r="19" fill="#2b2b33" stroke="#0d0d10" stroke-width="3"/>'
            '<rect x="-5" y="-19" width="10" height="6" fill="#6a6a72"/>'
            '<path d="M0,-19 q8,-8 12,-4" fill="none" stroke="#8a6a3a" stroke-width="2"/>'
            '<circle cx="13" cy="-23" r="3.5" fill="#ffb020"/>'
            '<ellipse cx="-7" cy="-3" rx="6" ry="4" fill="#ffffff" opacity="0.4"/>')


def dynamite():
    sticks = "".join('<rect x="%d" y="-16" width="11" height="34" rx="2" fill="#c7372f" stroke="#5e120e" '
                     'stroke-width="2"/>' % x for x in (-17, -5, 7))
    return (sticks + '<rect x="-19" y="-2" width="38" height="6" fill="#3b2a1a"/>'
            '<path d="M1,-16 q4,-8 10,-8" fill="none" stroke="#3b2a1a" stroke-width="2"/>'
            '<circle cx="12" cy="-24" r="3" fill="#ffd34d"/>')


def nuke():
    blades = "".join('<path d="M0,0 L{:.2f},{:.2f} A20,20 0 0 1 {:.2f},{:.2f} Z" fill="#222222"/>'.format(
        20 * math.cos(math.radians(a)), 20 * math.sin(math.radians(a)),
        20 * math.cos(math.radians(a + 60)), 20 * math.sin(math.radians(a + 60))) for a in (-120, 0, 120))
    return ('<circle r="25" fill="#f5d63d" stroke="#7a6508" stroke-width="3"/>' + blades +
            '<circle r="6" fill="#f5d63d" stroke="#222222" stroke-width="2"/>')


def lightning():
    return ('<circle r="25" fill="#2a3f8f" stroke="#0f1a44" stroke-width="3"/>'
            '<polygon points="4,-22 -11,3 -1,3 -5,22 11,-4 1,-4" fill="#fff27a" stroke="#b08b00" '
            'stroke-width="1.5" stroke-linejoin="round"/>')


# Animation id: picture of the chip drawn about (0, 0).
BONUS_CHIPS = {
    "Firecracker": firecracker,
    "Bomb": bomb,
    "Dynamite": dynamite,
    "Nuke": nuke,
    "Lightning": lightning,
}


def frame(index, body, clip_body):
    """One frame, its top-left corner at the cell of the sheet."""
    x = (index % COLUMNS) * FRAME + FRAME / 2
    y = (index // COLUMNS) * FRAME + FRAME / 2
    parts = ['<g transform="translate(%g,%g)">' % (x, y)]
    if index < SELECTED:
        phase = math.sin(math.pi * index / SELECTED)
        scale = 1.0 + 0.07 * phase
        if phase > 0:
            parts.append('<circle r="28" fill="none" stroke="#fffbd0" stroke-width="3" opacity="%.3f"/>'
                         % (0.8 * phase))
        parts.append('<g transform="scale(%.4f)">%s</g>' % (scale, body))
    else:
        share = (index - SELECTED) / (FRAMES - SELECTED - 1)
        offset = -50 + 100 * share
        parts.append(body)
        parts.append('<clipPath id="c%d">%s</clipPath>' % (index, clip_body))
        parts.append('<g clip-path="url(#c%d)"><rect x="%.2f" y="-40" width="14" height="80" fill="#ffffff" '
                     'opacity="0.75" transform="rotate(25)"/></g>' % (index, offset - 7))
    parts.append('</g>')
    return "".join(parts)


def sheet(body, clip_body):
    rows = (FRAMES + COLUMNS - 1) // COLUMNS
    frames = "".join(frame(i, body, clip_body) for i in range(FRAMES))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>\n'
            % (COLUMNS * FRAME, rows * FRAME, frames))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for chip, (fill, edge, corners) in CHIPS.items():
        body = chip_shape(fill, edge, corners)
        with open(os.path.join(out, "ChipAnimation%d.svg" % chip), "w") as f:
            f.write(sheet(body, body))
    for name, draw in BONUS_CHIPS.items():
        body = draw()
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(sheet(body, body))


if __name__ == "__main__":
    main()
