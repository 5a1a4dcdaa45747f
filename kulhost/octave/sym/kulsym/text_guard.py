"""SymPy's evaluation of text, closed during every call of the package.

SymPy reads a str handed to sympify (and so to S(), to the constructors of
its functions and to most of its functions) with parse_expr, which evaluates
it as Python: text that reached it would run. The package reads text only
with its own parser, which builds every object itself; this guard makes a
path that still hands text to SymPy fail loudly instead of running it.

While `closed` is entered (the interface's entry points enter it: every call
of the table, the operators, the conversions, the text and saved forms),
parse_expr and the eval_expr behind it refuse all text but SymPy's own:
  - a str constant of the code of a SymPy function on the stack (SymPy builds
    some tables on first use from S('3/2') and the like), which came from
    SymPy's source and so never from a user;
  - the formula nsimplify writes itself from a float (mpmath.identify's) and
    reads back.
Telling other text apart by what it says would be a guess; telling it apart
by where it came from is exact for these, so anything else is refused,
whatever its content. A refusal raises TextEvaluationRefused, a
BaseException, so that no `except Exception` on the way (the package's or
SymPy's) turns it into an ordinary failure or a fallback; the text is also
kept in `refused`, which the tests read. Should a SymPy function not covered
by the suite build text of its own, the call fails with that message instead
of running the text: the guard errs on the side of running nothing.

Outside the package's calls (a user's own Python through pyobject) SymPy
behaves as always.
"""
import functools
import os
import sys

import sympy
import sympy.parsing.sympy_parser as _parser

refused = []   # the texts refused, newest last (the tests read and clear it)
_depth = 0     # how many calls of the package are running (nested ones count)
_approved = 0  # how many parse_expr calls let through are running
_SYMPY_DIR = os.path.dirname(sympy.__file__) + os.sep
_SYMPIFY_FILE = os.path.join('core', 'sympify.py')
# SymPy functions that sympify text they wrote themselves from numbers
_TEXT_OF_SYMPY = {(os.path.join('simplify', 'simplify.py'), 'nsimplify_real')}


class TextEvaluationRefused(BaseException):
    """A fault of the package: it handed text to SymPy, which would run it."""


def _from_sympy(text):
    """Whether text came from SymPy itself (see the module's note)."""
    frame = sys._getframe(2)  # the caller of parse_expr
    caller_seen = False
    while frame is not None:
        code = frame.f_code
        if code.co_filename.startswith(_SYMPY_DIR):
            where = code.co_filename[len(_SYMPY_DIR):]
            if not caller_seen and where != _SYMPIFY_FILE:
                caller_seen = True  # the SymPy function that called sympify
                if (where, code.co_name) in _TEXT_OF_SYMPY:
                    return True
            for c in code.co_consts:
                # sympify drops newlines before parse_expr sees the text
                if type(c) is str and (c == text or c.replace('\n', '') == text):
                    return True
        frame = frame.f_back
    return False


def _refuse(text):
    refused.append(text)
    shown = text if len(text) <= 60 else text[:57] + '...'
    raise TextEvaluationRefused(
        f"kulsympy: text reached SymPy's evaluation of text, which would run it, and was "
        f"refused: {shown!r} (a fault of the package)")


_parse_expr = _parser.parse_expr
_eval_expr = _parser.eval_expr


@functools.wraps(_parse_expr)
def _guarded_parse_expr(s, *args, **kwargs):
    global _approved
    if not _depth:
        return _parse_expr(s, *args, **kwargs)
    if not (isinstance(s, str) and _from_sympy(s)):
        _refuse(s if isinstance(s, str) else repr(s))
    _approved += 1
    try:
        return _parse_expr(s, *args, **kwargs)
    finally:
        _approved -= 1


@functools.wraps(_eval_expr)
def _guarded_eval_expr(code, *args, **kwargs):
    # a parse_expr imported by name before this module reaches eval_expr
    # without the check above
    if _depth and not _approved:
        _refuse(code if isinstance(code, str) else repr(code))
    return _eval_expr(code, *args, **kwargs)


_parser.parse_expr = _guarded_parse_expr  # sympify imports it at each call
_parser.eval_expr = _guarded_eval_expr    # parse_expr looks it up at each call


class _Closed:
    """The context of a call of the package: text evaluation closed."""

    def __enter__(self):
        global _depth
        _depth += 1

    def __exit__(self, *exc):
        global _depth
        _depth -= 1
        return False


closed = _Closed()


def guarded(f):
    """f, run with SymPy's evaluation of text closed."""
    @functools.wraps(f)
    def run(*args, **kwargs):
        with closed:
            return f(*args, **kwargs)
    run.text_closed = True
    return run
