"""Payloads, the Python form of a sym value, and the outputs other than sym values.

A 1 x 1 sym is its one SymPy object, any other size an Array (elements
column by column), a symbolic function a SymFun; Numbers, Handle, Assign and
Retag are the outputs the adapter turns into Octave's own values. A cell
argument is a list (a matrix cell a list of its rows), a column cell a Column.
"""
import sympy as _sp


# ---- payloads ---------------------------------------------------------------


class Array:
    """A rows x cols sym array (never 1 x 1): its elements column by column."""

    __slots__ = ('rows', 'cols', 'flat', '_matrix')

    def __init__(self, rows, cols, flat):
        self.rows, self.cols, self.flat = rows, cols, tuple(flat)
        self._matrix = None

    @property
    def shape(self):
        return (self.rows, self.cols)

    def __getitem__(self, ij):
        """The element at 0-based (row, column)."""
        i, j = ij
        return self.flat[j * self.rows + i]

    def matrix(self):
        """As a SymPy ImmutableMatrix, for linear algebra: made once and kept,
        as the array never changes (the adapter keeps the payload with the
        value, so det, inv and \\ of one value build it once)."""
        if self._matrix is None:
            rows, flat = self.rows, self.flat
            self._matrix = _sp.ImmutableMatrix(
                rows, self.cols, [flat[j * rows + i] for i in range(rows) for j in range(self.cols)])
        return self._matrix

    def __eq__(self, other):
        return isinstance(other, Array) and self.shape == other.shape and self.flat == other.flat

    def __hash__(self):
        return hash((self.rows, self.cols, self.flat))

    def __repr__(self):
        return f'Array({self.rows}, {self.cols}, {self.flat!r})'


class SymFun:
    """A symbolic function: formula (a payload) with its arguments vars."""

    __slots__ = ('formula', 'vars')

    def __init__(self, formula, vars):
        self.formula, self.vars = formula, tuple(vars)

    def __eq__(self, other):
        return isinstance(other, SymFun) and (self.formula, self.vars) == (other.formula, other.vars)

    def __hash__(self):
        return hash((self.formula, self.vars))

    def __repr__(self):
        return f'SymFun({self.formula!r}, {self.vars!r})'


def array(rows, cols, flat):
    """The payload of rows x cols elements given column by column."""
    flat = tuple(flat)
    if len(flat) != rows * cols:
        raise ValueError(f'{len(flat)} elements for a {rows}x{cols} array')
    if rows == 1 and cols == 1:
        return flat[0]
    return Array(rows, cols, flat)


def from_matrix(m):
    """A SymPy matrix (any kind) as a payload."""
    rows, cols = m.shape
    return array(rows, cols, (m[i, j] for j in range(cols) for i in range(rows)))


def parts(value):
    """(rows, cols, flat) of a payload; a SymFun gives its formula's."""
    if isinstance(value, SymFun):
        value = value.formula
    if isinstance(value, Array):
        return value.rows, value.cols, value.flat
    return 1, 1, (value,)


def size(value):
    rows, cols, _ = parts(value)
    return rows, cols


class Column(list):
    """A column cell {a; b} as an argument: a list, read as a row's is by every
    function that takes a list of values, which knows it stands upright (so
    cell2sym gives a column)."""

    __slots__ = ()


# ---- outputs other than sym values --------------------------------------------


class Numbers:
    """An Octave double (or, with logical, logical) array: values column by column
    (Python floats, complex or bools)."""

    __slots__ = ('rows', 'cols', 'values', 'logical')

    def __init__(self, rows, cols, values, logical=False):
        self.rows, self.cols, self.values, self.logical = rows, cols, list(values), logical


class Cells:
    """An Octave cell array of rows x cols: values column by column (what the
    adapter makes of each as of any output)."""

    __slots__ = ('rows', 'cols', 'values')

    def __init__(self, rows, cols, values):
        self.rows, self.cols, self.values = rows, cols, list(values)


class Handle:
    """An Octave function handle the adapter makes by evaluating code (@(x) ...);
    written: the name of the function file just written for it, whose earlier
    copy the adapter makes Octave forget, or None."""

    __slots__ = ('code', 'written')

    def __init__(self, code, written=None):
        self.code, self.written = code, written


class Retag:
    """Asks the adapter to replace, in every sym value of the caller's workspace,
    each Symbol key of mapping by its value (assumptions changed); result is what
    the call returns besides (or None)."""

    __slots__ = ('mapping', 'result')

    def __init__(self, mapping, result=None):
        self.mapping, self.result = dict(mapping), result


class Assign:
    """Asks the adapter to assign variables (name -> value) in the caller's
    workspace (syms); result is what the call returns besides (or None)."""

    __slots__ = ('variables', 'result')

    def __init__(self, variables, result=None):
        self.variables, self.result = dict(variables), result
