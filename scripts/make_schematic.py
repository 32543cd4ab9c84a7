#!/usr/bin/env python3
"""Turns a small netlist-like description into a schematic circuit file (.cir).

Usage: make_schematic.py DESCRIPTION OUTPUT [--set ANALYSIS.KEY=VALUE ...] [--library FILE]

The description holds, one per line:
  - elements: the component's library name (it may hold spaces, e.g. "Loop Gain Probe"), the part
    name, one node per pin in the library's pin order, then the value:
        Resistor R1 IN OUT 1K            -> RESISTANCE (CAPACITANCE, INDUCTANCE likewise)
        V V1 IN 0 "DC 0 AC 1"            -> VALUE (sources, dependent sources: the rest of the line)
        NPN Q1 C B E QMOD                -> MODEL (then any further text -> VALUE, e.g. "L=2u W=20u")
        VofV E1 OUT 0 P N 1000           -> pins Plus Output, Minus Output, Plus Input, Minus Input
        Loop Gain Probe P1 A B           -> no value
    A quoted value keeps its spaces; node "0" is ground. A word @NAME=text (quoted when the text
    has spaces: "@INDUCTORS=L1 L2") sets the attribute NAME, for kinds whose values are attributes
    of their own (animated parts: @STATE=Closed @RON=1; coupling: @INDUCTORS=, @COUPLING=).
  - text-page lines: every line that begins with '.' (".MODEL ...", ".PARAM ...") or '+' (its
    continuation) goes to the schematic's text page, in order, and so does the rest of a line that
    begins with '>' (the element lines of a subcircuit defined there: "> R1 IN MID 1K");
  - analysis sections, after all elements and text lines: a "[Name]" line and its "Key=Value"
    lines are copied as they are ([Limits], [WaveForm], [Transient], [AC], ...);
  - '#' lines and blank lines are comments.

Every part gets a cell of its own and no wires: each pin is named by a grid text holding its node
name (texts of equal name join their pins into one node), and a pin on node 0 gets a Ground
component instead. Pin offsets come from the component library (data/library/ondrix.cmp), in grid
units of 8 pixels. One orientation per kind: parts are never rotated. A part's attribute texts stand
one under the other below everything its cell draws (its symbol from the shape library,
data/library/standard.shp, the Ground symbols on its pins and its node names); node names stand
beside their pin away from the symbol; a cell widens (its row moves down) where its texts would
reach its neighbour's. So no two texts meet and no text lies on a symbol.

--carry FILE names a component library of definitions that no library of the program holds: the
description may use them, and the circuit file carries each one it uses as a [CompDef] section.

--set Stability.Method=Middlebrook sets (or adds) the key Method in every [Limits] section whose
Analysis is Stability. The first line of the text page says how the file was made.
"""
import argparse
import os
import re
import shlex
import sys

CRLF = "\r\n"
GRID = 8                 # pixels per grid unit
CELL = 160               # pixels between the origins of neighbouring parts
COLUMNS = 8              # parts to a row unless --columns says otherwise
MAX_POSITION = 32000     # the largest position of a part the circuit file takes as it stands
ORIGIN = (40, 80)
# Text sizes assumed for the placement of texts (the default fonts, with room to spare).
CHAR_WIDTH = 7           # pixels per character
TEXT_HEIGHT = 12         # pixels of one line of text; node names stand above their anchor
LINE_STEP = 13           # pixels between the tops of two attribute texts of one part
TEXT_GAP = 4             # pixels between the texts and what lies above them
# Keys of a shape definition whose numbers are points of the symbol (x, y pairs); of a TextInfo
# only the first four numbers (the text's box) are.
POINT_KEYS = {"Line", "Rectangle", "Ellipse", "Diamond", "Arc", "PolyLine", "BeginPoint", "EndPoint"}

# The value text of these definitions goes to their own attribute.
PASSIVE_ATTRS = {"Resistor": "RESISTANCE", "Capacitor": "CAPACITANCE", "Inductor": "INDUCTANCE"}
# These definitions take a model name first (MODEL), then optional further text (VALUE).
MODELLED = {"Diode", "NPN", "PNP", "NPN4", "PNP4", "NMOS", "PMOS", "NJFET", "PJFET", "GaAsFET",
            "IGBT", "NPNT", "NPN4T", "PNPT", "PNP4T", "NMOST", "PMOST", "Opamp", "S", "W", "Pulse source",
            "Sine source"}
# These carry no value at all.
NO_VALUE = {"Loop Gain Probe", "Ground"}


class DescriptionError(Exception):
    pass


def default_library():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "data", "library", "ondrix.cmp")


def default_shapes():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "data", "library", "standard.shp")


def read_shapes(path):
    """The shape library's symbol boxes: shape name -> (left, top, right, bottom), in pixels."""
    with open(path, encoding="latin-1") as f:
        text = f.read().replace("\r", "")
    boxes = {}
    for block in text.split("\n\n"):
        lines = [line.strip() for line in block.strip().split("\n")]
        if not lines or lines[0] != "[shapedef]":
            continue
        name, xs, ys = None, [], []
        for line in lines[1:]:
            key, _, value = line.partition("=")
            if key == "Name":
                name = value
                continue
            # An animated display ("Animated Meter=8,-88,104,-8") is drawn in its box.
            if key not in POINT_KEYS and key != "TextInfo" and not key.startswith("Animated "):
                continue
            numbers = [int(n) for n in re.findall(r"-?\d+", value)]
            if key == "TextInfo":
                numbers = numbers[:4]
            xs += numbers[0::2]
            ys += numbers[1::2]
        if name is not None and xs and ys:
            boxes[name] = (min(xs), min(ys), max(xs), max(ys))
    return boxes


def read_library(path):
    """The library's component definitions: name -> (definition, [(dx, dy), ...], shape name)."""
    with open(path, encoding="latin-1") as f:
        text = f.read().replace("\r", "")
    comps = {}
    for block in text.split("\n\n"):
        lines = block.strip().split("\n")
        if not lines or lines[0] != "[compdef]":
            continue
        keys = {}
        pins = []
        for line in lines[1:]:
            key, _, value = line.partition("=")
            if key == "Pin":
                fields = value.rsplit(",", 2)
                pins.append((int(fields[1]), int(fields[2])))
            else:
                keys[key] = value
        count = int(keys.get("PinCnt", "0"))
        if count != len(pins):
            raise DescriptionError("%s: component %s counts %d pins but lists %d" % (path, keys.get("Name"), count, len(pins)))
        comps[keys["Name"]] = (keys.get("Definition", keys["Name"]), pins, keys.get("Shape", keys["Name"]))
    return comps


def read_carried(path):
    """The definitions of the library as circuit-file sections: name -> the section's lines."""
    with open(path, encoding="latin-1") as f:
        text = f.read().replace("\r", "")
    carried = {}
    for block in text.split("\n\n"):
        lines = block.strip().split("\n")
        if lines and lines[0] == "[compdef]":
            name = next(line[5:] for line in lines if line.startswith("Name="))
            carried[name] = ["[CompDef]"] + lines[1:]
    return carried


def split_kind(line, comps):
    """The longest library name that the line begins with (followed by a space), and the rest."""
    best = None
    for name in comps:
        if line.startswith(name + " ") and (best is None or len(name) > len(best)):
            best = name
    if best is None:
        raise DescriptionError("no component of the library begins the line")
    return best, line[len(best):].strip()


def value_attrs(definition, words):
    """The attributes that carry the words after the nodes."""
    if definition in NO_VALUE:
        if words:
            raise DescriptionError("a %s takes no value (found '%s')" % (definition, " ".join(words)))
        return []
    if definition in PASSIVE_ATTRS:
        if not words:
            raise DescriptionError("a %s needs its value" % definition)
        return [(PASSIVE_ATTRS[definition], " ".join(words))]
    if definition in MODELLED:
        if not words:
            raise DescriptionError("a %s needs its model name" % definition)
        attrs = [("MODEL", words[0])]
        if len(words) > 1:
            attrs.append(("VALUE", " ".join(words[1:])))
        return attrs
    if not words:
        raise DescriptionError("a %s needs its value" % definition)
    return [("VALUE", " ".join(words))]


def parse(path, comps):
    parts, text, sections = [], [], []
    names = set()
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        try:
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                if not line.endswith("]"):
                    raise DescriptionError("a section line ends with ']'")
                sections.append([line])
                continue
            if sections:
                if "=" not in line:
                    raise DescriptionError("after the first section only sections and Key=Value lines may follow")
                sections[-1].append(line)
                continue
            if line.startswith(".") or line.startswith("+"):
                text.append(line)
                continue
            if line.startswith(">"):
                text.append(line[1:].strip())
                continue
            kind, rest = split_kind(line, comps)
            definition, pins, _ = comps[kind]
            words = shlex.split(rest)
            if len(words) < 1 + len(pins):
                raise DescriptionError("a %s needs a part name and %d nodes" % (kind, len(pins)))
            name, nodes, values = words[0], words[1:1 + len(pins)], words[1 + len(pins):]
            named = [w[1:].partition("=") for w in values if w.startswith("@")]
            values = [w for w in values if not w.startswith("@")]
            for attr, eq, _ in named:
                if not attr or not eq:
                    raise DescriptionError("an attribute word is @NAME=text")
            if name.upper() in names:
                raise DescriptionError("part name %s is used twice" % name)
            names.add(name.upper())
            attrs = ([] if not values and named else value_attrs(definition, values))
            attrs += [(attr.upper(), text) for attr, _, text in named]
            parts.append((kind, comps[kind][2], name, list(zip(pins, nodes)), attrs))
        except DescriptionError as e:
            raise DescriptionError("%s:%d: %s" % (path, number, e))
    return parts, text, sections


def apply_settings(sections, settings):
    for setting in settings:
        target, _, value = setting.partition("=")
        analysis, _, key = target.partition(".")
        if not analysis or not key or not _:
            raise DescriptionError("--set wants ANALYSIS.KEY=VALUE, not '%s'" % setting)
        hit = False
        for section in sections:
            if section[0] != "[Limits]" or ("Analysis=" + analysis) not in section[1:]:
                continue
            hit = True
            for i, line in enumerate(section):
                if line.startswith(key + "="):
                    section[i] = key + "=" + value
                    break
            else:
                section.append(key + "=" + value)
        if not hit:
            raise DescriptionError("no [Limits] section with Analysis=%s for --set %s" % (analysis, setting))


def grow(box, other):
    return (min(box[0], other[0]), min(box[1], other[1]), max(box[2], other[2]), max(box[3], other[3]))


def moved(box, x, y):
    return (box[0] + x, box[1] + y, box[2] + x, box[3] + y)


def name_side(shape, dx, dy, shapes):
    """Where the node name of a pin stands, so that it lies on no symbol: (ends at the pin, below the
    pin). Below a pin at the foot of the symbol (of one that stands wholly above its pins too);
    otherwise above it, ending at a pin left of the symbol's middle and beginning at the others."""
    left, top, right, bottom = shapes.get(shape, (0, 0, 0, 0))
    # A symbol that stands wholly above its pins (an animated meter or LED) has them at its foot too.
    if dy * GRID >= bottom and (bottom > 0 or (bottom == 0 and top < 0)):
        return False, True
    return 2 * dx * GRID < left + right, False


def name_box(x, y, node, side):
    leftwards, below = side
    width = CHAR_WIDTH * len(node)
    left = x - width if leftwards else x
    top = y if below else y - TEXT_HEIGHT
    return (left, top, left + width, top + TEXT_HEIGHT)


def cell_box(shape, pins, shapes):
    """What a part's cell draws besides its attribute texts, relative to the part's position: the
    symbol, every pin, the Ground symbols of its pins on node 0 and the node names of the others."""
    box = shapes.get(shape, (0, 0, 0, 0))
    for (dx, dy), node in pins:
        x, y = dx * GRID, dy * GRID
        if node == "0":
            box = grow(box, moved(shapes.get("Ground", (0, 0, 0, 0)), x, y))
        else:
            box = grow(box, name_box(x, y, node, name_side(shape, dx, dy, shapes)))
    return box


def attribute_offsets(box, count):
    """The offsets of a part's attribute texts: one under the other below the cell's box, the
    first one TEXT_GAP below it, all starting at its left edge."""
    top = box[3] + TEXT_GAP
    return [(box[0], top + i * LINE_STEP) for i in range(count)]


def extent(box, attrs):
    """Everything a part draws, its attribute texts included, relative to its position."""
    offsets = attribute_offsets(box, len(attrs))
    for (x, y), (_, value) in zip(offsets, attrs):
        box = grow(box, (x, y, x + CHAR_WIDTH * len(value), y + TEXT_HEIGHT))
    return box


def grid_up(value):
    return -(-value // GRID) * GRID


def positions(extents, columns):
    """The parts' positions: columns to a row, CELL apart, or further where a part's texts would
    come within two grid units of its neighbour's (to the left, or in the row above)."""
    out = []
    y0 = ORIGIN[1]
    for start in range(0, len(extents), columns):
        row = extents[start:start + columns]
        if out:
            above = max(out[i][1] + extents[i][3] for i in range(start - columns, start))
            y0 = max(y0 + CELL, grid_up(above - min(e[1] for e in row) + 2 * GRID))
        x0 = ORIGIN[0]
        for i, e in enumerate(row):
            if i:
                before = extents[start + i - 1]
                x0 = max(x0 + CELL, grid_up(x0 + before[2] - e[0] + 2 * GRID))
            out.append((x0, y0))
    return out


def build(parts, text, sections, made_by, shapes, carried, columns=COLUMNS):
    comps, texts = [], []
    definitions = []
    for kind, _, _, _, _ in parts:
        if kind in carried and carried[kind] not in definitions:
            definitions.append(carried[kind])
    pins_on = {}
    boxes = [cell_box(shape, pins, shapes) for _, shape, _, pins, _ in parts]
    shown = [[("PART", name)] + attrs for _, _, name, _, attrs in parts]
    places = positions([extent(box, attrs) for box, attrs in zip(boxes, shown)], columns)
    # A part placed beyond the file's range is moved back by the program when it opens the file
    # (which it then reports as repaired).
    far = max((max(x, y) for x, y in places), default=0)
    if far + CELL > MAX_POSITION:
        print("make_schematic: warning: %d parts at %d to a row reach position %d, beyond the %d a circuit "
              "file keeps: give more --columns" % (len(parts), columns, far + CELL, MAX_POSITION), file=sys.stderr)
    for slot, (kind, shape, name, pins, attrs) in enumerate(parts):
        x0, y0 = places[slot]
        comps.append(["[Comp]", "Name=" + kind, "Px=%d,%d" % (x0, y0)])
        for (dx, dy), (attr, value) in zip(attribute_offsets(boxes[slot], len(shown[slot])), shown[slot]):
            comps.append(["[Attr]", "ON=%d,%d,%s" % (dx, dy, attr), "V=" + value, "Style=8192"])
        for (dx, dy), node in pins:
            x, y = x0 + dx * GRID, y0 + dy * GRID
            pins_on.setdefault(node.upper(), []).append(name)
            if node == "0":
                comps.append(["[Comp]", "Name=Ground", "Px=%d,%d" % (x, y)])
            else:
                label = ["[Grid Text]", 'Text="%s"' % node, "Px=%d,%d" % (x, y), "GridSnap=True"]
                leftwards, below = name_side(shape, dx, dy, shapes)
                if leftwards:
                    label.append("JustifyH=Right")
                if below:
                    label.append("JustifyV=Top")
                texts.append(label)
    for node, names in sorted(pins_on.items()):
        if node != "0" and len(names) == 1:
            print("make_schematic: warning: node %s reaches only the pin of %s" % (node, names[0]), file=sys.stderr)
    count = sum(1 for s in comps if s[0] == "[Comp]")
    main = ["[Main]", "FileType=CIR", "Version=11.01", "Program=Ondrix", "Component Version=11.00",
            "Shape Version=11.00", "Screen=1920,1080", "ONDXVersion=11.0.3.3", "NLCnt=%d" % count,
            "TXCnt=%d" % len(texts)]
    pages = [["[Section]", "Index=0", 'Name="Main"', "Type=Main", "Enable=True", "CurrentPage 0=0",
              "CurrentPage 1=0", "CurrentPage 2=0", "CurrentPage 3=0"],
             ["[Page]", "Index=0", "Section=0", "Print=True", "Enable=True", "Name=Main"],
             ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
             ["[Text Area]", "Section=0", "Page=1"] + ["Text=" + t for t in ["* " + made_by] + text]]
    every = [main] + definitions + comps + texts + pages + sections
    return CRLF.join(CRLF.join(s) + CRLF for s in every)


def main(argv):
    parser = argparse.ArgumentParser(description="Turns a netlist-like description into a schematic .cir file.")
    parser.add_argument("description")
    parser.add_argument("output")
    parser.add_argument("--set", action="append", default=[], metavar="ANALYSIS.KEY=VALUE",
                        help="set a key of the [Limits] sections of one analysis")
    parser.add_argument("--library", default=default_library(), help="the component library (ondrix.cmp)")
    parser.add_argument("--shapes", default=default_shapes(), help="the shape library (standard.shp)")
    parser.add_argument("--carry", help="a component library of definitions the circuit file carries")
    parser.add_argument("--columns", type=int, default=COLUMNS, help="parts to a row (%d)" % COLUMNS)
    args = parser.parse_args(argv)
    try:
        comps = read_library(args.library)
        carried = {}
        if args.carry:
            comps.update(read_library(args.carry))
            carried = read_carried(args.carry)
        shapes = read_shapes(args.shapes)
        parts, text, sections = parse(args.description, comps)
        apply_settings(sections, args.set)
        for kind, shape, name, _, _ in parts:
            if shape not in shapes:
                raise DescriptionError("the shape %s of %s (%s) is not in %s" % (shape, name, kind, args.shapes))
    except (DescriptionError, OSError) as e:
        print("make_schematic: %s" % e, file=sys.stderr)
        return 1
    command = ["make_schematic.py", os.path.basename(args.description), os.path.basename(args.output)]
    command += ["--set " + s for s in args.set]
    if args.carry:
        command += ["--carry " + os.path.basename(args.carry)]
    if args.columns != COLUMNS:
        command += ["--columns %d" % args.columns]
    made_by = "Made by scripts/" + " ".join(command) + " (do not edit: change the description and run it again)"
    with open(args.output, "wb") as f:
        f.write(build(parts, text, sections, made_by, shapes, carried, max(1, args.columns)).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
