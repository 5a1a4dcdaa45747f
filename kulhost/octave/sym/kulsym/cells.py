"""Cells of sym values, and the class-sym constructors."""
import sympy as _sp

from .errors import Error
from .payloads import Array, Cells, Column, array, parts, size
from .table import octave_function
from .numbers import _positive_integer
from .operators import _transpose
from .construction import _dimensions, _sym_of_object, _two_dimensions


# ---- cells and class-sym constructors ----------------------------------------------


@octave_function('sym2cell', help='''
-- sym2cell (A)
The elements of a sym array in a cell of the array's size: C{i, j} is
A(i, j).
''')
def _sym2cell(a):
    rows, cols, flat = parts(_sym_of_object(a))
    return Cells(rows, cols, flat)


def _concatenated(name, blocks, horizontal):
    """Blocks (payloads) joined side by side (or one below another)."""
    blocks = [_sym_of_object(b) for b in blocks]
    blocks = [b for b in blocks if size(b) != (0, 0)] or blocks[:1]
    if not blocks:
        return Array(0, 0, ())
    if horizontal:
        rows = size(blocks[0])[0]
        if any(size(b)[0] != rows for b in blocks):
            raise Error(f'{name}: the blocks of a row must have equally many rows')
        flat = tuple(e for b in blocks for e in parts(b)[2])
        return array(rows, sum(size(b)[1] for b in blocks), flat)
    return _transpose(_concatenated(name, [_transpose(b) for b in blocks], True))


@octave_function('cell2sym', help='''
-- cell2sym (C)
The sym array of a cell of sym values or numbers, of the cell's shape: a
cell row joins its elements side by side, a cell column stacks them, and a
cell matrix joins each row side by side, then stacks the rows (elements
that are arrays must fit together so).

    cell2sym ({x, 1/2, y})      % [x, 1/2, y]
    cell2sym ({x; y})           % [x; y]
''')
def _cell2sym(c):
    if not isinstance(c, list):
        raise Error('cell2sym: C must be a cell')
    if c and all(isinstance(r, list) for r in c):
        return _concatenated('cell2sym', [_concatenated('cell2sym', r, True) for r in c], False)
    if any(isinstance(r, list) for r in c):
        raise Error('cell2sym: C must hold sym values or numbers (or cell rows of them)')
    return _concatenated('cell2sym', c, not isinstance(c, Column))


def _class_dims(name, args):
    """(rows, cols) of zeros (..., 'sym'), ones, eye: the dimensions before
    the class name ('like', X also asks for sym)."""
    args = list(args)
    if args and isinstance(args[-1], str):
        if args[-1] != 'sym':
            raise Error(f"{name}: the class must be 'sym', not '{args[-1]}'")
        args.pop()
    elif len(args) >= 2 and args[-2] == 'like':
        args = args[:-2]
    if any(isinstance(a, str) for a in args):
        raise Error(f"{name}: give the dimensions, then 'sym'")
    if not args:
        return 1, 1
    if len(args) == 1:
        return _dimensions(name, args[0])
    return _two_dimensions(name, [_positive_integer(name, 'the size', a, 0) for a in args])


def _filled_row(name, element, description):
    def row(*args):
        rows, cols = _class_dims(name, args)
        return array(rows, cols, (element(i, j) for j in range(cols) for i in range(rows)))
    octave_function(name, help=f'''
-- {name} (N, 'sym')
-- {name} (M, N, 'sym')
-- {name} ([M N], 'sym')
{description} of class sym (also {name} (..., 'like', S) with S a sym).

    A = {name} (2, 3, 'sym');
''')(row)


_filled_row('zeros', lambda i, j: _sp.S.Zero, 'An M x N array of sym zeros')
_filled_row('ones', lambda i, j: _sp.S.One, 'An M x N array of sym ones')
_filled_row('eye', lambda i, j: _sp.S.One if i == j else _sp.S.Zero,
            'The M x N sym identity matrix (ones on the diagonal)')
