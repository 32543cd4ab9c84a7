#!/usr/bin/env python3
"""Tests of make_schematic.py: where it puts the texts of a page, the shipped example it made, and
its failing inputs."""

import contextlib
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_schematic as ms  # noqa: E402
from tree_test_case import TreeTestCase  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Every description in the tree that make_schematic.py turns into a circuit file.
DESCRIPTIONS = [
    "tests/app/data/stability/two_pole_loop.net",
    "tests/app/data/stability/opamp_loop.net",
    "tests/app/data/stability/function_loop.net",
    "tests/app/data/opstart/diode_pseudo.net",
    "tests/app/data/opstart/diode_cap_no_op.net",
    "tests/app/data/opstart/diode_no_op.net",
    "tests/app/data/cirfile/mutual/coupled.txt",
    "tests/gui/data/schem_rc.net",
    "tests/gui/data/three_pole_loop.net",
    "data/demo/animation.net",
    "tests/gui/data/level_subckt.net",
    "tests/gui/data/level_div.net",
    "tests/gui/data/level_nest.net",
    "tests/gui/data/nestmac.net",
    "tests/gui/data/divmac.net",
    "tests/gui/data/sweep_waits.net",
]
# Descriptions made with definitions of their own (--carry).
CARRYING = [("tests/gui/data/ibis/creator.net", "tests/gui/data/ibis/creator.cmp")]


def sections(text):
    """The sections of a circuit file: [(header, {key: value})] (the first value of a key)."""
    out = []
    for block in text.replace("\r", "").split("\n\n"):
        lines = block.strip().split("\n")
        if not lines or not lines[0].startswith("["):
            continue
        keys = {}
        for line in lines[1:]:
            key, _, value = line.partition("=")
            keys.setdefault(key, value)
        out.append((lines[0], keys))
    return out


def page_boxes(text, comps, shapes):
    """The symbols' boxes and the texts' boxes (with what they show) of a made page, from the file."""
    symbols, texts = [], []
    at = (0, 0)
    for header, keys in sections(text):
        if header == "[Comp]":
            at = tuple(int(v) for v in keys["Px"].split(","))
            symbols.append((keys["Name"], ms.moved(shapes[comps[keys["Name"]][2]], *at)))
        elif header == "[Attr]":
            dx, dy, name = keys["ON"].split(",", 2)
            x, y = at[0] + int(dx), at[1] + int(dy)
            value = keys["V"]
            texts.append((name + " " + value, (x, y, x + ms.CHAR_WIDTH * len(value), y + ms.TEXT_HEIGHT)))
        elif header == "[Grid Text]":
            x, y = (int(v) for v in keys["Px"].split(","))
            name = keys["Text"].strip('"')
            width = ms.CHAR_WIDTH * len(name)
            left = x - width if keys.get("JustifyH") == "Right" else x
            top = y if keys.get("JustifyV") == "Top" else y - ms.TEXT_HEIGHT
            texts.append(("node " + name, (left, top, left + width, top + ms.TEXT_HEIGHT)))
    return symbols, texts


def meet(a, b):
    """Whether two boxes share more than an edge."""
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def run(argv):
    """make_schematic's exit code and what it wrote to the error stream."""
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        code = ms.main(argv)
    return code, err.getvalue()


class PlacementTest(TreeTestCase):
    def setUp(self):
        super().setUp()
        self.comps = ms.read_library(ms.default_library())
        self.shapes = ms.read_shapes(ms.default_shapes())

    def make(self, description, carry=None):
        out = os.path.join(self.root, "made.cir")
        code, err = run([description, out] + (["--carry", carry] if carry else []))
        self.assertEqual(code, 0, err)
        with open(out, "rb") as f:
            return f.read().decode("utf-8")

    def test_no_text_meets_another_text_or_a_symbol(self):
        for rel, carry in [(rel, None) for rel in DESCRIPTIONS] + CARRYING:
            with self.subTest(description=rel):
                comps = dict(self.comps)
                if carry:
                    comps.update(ms.read_library(os.path.join(ROOT, carry)))
                made = self.make(os.path.join(ROOT, rel), os.path.join(ROOT, carry) if carry else None)
                symbols, texts = page_boxes(made, comps, self.shapes)
                self.assertTrue(texts)
                for i, (what, box) in enumerate(texts):
                    for other, box2 in texts[i + 1:]:
                        self.assertFalse(meet(box, box2), "%s %s meets %s %s" % (what, box, other, box2))
                    for kind, symbol in symbols:
                        self.assertFalse(meet(box, symbol), "%s %s lies on a %s %s" % (what, box, kind, symbol))

    def test_a_parts_attributes_stand_one_under_the_other_below_its_node_names(self):
        made = sections(self.make(os.path.join(ROOT, "tests/app/data/stability/two_pole_loop.net")))
        # The first part is V VIN IN 0 "DC 0 AC 1": its name, then its value one line lower.
        attrs = [keys for header, keys in made[:4] if header == "[Attr]"]
        self.assertEqual([a["ON"].split(",")[2] for a in attrs], ["PART", "VALUE"])
        (x1, y1), (x2, y2) = [tuple(int(v) for v in a["ON"].split(",")[:2]) for a in attrs]
        self.assertEqual(x1, x2)
        self.assertEqual(y2 - y1, ms.LINE_STEP)
        # Below the Ground symbol on its second pin (grid 0,6: 48 pixels down, the symbol 14 more).
        self.assertEqual(y1, 48 + 14 + ms.TEXT_GAP)

    def test_node_names_left_of_a_symbol_end_at_their_pin(self):
        made = self.make(os.path.join(ROOT, "tests/app/data/stability/two_pole_loop.net"))
        texts = [keys for header, keys in sections(made) if header == "[Grid Text]"]
        # R1 N1 N2 at (360, 80): pins at x 360 (left end) and 408 (right end).
        r1 = {keys["Px"]: keys.get("JustifyH", "") for keys in texts if keys["Px"] in ("360,80", "408,80")}
        self.assertEqual(r1, {"360,80": "Right", "408,80": ""})

    def test_a_long_value_moves_its_neighbours_apart(self):
        # Nine parts: the second row's first part lies under the first one.
        lines = ["Resistor R%d A%d B%d 1K" % (i, i, i) for i in range(9)]
        plain = [keys["Px"] for header, keys in sections(self.make(self.write("plain.net", "\n".join(lines))))
                 if header == "[Comp]"]
        self.assertEqual(plain[:2], ["40,80", "200,80"])
        self.assertEqual(plain[8], "40,240")
        lines[0] = "Resistor R0 A0 B0 %s" % ("1" * 30)
        lines[8] = "V V8 A8 B8 \"%s\"" % ("PULSE(0 1 0 1n 1n 10m 20m) " * 2)
        made = self.make(self.write("long.net", "\n".join(lines)))
        long = [keys["Px"] for header, keys in sections(made) if header == "[Comp]"]
        # The long value (30 characters from the left end of R0) pushes R1 right by whole grid
        # units, two of them clear of it; the row below stays where it was (its texts are below).
        self.assertEqual(long[0], "40,80")
        x1 = int(long[1].split(",")[0])
        self.assertEqual(x1 % ms.GRID, 0)
        self.assertGreaterEqual(x1, 40 - ms.CHAR_WIDTH * 2 + ms.CHAR_WIDTH * 30 + 2 * ms.GRID)
        self.assertEqual(long[8], "40,240")
        _, texts = page_boxes(made, self.comps, self.shapes)
        for i, (what, box) in enumerate(texts):
            for other, box2 in texts[i + 1:]:
                self.assertFalse(meet(box, box2), "%s %s meets %s %s" % (what, box, other, box2))

    def test_the_text_lines_go_to_the_text_page_beside_the_node_names(self):
        made = self.make(self.write("text.net", "Resistor R1 A B 1K\n.MODEL DX D (IS=1E-14)\n.PARAM K=2\n"))
        area = made.split("[Text Area]\r\n")[1].split("\r\n\r\n")[0].split("\r\n")
        self.assertEqual(area[3:5], ["Text=.MODEL DX D (IS=1E-14)", "Text=.PARAM K=2"])
        self.assertEqual(made.count("[Grid Text]"), 2)

    def test_a_line_after_a_greater_than_sign_goes_to_the_text_page_as_it_stands(self):
        made = self.make(self.write("sub.net", "Resistor R1 A B 1K\n.SUBCKT S IN OUT\n>  R1 IN OUT 1K\n.ENDS\n"))
        area = made.split("[Text Area]\r\n")[1].split("\r\n\r\n")[0].split("\r\n")
        self.assertEqual(area[3:6], ["Text=.SUBCKT S IN OUT", "Text=R1 IN OUT 1K", "Text=.ENDS"])
        self.assertEqual(made.count("[Comp]"), 1)

    def test_the_shipped_example_is_what_its_description_makes(self):
        made = self.make(os.path.join(ROOT, "tests/app/data/stability/two_pole_loop.net"))
        with open(os.path.join(ROOT, "examples/loop_gain.cir"), "rb") as f:
            shipped = f.read().decode("utf-8")
        # Only the text page's first line (how the file was made) differs.
        differ = [(a, b) for a, b in zip(made.split("\r\n"), shipped.split("\r\n")) if a != b]
        self.assertEqual(len(made.split("\r\n")), len(shipped.split("\r\n")))
        self.assertEqual(len(differ), 1, differ[:3])
        self.assertTrue(differ[0][0].startswith("Text=* Made by") and differ[0][1].startswith("Text=* "))

    def test_the_animation_example_is_what_its_description_makes(self):
        made = self.make(os.path.join(ROOT, "data/demo/animation.net"))
        with open(os.path.join(ROOT, "examples/animation.cir"), "rb") as f:
            shipped = f.read().decode("utf-8")
        # Only the text page's first line (how the file was made) differs.
        differ = [(a, b) for a, b in zip(made.split("\r\n"), shipped.split("\r\n")) if a != b]
        self.assertEqual(len(made.split("\r\n")), len(shipped.split("\r\n")))
        self.assertEqual(len(differ), 1, differ[:3])
        self.assertTrue(differ[0][0].startswith("Text=* Made by") and differ[0][1].startswith("Text=* Made by"))

    def test_carried_definitions_it_uses_go_into_the_file_before_the_parts(self):
        library = self.write("own.cmp", "[compdef]\nName=OWN3\nDefinition=Subckt\nShape=Subckt\nMask=6160\n"
                             "PinCnt=3\nPin=\"IN\",a,0,0\nPin=\"EN\",a,0,2\nPin=\"OUT\",a,0,4\n\n"
                             "[compdef]\nName=UNUSED\nDefinition=Subckt\nShape=Subckt\nPinCnt=1\n"
                             "Pin=\"A\",a,0,0\n\n")
        description = self.write("own.net", "OWN3 X1 I 0 O @NAME=B3\nOWN3 X2 I 0 O2 @NAME=B3\nResistor R1 O 0 50\n")
        out = os.path.join(self.root, "own.cir")
        code, err = run([description, out, "--carry", library])
        self.assertEqual(code, 0, err)
        with open(out, "rb") as f:
            made = sections(f.read().decode("utf-8"))
        headers = [header for header, _ in made]
        # One section for the definition used twice, none for the one not used, after [Main].
        self.assertEqual(headers[:3], ["[Main]", "[CompDef]", "[Comp]"])
        self.assertEqual(headers.count("[CompDef]"), 1)
        self.assertEqual(made[1][1]["Name"], "OWN3")
        self.assertEqual(made[1][1]["Mask"], "6160")
        self.assertEqual(made[2][1]["Name"], "OWN3")

    def test_more_columns_put_more_parts_on_a_row(self):
        lines = ["Resistor R%d A%d B%d 1K" % (i, i, i) for i in range(30)]
        description = self.write("wide.net", "\n".join(lines))
        out = os.path.join(self.root, "wide.cir")
        code, err = run([description, out, "--columns", "20"])
        self.assertEqual(code, 0, err)
        with open(out, "rb") as f:
            made = f.read().decode("utf-8")
        places = [keys["Px"] for header, keys in sections(made) if header == "[Comp]" and keys["Name"] == "Resistor"]
        self.assertEqual(places[19].split(",")[1], "80")
        self.assertEqual(places[20], "40,240")
        self.assertIn("--columns 20", made)


class FailingInputTest(TreeTestCase):
    def test_a_layout_beyond_the_files_range_is_reported(self):
        # 1,600 parts at 8 to a row need 200 rows of 160 pixels: beyond the 32,000 a file keeps as
        # written (the program moves them back and reports the file as repaired).
        description = self.write("tall.net", "\n".join("Resistor R%d A%d B%d 1K" % (i, i, i) for i in range(1600)))
        out = os.path.join(self.root, "tall.cir")
        code, err = run([description, out])
        self.assertEqual(code, 0, err)
        self.assertIn("warning: 1600 parts at 8 to a row reach position 32080, beyond the 32000 a circuit file keeps: "
                      "give more --columns", err)
        code, err = run([description, out, "--columns", "40"])
        self.assertEqual(code, 0, err)
        self.assertNotIn("reach position", err)

    def test_a_part_whose_shape_is_missing_fails(self):
        library = self.write("parts.cmp", "[compdef]\nName=Resistor\nDefinition=Resistor\nShape=Nowhere\n"
                             "PinCnt=2\nPin=\"A\",0,0\nPin=\"B\",6,0\n\n")
        description = self.write("one.net", "Resistor R1 A B 1K\n")
        out = os.path.join(self.root, "one.cir")
        code, err = run([description, out, "--library", library])
        self.assertEqual(code, 1)
        self.assertIn("the shape Nowhere of R1 (Resistor) is not in", err)
        self.assertFalse(os.path.exists(out))

    def test_a_missing_shape_library_fails(self):
        description = self.write("one.net", "Resistor R1 A B 1K\n")
        code, err = run([description, os.path.join(self.root, "one.cir"),
                         "--shapes", os.path.join(self.root, "absent.shp")])
        self.assertEqual(code, 1)
        self.assertIn("absent.shp", err)


if __name__ == "__main__":
    unittest.main()
