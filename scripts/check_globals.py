#!/usr/bin/env python3
"""Fails on a mutable process-wide variable in src/ that scripts/globals_allow.txt does not list.

Run state (what lives for one run, generation, case or analysis, or what a call sets and restores
around itself) belongs to the run (CThread) or to its analysis's run context (CRunContext): run
slots run in parallel. Only settings, registrations of installed services, program-wide caches and
the message state of the user-interface thread may be process-wide; each one is listed in the
allow-list as 'src/folder/file name' under a '[kind] reason' group line. An entry that no longer
matches a variable is an error too, so the list can only shrink.

What it finds, over the text of every source file with comments, strings and preprocessor lines
taken out:
  - variables defined at namespace scope (named and anonymous namespaces, extern "C" blocks),
    static or not, including out-of-class definitions of static data members (Class::name) and
    function pointers (type (*name)(...));
  - static data members declared inside a class body (static, inline static, thread_local);
  - static variables inside function bodies;
  - the objects a class definition declares ('struct S {...} name;').
A variable counts as constant, and is skipped, when it is constexpr or constinit const, or const
applies to the object itself ('const T name', 'T const name', 'T* const name'); 'const char* name'
is a mutable pointer and counts. std::atomic and std::mutex count as mutable like anything else.

What it cannot see: a variable
initialized with parentheses whose arguments look like a parameter list (taken for a function
declaration); mutable state behind a pointer to const or inside a constant object's 'mutable'
members; a variable whose declaration a macro writes.

Usage: check_globals.py [--root DIR] [--allow FILE] [--list]
  --list prints every mutable variable found (file name kind) and exits 0.
Exit status 0 when clean, 1 on violations (one line each), 2 on unreadable input.
"""

import os
import re
import sys

import tree_check
from tree_check import InputError

IDENT = r"[A-Za-z_]\w*"
# Leading words of a statement that never defines a variable.
NOT_VARIABLE = re.compile(
    r"^(using|typedef|namespace|template|friend|static_assert|extern|return|goto|break|continue|"
    r"case|default|public|private|protected|class|struct|union|enum|operator|"
    r"if|for|while|do|switch|else|try|catch|throw|delete|new)\b")
AGGREGATE = re.compile(r"^(static\s+|inline\s+)*(class|struct|union|enum)\s+" + IDENT + r"\s*;?$")
FUNCTION_POINTER = re.compile(r"\(\s*(?:" + IDENT + r"\s*::\s*)*\*\s*(const\s+)?(" + IDENT + r")\s*\)\s*\(")
TRAILING_NAME = re.compile(r"(" + IDENT + r"(?:\s*::\s*" + IDENT + r")*)\s*(\[[^\]]*\]\s*)*$")
KEYWORDS = {"const", "constexpr", "constinit", "static", "inline", "thread_local", "volatile",
            "mutable", "unsigned", "signed", "long", "short", "int", "char", "double", "float",
            "bool", "void", "auto", "override", "final", "noexcept", "default", "delete"}


def strip_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked out
    (newlines kept, so line numbers stay)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 or open_paren < 0 else end + len(delimiter) + 2
            out.append('""' + "".join(ch if ch == "\n" else " " for ch in text[i + 2:end]))
            i = end
        elif c in "\"'":
            # A literal; a quote inside a number (1'000) is a digit separator.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def declared_name(statement):
    """The variable a namespace-scope or static statement defines, or None. The statement has no
    trailing ';' and its braces' contents are already dropped."""
    text = " ".join(statement.split())
    if not text or NOT_VARIABLE.match(text) or AGGREGATE.match(text):
        return None
    pointer = FUNCTION_POINTER.search(text)
    if pointer and text[:pointer.start()].count("(") > text[:pointer.start()].count(")"):
        pointer = None  # a function pointer parameter of a function declaration
    if pointer:
        before = text[:pointer.start()]
        if pointer.group(1) or "constexpr" in before.split():
            return None
        return pointer.group(2)
    # The declarator: what comes before the first initializer ('=', '{' or a '(' of arguments).
    head = text
    equals = head.find("=")
    if equals >= 0 and not head.startswith("operator", equals - 8 if equals >= 8 else 0):
        head = head[:equals]
    brace = head.find("{")
    if brace >= 0:
        head = head[:brace]
    paren = head.find("(")
    if paren >= 0:
        # 'name(...)' without '=' before it: a function declaration unless the arguments are
        # plainly values (numbers, literals, nothing typed).
        args = head[paren + 1:head.rfind(")")] if ")" in head else ""
        if equals >= 0 and equals < paren:
            pass
        elif not re.fullmatch(r"[\s\d.,+\-\"'xXa-fA-FuUlL]*", args) or not args.strip():
            return None
        head = head[:paren]
    head = head.strip()
    if head.endswith(">") or head.endswith(")"):
        return None
    # Several declarators ('int a, b;') count by the first one's name.
    if "," in head and "<" not in head:
        head = head.split(",", 1)[0].strip()
    match = TRAILING_NAME.search(head)
    if not match:
        return None
    name = match.group(1).replace(" ", "")
    type_part = head[:match.start()].strip()
    if not type_part or name.split("::")[-1] in KEYWORDS or name.startswith("operator"):
        return None
    words = re.findall(IDENT + r"|\*|&", type_part)
    if "constexpr" in words:
        return None
    if "&" in words or "&&" in type_part:
        return None  # a reference: whatever it refers to is listed where it is defined
    if words and words[-1] == "const":
        return None  # 'T* const name' or 'T const name'
    if "const" in words and "*" not in words:
        return None  # 'const T name'
    return name


class Scanner:
    """Walks one stripped file and yields (line, name, kind) for each mutable variable."""

    def __init__(self, text):
        self.text = text

    def scan(self):
        text = self.text
        found = []
        # Each open brace: 'namespace', 'class', 'function', 'init' or 'block'.
        stack = []
        statement = []   # the text of the current statement at this scope, braces' content dropped
        statement_line = 1
        line = 1
        i, n = 0, len(text)
        while i < n:
            c = text[i]
            if c == "\n":
                line += 1
            top = stack[-1] if stack else "namespace"
            collecting = top in ("namespace", "class", "function", "block")
            if c == "{":
                head = " ".join("".join(statement).split())
                if not collecting:
                    kind = "init"
                elif re.search(r"(^|\s)namespace(\s+[\w:]+)?\s*$", head) or re.search(r'extern\s+"\s*"$', head):
                    kind = "namespace"
                elif re.search(r"(^|\s)(class|struct|union)\b[^=(]*$", head) and not head.endswith(")"):
                    kind = "class"
                elif re.search(r"(^|\s)enum\b", head):
                    kind = "init"
                elif "=" in head.split("(")[0] or re.search(IDENT + r"\s*$", head) and not re.search(
                        r"(\)|\bconst|\bnoexcept|\boverride|\bfinal|\bmutable|\btry|\belse|\bdo)\s*$", head):
                    kind = "init"  # a braced initializer of the statement
                elif top in ("function", "block"):
                    kind = "block"
                else:
                    kind = "function"
                stack.append(kind)
                if kind in ("namespace", "class", "function", "block"):
                    statement = []
                    statement_line = line
                else:
                    statement.append("{}")
            elif c == "}":
                kind = stack.pop() if stack else "namespace"
                if kind in ("namespace", "class", "function", "block"):
                    statement = []
                    statement_line = line
                if kind == "class":
                    # 'struct S {...} name;' defines name: the class stands in as its type.
                    statement = list("class_body ")
            elif c == ";" and collecting:
                self._finish("".join(statement), statement_line, top, stack, found)
                statement = []
                statement_line = line
            elif collecting:
                if not statement and c.isspace():
                    pass
                else:
                    if not statement:
                        statement_line = line
                    statement.append(c)
                # A label or access specifier ends a statement too.
                if c == ":" and top in ("class", "function", "block"):
                    joined = "".join(statement).strip()
                    if re.fullmatch(r"(public|private|protected|case\b.*|default|" + IDENT + r")\s*:", joined):
                        statement = []
            i += 1
        return found

    @staticmethod
    def _finish(statement, line, scope, stack, found):
        text = " ".join(statement.split())
        if not text:
            return
        if scope == "namespace":
            name = declared_name(text)
            if name:
                found.append((line, name, "namespace"))
            return
        words = text.split()
        if "static" not in words[:4] and "thread_local" not in words[:4]:
            return
        if "constexpr" in words or "constinit" in words and "const" in words:
            return
        # 'static' in a class body or function: drop the storage words and read the rest.
        if scope == "class" and "inline" not in words:
            return  # a declaration; its definition outside the class is what counts
        rest = re.sub(r"\b(static|inline|thread_local|constinit)\b", " ", text)
        name = declared_name(rest)
        if name:
            found.append((line, name, "static member" if scope == "class" else "function static"))


def scan_tree(root):
    """Yields (source path relative to root, line, name, kind) for every mutable variable."""
    for rel, _, path in tree_check.source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            stripped = strip_code(f.read())
        for line, name, kind in Scanner(stripped).scan():
            yield rel, line, name, kind


def read_allow(path):
    """Returns [(source, name, line number)]; each entry must follow a '[kind] reason' line."""
    return tree_check.read_allow(path, "src/folder/file name", "[kind] reason")


def check(root, allow_path):
    """Returns the list of problems (empty when every mutable variable is listed)."""
    findings = ((source, name, f"{source}:{line}: mutable {kind} variable '{name}': run state belongs to the "
                 f"run or its run context; a program-wide one needs a reasoned entry in the allow-list")
                for source, line, name, kind in scan_tree(root))
    return tree_check.check_findings(allow_path, read_allow(allow_path), findings,
                                     lambda source, name: f"no mutable variable {name} in {source}")


def main(argv):
    parser = tree_check.argument_parser(__doc__.splitlines()[0])
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args(argv)
    allow_path = args.allow or os.path.join(args.root, "scripts", "globals_allow.txt")
    if args.list:
        for source, line, name, kind in scan_tree(args.root):
            print(f"{source}:{line} {name} {kind}")
        return 0
    return tree_check.report(lambda: check(args.root, allow_path))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
