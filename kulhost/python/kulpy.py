"""The rules both hosts (kulsh, the Octave adapter) share on Python objects.

The bridge (rules.cpp) calls these functions for attributes, calls, operators,
items and text, so that the work is done in Python with a Python frame on the
stack while SymPy runs: sympy.lambdify, among others, looks at its caller's
frame. The bridge embeds this file as the module 'kulpy' (in sys.modules, so
other embedded modules can import it).
"""
import collections.abc as _abc
import math as _math
import operator as _operator
import sys as _sys


class Error(Exception):
    """A misuse a host reports with this message alone."""


class pyargs(dict):
    """Keyword arguments of a Python call, as pyargs('name', value, ...) makes them."""

    __slots__ = ()

    def __repr__(self):
        return 'pyargs(' + ', '.join(f'{k}={v!r}' for k, v in self.items()) + ')'

    __str__ = __repr__


def type_name(o):
    t = type(o)
    module = getattr(t, '__module__', None)
    name = getattr(t, '__qualname__', 'object')
    if isinstance(module, str) and module != 'builtins':
        return f'py.{module}.{name}'
    return f'py.{name}'


def text(o):
    return str(o)


def truth(o):
    """bool(o), as if, while and the logical operators take it. A SymPy
    relation whose truth cannot be decided is the same error, naming the
    relation, whichever SymPy runs: SymPy's own message gained the relation
    in one version and may change again."""
    try:
        return bool(o)
    except TypeError:
        relational = _sys.modules.get('sympy.core.relational')
        if relational is not None and isinstance(o, relational.Relational):
            raise TypeError(f'cannot determine truth value of Relational: {o}') from None
        raise


def attribute(o, name):
    return getattr(o, name)


def keyword_arguments(*pairs):
    if len(pairs) % 2:
        count = f"{len(pairs)} argument{'s' if len(pairs) != 1 else ''}"
        raise Error(f'pyargs takes names and values in pairs, not {count}')
    keywords = pyargs()
    for k in range(0, len(pairs), 2):
        name = pairs[k]
        if not isinstance(name, str):
            raise Error(f'pyargs: argument {k + 1} must be a name as text, not {type_name(name)}')
        if name in keywords:
            raise Error(f"pyargs: keyword argument '{name}' given twice")
        keywords[name] = pairs[k + 1]
    return keywords


def is_keyword_arguments(o):
    return type(o) is pyargs


def call(f, args):
    for a in args:
        if type(a) is pyargs:
            break
    else:
        return f(*args)
    positional = []
    keywords = {}
    for a in args:
        if type(a) is not pyargs:
            positional.append(a)
            continue
        for name, value in a.items():
            if name in keywords:
                raise Error(f"keyword argument '{name}' given twice")
            keywords[name] = value
    return f(*positional, **keywords)


# ---- SymPy matrices ---------------------------------------------------------
# sympy.MatrixBase once SymPy is imported; () matches nothing before that.
_matrix_base = ()


def _matrix_type():
    global _matrix_base
    if not _matrix_base:
        base = getattr(_sys.modules.get('sympy'), 'MatrixBase', None)
        if isinstance(base, type):
            _matrix_base = base
    return _matrix_base


def is_matrix(o):
    return isinstance(o, _matrix_base or _matrix_type())


def _each(f, a, b):
    """f element by element, a scalar side going with every element."""
    if is_matrix(a) and is_matrix(b):
        if a.shape != b.shape:
            raise Error(f'sizes do not match: {a.rows}x{a.cols} and {b.rows}x{b.cols}')
        return type(a)(a.rows, a.cols, [f(x, y) for x, y in zip(a, b)])
    if is_matrix(a):
        return a.applyfunc(lambda x: f(x, b))
    return b.applyfunc(lambda y: f(a, y))


def _divide(a, b):
    return a * b ** -1 if is_matrix(b) else a / b


def _element_divide(a, b):
    return a / b if not is_matrix(b) else _each(_operator.truediv, a, b)


def _left_divide(a, b):
    if not is_matrix(a):
        return _divide(b, a)
    if is_matrix(b) and b.rows != a.rows:  # SymPy's own error would blame the determinant
        raise Error(f'A \\ B needs as many rows in B as in A: {a.rows}x{a.cols} and {b.rows}x{b.cols}')
    return a.solve(b)


_python_operators = {
    '+': _operator.add, '-': _operator.sub, '*': _operator.mul, '/': _operator.truediv,
    '^': _operator.pow, '.*': _operator.mul, './': _operator.truediv, '.^': _operator.pow,
    '\\': lambda a, b: b / a,
    '==': _operator.eq, '~=': _operator.ne, '<': _operator.lt, '<=': _operator.le,
    '>': _operator.gt, '>=': _operator.ge, '&': _operator.and_, '|': _operator.or_,
}
def _sum_rule(f):
    """+ or - with a SymPy matrix: SymPy's own for two matrices; a scalar goes
    with every element (SymPy itself refuses a matrix plus a scalar)."""
    return lambda a, b: f(a, b) if is_matrix(a) and is_matrix(b) else _each(f, a, b)


_matrix_operators = dict(_python_operators, **{
    '+': _sum_rule(_operator.add), '-': _sum_rule(_operator.sub),
    '/': _divide, '\\': _left_divide,
    '.*': lambda a, b: _each(_operator.mul, a, b),
    './': _element_divide,
    '.^': lambda a, b: _each(_operator.pow, a, b),
})


# sympy.Basic and sympy.MatrixBase once SymPy is imported.
_sympy_bases = ()


def _is_sympy(o):
    global _sympy_bases
    if not _sympy_bases:
        sympy = _sys.modules.get('sympy')
        bases = tuple(getattr(sympy, name, None) for name in ('Basic', 'MatrixBase'))
        if all(isinstance(base, type) for base in bases):
            _sympy_bases = bases
    return isinstance(o, _sympy_bases)


def exact_matrix_beside(other, matrix):
    """Whether a host matrix of numbers, the operand of an operator beside the
    Python object other, goes over as the SymPy matrix of its exact numbers
    (which the host makes with sympy__double2sym). Beside a SymPy object it
    does; beside any other object Python's operators would treat the rows as
    lists (repeating or joining them), so that is an error. matrix names the
    host's matrix in the message ('an Octave matrix')."""
    if _is_sympy(other):
        return True
    raise Error(f'{matrix} cannot be an operand of a Python operator (the other side is '
                f'{type_name(other)}): write sympy__double2sym(M) for a SymPy matrix of its exact '
                'numbers, or {...} for a Python list')


def _binary_rule(python, matrix):
    def apply(a, b):
        base = _matrix_base or _matrix_type()
        if isinstance(a, base) or isinstance(b, base):
            return matrix(a, b)
        return python(a, b)
    return apply


binary_rules = {op: _binary_rule(f, _matrix_operators[op]) for op, f in _python_operators.items()}


def _plus(a):
    return +a if hasattr(type(a), '__pos__') else a


def _not(a):
    return (not a) if isinstance(a, bool) else ~a


def _conjugate_transpose(a):
    h = getattr(a, 'H', _plus)  # _plus: a marker no attribute is
    if h is not _plus:
        return h
    conjugate = getattr(a, 'conjugate', None)
    if conjugate is None:
        raise Error(f"' needs a matrix or a number, not {type_name(a)}")
    return conjugate()


def _transpose(a):
    t = getattr(a, 'T', _plus)
    if t is not _plus:
        return t
    if getattr(a, 'conjugate', None) is None:
        raise Error(f".' needs a matrix or a number, not {type_name(a)}")
    return a  # a number is its own transpose


unary_rules = {'-': _operator.neg, '+': _plus, '~': _not, "'": _conjugate_transpose,
               ".'": _transpose}


# ---- shape and items --------------------------------------------------------
def extent(o):
    """(rows, cols) by o's shape or len, or None for an object with neither."""
    shape = getattr(o, 'shape', None)
    if isinstance(shape, tuple) and all(type(n) is int for n in shape) and len(shape) <= 2:
        return (1, 1) if not shape else (1, shape[0]) if len(shape) == 1 else shape
    try:
        return (1, len(o))
    except TypeError:
        return None


def size(o):
    return extent(o) or (1, 1)


def end(o, position, count):
    e = extent(o)
    if e is None:
        raise Error(f"'end' needs a shape: {type_name(o)} has none")
    if count == 1:
        return e[0] * e[1]
    return e[position] if position < 2 else 1


def _number_text(x):
    if _math.isnan(x):
        return 'NaN'
    if _math.isinf(x):
        return 'Inf' if x > 0 else '-Inf'
    return str(int(x)) if x == int(x) and abs(x) < 1e16 else repr(x)


def _index_name(position, count):
    if count == 1:
        return 'index'
    if position < 2:
        return 'row index' if position == 0 else 'column index'
    return f'dimension-{position + 1} index'


def _positions(index):
    """The numbers of one host index: a number, a list, or a list of rows."""
    if not isinstance(index, (list, tuple)):
        return [index]
    if index and all(isinstance(row, (list, tuple)) for row in index):
        if len(index) > 1 and any(len(row) != 1 for row in index):
            raise Error('a Python index takes a row of positions, not a '
                        f'{len(index)}x{len(index[0])} matrix')
        return [x for row in index for x in row]
    return list(index)


def _key(o, index, position, count, label):
    """One 1-based host index as a Python key: None (':') a whole slice, a
    number its 0-based position, evenly spaced positions a slice."""
    if index is None:
        return slice(None)
    checked = o if hasattr(o, 'shape') or isinstance(o, _abc.Sequence) else None
    e = extent(checked) if checked is not None else None
    where = f' ({label} is {e[0]}x{e[1]})' if e else ''
    which = _index_name(position, count)
    bound = None
    if e:
        bound = e[0] * e[1] if count == 1 else e[position] if position < 2 else 1
    values = []
    for x in _positions(index):
        if isinstance(x, bool):
            raise Error("a Python index takes whole numbers, ranges or ':'")
        try:
            v = float(x)
        except (TypeError, ValueError):
            raise Error("a Python index takes whole numbers, ranges or ':'") from None
        if not v >= 1 or (_math.isfinite(v) and v != int(v)):
            raise Error(f'{which} {_number_text(v)} is not a whole number from 1 up{where}')
        if v > 9e15:
            raise Error(f'{which} {_number_text(v)} is too large{where}')
        if bound is not None and v > bound:
            raise Error(f'{which} {_number_text(v)} is out of range for {label}, '
                        f'of size {e[0]}x{e[1]}')
        values.append(int(v))
    if len(values) == 1:
        return values[0] - 1
    if not values:
        return slice(0, 0)
    step = values[1] - values[0]
    if step == 0 or any(values[k] - values[k - 1] != step for k in range(1, len(values))):
        raise Error('a Python index takes evenly spaced positions, as a range gives them')
    stop = values[-1] - 1 + step  # one past the last, in Python's counting
    return slice(values[0] - 1, None if stop < 0 else stop, step)


def _keys(o, indexes, label):
    count = len(indexes)
    keys = tuple(_key(o, index, k, count, label) for k, index in enumerate(indexes))
    return keys[0] if count == 1 else keys


def item(o, indexes, label):
    return o[_keys(o, indexes, label)] if indexes else o


def set_item(o, indexes, value, label):
    if not indexes:
        raise Error(f'{label}() = x needs an index')
    o[_keys(o, indexes, label)] = value


# ---- back to numbers --------------------------------------------------------
def _parts(x):
    try:
        return float(x), 0.0
    except TypeError as not_real:
        try:
            z = complex(x)
        except (TypeError, ValueError):
            raise not_real from None
        return z.real, z.imag


def to_double(o):
    """(rows, cols, reals, imaginary parts or None), row by row."""
    if is_matrix(o):
        rows, cols, items = o.rows, o.cols, list(o)
    elif isinstance(o, (list, tuple)):
        rows, cols, items = 1, len(o), o
    else:
        rows, cols, items = 1, 1, (o,)
    reals, imags = [], []
    for x in items:
        re, im = _parts(x)
        reals.append(re)
        imags.append(im)
    return rows, cols, reals, imags if any(imags) else None
