#!/usr/bin/env python3
"""Fails when a figure of the tree is worse than the one recorded in scripts/ratchets.txt.

Each line of the figures file is one ratchet:
  members CLASS HEADER FIGURE  The member functions declared in the body of class CLASS in HEADER
                               may only fall. Above FIGURE fails; below it fails too, saying to lower
                               the figure to the count, so that what is won is kept.
                               Counting rule: every declaration in the class's own body counts once,
                               so each overload, constructor, destructor, operator, static member
                               function, override, defaulted or deleted function is one; a member
                               function defined in the body is its declaration. Friends, data members
                               (pointers to functions too), using-declarations and the members of
                               nested classes do not count.
  unit-lines UNIT gcc=FIGURE clang=FIGURE
                               The preprocessed lines of the compile unit UNIT (counted as
                               scripts/include_cost.py --unit counts them, from the compile command
                               of BUILD_DIR/compile_commands.json) may not exceed the figure of the
                               build's compiler (the two compilers' standard headers differ in size;
                               the build type does not count).
'#' starts a comment; paths are relative to the root.

Usage: check_ratchets.py BUILD_DIR [--root DIR] [--figures FILE]
Exit status 0 when every figure holds, 1 when one does not (one line each), 2 on unreadable input.
"""

import argparse
import json
import os
import sys

import cpp_tokens
import include_cost
import tree_check
from tree_check import InputError


def read_figures(path):
    """Returns [(kind, arguments, figure, line number)]; a unit's figure is {compiler: figure}."""
    figures = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if fields[0] == "members" and len(fields) == 4 and fields[3].isdigit():
                figures.append((fields[0], fields[1:3], int(fields[3]), number))
                continue
            pairs = [field.split("=", 1) for field in fields[2:]]
            if (fields[0] == "unit-lines" and len(fields) == 4 and all(len(p) == 2 and p[1].isdigit() for p in pairs)
                    and sorted(p[0] for p in pairs) == ["clang", "gcc"]):
                figures.append((fields[0], fields[1:2], {key: int(value) for key, value in pairs}, number))
                continue
            raise InputError(f"{path}:{number}: expected 'members CLASS HEADER FIGURE' or "
                             f"'unit-lines UNIT gcc=FIGURE clang=FIGURE'")
    return figures


def member_count(root, class_name, header):
    members = cpp_tokens.member_functions(cpp_tokens.read_tokens(os.path.join(root, header)), class_name)
    if members is None:
        raise InputError(f"{header}: no body of class {class_name}")
    return len(members)


def unit_entry(root, build, unit):
    commands = os.path.join(build, "compile_commands.json")
    with open(commands, encoding="utf-8") as f:
        entries = json.load(f)
    wanted = os.path.realpath(os.path.join(root, unit))
    entry = next((e for e in entries if os.path.realpath(os.path.join(e["directory"], e["file"])) == wanted), None)
    if entry is None:
        raise InputError(f"{commands}: {unit} is not a compile unit")
    return entry


def unit_lines(root, build, unit):
    run = include_cost.run_preprocessor(unit_entry(root, build, unit))
    if run.returncode != 0:
        raise InputError(f"{unit}: the preprocessor failed:\n{run.stderr.strip()}")
    return run.stdout.count("\n")


def check(root, build, figures_path):
    """Returns the list of problems (empty when every figure holds)."""
    problems = []
    for kind, arguments, figure, number in read_figures(figures_path):
        where = f"{figures_path}:{number}"
        if kind == "members":
            class_name, header = arguments
            count = member_count(root, class_name, header)
            if count > figure:
                problems.append(f"{where}: class {class_name} ({header}) declares {count} member functions, "
                                f"more than the recorded {figure}: they may only fall")
            elif count < figure:
                problems.append(f"{where}: class {class_name} ({header}) declares {count} member functions, "
                                f"fewer than the recorded {figure}: lower the figure to {count}")
        else:
            unit, = arguments
            compiler = include_cost.compiler_family(unit_entry(root, build, unit))
            lines = unit_lines(root, build, unit)
            if lines > figure[compiler]:
                problems.append(f"{where}: {unit} preprocesses to {lines} lines with {compiler}, more than the "
                                f"recorded {figure[compiler]} (scripts/include_cost.py {build} --unit {unit} "
                                f"shows where they come from)")
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--figures", default=None)
    args = parser.parse_args(argv)
    figures_path = args.figures or os.path.join(args.root, "scripts", "ratchets.txt")
    return tree_check.report(lambda: check(args.root, args.build, figures_path))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
