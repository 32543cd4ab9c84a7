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
    continuation) goes to the schematic's text page, in order;
  - analysis sections, after all elements and text lines: a "[Name]" line and its "Key=Value"
    lines are copied as they are ([Limits], [WaveForm], [Transient], [AC], ...);
  - '#' lines and blank lines are comments.

Every part gets a cell of its own and no wires: each pin is named by a grid text holding its node
name (texts of equal name join their pins into one node), and a pin on node 0 gets a Ground
component instead. Pin offsets come from the component library (data/library/ondrix.cmp), in grid
units of 8 pixels. One orientation per kind: parts are never rotated.

--set Stability.Method=Middlebrook sets (or adds) the key Method in every [Limits] section whose
Analysis is Stability. The first line of the text page says how the file was made.
"""
import argparse
import os
import shlex
import sys

CRLF = "\r\n"
GRID = 8                 # pixels per grid unit
CELL = 160               # pixels between the origins of neighbouring parts
COLUMNS = 8
ORIGIN = (40, 80)

# The value text of these definitions goes to their own attribute.
PASSIVE_ATTRS = {"Resistor": "RESISTANCE", "Capacitor": "CAPACITANCE", "Inductor": "INDUCTANCE"}
# These definitions take a model name first (MODEL), then optional further text (VALUE).
MODELLED = {"Diode", "NPN", "PNP", "NPN4", "PNP4", "NMOS", "PMOS", "NJFET", "PJFET", "GaAsFET",
            "IGBT", "NPNT", "NPN4T", "PNPT", "PNP4T", "NMOST", "PMOST", "Opamp", "S", "W"}
# These carry no value at all.
NO_VALUE = {"Loop Gain Probe", "Ground"}


class DescriptionError(Exception):
    pass


def default_library():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "data", "library", "ondrix.cmp")


def read_library(path):
    """The library's component definitions: name -> (definition, [(dx, dy), ...])."""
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
        comps[keys["Name"]] = (keys.get("Definition", keys["Name"]), pins)
    return comps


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
            kind, rest = split_kind(line, comps)
            definition, pins = comps[kind]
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
            parts.append((kind, name, list(zip(pins, nodes)), attrs))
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


def build(parts, text, sections, made_by):
    comps, texts = [], []
    pins_on = {}
    for slot, (kind, name, pins, attrs) in enumerate(parts):
        x0 = ORIGIN[0] + (slot % COLUMNS) * CELL
        y0 = ORIGIN[1] + (slot // COLUMNS) * CELL
        comps.append(["[Comp]", "Name=" + kind, "Px=%d,%d" % (x0, y0)])
        for attr, value in [("PART", name)] + attrs:
            comps.append(["[Attr]", "ON=16,-12," + attr, "V=" + value, "Style=8192"])
        for (dx, dy), node in pins:
            x, y = x0 + dx * GRID, y0 + dy * GRID
            pins_on.setdefault(node.upper(), []).append(name)
            if node == "0":
                comps.append(["[Comp]", "Name=Ground", "Px=%d,%d" % (x, y)])
            else:
                texts.append(["[Grid Text]", 'Text="%s"' % node, "Px=%d,%d" % (x, y), "GridSnap=True"])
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
    every = [main] + comps + texts + pages + sections
    return CRLF.join(CRLF.join(s) + CRLF for s in every)


def main(argv):
    parser = argparse.ArgumentParser(description="Turns a netlist-like description into a schematic .cir file.")
    parser.add_argument("description")
    parser.add_argument("output")
    parser.add_argument("--set", action="append", default=[], metavar="ANALYSIS.KEY=VALUE",
                        help="set a key of the [Limits] sections of one analysis")
    parser.add_argument("--library", default=default_library(), help="the component library (ondrix.cmp)")
    args = parser.parse_args(argv)
    try:
        comps = read_library(args.library)
        parts, text, sections = parse(args.description, comps)
        apply_settings(sections, args.set)
    except (DescriptionError, OSError) as e:
        print("make_schematic: %s" % e, file=sys.stderr)
        return 1
    command = ["make_schematic.py", os.path.basename(args.description), os.path.basename(args.output)]
    command += ["--set " + s for s in args.set]
    made_by = "Made by scripts/" + " ".join(command) + " (do not edit: change the description and run it again)"
    with open(args.output, "wb") as f:
        f.write(build(parts, text, sections, made_by).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
