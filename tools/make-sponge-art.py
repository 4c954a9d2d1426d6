#!/usr/bin/env python3
"""Draws the sponge's pictures into data/textures/: the sponge, its wiping
mask, three pollution blots and the full-screen dirt; then writes each blot's
count of opaque pixels into the "opaquePixels" of its "blot" element in
data/Panels.xml and data/ISpyPanels.xml. Procedural and seeded, so the
pictures and counts come out the same on every run."""
import math
import random
import re
import struct
import sys
import zlib
from pathlib import Path

root = Path(__file__).resolve().parent.parent
out = root / "data" / "textures"


def write_png(path, width, height, rgba_rows):
    """rgba_rows: height rows (top first) of width (r, g, b, a) tuples."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                     + chunk(b"IEND", b""))


def sponge():
    width, height = 64, 48
    rng = random.Random(3)
    holes = [(rng.uniform(8, 56), rng.uniform(8, 40), rng.uniform(1.5, 3.5)) for _ in range(14)]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx = max(abs(x + 0.5 - 32) - 24, 0)
            dy = max(abs(y + 0.5 - 24) - 16, 0)
            inside = math.hypot(dx, dy) <= 7
            if not inside:
                row.append((0, 0, 0, 0))
                continue
            hole = any(math.hypot(x - hx, y - hy) < r for hx, hy, r in holes)
            shade = 1.0 - 0.35 * (y / height)
            base = (200, 160, 40) if hole else (250, 215, 70)
            row.append(tuple(int(c * shade) for c in base) + (255,))
        rows.append(row)
    write_png(out / "SpongePanelSponge.png", width, height, rows)


def mask():
    """The sponge's wiping footprint: an ellipse of 56 x 40 (about 1760 pixels)."""
    width, height = 56, 40
    rows = [[(255, 255, 255, 255) if ((x + 0.5 - 28) / 28) ** 2 + ((y + 0.5 - 20) / 20) ** 2 <= 1 else (0, 0, 0, 0)
             for x in range(width)] for y in range(height)]
    write_png(out / "SpongePanelMask.png", width, height, rows)


def blot(name, width, height, seed):
    """A greenish-brown smear with a wavy edge; answers its opaque pixels."""
    rng = random.Random(seed)
    waves = [(rng.uniform(0.05, 0.15), rng.randint(2, 6), rng.uniform(0, 2 * math.pi)) for _ in range(3)]
    specks = [(rng.uniform(0, width), rng.uniform(0, height), rng.uniform(2, 6)) for _ in range(12)]
    rows, opaque = [], 0
    for y in range(height):
        row = []
        for x in range(width):
            u, v = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
            angle = math.atan2(v, u)
            edge = 0.8 + sum(a * math.sin(n * angle + p) for a, n, p in waves)
            distance = math.hypot(u, v) / edge
            if distance >= 1.0:
                row.append((0, 0, 0, 0))
                continue
            speck = any(math.hypot(x - sx, y - sy) < r for sx, sy, r in specks)
            alpha = int(230 * min(1.0, (1.0 - distance) * 4)) or 1
            colour = (70, 80, 30) if speck else (110, 120, 50)
            row.append(colour + (alpha,))
            opaque += 1
        rows.append(row)
    write_png(out / (name + ".png"), width, height, rows)
    return opaque


def big_dirt():
    """A light murky veil over the whole screen, denser towards the floor
    (at most about a quarter opaque, so what lies on the floor still shows)."""
    width, height = 1024, 768
    rows = []
    for y in range(height):
        band = int(24 + 44 * (y / height))
        row = []
        for x in range(width):
            cloud = 8 * math.sin(x / 97.0) * math.sin(y / 61.0)
            alpha = max(0, min(255, (band + int(cloud)) // 8 * 8))
            row.append((90, 110, 60, alpha))
        rows.append(row)
    write_png(out / "SpongePanelBigDirt.png", width, height, rows)


def write_counts(counts):
    for panels in ("Panels.xml", "ISpyPanels.xml"):
        path = root / "data" / panels
        text = path.read_text(encoding="utf-8")
        for name, count in counts.items():
            text, found = re.subn(r'(textureId="%s" opaquePixels=")\d*(")' % name, r"\g<1>%d\g<2>" % count, text)
            if not found:
                sys.exit("%s: no blot \"%s\" to write its opaque pixels into" % (path, name))
        path.write_text(text, encoding="utf-8")


sponge()
mask()
counts = {
    "SpongePanelBlot1": blot("SpongePanelBlot1", 64, 64, 11),
    "SpongePanelBlot2": blot("SpongePanelBlot2", 128, 64, 12),
    "SpongePanelBlot3": blot("SpongePanelBlot3", 128, 128, 13),
}
big_dirt()
write_counts(counts)
