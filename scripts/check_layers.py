#!/usr/bin/env python3
"""Fails on any include in src/ that points to a higher layer than the including file's, and on any
member defined in a higher layer than its class's header.

The layer order lives in scripts/layers.txt. A line 'LAYER reaches: entry ...' there narrows what the
files of that layer may include from the layers below it to the listed entries: a folder of src/
(any header in it) or a header path as written in an include ('circuit/circuit_doc.h'); every entry
must name a folder or header of a lower layer. Exceptions still to remove live in
scripts/layer_allow.txt as exact (source file, included header) pairs under a reason line; an entry
that no longer matches an upward include is an error too, so the list can only shrink. Every folder
of src/ must have a layer.

The definitions pass reads every source file of src/ for out-of-line member definitions at namespace
scope: member functions, constructors, destructors, operators and static data members, written as
'C::f', 'C<T>::f' or 'C::Inner::f' (the class is C, the outermost one), with any return type,
template heads and signatures over several lines. The class's header is the header of src/ that
declares 'class C' or 'struct C' with a body at namespace scope (a class of the same name declared
in the defining file itself is that file's own); a name declared so in two headers is an input
error. A definition in a folder whose layer is above that header's fails, unless
scripts/definition_allow.txt lists it as 'source-file C::f' (overloads share the entry) under a
'[C: folder -> folder] reason' line; stale entries and groups left without entries fail too.

Usage: check_layers.py [--root DIR] [--layers FILE] [--allow FILE] [--definition-allow FILE]
Exit status 0 when clean, 1 on violations (one line each), 2 on unreadable input.
"""

import os
import re
import sys

import cpp_tokens
import tree_check
from tree_check import InputError

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


REACHES = " reaches"


def read_layers(path):
    """Returns ({folder: (rank, layer name)}, {layer name: (line number, [entries])}) from the layer
    table: the layers in order and the 'LAYER reaches: entry ...' lines."""
    folders = {}
    reaches = {}
    rank = 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            name, sep, rest = text.partition(":")
            if not sep or not name.strip() or not rest.split():
                raise InputError(f"{path}:{number}: expected 'LAYER: folder ...'")
            if name.endswith(REACHES):
                layer = name[:-len(REACHES)].strip()
                if layer in reaches:
                    raise InputError(f"{path}:{number}: layer '{layer}' has two 'reaches' lines")
                reaches[layer] = (number, rest.split())
                continue
            for folder in rest.split():
                if folder in folders:
                    raise InputError(f"{path}:{number}: folder '{folder}' has two layers")
                folders[folder] = (rank, name.strip())
            rank += 1
    return folders, reaches


def reach_lists(root, path, layers, reaches):
    """Returns {layer name: set of entries} after checking that every entry of a 'reaches' line
    names an existing folder or header of a lower layer."""
    ranks = {name: rank for rank, name in layers.values()}
    lists = {}
    for layer, (number, entries) in reaches.items():
        if layer not in ranks:
            raise InputError(f"{path}:{number}: 'reaches' line of an unknown layer '{layer}'")
        for entry in entries:
            folder = entry.split("/", 1)[0]
            if not os.path.exists(os.path.join(root, "src", entry)) or folder not in layers:
                raise InputError(f"{path}:{number}: '{entry}' names no folder or header of src/")
            if layers[folder][0] >= ranks[layer]:
                raise InputError(f"{path}:{number}: '{entry}' is not below the layer {layer}")
        lists[layer] = set(entries)
    return lists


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


HEADER_SUFFIXES = (".h", ".hpp", ".inc")


def scan_definitions(root):
    """Returns ({class name: [headers of src/ that declare it]}, [(source, folder, classes the
    source declares itself, [(qualifiers, name, line)] of its member definitions)])."""
    headers = {}
    sources = []
    for rel, folder, path in tree_check.source_files(root):
        own = set()
        definitions = []
        for statement, has_body in cpp_tokens.namespace_declarations(cpp_tokens.read_tokens(path)):
            name = cpp_tokens.class_head_name([word for word, _ in statement]) if has_body else None
            if name:
                own.add(name)
            definition = cpp_tokens.member_definition(statement)
            if definition:
                definitions.append(definition)
        if rel.endswith(HEADER_SUFFIXES):
            for name in sorted(own):
                headers.setdefault(name, []).append(rel)
        sources.append((rel, folder, own, definitions))
    return headers, sources


def read_definition_allow(path):
    """Returns [(source, 'C::f', line number)]; each entry must follow a '[...] reason' line."""
    return tree_check.read_allow(path, "src/folder/file.cpp Class::member", "[Class: folder -> folder] reason")


def empty_groups(path):
    """The problems of the group lines of an allow-list that no entry follows."""
    if path is None or not os.path.exists(path):
        return []
    problems = []
    open_group = None
    for number, text in tree_check.allow_lines(path):
        if text.startswith("[") and open_group is not None:
            problems.append(open_group)
        open_group = f"{path}:{number}: group without entries, delete this line" if text.startswith("[") else None
    return problems + ([open_group] if open_group else [])


def definitions_above(root, layers):
    """Yields (source, 'C::f', problem line) for every member defined above its class's layer."""
    headers, sources = scan_definitions(root)
    for source, folder, own, definitions in sources:
        for qualifiers, name, line in definitions:
            outer = next((q for q in qualifiers if q in headers or q in own), None)
            if outer is None or outer in own or folder not in layers:
                continue   # not a class of src/'s headers, or the file's own class
            if len(headers[outer]) > 1:
                raise InputError(f"{source}:{line}: class {outer} is declared in {' and '.join(headers[outer])}")
            header = headers[outer][0]
            header_folder = header.split("/")[1]
            if header_folder not in layers:
                continue
            from_rank, from_name = layers[folder]
            to_rank, to_name = layers[header_folder]
            if from_rank > to_rank:
                member = "::".join(qualifiers + [name])
                yield source, member, (f"{source}:{line}: {member} is defined in {from_name} above its class's "
                                       f"header {header} ({to_name})")


def check(root, layers_path, allow_path, definition_allow_path=None):
    """Returns the list of problems (empty when the tree keeps its layers)."""
    layers, reaches = read_layers(layers_path)
    reach = reach_lists(root, layers_path, layers, reaches)
    problems = [f"{layers_path}: src/{folder} has no layer" for folder in src_folders(root) if folder not in layers]

    # (source, line, header, header's folder, source's layer, header's layer) of every include between
    # folders with a layer; an unknown source folder is reported above, other quoted includes are not ours.
    includes = []
    for source, number, folder, header in scan_includes(root):
        target_folder = header.split("/", 1)[0] if "/" in header else folder
        if folder in layers and target_folder in layers:
            includes.append((source, number, header, target_folder, layers[folder], layers[target_folder]))
    upward = ((source, header, f"{source}:{number}: include points up from {from_name} to {to_name} ({header})")
              for source, number, header, _, (from_rank, from_name), (to_rank, to_name) in includes
              if to_rank > from_rank)
    problems += tree_check.check_findings(allow_path, read_allow(allow_path), upward,
                                          lambda source, header: f"no upward include {source} -> {header}")
    for source, number, header, target_folder, (from_rank, from_name), (to_rank, _) in includes:
        listed = reach.get(from_name)
        if listed is not None and to_rank < from_rank and target_folder not in listed and header not in listed:
            problems.append(f"{source}:{number}: {from_name} reaches {header}, which its 'reaches' line in "
                            f"{layers_path} does not list")
    # Overloads in one file share an entry: one finding per (file, member), at its first definition.
    definitions = {}
    for source, member, problem in definitions_above(root, layers):
        definitions.setdefault((source, member), problem)
    entries = read_definition_allow(definition_allow_path) if definition_allow_path else []
    findings = [(source, member, problem) for (source, member), problem in definitions.items()]
    problems += tree_check.check_findings(
        definition_allow_path, entries, findings,
        lambda source, member: f"delete this line ('{source} {member}'): {member} is no longer defined in {source} "
                               f"above its class's layer")
    return problems + empty_groups(definition_allow_path)


def main(argv):
    parser = tree_check.argument_parser(__doc__.splitlines()[0])
    parser.add_argument("--layers", default=None)
    parser.add_argument("--definition-allow", default=None)
    args = parser.parse_args(argv)
    layers_path = args.layers or os.path.join(args.root, "scripts", "layers.txt")
    allow_path = args.allow or os.path.join(args.root, "scripts", "layer_allow.txt")
    definition_allow_path = args.definition_allow or os.path.join(args.root, "scripts", "definition_allow.txt")
    return tree_check.report(lambda: check(args.root, layers_path, allow_path, definition_allow_path))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
