"""A C++ token stream that is good enough for the tree checks, and what they read from it (the
declarations at namespace scope, class heads, out-of-line member definitions, the member functions
of a class). Comments and preprocessor lines are dropped, every string or character literal is one
token '"', numbers and identifiers are whole; '::', '->', '&&', '||', '<<' and the operators that
end in '=' ('==', '+=', ...) are one token each, every other punctuation character is a token of
its own (so '>>' is two '>')."""

import re

TOKEN = re.compile(r"""
      (?P<space>[ \t\r\f\v]+)
    | (?P<newline>\n)
    | (?P<line_comment>//[^\n]*)
    | (?P<block_comment>/\*.*?\*/)
    | (?P<raw_string>R"(?P<delimiter>[^(\s]*)\(.*?\)(?P=delimiter)")
    | (?P<string>"(?:\\.|[^"\\\n])*")
    | (?P<char>'(?:\\.|[^'\\\n])*')
    | (?P<number>\.?[0-9](?:[eEpP][+-]|[0-9a-zA-Z_.']|)*)
    | (?P<identifier>[A-Za-z_][A-Za-z_0-9]*)
    | (?P<punct>::|->|[=!<>+\-*/%&|^]=|&&|\|\||<<|.)
""", re.VERBOSE | re.DOTALL)

# Words that name no declared entity: a '(' after one of them opens no parameter list.
KEYWORDS = frozenset("""
    alignas alignof auto bool char char8_t char16_t char32_t const constexpr consteval constinit
    decltype double float int long noexcept return short signed sizeof static_assert unsigned void
    volatile wchar_t if while for switch catch throw new delete typeid requires co_return co_await
""".split())


def _drop_preprocessor_lines(text):
    """The text with every preprocessor line (and its continuation lines) blanked, lines kept."""
    lines = text.split("\n")
    continued = False
    for index, line in enumerate(lines):
        directive = continued or line.lstrip().startswith("#")
        continued = directive and line.endswith("\\")
        if directive:
            lines[index] = ""
    return "\n".join(lines)


def tokens(text):
    """Returns [(token, line number)] of a C++ source text."""
    text = _drop_preprocessor_lines(text)
    result = []
    line = 1
    for match in TOKEN.finditer(text):
        kind = match.lastgroup if match.lastgroup != "delimiter" else "raw_string"
        value = match.group()
        if kind in ("string", "char", "raw_string"):
            result.append(('"', line))
        elif kind in ("number", "identifier", "punct"):
            result.append((value, line))
        line += value.count("\n")
    return result


def read_tokens(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return tokens(f.read())


def matching(toks, index, opening, closing):
    """The index just past the bracket that closes toks[index] (an opening bracket)."""
    depth = 0
    for position in range(index, len(toks)):
        token = toks[position][0]
        if token == opening:
            depth += 1
        elif token == closing:
            depth -= 1
            if depth == 0:
                return position + 1
    return len(toks)


def skip_template_heads(words):
    """The index in words (a list of token texts) past its leading 'template <...>' heads and
    attributes."""
    start = 0
    while True:
        if start + 1 < len(words) and words[start] == "template" and words[start + 1] == "<":
            depth = 0
            for position in range(start + 1, len(words)):
                if words[position] == "<":
                    depth += 1
                elif words[position] == ">":
                    depth -= 1
                    if depth == 0:
                        start = position + 1
                        break
            else:
                return len(words)
        elif start + 1 < len(words) and words[start] == "[" and words[start + 1] == "[":
            close = start + 2
            while close + 1 < len(words) and not (words[close] == "]" and words[close + 1] == "]"):
                close += 1
            start = close + 2
        else:
            return start


def declared_name(words):
    """The name one declaration declares (token texts, template heads removed, up to its body or
    its end): (qualifiers, name, what follows, index of the name) where the qualifiers are the names
    before the last '::' without their template arguments, the name is 'f', '~C' or 'operator==',
    and what follows is '(' for a function, '=', '{', '[', ';' or '' (the end of the words). The name is the one just
    before the first '(', '=', '{', '[' or ';' outside angle brackets; None when there is none."""
    angle = 0
    for index, word in enumerate(words):
        if word == "operator":
            # The operator's name runs to its parameter list: 'operator()' keeps its own parentheses.
            end = index + 1
            if end + 1 < len(words) and words[end] == "(" and words[end + 1] == ")":
                end += 2
            while end < len(words) and words[end] != "(":
                end += 1
            follow = words[end] if end < len(words) else ""
            return _qualifiers(words, index), _operator_name(words[index:end]), follow, index
        if word == "<" and index > 0 and _is_name(words[index - 1]):
            angle += 1
        elif word == ">" and angle > 0:
            angle -= 1
        elif angle == 0 and word in ("(", "=", "{", "[", ";"):
            return _name_before(words, index, word)
    return _name_before(words, len(words), "")


def _name_before(words, stop, follow):
    if stop == 0 or not _is_name(words[stop - 1]):
        return None
    start = stop - 1
    name = words[start]
    if start > 0 and words[start - 1] == "~":
        start -= 1
        name = "~" + name
    return _qualifiers(words, start), name, follow, start


def _qualifiers(words, start):
    """The qualifier names before words[start] ('A<T>::B::' gives ['A', 'B'])."""
    qualifiers = []
    position = start - 1
    while position > 0 and words[position] == "::":
        position -= 1
        if words[position] == ">":
            depth = 0
            while position >= 0:
                depth += {">": 1, "<": -1}.get(words[position], 0)
                if depth == 0:
                    break
                position -= 1
            position -= 1
        if position < 0 or not _is_name(words[position]):
            break
        qualifiers.insert(0, words[position])
        position -= 1
    return qualifiers


def _operator_name(words):
    text = "operator"
    for word in words[1:]:
        text += (" " if _is_name(word) and _is_name(text[-1]) else "") + word
    return text


def _is_name(word):
    return bool(word) and (word[0].isalpha() or word[0] == "_") and word not in KEYWORDS


def namespace_declarations(toks):
    """Yields the declarations at namespace scope as (tokens, has_body): the (token, line) pairs of
    the declaration up to its body (left out) or its ';', and whether a body follows. Function
    bodies, class bodies, initializers and braces inside parentheses are skipped; the declarations
    of a namespace or of an extern "C" block are at namespace scope too."""
    statement = []
    parens = 0
    index = 0
    while index < len(toks):
        word = toks[index][0]
        if word == ";" and parens == 0:
            if statement:
                yield statement, False
            statement = []
            index += 1
        elif word == "}":   # closes a namespace or an extern "C" block
            statement = []
            parens = 0
            index += 1
        elif word == "{":
            words = [w for w, _ in statement]
            if parens > 0 or _member_initializer_brace(words):
                index = matching(toks, index, "{", "}")
                continue
            if words[:1] == ["namespace"] or words == ["extern", '"']:
                statement = []
                index += 1
                continue
            yield statement, True
            index = matching(toks, index, "{", "}")
            if not _is_function(words):
                # A class, an enumeration or an initializer: its declaration ends at the next ';'.
                while index < len(toks) and toks[index][0] != ";":
                    index = matching(toks, index, "{", "}") if toks[index][0] == "{" else index + 1
                index += 1
            statement = []
        else:
            parens += {"(": 1, ")": -1}.get(word, 0)
            statement.append(toks[index])
            index += 1


def _is_function(words):
    """Whether a declaration declares a function: a class head ('struct C : B') has no '(' outside
    angle brackets, an elaborated return type ('struct R f()') does."""
    words = words[skip_template_heads(words):]
    found = declared_name(words)
    return found is not None and found[2] == "("


def _member_initializer_brace(words):
    """Whether a '{' after these words opens a member's braced initializer in a constructor's
    initializer list ('C::C() : a{1}, b{}') rather than the body."""
    if not words or not (_is_name(words[-1]) or words[-1] == ">") or not _is_function(words):
        return False
    depth = 0
    for word in words:
        depth += {"(": 1, ")": -1}.get(word, 0)
        if word == ":" and depth == 0:
            return True
    return False


CLASS_KEYS = ("class", "struct", "union")


def class_head_name(words):
    """The name of the class a declaration with a body opens ('class C final : B', 'struct C');
    None for anything else, a specialization ('struct hash<C>') or an unnamed class."""
    words = words[skip_template_heads(words):]
    if len(words) < 2 or words[0] not in CLASS_KEYS:
        return None
    position = 1 + skip_template_heads(words[1:])   # attributes after the key
    if position >= len(words) or not _is_name(words[position]):
        return None
    rest = words[position + 1:]
    if rest and rest[0] == "final":
        rest = rest[1:]
    return words[position] if not rest or rest[0] == ":" else None


DECLARATION_KEYS = frozenset(("using", "typedef", "friend", "namespace", "extern", "static_assert"))


def member_definition(statement):
    """(qualifiers, name, line) when a namespace-scope declaration defines a member out of its class
    ('void C::f() const', 'C<T>::C()', 'int C::count = 0', 'bool C::operator==(...)'); else None.
    A macro call in capitals that stands before the declaration without a ';' is passed over."""
    words = [w for w, _ in statement]
    start = skip_template_heads(words)
    while start < len(words) and words[start] not in DECLARATION_KEYS:
        found = declared_name(words[start:])
        if found is None:
            return None
        qualifiers, name, follow, index = found
        if words[start] in CLASS_KEYS + ("enum",) and follow != "(":
            return None   # a class or an enumeration, not a function returning one ('struct R C::f()')
        if qualifiers:
            return qualifiers, name, statement[start + index][1]
        if follow == "(" and name.isupper() and start + index + 1 < len(words):
            start = matching(statement, start + index + 1, "(", ")")
            start += skip_template_heads(words[start:])
            continue
        return None
    return None


ACCESS = frozenset(("public", "protected", "private"))
NOT_MEMBER_FUNCTIONS = frozenset(("friend", "using", "typedef", "static_assert"))


def member_functions(toks, class_name):
    """The member functions declared in the body of the class class_name at namespace scope, as
    [(name, line)]: each declaration once (overloads, constructors, destructors, operators, static
    members, defaulted and deleted ones), a definition in the body as its declaration; friends, data
    members (pointers to functions too), using-declarations and the members of nested classes are
    not members of it. None when the class has no body in toks."""
    index = 0
    body = None
    while index < len(toks):
        if toks[index][0] in CLASS_KEYS and index + 1 < len(toks) and toks[index + 1][0] == class_name:
            brace = index + 2
            while brace < len(toks) and toks[brace][0] not in ("{", ";"):
                brace += 1
            if brace < len(toks) and toks[brace][0] == "{":
                body = (brace + 1, matching(toks, brace, "{", "}") - 1)
                break
        index += 1
    if body is None:
        return None
    members = []
    declaration = []
    parens = 0
    index, end = body
    while index < end:
        word = toks[index][0]
        if word in ACCESS and index + 1 < end and toks[index + 1][0] == ":":
            index += 2
        elif word == ";" and parens == 0:
            members += _member_function(declaration)
            declaration = []
            index += 1
        elif word == "{":
            words = [w for w, _ in declaration]
            if parens > 0 or _member_initializer_brace(words):
                pass   # a braced argument, or a member's initializer in a constructor's list
            elif _is_function(words):
                members += _member_function(declaration)
                declaration = []
            else:
                declaration.append(("{}", toks[index][1]))   # a nested class or a braced initializer
            index = matching(toks, index, "{", "}")
        else:
            parens += {"(": 1, ")": -1}.get(word, 0)
            declaration.append(toks[index])
            index += 1
    return members


def _member_function(declaration):
    words = [w for w, _ in declaration]
    words = words[skip_template_heads(words):]
    if not words or words[0] in NOT_MEMBER_FUNCTIONS:
        return []
    found = declared_name(words)
    if found is None or found[2] != "(" or found[0]:
        return []
    offset = len(declaration) - len(words)
    return [(found[1], declaration[offset + found[3]][1])]
