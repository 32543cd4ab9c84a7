#!/usr/bin/env python3
"""Tests of check_ratchets.py on small temporary trees (the unit's preprocessing runs the C++
compiler named by ONDRIX_CXX, which ctest sets to the build's own, else c++ on the path)."""

import json
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_ratchets  # noqa: E402
import include_cost  # noqa: E402
from tree_test_case import TreeTestCase  # noqa: E402

HEADER = """#pragma once
#include <string>
class CBase;
class CRun : public CBase {
public:
    CRun();
    ~CRun() override;
    int Step(int n) const;
    int Step(double x) const;              // an overload counts
    bool operator==(const CRun&) const = default;
    static CRun* Make() { return nullptr; }
    struct CPart {
        void NotCounted();                 // a nested class's member
    };
    int (*hook)(int) = nullptr;            // a data member
    std::string name{"run"};
    friend class CFriend;
private:
    void Hidden(int a,
                int b) noexcept;
};
"""
COMPILER = os.environ.get("ONDRIX_CXX") or shutil.which("c++")


class CheckRatchetsTest(TreeTestCase):
    def setUp(self):
        super().setUp()
        self.write("src/run.h", HEADER)
        self.unit = self.write("src/unit.cpp", '#include "run.h"\nint one = 1;\n')
        self.build = os.path.join(self.root, "build")
        self.write("build/compile_commands.json", json.dumps([{
            "directory": self.build, "file": self.unit,
            "command": f"{COMPILER} -std=c++20 -I{self.root}/src -o unit.o -c {self.unit}"}]))
        self.figures = os.path.join(self.root, "figures.txt")

    def check(self, text):
        self.write("figures.txt", text)
        return check_ratchets.check(self.root, self.build, self.figures)

    def test_the_member_count_follows_the_counting_rule(self):
        self.assertEqual(check_ratchets.member_count(self.root, "CRun", "src/run.h"), 7)

    def test_members_equal_to_the_figure_pass(self):
        self.assertEqual(self.check("# figures\nmembers CRun src/run.h 7\n"), [])

    def test_members_above_the_figure_fail(self):
        self.assertEqual(self.check("members CRun src/run.h 6\n"),
                         [f"{self.figures}:1: class CRun (src/run.h) declares 7 member functions, more than the "
                          "recorded 6: they may only fall"])

    def test_members_below_the_figure_fail_until_it_is_lowered(self):
        self.assertEqual(self.check("members CRun src/run.h 9\n"),
                         [f"{self.figures}:1: class CRun (src/run.h) declares 7 member functions, fewer than the "
                          "recorded 9: lower the figure to 7"])

    def figure_line(self, figure, other):
        """A unit's line with the figure of this build's compiler and another for the other one."""
        mine = include_cost.compiler_family(json.load(open(os.path.join(self.build, "compile_commands.json")))[0])
        theirs = "gcc" if mine == "clang" else "clang"
        return f"unit-lines src/unit.cpp {mine}={figure} {theirs}={other}\n", mine

    def test_a_unit_at_or_below_its_compilers_figure_passes_and_above_it_fails(self):
        lines = check_ratchets.unit_lines(self.root, self.build, "src/unit.cpp")
        self.assertGreater(lines, 1000)   # <string> is in it
        self.assertEqual(self.check(self.figure_line(lines, 1)[0]), [])
        self.assertEqual(self.check(self.figure_line(lines + 100, 1)[0]), [])
        line, compiler = self.figure_line(lines - 1, lines + 100)
        problems = self.check(line)
        self.assertEqual(len(problems), 1)
        self.assertIn(f"src/unit.cpp preprocesses to {lines} lines with {compiler}, more than the recorded {lines - 1}",
                      problems[0])

    def test_the_build_type_does_not_change_a_units_count(self):
        lines = check_ratchets.unit_lines(self.root, self.build, "src/unit.cpp")
        self.write("build/compile_commands.json", json.dumps([{
            "directory": self.build, "file": self.unit,
            "command": f"{COMPILER} -std=c++20 -O2 -DNDEBUG -g -I{self.root}/src -o unit.o -c {self.unit}"}]))
        self.assertEqual(check_ratchets.unit_lines(self.root, self.build, "src/unit.cpp"), lines)

    def test_a_unit_that_does_not_preprocess_or_is_no_unit_is_an_input_error(self):
        self.write("src/unit.cpp", '#include "missing.h"\n')
        with self.assertRaises(check_ratchets.InputError):
            self.check("unit-lines src/unit.cpp gcc=100 clang=100\n")
        with self.assertRaises(check_ratchets.InputError):
            self.check("unit-lines src/other.cpp gcc=100 clang=100\n")

    def test_a_malformed_line_or_a_class_without_body_is_an_input_error(self):
        with self.assertRaises(check_ratchets.InputError):
            self.check("members CRun 7\n")
        for line in ("unit-lines src/unit.cpp 100\n", "unit-lines src/unit.cpp gcc=100\n",
                     "unit-lines src/unit.cpp gcc=100 msvc=100\n"):
            with self.assertRaises(check_ratchets.InputError):
                self.check(line)
        with self.assertRaises(check_ratchets.InputError):
            self.check("members CBase src/run.h 0\n")

    def test_the_command_exits_1_on_a_worse_figure_and_0_when_every_figure_holds(self):
        self.write("figures.txt", "members CRun src/run.h 7\n")
        self.assertEqual(check_ratchets.main([self.build, "--root", self.root, "--figures", self.figures]), 0)
        self.write("figures.txt", "members CRun src/run.h 5\n")
        self.assertEqual(check_ratchets.main([self.build, "--root", self.root, "--figures", self.figures]), 1)


if __name__ == "__main__":
    unittest.main()
