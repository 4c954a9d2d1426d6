#!/usr/bin/env python3
"""Writes the SVG sources of the match-3 level editor's pictures.

The toolbar's background (1024 x 145) and one 60 x 60 symbol for each tool
and cell mark the editor draws: chip colours, locks, ice, boxes, born point,
falling-down ground, the artefact ground and box, and the action buttons.

Usage: editor.py OUTPUT_FOLDER  (writes <texture id>.svg for each picture)
"""
import os
import sys

SIZE = 60
# The five chip colours of the editor's chip tools.
CHIP_COLOURS = ["#e8413c", "#f39a2b", "#f5d63d", "#53c05a", "#3fc9d6"]


def svg(body, width=SIZE, height=SIZE):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{b}</svg>\n'
            .format(w=width, h=height, b=body))


def label(text, colour="#ffffff", size=22, y=39):
    return ('<text x="30" y="{y}" font-family="DejaVu Sans" font-weight="bold" font-size="{s}" '
            'text-anchor="middle" fill="{c}">{t}</text>').format(y=y, s=size, c=colour, t=text)


def button(fill, text, size=22):
    return svg('<rect x="3" y="3" width="54" height="54" rx="9" fill="{f}" stroke="#1b2a3a" stroke-width="3"/>'
               .format(f=fill) + label(text, size=size))


def chip(colour):
    return svg('<circle cx="30" cy="30" r="14" fill="{c}" stroke="#202020" stroke-width="3"/>'.format(c=colour))


def lock(count):
    shapes = ""
    for i in range(count):
        x = 30 if count == 1 else 19 + 22 * i
        shapes += ('<rect x="{x0}" y="30" width="18" height="16" rx="2" fill="#c9a13a" stroke="#5a4410" '
                   'stroke-width="2"/><path d="M{a} 30 v-6 a7 7 0 0 1 14 0 v6" fill="none" stroke="#5a4410" '
                   'stroke-width="3"/>').format(x0=x - 9, a=x - 7)
    return svg(shapes)


def ice(layers):
    body = '<rect x="4" y="4" width="52" height="52" fill="#bfe8ff" opacity="0.45" stroke="#e8f8ff" stroke-width="3"/>'
    if layers == 2:
        body += '<rect x="12" y="12" width="36" height="36" fill="none" stroke="#e8f8ff" stroke-width="3"/>'
    return svg(body)


def box_mark(text):
    return svg('<rect x="8" y="8" width="44" height="44" fill="#a8753e" stroke="#4a2f10" stroke-width="4"/>'
               '<path d="M8 8 L52 52 M52 8 L8 52" stroke="#4a2f10" stroke-width="3"/>' +
               (label(text, "#fff4c0", 18, 37) if text else ""))


def pictures():
    out = {
        "EditorBackground": svg('<rect width="1024" height="145" fill="#203448"/>'
                                '<rect y="141" width="1024" height="4" fill="#7fb2d8"/>', 1024, 145),
        "EditorBox": svg('<rect x="5" y="5" width="50" height="50" fill="none" stroke="#8a5a28" stroke-width="6"/>'),
        "EditorIce": ice(1),
        "EditorIceDouble": ice(2),
        "EditorLock": lock(1),
        "EditorTwoLocks": lock(2),
        "EditorBorn": svg('<path d="M30 6 L44 24 H35 V40 H25 V24 H16 Z" fill="#ffffff" stroke="#1b6a2a" '
                          'stroke-width="3"/>'),
        "EditorBoxEmpty": box_mark(""),
        "EditorBoxWithArtefact": box_mark("A"),
        "EditorBoxWithFirecracker": box_mark("F"),
        "EditorBoxWithBomb": box_mark("B"),
        "EditorBoxWithDynamite": box_mark("D"),
        "EditorBoxWithNuke": box_mark("N"),
        "EditorBoxWithLightning": box_mark("L"),
        "Match3GroundWithArtefact": svg('<rect x="6" y="6" width="48" height="48" fill="#6b4a2a"/>' +
                                        label("A", "#ffe27a", 24, 39)),
        "Match3FallingDownGround": svg('<path d="M30 50 L42 36 H34 V14 H26 V36 H18 Z" fill="#ffd24a" '
                                       'stroke="#5a3a00" stroke-width="2" opacity="0.85"/>'),
        "EditorNotReshufflableChip": svg('<circle cx="46" cy="14" r="10" fill="#d02020" stroke="#ffffff" '
                                         'stroke-width="2"/><path d="M40 14 H52" stroke="#ffffff" '
                                         'stroke-width="3"/>'),
        "EditorAutoBorn": button("#2f8f4a", "AB", 20),
        "EditorNewLevel": button("#3a6fb0", "N"),
        "EditorOpenLevel": button("#3a6fb0", "O"),
        "EditorSaveLevel": button("#3a6fb0", "S"),
        "EditorDeleteLevel": button("#b03a3a", "X"),
        "EditorLevelDuration": button("#8a6a20", "T"),
        "EditorLevelId": button("#8a6a20", "ID", 18),
        "EditorChooseChipSet": button("#8a6a20", "CS", 18),
    }
    for n, colour in enumerate(CHIP_COLOURS, start=1):
        out["EditorChip%d" % n] = chip(colour)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, text in pictures().items():
        with open(os.path.join(folder, name + ".svg"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
