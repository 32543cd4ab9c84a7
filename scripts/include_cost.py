#!/usr/bin/env python3
"""What the includes cost: preprocessed lines per compile unit and the headers that bring them.

Usage: scripts/include_cost.py BUILD_DIR [--jobs N] [--top N] [--unit PATH]

Reads BUILD_DIR/compile_commands.json (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON), runs the
preprocessor (-E -H, without sanitizer and debug flags) on every unit and prints:
  - the number of units and their total and mean preprocessed lines;
  - the project headers reached by the most units, with how many units reach them;
  - for each standard header reached by many units, what includes it first (a project header, or
    another standard header in <>), which is where a heavy standard header enters a wide closure.
With --unit only that unit is preprocessed and its standard headers are listed by where they enter.
The numbers are for judging a change to the includes; nothing in the build or the tests reads them.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def compile_args(entry):
    args = shlex.split(entry['command']) if 'command' in entry else list(entry['arguments'])
    if 'ccache' in os.path.basename(args[0]):
        args = args[1:]
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == '-o':
            skip = True
            continue
        # What the build type adds (optimisation, NDEBUG, debug information, sanitizers) changes the
        # standard headers' text a little: a unit's count is that of its sources, whatever the build.
        if arg in ('-c', '-g', '-DNDEBUG') or arg.startswith(('-fsanitize', '-O', '-g')):
            continue
        kept.append(arg)
    return kept


def compiler_family(entry):
    """'clang' or 'gcc': whose standard headers the unit's compiler reads (their counts differ)."""
    run = subprocess.run([compile_args(entry)[0], '-dM', '-E', '-x', 'c++', os.devnull], capture_output=True,
                         text=True)
    return 'clang' if '#define __clang__ ' in run.stdout else 'gcc'


def run_preprocessor(entry):
    """The preprocessor's run on a unit of compile_commands.json: its output is the preprocessed
    text, its error stream the included headers (-H)."""
    return subprocess.run(compile_args(entry) + ['-E', '-H'], cwd=entry['directory'], capture_output=True,
                          text=True)


def preprocess(entry):
    run = run_preprocessor(entry)
    headers = []
    for line in run.stderr.splitlines():
        if line.startswith('.'):
            depth = len(line) - len(line.lstrip('.'))
            headers.append((depth, line.lstrip('.').strip()))
    return entry['file'], run.stdout.count('\n'), headers


def standard_name(path):
    marker = '/include/c++/'
    if marker not in path:
        return None
    rest = path.split(marker, 1)[1].split('/', 1)[-1]
    if '/' in rest:   # bits/, ext/, debug/ ... are parts of a standard header, not one to include
        return None
    return rest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('build')
    parser.add_argument('--jobs', type=int, default=2)
    parser.add_argument('--top', type=int, default=25)
    parser.add_argument('--unit')
    options = parser.parse_args()
    entries = json.load(open(os.path.join(options.build, 'compile_commands.json')))
    source_root = os.path.commonpath([e['file'] for e in entries])
    if options.unit:
        wanted = os.path.abspath(options.unit)
        entries = [e for e in entries if os.path.abspath(e['file']) == wanted]
        if not entries:
            sys.exit('include_cost: %s is not a compile unit of %s' % (options.unit, options.build))

    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(preprocess, entries))

    total = sum(lines for _, lines, _ in results)
    print('units %d, preprocessed lines %d in all, %d on average' % (len(results), total,
                                                                   total // max(1, len(results))))
    reached = collections.Counter()
    entering = collections.defaultdict(collections.Counter)
    for unit, _, headers in results:
        seen = set()
        stack = []
        for depth, path in headers:
            stack = stack[:depth - 1] + [path]
            if path in seen:
                continue
            seen.add(path)
            name = standard_name(path)
            if name is None:
                if path.startswith(source_root):
                    reached[os.path.relpath(path, source_root)] += 1
                continue
            # The nearest includer that is a project file or a standard header (not one of its parts).
            parent = unit
            for above in reversed(stack[:-1]):
                if above.startswith(source_root) or standard_name(above) is not None:
                    parent = above
                    break
            parent_name = standard_name(parent)
            entering[name]['<%s>' % parent_name if parent_name else os.path.relpath(parent, source_root)] += 1

    print('\nproject headers reached by the most units:')
    for path, units in reached.most_common(options.top):
        print('  %4d  %s' % (units, path))
    print('\nstandard headers by units reached, and where they enter:')
    by_units = sorted(entering.items(), key=lambda item: -sum(item[1].values()))
    for name, parents in by_units[:options.top]:
        where = ', '.join('%s (%d)' % (p, n) for p, n in parents.most_common(4))
        print('  %-20s %s' % (name, where))


if __name__ == '__main__':
    main()
