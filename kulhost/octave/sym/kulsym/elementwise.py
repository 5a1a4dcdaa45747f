"""Element by element over payloads, as Octave broadcasts, and the free
symbols of a payload.
"""
import sympy as _sp

from .errors import Error
from .payloads import SymFun, array, parts, size


# ---- helpers the function modules share ----------------------------------------


def broadcast_shape(name, *shapes):
    """The shape Octave's element-by-element rules give operands of these
    shapes (a scalar or a 1 along a dimension stretches); Error otherwise."""
    rows, cols = 1, 1
    for r, c in shapes:
        if (r, c) == (1, 1):
            continue
        if rows == 1 or r == rows or r == 1:
            rows = r if r != 1 else rows
        else:
            raise Error(_nonconformant(name, shapes))
        if cols == 1 or c == cols or c == 1:
            cols = c if c != 1 else cols
        else:
            raise Error(_nonconformant(name, shapes))
    return rows, cols


def _nonconformant(name, shapes):
    sizes = ', '.join(f'op{k + 1} is {r}x{c}' for k, (r, c) in enumerate(shapes))
    return f'{name}: nonconformant arguments ({sizes})'


def elementwise(name, f, *values):
    """f applied element by element over payloads (scalars stretch, and 1s
    along a dimension, as Octave broadcasts); a payload of the result shape."""
    shapes = [size(v) for v in values]
    if all(s == (1, 1) for s in shapes):
        return f(*(parts(v)[2][0] for v in values))
    rows, cols = broadcast_shape(name, *shapes)
    flats = [parts(v)[2] for v in values]

    def element(k, i, j):
        r, c = shapes[k]
        return flats[k][(j if c > 1 else 0) * r + (i if r > 1 else 0)]

    return array(rows, cols, (f(*(element(k, i, j) for k in range(len(values))))
                              for j in range(cols) for i in range(rows)))


# Their free symbols are their arguments' (Basic's own free_symbols).
_UNIONS = (_sp.Add, _sp.Mul, _sp.Pow)


def has_free_symbols(e):
    """bool(e.free_symbols) of one SymPy object, without making the sets: a
    number has none, a sum, product or power those of its arguments."""
    if e.is_Number:
        return False
    if type(e) in _UNIONS:
        for a in e.args:
            if has_free_symbols(a):
                return True
        return False
    return bool(e.free_symbols)


def free_symbols(value):
    """The free Symbols of a payload (a SymFun: of its formula and its vars)."""
    if isinstance(value, SymFun):
        return free_symbols(value.formula) | set(value.vars)
    found = set()
    for e in parts(value)[2]:
        found |= getattr(e, 'free_symbols', set())
    return found
