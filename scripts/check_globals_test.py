#!/usr/bin/env python3
"""Tests of check_globals.py: what counts as a mutable process-wide variable, and the allow-list."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_globals  # noqa: E402
from tree_test_case import TreeTestCase  # noqa: E402


def names(code):
    """The (name, kind) pairs the scanner reports for one source text."""
    return [(name, kind) for _, name, kind in check_globals.Scanner(check_globals.strip_code(code)).scan()]


class DetectionTest(unittest.TestCase):
    def test_mutable_definitions_at_namespace_scope_are_found(self):
        cases = [
            ("int Counter = 0;", "Counter"),
            ("static int g_count;", "g_count"),
            ("std::string Text;", "Text"),
            ("std::vector<int> Items{1, 2};", "Items"),
            ("std::map<std::string, int> Table = {{\"a\", 1}};", "Table"),
            ("const char* Name = \"x\";", "Name"),  # the pointer itself can change
            ("char Buffer[16] = {};", "Buffer"),
            ("int (*Hook)(int a, int b) = nullptr;", "Hook"),
            ("CThing* Current = nullptr;", "Current"),
            ("inline CDoc* current = nullptr;", "current"),
            ("int CDoc::maker = 0;", "CDoc::maker"),
            ("thread_local bool tl_open = false;", "tl_open"),
            ("constinit std::array<int, 3> Rows = Make();", "Rows"),
            ("int Ready = [] { return 1; }();", "Ready"),
            ("struct Builder { Builder() {} } g_builder;", "g_builder"),
        ]
        for code, name in cases:
            self.assertEqual(names(code), [(name, "namespace")], code)

    def test_constants_declarations_and_functions_are_not(self):
        cases = [
            "const int kLimit = 3;",
            "constexpr double kPi = 3.14;",
            "static const std::string kName = \"x\";",
            "const char* const kText = \"x\";",
            "int const kOther = 1;",
            "constinit const int kRows = 2;",
            "extern int Counter;",
            "int Twice(int x);",
            "int Twice(int x) { static_assert(true); return 2 * x; }",
            "double Call(const char* name, double (*routine)(double), double x);",
            "using Alias = int;",
            "typedef int Number;",
            "class CThing;",
            "struct CRow { int a = 0; static int Count(); };",
            "enum Kind { kA = 1, kB };",
            "enum class Mode : int { kOn };",
            "template <typename T> T Identity(T t) { return t; }",
            "const CThing& Ref = Make();",
        ]
        for code in cases:
            self.assertEqual(names(code), [], code)

    def test_namespaces_and_extern_c_blocks_are_namespace_scope(self):
        code = "namespace {\nint a = 0;\n}\nnamespace outer::inner {\nint b;\n}\nextern \"C\" {\nint c;\n}\n"
        self.assertEqual(names(code), [("a", "namespace"), ("b", "namespace"), ("c", "namespace")])

    def test_statics_in_functions_and_classes(self):
        code = (
            "int& Counter()\n{\n    static int count = 0;\n    static const int kStep = 1;\n"
            "    static constexpr int kMax = 3;\n    int local = 0;\n    return count;\n}\n"
            "struct CRow {\n    static int declared;\n    inline static int defined = 0;\n"
            "    static constexpr int kSize = 2;\n    int member = 0;\n};\n")
        self.assertEqual(names(code), [("count", "function static"), ("defined", "static member")])

    def test_comments_strings_and_preprocessor_lines_are_not_code(self):
        code = ("// int Commented = 0;\n/* int Block = 0; */\n#define DECLARE int Macro = 0;\n"
                "const char* const kText = \"int Quoted = 0; {\";\nconst char kQuote = '{';\n"
                "const char* const kRaw = R\"(int Raw = 0; })\";\nint Real = 1'000;\n")
        self.assertEqual(names(code), [("Real", "namespace")])

    def test_the_line_is_that_of_the_statement(self):
        code = "\n// note\nstd::vector<int> Items = {\n    1,\n};\n"
        found = check_globals.Scanner(check_globals.strip_code(code)).scan()
        self.assertEqual(found, [(3, "Items", "namespace")])


class AllowListTest(TreeTestCase):
    def setUp(self):
        super().setUp()
        self.allow = os.path.join(self.root, "allow.txt")
        self.write("src/low/a.cpp", "const int kFine = 1;\nint Setting = 0;\n")
        self.write("allow.txt", "[setting] chosen once by the user\nsrc/low/a.cpp Setting\n")

    def check(self):
        return check_globals.check(self.root, self.allow)

    def test_listed_variables_pass(self):
        self.assertEqual(self.check(), [])

    def test_an_unlisted_variable_fails_with_its_file_line_and_name(self):
        self.write("src/low/b.cpp", "\nint RunFlag = 0;\n")
        problems = self.check()
        self.assertEqual(len(problems), 1)
        self.assertTrue(problems[0].startswith("src/low/b.cpp:2: mutable namespace variable 'RunFlag'"), problems[0])

    def test_an_entry_matches_only_its_own_file(self):
        self.write("src/low/c.cpp", "int Setting = 0;\n")
        problems = self.check()
        self.assertEqual(len(problems), 1)
        self.assertTrue(problems[0].startswith("src/low/c.cpp:1:"), problems[0])

    def test_a_stale_entry_fails(self):
        self.write("src/low/a.cpp", "const int kFine = 1;\n")
        problems = self.check()
        self.assertEqual(len(problems), 1)
        self.assertIn("allow.txt:2: stale entry", problems[0])

    def test_an_entry_without_a_reason_is_rejected(self):
        for text in ["src/low/a.cpp Setting\n", "[setting]\nsrc/low/a.cpp Setting\n",
                     "[setting] why\nsrc/low/a.cpp\n"]:
            self.write("allow.txt", text)
            with self.assertRaises(check_globals.InputError, msg=text):
                self.check()

    def test_the_command_exits_1_on_violations_and_0_when_clean(self):
        args = ["--root", self.root, "--allow", self.allow]
        self.assertEqual(check_globals.main(args), 0)
        self.write("src/low/d.h", "inline int Pending = 0;\n")
        self.assertEqual(check_globals.main(args), 1)


if __name__ == "__main__":
    unittest.main()
