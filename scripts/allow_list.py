"""The allow-lists of the tree checks (scripts/layer_allow.txt, scripts/globals_allow.txt): entries of
two fields, each under a '[group] reason' line that says why the exception is there."""

import os
import sys


class InputError(Exception):
    pass


def read_allow(path, entry_form, group_form):
    """Returns [(first field, second field, line number)]. An entry must have two fields and follow
    a group line with a reason; entry_form and group_form show the expected forms in the errors."""
    entries = []
    if not os.path.exists(path):
        return entries
    reason = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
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


def stale_entries(path, entries, used, missing):
    """A problem line for each entry whose (first, second) pair is not in used; missing(first,
    second) says what no longer exists."""
    return [f"{path}:{number}: stale entry, {missing(first, second)}"
            for first, second, number in entries if (first, second) not in used]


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
