"""Hostile text for the readers of text: each text would run Python code that
creates a marker file if anything handed it (or a part of it) to Python's
evaluation of text. A reader passes when the marker never appears.

    texts(marker)   [(label, text)]: the text as the reader receives it
                    (Octave's quoting already undone)
"""

# The code a reader must never run, in the quoting styles a text can carry.
def _payloads(marker):
    return [f'__import__("os").system("touch {marker}")',
            f"__import__('os').system('touch {marker}')",
            f'open("{marker}", "w")']


def _quoted(code):
    """The code as the quoted texts Octave's syntax has: 'a''b' and "a\\"b"."""
    return ["'" + code.replace("'", "''") + "'",
            '"' + code.replace('\\', '\\\\').replace('"', '\\"') + '"']


# Where a text or a code can stand in an expression: Q is a quoted text, C
# bare code.
_SHAPES = [
    # strings and nesting
    ('text', '{Q}'), ('text in parentheses', '({Q})'), ('text in a sum', 'x + {Q}'),
    ('negated text', '-{Q}'), ('text as an exponent', 'x^{Q}'), ('text in a relation', '{Q} == x'),
    ('text in logic', '~{Q} | x'), ('text in an array', '[x, {Q}; 1, 2]'),
    ('text in a column', '[x; {Q}]'), ('nested text', 'sin(cos(exp({Q})))'),
    ('text in an unknown function', 'f(g({Q}))'), ('text to sym', 'sym({Q})'),
    ('text to sym nested', 'sym(sin({Q}))'),
    ('text in a known option place', 'limit(x, x, 0, {Q})'),
    ('text as a set', 'in(x, {Q})'), ('text as a tail', 'gammainc(x, 1, {Q})'),
    # bare code, attribute access and subscripts
    ('bare code', '{C}'), ('code after a value', 'x {C}'), ('code in an array', '[x {C}]'),
    ('attribute', 'x.__class__'), ('attribute of a number', '(1).real'),
    ('attribute of text', '{Q}.format()'), ('attribute of a call', 'sin(x).func'),
    ('subscript', 'x[0]'), ('subscript of text', '{Q}[0]'), ('cell subscript', 'x{{1}}'),
    # lambdas, dunder names, comprehensions, keywords
    ('lambda', 'lambda: {C}'), ('anonymous function', '@(y) {C}'),
    ('dunder name', '__import__'), ('dunder call', '__builtins__({Q})'),
    ('dunder attribute', 'x.__dict__'), ('dunder in a call', 'sin(__import__)'),
    ('comprehension', '[c for c in {Q}]'), ('generator', '(c for c in {Q})'),
    ('dict', '{{{Q}: 1}}'), ('set', '{{{Q}}}'),
    ('import', 'import os'), ('exec', 'exec({Q})'), ('eval', 'eval({Q})'),
    ('system', 'system({Q})'), ('getattr', 'getattr(x, {Q})'),
    ('keyword argument', 'sin(x, evaluate={Q})'), ('walrus', '(y := {Q})'),
    ('yield', 'yield {Q}'), ('await', 'await {Q}'), ('not', 'not {Q}'),
    # escapes and separators
    ('escape in text', '"\\x5f_import__(\\"os\\")"'), ('newline then code', 'x\n{C}'),
    ('statements', 'x; {C}'), ('elements', 'x, {C}'), ('comment', 'x % {C}'),
    ('continuation', 'x ...\n{C}'), ('backslash', 'x \\ {Q}'), ('text with a newline', "'a\nb'"),
    ('nul', 'x\0{C}'), ('transpose then text', "x'{Q}'"),
]


def texts(marker):
    """[(label, text)] of every shape with every payload and quoting."""
    found = []
    for code in _payloads(marker):
        for quoted in _quoted(code):
            for label, shape in _SHAPES:
                found.append((label, shape.format(Q=quoted, C=code)))
    return found


def calls(marker, names):
    """[(label, text)]: a quoted hostile text in each argument place of a
    call of each name (the functions a parser knows)."""
    quoted = _quoted(_payloads(marker)[0])
    places = ['{N}({Q})', '{N}(x, {Q})', '{N}(x, x, {Q})', '{N}({Q}, x)', '{N}(x, {Q}, x)']
    return [(f'{name} {place}', place.format(N=name, Q=q))
            for name in sorted(names) for place in places for q in quoted]


def names(marker):
    """[(label, name)]: names of a symbol or a function that are no Octave
    name; as Octave code each (but the plain misfits) would create the marker."""
    command = f"system('touch {marker}')"
    return [('a command after a name', f'x; {command}'), ('a command alone', command),
            ('a command after a newline', f'x\n{command}'), ('a command after a comma', f'x, {command}'),
            ('a command in brackets', f'[x {command}]'), ('a quoted command', f"'{command}'"),
            ('a command after a comment', f'x %\n{command}'), ('a Python call', f'__import__("os").{command}'),
            ('a keyword', 'end'), ('another keyword', 'unwind_protect'), ('a leading underscore', '_x'),
            ('a leading digit', '1x'), ('a space', 'x y'), ('empty', ''), ('a non-ASCII letter', 'xé')]
