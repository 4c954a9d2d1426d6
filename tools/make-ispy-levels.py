#!/usr/bin/env python3
"""Makes the sample hidden-object scenes in data/ISpy/: the pictures (SVG
sources drawn with rsvg-convert), one level file per scene, "ISpyLevels.xml"
with the level variants, "ISpyLevelPurchaseLists.xml", and the test fixture game/tests/fixtures/ISpyLevelPoints.txt with one
clickable point per item (scene id, item id, x, y in scene pixels, y up):
the opaque pixel of its picture farthest from the picture's see-through
part (a ring is clicked on its stone, not in its hole).
The difficulty files are written afterwards by the game's own calculation
(tools/make-ispy-levels.sh runs the ispy_complexity command). Everything is
drawn from fixed numbers: running it again gives the same files."""

import functools
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
LEVELS = os.path.join(DATA, "ISpy", "Levels")
PICTURES = os.path.join(LEVELS, "textures")
FIXTURE = os.path.join(HERE, "..", "game", "tests", "fixtures", "ISpyLevelPoints.txt")

W, H = 1024, 768
SIZE = 64  # the items' pictures

# The objects to find: id, list name, SVG body drawn in a 64 x 64 box.
OBJECTS = [
    ("lamp", "Lamp", '<path d="M20 44 L44 44 L38 20 L26 20 Z" fill="#f2d14b"/><rect x="30" y="44" width="4" height="12" fill="#6b4a1e"/><rect x="22" y="56" width="20" height="4" fill="#6b4a1e"/>'),
    ("apple", "Apple", '<circle cx="32" cy="36" r="18" fill="#d8322e"/><rect x="30" y="10" width="4" height="10" fill="#5a3a12"/><ellipse cx="40" cy="14" rx="7" ry="4" fill="#3f9b3a"/>'),
    ("key", "Key", '<circle cx="18" cy="32" r="10" fill="none" stroke="#d9a520" stroke-width="5"/><rect x="27" y="29" width="30" height="6" fill="#d9a520"/><rect x="48" y="35" width="5" height="9" fill="#d9a520"/>'),
    ("star", "Starfish", '<path d="M32 4 L39 24 L60 24 L43 37 L50 58 L32 45 L14 58 L21 37 L4 24 L25 24 Z" fill="#f08a3c"/>'),
    ("cup", "Cup", '<path d="M14 16 L46 16 L42 52 L18 52 Z" fill="#e9e9f2"/><circle cx="49" cy="30" r="8" fill="none" stroke="#e9e9f2" stroke-width="4"/>'),
    ("bottle", "Bottle", '<rect x="24" y="22" width="16" height="36" rx="4" fill="#2f9a6a"/><rect x="28" y="6" width="8" height="18" fill="#2f9a6a"/><rect x="27" y="4" width="10" height="5" fill="#7a4a20"/>'),
    ("anchor", "Anchor", '<rect x="29" y="10" width="6" height="42" fill="#5b6470"/><circle cx="32" cy="10" r="6" fill="none" stroke="#5b6470" stroke-width="4"/><path d="M10 40 Q32 66 54 40" fill="none" stroke="#5b6470" stroke-width="6"/>'),
    ("ring", "Ring", '<circle cx="32" cy="36" r="16" fill="none" stroke="#f2c230" stroke-width="6"/><circle cx="32" cy="16" r="7" fill="#5ec8f0"/>'),
    ("book", "Book", '<rect x="12" y="14" width="40" height="38" fill="#8e3b9e"/><rect x="16" y="18" width="4" height="30" fill="#d9c8e6"/>'),
    ("bell", "Bell", '<path d="M16 48 Q16 16 32 14 Q48 16 48 48 Z" fill="#e0b33a"/><circle cx="32" cy="52" r="5" fill="#8a6a16"/>'),
    ("clock", "Clock", '<circle cx="32" cy="32" r="24" fill="#f6f0da" stroke="#3a3a3a" stroke-width="4"/><path d="M32 32 L32 16 M32 32 L44 38" stroke="#3a3a3a" stroke-width="4"/>'),
    ("hat", "Hat", '<rect x="20" y="14" width="24" height="28" fill="#2c2c34"/><rect x="8" y="42" width="48" height="8" fill="#2c2c34"/><rect x="20" y="34" width="24" height="5" fill="#c0392b"/>'),
    ("boot", "Boot", '<path d="M22 8 L38 8 L38 40 L56 44 L56 56 L22 56 Z" fill="#7a4a26"/>'),
    ("umbrella", "Umbrella", '<path d="M6 30 Q32 2 58 30 Z" fill="#3a7bd5"/><path d="M32 30 L32 54 Q32 60 26 58" fill="none" stroke="#333" stroke-width="4"/>'),
    ("leaf", "Leaf", '<path d="M10 54 Q10 10 54 10 Q54 54 10 54 Z" fill="#58b947"/><path d="M12 52 L50 14" stroke="#2e7a28" stroke-width="3"/>'),
    ("gem", "Gem", '<path d="M14 24 L24 12 L40 12 L50 24 L32 54 Z" fill="#e0457b"/><path d="M14 24 L50 24" stroke="#f7b7cf" stroke-width="3"/>'),
    ("fishbone", "Fish bone", '<path d="M8 32 L50 32" stroke="#e8e8e8" stroke-width="4"/><path d="M18 22 L18 42 M28 20 L28 44 M38 22 L38 42" stroke="#e8e8e8" stroke-width="3"/><circle cx="54" cy="32" r="6" fill="#e8e8e8"/>'),
    ("crab", "Crab", '<ellipse cx="32" cy="38" rx="18" ry="12" fill="#e2543c"/><circle cx="12" cy="20" r="7" fill="#e2543c"/><circle cx="52" cy="20" r="7" fill="#e2543c"/>'),
    ("helmet", "Diving helmet", '<circle cx="32" cy="30" r="22" fill="#c98a3a"/><circle cx="32" cy="30" r="11" fill="#9fd6e8" stroke="#6a4a1e" stroke-width="3"/><rect x="14" y="50" width="36" height="8" fill="#6a4a1e"/>'),
    ("compass", "Compass", '<circle cx="32" cy="32" r="24" fill="#3d5a6c"/><path d="M32 12 L38 32 L32 52 L26 32 Z" fill="#e74c3c"/>'),
]
# The gold-rush scene's treasure: id, list name, SVG body.
GOLD = [
    ("goldcoin", "Gold coin", '<circle cx="32" cy="32" r="22" fill="#f2c230" stroke="#b8860b" stroke-width="4"/><circle cx="32" cy="32" r="12" fill="none" stroke="#b8860b" stroke-width="3"/>'),
    ("goldbar", "Gold bar", '<path d="M6 46 L16 22 L48 22 L58 46 Z" fill="#f2c230" stroke="#b8860b" stroke-width="3"/><path d="M16 22 L22 34 L42 34 L48 22" fill="none" stroke="#fbe27a" stroke-width="3"/>'),
    ("goldcup", "Gold cup", '<path d="M14 10 L50 10 Q50 36 32 38 Q14 36 14 10 Z" fill="#f2c230" stroke="#b8860b" stroke-width="3"/><rect x="29" y="38" width="6" height="12" fill="#d9a520"/><rect x="18" y="50" width="28" height="6" fill="#b8860b"/>'),
]
GOLD_ITEMS = 12
# The least share of an item's picture that the weeds, rocks and emitter
# drawn over it leave in sight: every item can be seen.
LEAST_VISIBLE = 0.6
EMITTER = (880, 110)  # the corner of the scenes' bubble emitter
SHELL = ("shell", "Shell", '<path d="M32 8 L56 44 Q32 60 8 44 Z" fill="#f4c7a1" stroke="#c07a4a" stroke-width="3"/><path d="M32 10 L32 52 M32 10 L20 50 M32 10 L44 50" stroke="#c07a4a" stroke-width="2"/>')

# The groups of the later scenes: id, members' list name, wordings by the
# number of members left, SVG body.
PEARL = ("pearl", "Pearl", ["Pearl", "2 pearls", "3 pearls"],
         '<circle cx="32" cy="32" r="16" fill="#f4f1ea" stroke="#c9c0b0" stroke-width="3"/>'
         '<circle cx="26" cy="26" r="5" fill="#ffffff"/>')
DIAMOND = ("diamond", "Diamond", ["Diamond", "2 diamonds", "3 diamonds"],
           '<path d="M12 24 L22 12 L42 12 L52 24 L32 54 Z" fill="#8fe3ff" stroke="#3aa7d0" stroke-width="3"/>'
           '<path d="M12 24 L52 24 M22 12 L32 54 L42 12" stroke="#3aa7d0" stroke-width="2" fill="none"/>')
GROUPS = [("pearls", PEARL), ("diamonds", DIAMOND)]
SHELL_WORDINGS = ["Shell", "2 shells", "3 shells", "4 shells"]
# Shells of each scene; the first scene has no group, the others pearls and diamonds.
SHELLS = {"scene1": 2, "scene2": 4, "scene3": 3, "scene4": 4, "scene5": 2, "scene6": 4}
# The level variants (id, first, second) and the level of every gold rush.
VARIANTS = [("sea1", "scene1", "scene2"), ("sea2", "scene3", "scene4"), ("sea3", "scene5", "scene6"),
            ("sea4", "scene2", "scene3"), ("sea5", "scene4", "scene5")]
GOLD_RUSH = "goldrush"
# The items the first level of the first scene shows (no more than the
# level parameter "itemsToFind").
FIRST_PURCHASE = ["lamp", "apple", "key", "star", "cup", "bottle", "anchor", "ring", "book", "bell"]

# The editor's sample level: every item and group wording of this scene
# has a second name list ("text1", the wordings' "value2"), which the
# localisation editor shows beside the first.
NAMED_SCENE = "scene1"
SECOND_NAMES = {
    "Lamp": "Lampe", "Apple": "Apfel", "Key": "Schluessel", "Starfish": "Seestern", "Cup": "Tasse",
    "Bottle": "Flasche", "Anchor": "Anker", "Ring": "Ring", "Book": "Buch", "Bell": "Glocke", "Clock": "Uhr",
    "Hat": "Hut", "Boot": "Stiefel", "Umbrella": "Schirm", "Leaf": "Blatt", "Gem": "Edelstein",
    "Fish bone": "Graete", "Crab": "Krabbe", "Diving helmet": "Taucherhelm", "Compass": "Kompass",
    "Shell": "Muschel", "2 shells": "2 Muscheln", "3 shells": "3 Muscheln", "4 shells": "4 Muscheln",
}


def names(scene, label):
    """The name lists of an item: its list name, and in the sample level its second name."""
    second = '<text1 value="%s"/>' % SECOND_NAMES[label] if scene == NAMED_SCENE else ""
    return '<text0 value="%s"/>%s' % (label, second)


def wording(scene, value):
    second = ' value2="%s"' % SECOND_NAMES[value] if scene == NAMED_SCENE else ""
    return '<numeral value="%s"%s/>' % (value, second)


SCENES = [
    ("scene1", "#0f4c6b", "#1d7fa6", "#d8c28a"),
    ("scene2", "#123a5a", "#2a6f9c", "#c9b07a"),
    ("scene3", "#0d5a4f", "#1f8f7a", "#d2c38f"),
    ("scene4", "#23305e", "#3b5fa0", "#bfae84"),
    ("scene5", "#3a2a5a", "#5a4f9a", "#cdbb92"),
    ("scene6", "#0e3f3f", "#247a6e", "#c4b98a"),
    ("goldrush", "#1c2f4a", "#2d5f7f", "#d6b25e"),
]


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (width, height, width, height, body))


SOURCES = tempfile.mkdtemp(prefix="ispy-svg-")  # the SVG texts, removed at the end


def draw(name, width, height, body):
    source = os.path.join(SOURCES, name + ".svg")
    with open(source, "w") as out:
        out.write(svg(width, height, body))
    subprocess.run(["rsvg-convert", "-o", os.path.join(PICTURES, name + ".png"), source], check=True)


def alpha_rows(path):
    """The alpha of an 8-bit RGBA PNG as rows of ints, top row first."""
    with open(path, "rb") as source:
        data = source.read()
    position, packed = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError(path + ": not an 8-bit RGBA picture")
        elif kind == b"IDAT":
            packed += body
        position += 12 + length
    raw, stride, rows, previous = zlib.decompress(packed), width * 4, [], bytearray(width * 4)
    for y in range(height):
        start = y * (stride + 1)
        method, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if method == 1:
                line[i] = (line[i] + left) & 255
            elif method == 2:
                line[i] = (line[i] + up) & 255
            elif method == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif method == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 255
        rows.append([line[x * 4 + 3] for x in range(width)])
        previous = line
    return rows


@functools.lru_cache(maxsize=None)
def inner_point(picture):
    """The fully opaque pixel of the picture farthest (in steps) from its
    see-through part, the one nearest the middle among equals, as an offset
    from the picture's bottom-left corner (y up)."""
    rows = alpha_rows(os.path.join(PICTURES, picture + ".png"))
    height, width = len(rows), len(rows[0])
    steps = ((1, 0), (-1, 0), (0, 1), (0, -1))

    def opaque(x, y):
        return 0 <= x < width and 0 <= y < height and rows[y][x] == 255

    front = [(x, y) for y in range(height) for x in range(width)
             if opaque(x, y) and not all(opaque(x + dx, y + dy) for dx, dy in steps)]
    level = {p: 1 for p in front}
    while front:
        following = []
        for x, y in front:
            for q in ((x + dx, y + dy) for dx, dy in steps):
                if opaque(*q) and q not in level:
                    level[q] = level[(x, y)] + 1
                    following.append(q)
        front = following
    x, y = max(level, key=lambda p: (level[p], -abs(p[0] - width // 2) - abs(p[1] - height // 2)))
    return x, height - 1 - y


def on_picture(x, y, picture):
    """The point of the picture at corner (x, y) that the fixture lists."""
    dx, dy = inner_point(picture)
    return x + dx, y + dy


def draw_shared_pictures():
    for oid, _, body in OBJECTS + GOLD + [SHELL]:
        draw(oid, SIZE, SIZE, body)
    for _, (oid, _, _, body) in GROUPS:
        draw(oid, SIZE, SIZE, body)
    draw("shadow", SIZE, 24, '<ellipse cx="32" cy="12" rx="28" ry="9" fill="#000" fill-opacity="0.35"/>')
    draw("glint", SIZE, SIZE, '<path d="M32 14 L35 29 L50 32 L35 35 L32 50 L29 35 L14 32 L29 29 Z" fill="#fff" fill-opacity="0.8"/>')
    draw("rock", 220, 140, '<path d="M10 140 Q0 60 60 30 Q120 0 170 40 Q220 70 215 140 Z" fill="#5a5148"/>'
                           '<path d="M40 120 Q50 70 90 55" stroke="#776d62" stroke-width="8" fill="none"/>')
    draw("weed", 60, 220, '<path d="M30 220 Q5 160 30 110 Q55 60 28 0" stroke="#2f8f3a" stroke-width="14" fill="none"/>'
                          '<path d="M30 220 Q50 170 40 120" stroke="#3fae4a" stroke-width="9" fill="none"/>')
    draw("caustics", 512, 200, '<g fill="none" stroke="#bfefff" stroke-opacity="0.35" stroke-width="6">'
                               '<path d="M0 60 Q60 20 120 70 T240 60 T360 80 T512 50"/>'
                               '<path d="M0 140 Q80 100 160 150 T320 130 T512 150"/></g>')
    draw("ray", 80, 500, '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                         '<stop offset="0" stop-color="#fff" stop-opacity="0.35"/>'
                         '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient></defs>'
                         '<path d="M30 0 L50 0 L80 500 L0 500 Z" fill="url(#g)"/>')
    draw("emitter", 48, 24, '<ellipse cx="24" cy="14" rx="22" ry="9" fill="#4a4038"/>')
    draw("fish", 24, 12, '<path d="M0 6 L14 0 L24 6 L14 12 Z" fill="#f2d36b"/>')


def draw_background(scene, deep, shallow, sand):
    body = ('<defs><linearGradient id="w" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
            '<rect width="%d" height="%d" fill="url(#w)"/>'
            '<path d="M0 600 Q256 560 512 600 T1024 590 L1024 768 L0 768 Z" fill="%s"/>'
            % (shallow, deep, W, H, sand))
    draw(scene + "_bg", W, H, body)


def sprite(attrs, children=""):
    text = " ".join('%s="%s"' % pair for pair in attrs)
    return "    <Sprite %s>%s</Sprite>\n" % (text, children) if children else "    <Sprite %s/>\n" % text


def level_file(scene, rng):
    if scene == GOLD_RUSH:
        return gold_level_file(scene, rng)
    grouped = scene != "scene1"
    textures = ["bg"] + [o[0] for o in OBJECTS] + ["shell", "shadow", "glint", "rock", "weed", "caustics",
                                                   "ray", "emitter", "fish"]
    if grouped:
        textures += [member[0] for _, member in GROUPS]
    out = ["<Resources>\n  <Textures2D>\n"]
    for t in textures:
        tid = scene + "_bg" if t == "bg" else t
        out.append('    <texture2D id="ispy_%s" path="ISpy/Levels/textures/%s.png"/>\n' % (t, tid))
    out.append("  </Textures2D>\n</Resources>\n")
    out.append("<Groups>\n")
    wordings = [("shells", SHELL_WORDINGS[:max(3, SHELLS[scene])])]
    if grouped:
        wordings += [(name, member[2]) for name, member in GROUPS]
    for name, values in wordings:
        out.append('  <Group name="%s">%s</Group>\n' % (name, "".join(wording(scene, v) for v in values)))
    out.append("</Groups>\n")

    items, points = [], []
    # Items on a loose grid with some jitter, kept clear of the panels.
    cells = [(x, y) for x in range(60, 940, 110) for y in range(150, 560, 100)]
    rng.shuffle(cells)
    members = [("shell%d" % (n + 1), "Shell", "shells", "shell") for n in range(SHELLS[scene])]
    if grouped:
        for name, (oid, label, _, _) in GROUPS:
            members += [("%s%d" % (oid, n + 1), label, name, oid) for n in range(3)]
    corners = [(x + rng.randint(-15, 15), y + rng.randint(-10, 10)) for x, y in cells[:len(OBJECTS)]]
    corners += cells[len(OBJECTS):len(OBJECTS) + len(members)]
    pictures = [oid for oid, _, _ in OBJECTS] + [picture for _, _, _, picture in members]
    corners = in_sight(corners, pictures, cells[len(corners):], rng)
    swing_index = 3
    for index, (oid, label, _) in enumerate(OBJECTS):
        x, y = corners[index]
        attributes = ""
        # A named swinging item is centred on its position (the others stand
        # on their corner): its picture then covers the same square.
        at = (x, y)
        if index == swing_index:
            attributes = '<attributes type="Swing" off_x="0" off_y="24"/>'
            at = (x + SIZE // 2, y + SIZE // 2)
        children = names(scene, label) + attributes
        items.append(sprite([("id", oid), ("name", label), ("texture", "ispy_" + oid), ("x", at[0]), ("y", at[1]),
                             ("align", "center")], children))
        items.append(sprite([("id", oid + "_shadow"), ("texture", "ispy_shadow"), ("x", x), ("y", y - 14)],
                            '<attributes type="Shadow" itemId="%s"/>' % oid))
        points.append((oid,) + on_picture(x, y, oid))
        if index == 0:
            items.append(sprite([("id", oid + "_glint"), ("texture", "ispy_glint"), ("x", x), ("y", y)],
                                '<attributes type="Overlay" itemId="%s"/>' % oid))
    for n, (sid, label, group, picture) in enumerate(members):
        x, y = corners[len(OBJECTS) + n]
        items.append(sprite([("id", sid), ("name", label), ("group", group), ("texture", "ispy_" + picture),
                             ("x", x), ("y", y), ("align", "center")], names(scene, label)))
        points.append((sid,) + on_picture(x, y, picture))
    return out, items, points


def gold_level_file(scene, rng):
    """The gold-rush scene: gold items only, with their shadows; no groups."""
    textures = ["bg"] + [g[0] for g in GOLD] + ["shadow", "rock", "weed", "caustics", "ray", "emitter", "fish"]
    out = ["<Resources>\n  <Textures2D>\n"]
    for t in textures:
        tid = scene + "_bg" if t == "bg" else t
        out.append('    <texture2D id="ispy_%s" path="ISpy/Levels/textures/%s.png"/>\n' % (t, tid))
    out.append("  </Textures2D>\n</Resources>\n<Groups>\n")
    out.append('  <Group name="shells">%s</Group>\n</Groups>\n'
               % "".join('<numeral value="%s"/>' % v for v in SHELL_WORDINGS[:3]))
    items, points = [], []
    cells = [(x, y) for x in range(60, 940, 110) for y in range(150, 560, 100)]
    rng.shuffle(cells)
    corners = [(x + rng.randint(-15, 15), y + rng.randint(-10, 10)) for x, y in cells[:GOLD_ITEMS]]
    corners = in_sight(corners, [GOLD[i % len(GOLD)][0] for i in range(GOLD_ITEMS)], cells[GOLD_ITEMS:], rng)
    for index in range(GOLD_ITEMS):
        gid, label, _ = GOLD[index % len(GOLD)]
        oid = "%s%d" % (gid, index // len(GOLD) + 1)
        x, y = corners[index]
        items.append(sprite([("id", oid), ("name", label), ("texture", "ispy_" + gid), ("x", x), ("y", y),
                             ("align", "center")], '<text0 value="%s"/>' % label))
        items.append(sprite([("id", oid + "_shadow"), ("texture", "ispy_shadow"), ("x", x), ("y", y - 14)],
                            '<attributes type="Shadow" itemId="%s"/>' % oid))
        points.append((oid,) + on_picture(x, y, gid))
    return out, items, points


def weed_and_rock_corners(rng):
    """The corners of the scenery's three weeds and two rocks, drawn after the items."""
    weeds = [(80 + 300 * n + rng.randint(0, 60), 40) for n in range(3)]
    rocks = [(200 + 420 * n + rng.randint(0, 40), 120 + rng.randint(0, 60)) for n in range(2)]
    return weeds, rocks


def opaque_pixels(picture, corner):
    """The scene pixels (y up) where the picture standing on the corner is at least half opaque."""
    rows = alpha_rows(os.path.join(PICTURES, picture + ".png"))
    height = len(rows)
    return {(corner[0] + x, corner[1] + height - 1 - y)
            for y, row in enumerate(rows) for x, alpha in enumerate(row) if alpha >= 128}


def visible_share(picture, corner, covered):
    """The share of the picture's opaque pixels outside the covered ones."""
    own = opaque_pixels(picture, corner)
    return len(own - covered) / len(own)


def in_sight(corners, pictures, spare_cells, rng):
    """The items' corners, each item that the weeds, rocks and bubble emitter
    drawn over it would hide for the most part moved to the first spare cell
    of the grid where it shows at least LEAST_VISIBLE of itself. The weeds
    and rocks are those that scenery() draws next from the same generator,
    which is left as it was."""
    peek = random.Random()
    peek.setstate(rng.getstate())
    weeds, rocks = weed_and_rock_corners(peek)
    covers = [("weed", c) for c in weeds] + [("rock", c) for c in rocks] + [("emitter", EMITTER)]
    covered = set().union(*(opaque_pixels(picture, corner) for picture, corner in covers))
    spare = list(spare_cells)
    placed = []
    for corner, picture in zip(corners, pictures):
        if visible_share(picture, corner, covered) < LEAST_VISIBLE:
            corner = next(cell for cell in spare if visible_share(picture, cell, covered) >= LEAST_VISIBLE)
            spare.remove(corner)
        placed.append(corner)
    return placed


def scenery(scene, rng):
    before = [sprite([("id", "bg"), ("texture", "ispy_bg"), ("x", 0), ("y", 0), ("mouse_enabled", "false")])]
    before.append(sprite([("id", "rays"), ("texture", "ispy_ray"), ("x", 300), ("y", 268)],
                         '<attributes type="LightRays" count="3"/>'))
    before.append(sprite([("id", "caustics"), ("texture", "ispy_caustics"), ("x", 256), ("y", 420)],
                         '<attributes type="EffectCaustics"/>'))
    before.append(sprite([("id", "anchor_far"), ("texture", "ispy_fish"), ("x", 0), ("y", 0)],
                         '<attributes type="Empty" fish_anchor="true"/>'))
    after = [sprite([("id", "anchor_mid"), ("texture", "ispy_fish"), ("x", 0), ("y", 0)],
                    '<attributes type="Empty" fish_anchor="true"/>')]
    weeds, rocks = weed_and_rock_corners(rng)
    after += [sprite([("id", "weed%d" % n), ("texture", "ispy_weed"), ("x", x), ("y", y)],
                     '<attributes type="EffectPlant"/>') for n, (x, y) in enumerate(weeds)]
    after += [sprite([("id", "rock%d" % n), ("texture", "ispy_rock"), ("x", x), ("y", y)])
              for n, (x, y) in enumerate(rocks)]
    after.append(sprite([("id", "emitter"), ("texture", "ispy_emitter"), ("x", EMITTER[0]), ("y", EMITTER[1])],
                        '<attributes type="ParticleEmitter" effect_name="SceneBubbles" off_x="24" off_y="20"/>'))
    after.append(sprite([("id", "anchor_near"), ("texture", "ispy_fish"), ("x", 0), ("y", 0)],
                        '<attributes type="Empty" fish_anchor="true"/>'))
    return before, after


# Two tracks: a shoal from the left near the sand, and one from the right
# that starts far away and swims up close.
FISHES = ('<Fishes>\n  <Fish textureId="ispy_fish" invisibleRnd1="4" invisibleRnd2="12">\n'
          '    <FishTrack numFishes="30" timeScale="1" wave="0.075">\n'
          '      <key x="-600" y="100" z="-20" vx="30" vy="30" vz="5"/>\n'
          '      <key x="0" y="160" z="-10" vx="30" vy="30" vz="5"/>\n'
          '      <key x="600" y="80" z="-20" vx="30" vy="30" vz="5"/>\n'
          '    </FishTrack>\n'
          '    <FishTrack numFishes="40" timeScale="1.2" wave="0.1" pause="1"'
          ' startColor="#FFC0E0FF" endColor="#FFFFFFFF">\n'
          '      <key x="1400" y="450" z="-200" vx="40" vy="40" vz="20"/>\n'
          '      <key x="600" y="380" z="-90" vx="40" vy="40" vz="20"/>\n'
          '      <key x="-200" y="300" z="0" vx="40" vy="40" vz="10"/>\n'
          '    </FishTrack>\n  </Fish>\n</Fishes>\n')


def main():
    os.makedirs(PICTURES, exist_ok=True)
    draw_shared_pictures()
    fixture = ["# scene item x y: one point on each item's picture (scene pixels, y up)\n"]
    level_map = ['<LevelMap>\n']
    for number, (scene, deep, shallow, sand) in enumerate(SCENES):
        rng = random.Random(number + 1)
        draw_background(scene, deep, shallow, sand)
        head, items, points = level_file(scene, rng)
        before, after = scenery(scene, rng)
        with open(os.path.join(LEVELS, scene + ".xml"), "w") as out:
            out.write("".join(head))
            out.write("<Items>\n" + "".join(before + items + after) + "</Items>\n")
            out.write(FISHES)
        for oid, x, y in points:
            fixture.append("%s %s %d %d\n" % (scene, oid, x, y))
        level_map.append('  <level id="%s" path="ISpy/Levels/%s.xml" group="sea" count="10"/>\n' % (scene, scene))
    level_map.append("</LevelMap>\n<LevelVariant>\n")
    for vid, first, second in VARIANTS:
        level_map.append('  <Level id="%s" first="%s" second="%s" goldrush="%s"/>\n' % (vid, first, second, GOLD_RUSH))
    level_map.append("</LevelVariant>\n")
    with open(os.path.join(DATA, "ISpyLevels.xml"), "w") as out:
        out.write("".join(level_map))
    with open(os.path.join(DATA, "ISpyLevelPurchaseLists.xml"), "w") as out:
        out.write('<Level level="0" id="scene1">%s</Level>\n' % "".join('<item id="%s"/>' % i for i in FIRST_PURCHASE))
    with open(FIXTURE, "w") as out:
        out.write("".join(fixture))


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(SOURCES, ignore_errors=True)
