"""The argument handling the calculus, transform, algebra and solving rows
share (calculus, transforms, algebra, solve).

The argument forms those rows have in common (an optional variable, bounds
given apart or as [a b], trailing 'Name', value options) are read by the
helpers here, once for all; `_octave_function` registers a row with SymPy's
own failures reported as the user's error naming the function. A row is
then the SymPy call with this interface's conventions where they differ
from SymPy's.

Element-by-element functions keep the shape of an array argument (`_map`),
and a symbolic function argument gives a symbolic function of the same
arguments.
"""
import functools

import sympy as sp
from sympy.core.function import AppliedUndef

from .errors import Error
from .payloads import Array, SymFun, array, parts
from .table import inputs_error, octave_function
from .elementwise import free_symbols
from .variables import default_variable, symvar
from .assumptions import symbol
from .construction import _NAME


# ---- rows and arguments -------------------------------------------------------


def _octave_function(name, help, nargout=False):
    """table.octave_function, with SymPy's own failures (an exception other
    than Error) reported as the user's error naming the function."""
    def register(f):
        @functools.wraps(f)
        def guarded(*args, **options):
            try:
                return f(*args, **options)
            except Error:
                raise
            except Exception as error:      # noqa: BLE001 (SymPy raises many kinds)
                if isinstance(error, TypeError):
                    inputs_error(name, error)
                raise Error(f'{name}: SymPy could not do it: {type(error).__name__}: {error}') from None
        return octave_function(name, help=help, nargout=nargout)(guarded)
    return register


def _formula(value):
    return value.formula if isinstance(value, SymFun) else value


def _is_value(value):
    return isinstance(value, (sp.Basic, Array, SymFun))


def _value(name, value, what='F'):
    """A sym (or numeric) argument as a payload; a logical as true/false."""
    if isinstance(value, bool):
        return sp.true if value else sp.false
    if not _is_value(value):
        raise Error(f'{name}: {what} must be a sym expression or array')
    return value


def _scalar(name, value, what='F'):
    value = _formula(_value(name, value, what))
    if isinstance(value, Array):
        raise Error(f'{name}: {what} must be a scalar, not {value.rows}x{value.cols}')
    return value


def _elements(value):
    return parts(value)[2]


def _map(value, element):
    """element(e) for every element e; a SymFun stays a SymFun of its arguments."""
    if isinstance(value, SymFun):
        return SymFun(_map(value.formula, element), value.vars)
    if isinstance(value, Array):
        return Array(value.rows, value.cols, tuple(element(e) for e in value.flat))
    return element(value)


def _on_sides(element):
    """element extended to relations: applied to both sides."""
    return functools.partial(_both_sides, element)


def _both_sides(element, e):
    # a module function, not a closure that calls itself: that would be a
    # reference cycle, left for the garbage collector at every call
    if isinstance(e, sp.Rel):
        return e.func(_both_sides(element, e.lhs), _both_sides(element, e.rhs), evaluate=False)
    return element(e)


def _is_name(value):
    return isinstance(value, str) and _NAME.match(value) is not None


def _variable(name, value, what='VAR', functions=False):
    """A symbolic variable (with functions: also y(t) or diff(y(t), t)); a
    text that is a variable name, diff(f, 'x'), is the variable of that name
    (with its assumptions), as sym('x') makes it."""
    if isinstance(value, str):
        if not _is_name(value):
            raise Error(f"{name}: {what} must be a symbolic variable; '{value}' is not a variable name")
        return symbol(value)
    value = _formula(value)
    if isinstance(value, sp.Symbol):
        return value
    if functions and isinstance(value, (AppliedUndef, sp.Derivative)):
        return value
    raise Error(f'{name}: {what} must be a symbolic variable')


def _variables(name, value, what='VARS'):
    """A variable, a sym vector or a cell of variables, as a list."""
    if isinstance(value, str):
        value = [value]
    items = value if isinstance(value, list) else _elements(_formula(value))
    return [_variable(name, v, what) for v in items]


def _is_integer(value):
    value = _formula(value)
    return isinstance(value, sp.Integer) or (isinstance(value, int) and not isinstance(value, bool))


def _count(name, value, what, minimum=0):
    """A whole-number argument, at least minimum (0 or 1); doubles arrive as
    exact Integers."""
    if not _is_integer(value) or int(_formula(value)) < minimum:
        kind = 'a nonnegative' if minimum == 0 else 'a positive'
        raise Error(f'{name}: {what} must be {kind} integer')
    return int(_formula(value))


def _default_variable(value):
    return default_variable(value)


def _symvar(value, n=None):
    return symvar(value, n)


def _named(value, name):
    """The free variable of value called name, else the variable of that name
    as the workspace has it (with its assumptions): the variable a function
    introduces (ilaplace's t, ifourier's x) is the user's."""
    for s in free_symbols(value):
        if s.name == name:
            return s
    return symbol(name)


def _split_options(name, args, names):
    """(positional, options): the arguments before the first 'Name' of names
    (matched without regard to case), and the Name, value pairs from there."""
    lookup = {n.lower(): n for n in names}
    for i, a in enumerate(args):
        if isinstance(a, str) and a.lower() in lookup:
            break
    else:
        return list(args), {}
    positional, rest, options = list(args[:i]), args[i:], {}
    for k in range(0, len(rest), 2):
        key = rest[k]
        if not isinstance(key, str) or key.lower() not in lookup:
            known = ', '.join(f"'{n}'" for n in names)
            raise Error(f'{name}: expected an option name ({known}), not {_shown(key)}')
        if k + 1 == len(rest):
            raise Error(f"{name}: option '{key}' needs a value")
        options[lookup[key.lower()]] = rest[k + 1]
    return positional, options


def _shown(value):
    if isinstance(value, str):
        return f"'{value}'"
    if isinstance(value, Array):
        return f'a {value.rows}x{value.cols} array'
    return str(value)


def _flag(name, option, value):
    """A true/false option value: a logical, a number or 'true'/'false'."""
    value = _formula(value)
    if isinstance(value, bool):
        return value
    if value in (sp.true, sp.false):
        return bool(value)
    if isinstance(value, sp.Number) and value.is_real:
        return value != 0
    if isinstance(value, str) and value.lower() in ('true', 'false'):
        return value.lower() == 'true'
    raise Error(f"{name}: the value of '{option}' must be true or false")


def _choice(name, what, value, choices):
    if not isinstance(value, str) or value.lower() not in choices:
        shown = ', '.join(f"'{c}'" for c in choices)
        raise Error(f'{name}: {what} must be one of {shown}')
    return value.lower()


def _pair(name, value, what):
    """The two elements of a [a b] argument."""
    value = _formula(value)
    if not isinstance(value, Array) or len(value.flat) != 2:
        raise Error(f'{name}: {what} must be a vector of two elements [A B]')
    return value.flat


def _column(items):
    items = tuple(items)
    return array(len(items), 1, items)


def _row(items):
    items = tuple(items)
    return array(1, len(items), items)


def _outputs(name, nargout, most):
    if nargout > most:
        raise Error(f'{name}: called with too many outputs')


def _failed(name, error):
    """A SymPy failure as the user's error, with SymPy's message."""
    return Error(f'{name}: SymPy could not do it: {type(error).__name__}: {error}')


def _positive_version(e, keep=()):
    """(e', swap, back): e with its free variables (but keep) made positive,
    for the options that ignore analytic constraints (swap: each variable's
    stand-in); back(r) undoes it."""
    swap = _positive_stand_ins(s for s in e.free_symbols if s not in keep)
    undo = {d: s for s, d in swap.items()}
    return e.xreplace(swap), swap, lambda r: r.xreplace(undo)


def _positive_stand_ins(symbols):
    """A positive stand-in for each of the symbols not already positive."""
    return {s: sp.Dummy(s.name, positive=True) for s in symbols if not s.is_positive}


def _linear_coefficients(e, n):
    """(k, c) with e = k*n + c, or None."""
    if not e.is_polynomial(n):
        return None
    p = sp.Poly(e, n)
    if p.degree() != 1:
        return None
    return tuple(p.all_coeffs())
