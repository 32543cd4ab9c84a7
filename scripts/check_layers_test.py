#!/usr/bin/env python3
"""Tests of check_layers.py on small temporary trees."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402
from tree_test_case import TreeTestCase  # noqa: E402

LAYERS = "# lowest first\nlow: low\nmid: mid other\nhigh: high\n"


class CheckLayersTest(TreeTestCase):
    def setUp(self):
        super().setUp()
        self.layers = self.write("layers.txt", LAYERS)
        self.allow = os.path.join(self.root, "allow.txt")
        self.write("src/low/a.h", '#pragma once\n#include "b.h"\n')
        self.write("src/low/b.h", "#pragma once\n")
        self.write("src/mid/c.cpp", '#include "low/a.h"\n#include "other/d.h"\n#include <vector>\n')
        self.write("src/other/d.h", '#include "mid/c.h"\n')
        self.write("src/high/e.cpp", '#include "mid/c.h"\n#include "low/a.h"\n#include "gtest/gtest.h"\n')

    def check(self):
        return check_layers.check(self.root, self.layers, self.allow)

    def test_includes_of_the_own_layer_and_lower_ones_pass(self):
        self.assertEqual(self.check(), [])

    def test_an_upward_include_fails_with_its_file_line_and_layers(self):
        self.write("src/low/b.h", '#pragma once\n\n#include "high/x.h"\n')
        self.assertEqual(self.check(), ["src/low/b.h:3: include points up from low to high (high/x.h)"])

    def test_an_allowed_pair_passes_and_only_that_pair(self):
        self.write("src/low/b.h", '#include "high/x.h"\n#include "mid/y.h"\n')
        self.write("allow.txt", "[low -> high] waiting for an interface\nsrc/low/b.h high/x.h\n")
        self.assertEqual(self.check(), ["src/low/b.h:2: include points up from low to mid (mid/y.h)"])

    def test_a_stale_allow_entry_fails(self):
        self.write("allow.txt", "[low -> high] gone already\nsrc/low/b.h high/x.h\n")
        problems = self.check()
        self.assertEqual(len(problems), 1)
        self.assertIn("allow.txt:2: stale entry", problems[0])

    def test_a_folder_without_a_layer_fails(self):
        self.write("src/loose/f.cpp", '#include "low/a.h"\n')
        self.assertEqual(self.check(), [f"{self.layers}: src/loose has no layer"])

    def test_an_allow_entry_without_a_reason_is_rejected(self):
        self.write("allow.txt", "src/low/b.h high/x.h\n")
        with self.assertRaises(check_layers.InputError):
            self.check()
        self.write("allow.txt", "[low -> high]\nsrc/low/b.h high/x.h\n")
        with self.assertRaises(check_layers.InputError):
            self.check()

    def test_the_command_exits_1_on_violations_and_0_when_clean(self):
        args = ["--root", self.root, "--layers", self.layers, "--allow", self.allow]
        self.assertEqual(check_layers.main(args), 0)
        self.write("src/mid/c.cpp", '#include "high/e.h"\n')
        self.assertEqual(check_layers.main(args), 1)


if __name__ == "__main__":
    unittest.main()
