#!/usr/bin/env python3
"""Draws the concept-art screen's pictures into data/textures/conceptart/:
thirteen pencil-style sketches (fish, plants, tanks) of 800 x 480 on tinted
paper, the gallery's cell, the screen's background and frame, and its
buttons. Each picture is an SVG written here and converted with rsvg-convert
(Debian's librsvg2-bin). The middle of every sketch is left as bare paper so
that a check can tell the sketches apart by the colour there. Run by hand
after a change; the pictures it makes are committed."""

import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "textures", "conceptart")
WIDTH, HEIGHT = 800, 480
INK = "#3b3326"

# Paper tint of each sketch (also the colour of its middle).
PAPERS = ["#f4e6c8", "#dcecd8", "#d8e4f2", "#f2dada", "#e8dcf0", "#f0f0d0", "#d4ece8",
          "#f4dcc4", "#dcdcec", "#e4f0d0", "#f0d8e6", "#d8e8f4", "#ece4d4"]


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (width, height, width, height, body))


def fish(x, y, size, flip=False, fins=True):
    """A fish outline with its head towards +x (or -x when flipped)."""
    s = -1 if flip else 1
    body = ('<path d="M %f %f q %f %f %f 0 q %f %f %f 0 z" fill="none" stroke="%s" stroke-width="4"/>'
            % (x - s * size, y, s * size, -size * 0.8, s * 2 * size, -s * size, size * 0.8, -s * 2 * size, INK))
    tail = ('<path d="M %f %f l %f %f l 0 %f z" fill="none" stroke="%s" stroke-width="4"/>'
            % (x - s * size, y, -s * size * 0.6, -size * 0.5, size, INK))
    eye = '<circle cx="%f" cy="%f" r="%f" fill="%s"/>' % (x + s * size * 0.55, y - size * 0.15, size * 0.09, INK)
    fin = ('<path d="M %f %f q %f %f %f %f" fill="none" stroke="%s" stroke-width="3"/>'
           % (x - s * size * 0.2, y - size * 0.55, s * size * 0.2, -size * 0.5, s * size * 0.6, -size * 0.1, INK)
           if fins else "")
    return body + tail + eye + fin


def plant(x, base, height, leaves=5):
    out = '<path d="M %f %f q 20 %f 0 %f" fill="none" stroke="%s" stroke-width="4"/>' % (
        x, base, -height / 2, -height, INK)
    for i in range(leaves):
        ly = base - height * (i + 1) / (leaves + 1)
        side = 1 if i % 2 == 0 else -1
        out += ('<path d="M %f %f q %f -30 %f -10" fill="none" stroke="%s" stroke-width="3"/>'
                % (x + 6, ly, side * 40, side * 70, INK))
    return out


def tank(x, y, w, h):
    return ('<rect x="%f" y="%f" width="%f" height="%f" rx="12" fill="none" stroke="%s" stroke-width="5"/>'
            '<path d="M %f %f h %f" stroke="%s" stroke-width="3" stroke-dasharray="14 8"/>'
            '<path d="M %f %f q %f -30 %f 0" fill="none" stroke="%s" stroke-width="3"/>'
            % (x, y, w, h, INK, x + 10, y + 30, w - 20, INK, x + 10, y + h - 10, w / 2, w - 20, INK))


def bubbles(x, y, n):
    return "".join('<circle cx="%f" cy="%f" r="%f" fill="none" stroke="%s" stroke-width="2"/>'
                   % (x + 8 * math.sin(i * 1.7), y - 26 * i, 5 + i % 3 * 3, INK) for i in range(n))


def sand(y):
    return '<path d="M 40 %f q 180 -25 360 0 t 360 0" fill="none" stroke="%s" stroke-width="3"/>' % (y, INK)


# Every subject leaves a bare middle of about 120 x 90 around (400, 240).
SUBJECTS = [
    lambda: fish(190, 220, 90) + fish(620, 300, 70, flip=True) + bubbles(640, 170, 4),
    lambda: plant(130, 440, 360) + plant(250, 440, 260) + plant(660, 440, 330) + sand(440),
    lambda: tank(60, 60, 250, 360) + tank(490, 60, 250, 360),
    lambda: fish(170, 140, 60) + fish(180, 340, 60) + fish(630, 140, 60, True) + fish(630, 340, 60, True),
    lambda: plant(110, 440, 300) + fish(640, 230, 80, flip=True) + sand(440),
    lambda: tank(40, 40, 260, 400) + fish(170, 240, 55) + plant(620, 440, 340) + plant(700, 440, 240),
    lambda: fish(600, 240, 110, flip=True, fins=False) + bubbles(150, 380, 8),
    lambda: sand(440) + '<path d="M 80 440 l 90 -140 l 90 140 z M 560 440 l 60 -100 l 70 100 z" '
                        'fill="none" stroke="%s" stroke-width="4"/>' % INK + fish(620, 150, 50, True),
    lambda: fish(170, 240, 100) + plant(640, 440, 380, 7),
    lambda: tank(480, 100, 280, 300) + fish(620, 260, 50, True) + fish(180, 200, 70) + bubbles(230, 400, 5),
    lambda: "".join(fish(120 + 130 * (i % 2), 90 + 70 * i, 40) for i in range(5)) + plant(660, 440, 300),
    lambda: '<circle cx="170" cy="240" r="110" fill="none" stroke="%s" stroke-width="5"/>' % INK
            + fish(170, 250, 50) + tank(510, 90, 240, 300),
    lambda: plant(90, 440, 380) + plant(180, 440, 300) + plant(620, 440, 300) + plant(710, 440, 380)
            + sand(440) + fish(650, 120, 45, True),
]


def sketch(index):
    paper = PAPERS[index]
    frame = '<rect x="12" y="12" width="776" height="456" fill="none" stroke="%s" stroke-width="2"/>' % INK
    label = ('<text x="760" y="455" font-family="DejaVu Sans" font-size="20" text-anchor="end" fill="%s">'
             'No. %d</text>' % (INK, index + 1))
    return svg(WIDTH, HEIGHT, '<rect width="800" height="480" fill="%s"/>%s%s%s'
               % (paper, frame, SUBJECTS[index](), label))


def button_look(width, height, fill, stroke, inner):
    return svg(width, height, '<rect x="2" y="2" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" '
               'stroke-width="3"/>%s' % (width - 4, height - 4, min(width, height) // 2 - 2, fill, stroke, inner))


def arrow(width, height, left, colour):
    cx, cy = width / 2, height / 2
    d = -1 if left else 1
    return ('<path d="M %f %f l %f %f l %f %f z" fill="%s"/>'
            % (cx - d * 10, cy - 11, d * 20, 11, -d * 20, 11, colour))


LOOKS = {"Up": ("#2e6d8e", "#123244", "#ffffff"), "Over": ("#3f8fb5", "#123244", "#fff6b0"),
         "Down": ("#24566f", "#0b1f2b", "#d8e8f0"), "Inactive": ("#7a8a92", "#4c5a62", "#b8c2c8")}


def pictures():
    out = {}
    for i in range(len(SUBJECTS)):
        out["ConceptArtSketch%d" % i] = sketch(i)
    # The cell: a white card (the sketch is multiplied into it) with an ink border.
    out["ConceptArtCell"] = svg(240, 160, '<rect x="1" y="1" width="238" height="158" rx="10" fill="#ffffff" '
                                'stroke="#2a2418" stroke-width="6"/>')
    out["ConceptArtBackground"] = svg(1024, 768, '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                                      '<stop offset="0" stop-color="#1c4660"/><stop offset="1" stop-color="#0c2232"/>'
                                      '</linearGradient></defs><rect width="1024" height="768" fill="url(#g)"/>')
    # The frame over the gallery (screen 100..924 by 108..672 in SVG rows), open in the middle.
    out["ConceptArtUp"] = svg(1024, 768, '<path fill-rule="evenodd" fill="#6b4a2a" stroke="#2a1a0a" stroke-width="3" '
                              'd="M 88 84 H 936 V 684 H 88 Z M 100 96 H 924 V 672 H 100 Z"/>')
    for look, (fill, stroke, mark) in LOOKS.items():
        out["ConceptArtPrev" + look] = button_look(64, 40, fill, stroke, arrow(64, 40, True, mark))
        out["ConceptArtNext" + look] = button_look(64, 40, fill, stroke, arrow(64, 40, False, mark))
        if look == "Inactive":
            continue
        out["ConceptArtClose" + look] = button_look(
            48, 48, fill, stroke, '<path d="M 15 15 L 33 33 M 33 15 L 15 33" stroke="%s" stroke-width="5"/>' % mark)
        out["ConceptArtContents" + look] = button_look(
            140, 40, fill, stroke, '<text x="70" y="27" font-family="DejaVu Sans" font-size="18" '
            'text-anchor="middle" fill="%s">Contents</text>' % mark)
        out["ConceptArtPage" + look] = svg(19, 19, '<circle cx="9.5" cy="9.5" r="8" fill="%s" stroke="%s" '
                                           'stroke-width="2"/>' % (mark if look == "Down" else fill, stroke))
    out["ConceptArtPanelContents"] = svg(420, 70, '<rect x="2" y="2" width="416" height="66" rx="20" '
                                         'fill="#0c2232" fill-opacity="0.85" stroke="#6b4a2a" stroke-width="4"/>')
    return out


def main():
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is missing: apt-get install librsvg2-bin")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, text in sorted(pictures().items()):
            source = os.path.join(work, name + ".svg")
            with open(source, "w", encoding="utf-8") as f:
                f.write(text)
            subprocess.run(["rsvg-convert", "-o", os.path.join(OUT, name + ".png"), source], check=True)


if __name__ == "__main__":
    main()
