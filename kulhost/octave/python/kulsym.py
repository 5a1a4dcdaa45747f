"""The sym value's Python side: values, numbers, operators and the function table.

The Octave adapter (kulhost/octave/sym_*.cpp) holds a sym value as its elements
and hands Python a *payload*:
  - a 1 x 1 sym is its one SymPy object (an Expr, a Relational, a Boolean, ...);
  - any other size is an Array (rows x cols, elements column by column);
  - a symbolic function is a SymFun (formula: either of the above; vars: a tuple
    of Symbols, in definition order).
Every function below that takes or returns a value works on payloads; the
adapter converts Octave's own values before it calls (see `call`).

Entry points the adapter calls (all others are this module's own):
  array(rows, cols, flat)          payload of rows x cols elements (column by column)
  parts(payload)                   (rows, cols, flat) of any payload (a SymFun: of its formula)
  exact(converted)                 the 'r' value of what sympy__double2sym made of doubles
  binary[op](a, b), unary[op](a)   Octave's operators on payloads
  truth(payload)                   if/while/logical(): bool, or Error naming the condition
  call(name, args, nargout)        a function of the table: a tuple of nargout outputs
  FUNCTIONS                        the table: name -> Function (with its help text)
Errors meant for the user are Error (its message is shown alone); warn() queues
an Octave warning the adapter issues after the call returns.
"""
import sympy as _sp

# ---- errors and warnings ----------------------------------------------------


class Error(Exception):
    """A misuse the adapter reports with this message alone."""


pending_warnings = []


def warn(message):
    """Queues an Octave warning; the adapter issues it when the call returns."""
    pending_warnings.append(message)


def take_warnings():
    taken = list(pending_warnings)
    pending_warnings.clear()
    return taken


# ---- payloads ---------------------------------------------------------------


class Array:
    """A rows x cols sym array (never 1 x 1): its elements column by column."""

    __slots__ = ('rows', 'cols', 'flat')

    def __init__(self, rows, cols, flat):
        self.rows, self.cols, self.flat = rows, cols, tuple(flat)

    @property
    def shape(self):
        return (self.rows, self.cols)

    def __getitem__(self, ij):
        """The element at 0-based (row, column)."""
        i, j = ij
        return self.flat[j * self.rows + i]

    def matrix(self):
        """As a SymPy ImmutableMatrix, for linear algebra."""
        return _sp.ImmutableMatrix(self.rows, self.cols,
                                   lambda i, j: self.flat[j * self.rows + i])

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


# ---- outputs other than sym values --------------------------------------------


class Numbers:
    """An Octave double (or, with logical, logical) array: values column by column
    (Python floats, complex or bools)."""

    __slots__ = ('rows', 'cols', 'values', 'logical')

    def __init__(self, rows, cols, values, logical=False):
        self.rows, self.cols, self.values, self.logical = rows, cols, list(values), logical


class Handle:
    """An Octave function handle the adapter makes by evaluating code (@(x) ...)."""

    __slots__ = ('code',)

    def __init__(self, code):
        self.code = code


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


# ---- the function table ---------------------------------------------------------


class Function:
    """A row of the table: the Python function and the help text Octave shows.

    The function takes the converted arguments positionally; with nargout=True
    it also gets nargout= (the number of outputs Octave asks for, at least 1)
    and returns a tuple of that many outputs, else it returns one output."""

    __slots__ = ('name', 'function', 'help', 'nargout')

    def __init__(self, name, function, help, nargout):
        self.name, self.function, self.help, self.nargout = name, function, help, nargout


FUNCTIONS = {}


def octave_function(name, help, *, nargout=False):
    """Decorator: registers the function as Octave's `name` on sym arguments."""
    def register(f):
        if name in FUNCTIONS:
            raise RuntimeError(f'{name} registered twice')
        FUNCTIONS[name] = Function(name, f, help.strip('\n'), nargout)
        return f
    return register


def call(name, args, nargout):
    """Octave's name(args...) with nargout outputs: a tuple of the outputs."""
    row = FUNCTIONS.get(name)
    if row is None:
        raise Error(f"'{name}' is not defined for sym values")
    if row.nargout:
        outputs = row.function(*args, nargout=max(nargout, 1))
        return tuple(outputs)
    if nargout > 1:
        raise Error(f'{name}: called with too many outputs')
    return (row.function(*args),)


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


def free_symbols(value):
    """The free Symbols of a payload (a SymFun: of its formula and its vars)."""
    if isinstance(value, SymFun):
        return free_symbols(value.formula) | set(value.vars)
    found = set()
    for e in parts(value)[2]:
        found |= getattr(e, 'free_symbols', set())
    return found
