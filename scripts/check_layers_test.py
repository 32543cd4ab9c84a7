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


class ReachesTest(TreeTestCase):
    """A 'LAYER reaches:' line: what a layer may include from the layers below it."""

    def setUp(self):
        super().setUp()
        self.layers = self.write("layers.txt", LAYERS + "high reaches: low mid/c.h\n")
        self.allow = os.path.join(self.root, "allow.txt")
        self.write("src/low/a.h", "#pragma once\n")
        self.write("src/mid/c.h", '#pragma once\n#include "low/a.h"\n')
        self.write("src/mid/d.h", "#pragma once\n")
        self.write("src/other/e.h", "#pragma once\n")
        self.write("src/high/f.h", "#pragma once\n")
        self.write("src/high/g.cpp", '#include "high/f.h"\n#include "f.h"\n#include "low/a.h"\n#include "mid/c.h"\n'
                   '#include "gtest/gtest.h"\n')

    def check(self):
        return check_layers.check(self.root, self.layers, self.allow)

    def test_listed_folders_and_headers_and_the_own_layer_pass(self):
        self.assertEqual(self.check(), [])

    def test_an_unlisted_header_below_fails_with_its_file_line_and_header(self):
        self.write("src/high/g.cpp", '#include "mid/c.h"\n\n#include "mid/d.h"\n#include "other/e.h"\n')
        self.assertEqual(self.check(), [
            f"src/high/g.cpp:3: high reaches mid/d.h, which its 'reaches' line in {self.layers} does not list",
            f"src/high/g.cpp:4: high reaches other/e.h, which its 'reaches' line in {self.layers} does not list"])

    def test_layers_without_a_reaches_line_are_not_narrowed(self):
        self.write("src/mid/x.cpp", '#include "low/a.h"\n#include "other/e.h"\n')
        self.assertEqual(self.check(), [])

    def test_an_upward_include_is_reported_once_as_upward(self):
        self.write("src/mid/x.cpp", '#include "high/f.h"\n')
        self.assertEqual(self.check(), ["src/mid/x.cpp:1: include points up from mid to high (high/f.h)"])

    def test_an_entry_that_names_nothing_or_no_lower_layer_is_rejected(self):
        for entry in ("mid/gone.h", "nowhere", "high", "high/f.h"):
            self.write("layers.txt", LAYERS + f"high reaches: low {entry}\n")
            with self.assertRaises(check_layers.InputError):
                self.check()

    def test_a_reaches_line_of_an_unknown_layer_or_a_second_one_is_rejected(self):
        self.write("layers.txt", LAYERS + "top reaches: low\n")
        with self.assertRaises(check_layers.InputError):
            self.check()
        self.write("layers.txt", LAYERS + "high reaches: low\nhigh reaches: mid\n")
        with self.assertRaises(check_layers.InputError):
            self.check()

    def test_the_command_exits_1_on_an_unlisted_header(self):
        args = ["--root", self.root, "--layers", self.layers, "--allow", self.allow]
        self.assertEqual(check_layers.main(args), 0)
        self.write("src/high/g.cpp", '#include "mid/d.h"\n')
        self.assertEqual(check_layers.main(args), 1)


class DefinitionsTest(TreeTestCase):
    """The definitions pass: a member defined in a folder above its class's header."""

    def setUp(self):
        super().setUp()
        self.layers = self.write("layers.txt", LAYERS)
        self.allow = os.path.join(self.root, "allow.txt")
        self.definitions = os.path.join(self.root, "definitions.txt")
        self.write("src/mid/run.h", "#pragma once\n#include <string>\nclass CRun final : public CBase {\npublic:\n"
                   "    int Step(int n) const;\n    struct CPart { void Go(); };\n};\n"
                   "template <class T>\nstruct CBox {\n    T Get() const;\n};\n")
        self.write("src/mid/run.cpp", '#include "mid/run.h"\nint CRun::Step(int n) const\n{\n    return n;\n}\n')

    def check(self):
        return check_layers.check(self.root, self.layers, self.allow, self.definitions)

    def test_a_definition_in_the_class_layer_or_below_passes(self):
        self.write("src/other/more.cpp", '#include "mid/run.h"\nvoid CRun::CPart::Go() {}\n')
        self.write("src/low/early.cpp", "int CRun::Early() { return 0; }\n")
        self.assertEqual(self.check(), [])

    def test_a_definition_above_its_class_fails_with_its_file_line_and_layers(self):
        self.write("src/high/late.cpp", '#include "mid/run.h"\n\nint CRun::Late(int a)\n{\n    return a;\n}\n')
        self.assertEqual(self.check(), ["src/high/late.cpp:3: CRun::Late is defined in high above its class's "
                                        "header src/mid/run.h (mid)"])

    def test_constructors_destructors_operators_and_static_data_members_are_definitions(self):
        self.write("src/high/late.cpp", "CRun::CRun() : count_{0}, name_(\"a\") {}\nCRun::~CRun() = default;\n"
                   "bool CRun::operator==(const CRun& other) const { return true; }\n"
                   "CRun& CRun::operator()(int) { return *this; }\nconst int CRun::kLimit = 3;\n"
                   "std::string CRun::names[2] = {\"a\", \"b\"};\nvoid CRun::CPart::Go() { int k{1}; }\n")
        self.assertEqual([problem.split(" is defined")[0] for problem in self.check()],
                         ["src/high/late.cpp:1: CRun::CRun", "src/high/late.cpp:2: CRun::~CRun",
                          "src/high/late.cpp:3: CRun::operator==", "src/high/late.cpp:4: CRun::operator()",
                          "src/high/late.cpp:5: CRun::kLimit", "src/high/late.cpp:6: CRun::names",
                          "src/high/late.cpp:7: CRun::CPart::Go"])

    def test_templates_multi_line_signatures_and_qualified_return_types_are_read(self):
        self.write("src/high/late.cpp", "// CRun::Commented() is no definition\n"
                   "template <class T>\nT CBox<T>::Get() const\n{\n    return T{};\n}\n"
                   "static const std::vector<CRun::CPart>&\nCRun::Parts(int first,\n"
                   "            int last) const noexcept\n{\n    return CRun::Cached(first);\n}\n"
                   "auto CRun::Tail() -> CRun::CPart { return {}; }\n"
                   "struct CResult CRun::Elaborated() { return {}; }\n"
                   "int total = CRun::Count();\nvoid Free() { CRun::Count(); }\n")
        self.assertEqual([problem.split(" is defined")[0] for problem in self.check()],
                         ["src/high/late.cpp:3: CBox::Get", "src/high/late.cpp:8: CRun::Parts",
                          "src/high/late.cpp:13: CRun::Tail", "src/high/late.cpp:14: CRun::Elaborated"])

    def test_a_class_of_the_defining_file_itself_or_of_no_header_is_not_checked(self):
        self.write("src/high/late.cpp", "struct CRun { void Own(); };\nvoid CRun::Own() {}\n"
                   "void std::hash<int>::Local() {}\n")
        self.assertEqual(self.check(), [])

    def test_overloads_in_one_file_are_one_finding_at_the_first(self):
        self.write("src/high/late.cpp", "void CRun::Late() {}\nvoid CRun::Late(int) {}\n")
        self.assertEqual([problem.split(" is defined")[0] for problem in self.check()],
                         ["src/high/late.cpp:1: CRun::Late"])

    def test_an_allowed_definition_passes_and_only_that_one(self):
        self.write("src/high/late.cpp", "void CRun::Late() {}\nvoid CRun::Late(int) {}\nvoid CRun::Other() {}\n")
        self.write("definitions.txt", "[CRun: high -> mid] going to a free function\nsrc/high/late.cpp CRun::Late\n")
        self.assertEqual([problem.split(" is defined")[0] for problem in self.check()],
                         ["src/high/late.cpp:3: CRun::Other"])

    def test_a_stale_entry_fails_naming_the_line_to_delete(self):
        self.write("src/high/late.cpp", "void CRun::Late() {}\n")
        self.write("definitions.txt", "[CRun: high -> mid] going to a free function\nsrc/high/late.cpp CRun::Late\n"
                   "src/high/late.cpp CRun::Moved\n")
        self.assertEqual(self.check(), [f"{self.definitions}:3: stale entry, delete this line ('src/high/late.cpp "
                                        "CRun::Moved'): CRun::Moved is no longer defined in src/high/late.cpp "
                                        "above its class's layer"])

    def test_a_group_left_without_entries_fails(self):
        self.write("src/high/late.cpp", "void CRun::Late() {}\n")
        self.write("definitions.txt", "[CRun: high -> mid] all moved already\n\n[CRun: high -> mid] still here\n"
                   "src/high/late.cpp CRun::Late\n[CBox: high -> mid] moved too\n")
        self.assertEqual(self.check(), [f"{self.definitions}:1: group without entries, delete this line",
                                        f"{self.definitions}:5: group without entries, delete this line"])

    def test_a_class_declared_in_two_headers_is_an_input_error(self):
        self.write("src/low/copy.h", "class CRun {\n};\n")
        self.write("src/high/late.cpp", "void CRun::Late() {}\n")
        with self.assertRaises(check_layers.InputError):
            self.check()

    def test_the_command_reads_the_definition_allow_list(self):
        self.write("src/high/late.cpp", "void CRun::Late() {}\n")
        args = ["--root", self.root, "--layers", self.layers, "--allow", self.allow, "--definition-allow",
                self.definitions]
        self.assertEqual(check_layers.main(args), 1)
        self.write("definitions.txt", "[CRun: high -> mid] going to a free function\nsrc/high/late.cpp CRun::Late\n")
        self.assertEqual(check_layers.main(args), 0)


if __name__ == "__main__":
    unittest.main()
