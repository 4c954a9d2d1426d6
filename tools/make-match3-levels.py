#!/usr/bin/env python3
"""Makes the sample match-3 levels in data/Match3Levels/ from the text maps in
tools/match3levels/ (one "<id>.txt" per level), the bonus levels
bonus_st002 .. bonus_st020 from bonus_map below, and the level backgrounds
data/Match3Levels/Backgrounds/1.xml .. 20.xml. Run by hand after changing a
map; the files it makes are committed.

A map file holds "key: value" lines for the "Level" attributes (timeLimit,
chipSetId, background, silverCoinFallingTime, goldCoinFallingTime), then a
line "map:" and one line per board row, top row first, cells separated by
spaces. A cell is written as:

  #          a hole (no cell)
  .          a random chip (colour -1); 0..9 a fixed chip colour
followed by any of these marks:
  B          a born point            s / g    silver / golden paint
  l / L      one / two locks         i        ice
  n          not reshufflable        f        pieces fall through it
  G<k>       ground: e empty, t stones, T double stones, o gold, O double
             gold, d diamonds, D double diamonds, r granite, a artefact,
             1..5 firecracker, bomb, dynamite, nuke, lightning
  X<k>       box: c with a chip, e empty, o, O, d, D, a as for ground,
             1..5 bonus chips
  @<name>    the artefact's text id (for Ga and Xa), up to the cell's end
"""
import os
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
MAPS = os.path.join(HERE, "match3levels")
OUT = os.path.join(HERE, "..", "data", "Match3Levels")

GROUNDS = {"e": "GROUND_EMPTY", "t": "GROUND_WITH_STONES", "T": "GROUND_WITH_DOUBLE_STONES",
           "o": "GROUND_WITH_GOLD", "O": "GROUND_WITH_DOUBLE_GOLD", "d": "GROUND_WITH_DIAMONDS",
           "D": "GROUND_WITH_DOUBLE_DIAMONDS", "r": "GROUND_WITH_GRANITE", "a": "GROUND_WITH_ARTEFACT",
           "1": "GROUND_WITH_FIRECRACKER", "2": "GROUND_WITH_BOMB", "3": "GROUND_WITH_DYNAMITE",
           "4": "GROUND_WITH_NUKE", "5": "GROUND_WITH_LIGHTNING"}
BOXES = {"c": "BOX_WITH_CHIP", "e": "BOX_EMPTY", "o": "BOX_WITH_GOLD", "O": "BOX_WITH_DOUBLE_GOLD",
         "d": "BOX_WITH_DIAMONDS", "D": "BOX_WITH_DOUBLE_DIAMONDS", "a": "BOX_WITH_ARTEFACT",
         "1": "BOX_WITH_FIRECRACKER", "2": "BOX_WITH_BOMB", "3": "BOX_WITH_DYNAMITE",
         "4": "BOX_WITH_NUKE", "5": "BOX_WITH_LIGHTNING"}
LEVEL_KEYS = ["timeLimit", "chipSetId", "silverCoinFallingTime", "goldCoinFallingTime", "background"]
# The tank backgrounds the level backgrounds cycle through.
TANK_BACKGROUNDS = ["ForgottenLegend", "CoralReef", "SunkenShip", "Studio"]


def fail(where, text):
    sys.exit(f"{where}: {text}")


def cell_xml(token, where):
    if token == "#":
        return '<Cell exists="false"/>'
    head = token[0]
    if head == ".":
        color = -1
    elif head.isdigit():
        color = int(head)
    else:
        fail(where, f"a cell begins with '.', '#' or a digit: {token}")
    c = dict(isBornPoint="false", locks="0", ice="0", paints="0", color=str(color), reshufflable="true",
             ground="GROUND_ABSENCE", box="BOX_ABSENCE", fallingDown="false")
    artefact = None
    i = 1
    while i < len(token):
        mark = token[i]
        if mark == "@":
            artefact = token[i + 1:]
            break
        if mark in "GX":
            if i + 1 >= len(token):
                fail(where, f"{mark} needs a kind: {token}")
            table = GROUNDS if mark == "G" else BOXES
            kind = table.get(token[i + 1])
            if not kind:
                fail(where, f"unknown kind {token[i + 1]} in {token}")
            c["ground" if mark == "G" else "box"] = kind
            i += 2
            continue
        if mark == "B":
            c["isBornPoint"] = "true"
        elif mark == "s":
            c["paints"] = "1"
        elif mark == "g":
            c["paints"] = "2"
        elif mark == "l":
            c["locks"] = "1"
        elif mark == "L":
            c["locks"] = "2"
        elif mark == "i":
            c["ice"] = "1"
        elif mark == "n":
            c["reshufflable"] = "false"
        elif mark == "f":
            c["fallingDown"] = "true"
        else:
            fail(where, f"unknown mark {mark} in {token}")
        i += 1
    attrs = [("exists", "true"), ("isBornPoint", c["isBornPoint"]), ("locks", c["locks"]), ("ice", c["ice"]),
             ("paints", c["paints"]), ("color", c["color"]), ("reshufflable", c["reshufflable"]),
             ("ground", c["ground"])]
    if c["ground"] == "GROUND_WITH_ARTEFACT" or c["box"] == "BOX_WITH_ARTEFACT":
        if not artefact:
            fail(where, f"an artefact cell needs @<text id>: {token}")
        attrs.append(("artefactNameTextId", artefact))
    attrs += [("box", c["box"]), ("fallingDown", c["fallingDown"])]
    return "<Cell " + " ".join(f"{k}={quoteattr(v)}" for k, v in attrs) + "/>"


def make_level(path):
    with open(path, encoding="utf-8") as source:
        write_level(os.path.splitext(os.path.basename(path))[0], source.readlines(), path)


def write_level(name, lines, path):
    level = {}
    rows = []
    in_map = False
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        text = line.split(";", 1)[0].rstrip()
        if not text.strip():
            continue
        if in_map:
            rows.append([cell_xml(token, where) for token in text.split()])
        elif text.strip() == "map:":
            in_map = True
        else:
            key, _, value = text.partition(":")
            if key.strip() not in LEVEL_KEYS:
                fail(where, f"unknown level key {key.strip()}")
            level[key.strip()] = value.strip()
    if "timeLimit" not in level:
        fail(path, "timeLimit is required")
    attrs = " ".join(f"{k}={quoteattr(level[k])}" for k in LEVEL_KEYS if k in level)
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<root>", f"  <Level {attrs}>"]
    for row in rows:
        out.append("    <Line>")
        out += [f"      {cell}" for cell in row]
        out.append("    </Line>")
    out += ["  </Level>", "</root>", ""]
    with open(os.path.join(OUT, name + ".xml"), "w", encoding="utf-8") as target:
        target.write("\n".join(out))


def make_backgrounds():
    folder = os.path.join(OUT, "Backgrounds")
    os.makedirs(folder, exist_ok=True)
    for n in range(1, 21):
        background = TANK_BACKGROUNDS[(n - 1) % len(TANK_BACKGROUNDS)]
        with open(os.path.join(folder, f"{n}.xml"), "w", encoding="utf-8") as target:
            target.write('<?xml version="1.0" encoding="utf-8"?>\n'
                         f'<TankInfo background="{background}"/>\n')


# The bonus levels after the first (whose map is drawn by hand): boards
# that grow with the level number, with silver and golden paint in a
# pattern of their own and born points along the top row.
BONUS_LEVELS = 20


def bonus_map(n):
    width = 7 + n % 4
    height = 6 + n % 3
    lines = [f"timeLimit: {80 + 5 * (n // 3)}", "chipSetId: 1", f"background: {(n - 1) % 20 + 1}.xml", "map:"]
    for row in range(height):
        cells = []
        for column in range(width):
            cell = "."
            if row == 0:
                cell += "B"
            elif row <= height // 2 and (row * 3 + column * n) % 4 == 0:
                cell += "g" if (row + column) % 2 else "s"
            cells.append(cell)
        lines.append(" ".join(cells))
    return lines


def make_bonus_levels():
    for n in range(2, BONUS_LEVELS + 1):
        name = f"bonus_st{n:03d}"
        write_level(name, bonus_map(n), f"{name} (made by bonus_map)")


def main():
    os.makedirs(OUT, exist_ok=True)
    for entry in sorted(os.listdir(MAPS)):
        if entry.endswith(".txt"):
            make_level(os.path.join(MAPS, entry))
    make_bonus_levels()
    make_backgrounds()


if __name__ == "__main__":
    main()
