#!/usr/bin/env python3
"""Fails on any include in src/ that points to a higher layer than the including file's.

The layer order lives in scripts/layers.txt. Exceptions still to remove live in
scripts/layer_allow.txt as exact (source file, included header) pairs under a reason line; an entry
that no longer matches an upward include is an error too, so the list can only shrink. Every folder
of src/ must have a layer.

Usage: check_layers.py [--root DIR] [--layers FILE] [--allow FILE]
Exit status 0 when clean, 1 on violations (one line each), 2 on unreadable input.
"""

import os
import re
import sys

import tree_check
from tree_check import InputError

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(path):
    """Returns {folder: (rank, layer name)} from the layer table."""
    folders = {}
    rank = 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            name, sep, rest = text.partition(":")
            if not sep or not name.strip() or not rest.split():
                raise InputError(f"{path}:{number}: expected 'LAYER: folder ...'")
            for folder in rest.split():
                if folder in folders:
                    raise InputError(f"{path}:{number}: folder '{folder}' has two layers")
                folders[folder] = (rank, name.strip())
            rank += 1
    return folders


def read_allow(path):
    """Returns [(source, header, line number)]; each entry must follow a '[...] reason' line."""
    return tree_check.read_allow(path, "src/folder/file included/header.h", "[from -> to] reason")


def scan_includes(root):
    """Yields (source path relative to root, line number, folder, included header as written)."""
    for rel, folder, path in tree_check.source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if match:
                    yield rel, number, folder, match.group(1)


def src_folders(root):
    src = os.path.join(root, "src")
    return sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))


def check(root, layers_path, allow_path):
    """Returns the list of problems (empty when the tree keeps its layers)."""
    layers = read_layers(layers_path)
    problems = [f"{layers_path}: src/{folder} has no layer" for folder in src_folders(root) if folder not in layers]

    def upward_includes():
        for source, number, folder, header in scan_includes(root):
            target_folder = header.split("/", 1)[0] if "/" in header else folder
            if folder not in layers or target_folder not in layers:
                continue  # unknown source folder reported above; other quoted includes are not ours
            from_rank, from_name = layers[folder]
            to_rank, to_name = layers[target_folder]
            if to_rank > from_rank:
                yield source, header, f"{source}:{number}: include points up from {from_name} to {to_name} ({header})"

    return problems + tree_check.check_findings(allow_path, read_allow(allow_path), upward_includes(),
                                                lambda source, header: f"no upward include {source} -> {header}")


def main(argv):
    parser = tree_check.argument_parser(__doc__.splitlines()[0])
    parser.add_argument("--layers", default=None)
    args = parser.parse_args(argv)
    layers_path = args.layers or os.path.join(args.root, "scripts", "layers.txt")
    allow_path = args.allow or os.path.join(args.root, "scripts", "layer_allow.txt")
    return tree_check.report(lambda: check(args.root, layers_path, allow_path))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
