"""What the tree checks of src/ share: the walk over the source files, and the allow-lists
(scripts/layer_allow.txt, scripts/definition_allow.txt, scripts/globals_allow.txt) of entries of two
fields, each under a '[group] reason' line that says why the exception is there."""

import argparse
import os
import sys


SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


class InputError(Exception):
    pass


def source_files(root):
    """Yields (path relative to root with '/', folder of src/ it is in, full path) for every source
    file of src/, in a fixed order."""
    src = os.path.join(root, "src")
    for folder in sorted(os.listdir(src)):
        folder_path = os.path.join(src, folder)
        if not os.path.isdir(folder_path):
            continue
        for dirpath, dirnames, files in os.walk(folder_path):
            dirnames.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(dirpath, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), folder, path


def allow_lines(path):
    """Yields (line number, text) of the lines of an allow-list that are neither blank nor comments."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if text:
                yield number, text


def read_allow(path, entry_form, group_form):
    """Returns [(first field, second field, line number)]. An entry must have two fields and follow
    a group line with a reason; entry_form and group_form show the expected forms in the errors."""
    entries = []
    if not os.path.exists(path):
        return entries
    reason = None
    for number, text in allow_lines(path):
        if text.startswith("["):
            close = text.find("]")
            reason = text[close + 1:].strip() if close > 0 else ""
            if not reason:
                raise InputError(f"{path}:{number}: a group needs '{group_form}'")
            continue
        fields = text.split()
        if len(fields) != 2:
            raise InputError(f"{path}:{number}: expected '{entry_form}'")
        if reason is None:
            raise InputError(f"{path}:{number}: entry without a reason group above it")
        entries.append((fields[0], fields[1], number))
    return entries


def check_findings(path, entries, findings, missing):
    """The problems of the findings ((first, second, problem line) each) whose pair the allow-list
    does not list, then one per entry that matched no finding; missing(first, second) says what
    such an entry names that no longer exists."""
    allowed = {(first, second) for first, second, _ in entries}
    used = set()
    problems = []
    for first, second, problem in findings:
        if (first, second) in allowed:
            used.add((first, second))
        else:
            problems.append(problem)
    problems += [f"{path}:{number}: stale entry, {missing(first, second)}"
                 for first, second, number in entries if (first, second) not in used]
    return problems


def argument_parser(description):
    """The command line of a tree check: --root (default: the folder above scripts/) and --allow."""
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--allow", default=None)
    return parser


def report(check):
    """Runs check (returns the list of problems), prints the problems and returns the exit status:
    0 clean, 1 problems, 2 unreadable input."""
    try:
        problems = check()
    except (InputError, OSError) as error:
        print(error, file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    return 1 if problems else 0
