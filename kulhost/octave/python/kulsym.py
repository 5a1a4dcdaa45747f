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
  exact(converted)                 the 'r' value of a double (a Python float) or of what
                                   sympy__double2sym made of doubles
  complex_exact(re, im)            re + im*1i of two such payloads
  flagged(rows, cols, values, f)   sym(x, f) of raw doubles, f 'r', 'd', 'e' or 'f'
  binary[op](a, b), unary[op](a)   Octave's operators on payloads
  truth(payload)                   if/while/logical(): bool, or Error naming the condition
  call(name, args, nargout)        a function of the table: a tuple of nargout outputs
  FUNCTIONS                        the table: name -> Function (with its help text)
  forget_assumptions()             clear all: {old: new} Symbols for a Retag
The function modules also use symbol(name) (a name's Symbol with its assumptions),
symvar, default_variable, to_sympy, from_sympy, elementwise and broadcast_shape;
the text module reads back this module's own SymPy classes (OCTAVE_FUNCTIONS, Eps).
Errors meant for the user are Error (its message is shown alone); warn() queues
an Octave warning the adapter issues after the call returns.
"""
import functools as _functools
import itertools as _itertools
import math as _math
import operator as _operator
import re as _re
from fractions import Fraction as _Fraction

import mpmath as _mpmath
import sympy as _sp
from sympy.core.facts import InconsistentAssumptions as _InconsistentAssumptions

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
    and returns a tuple of that many outputs, else it returns one output.
    A numeric row answers a call without a sym argument with doubles, as
    Octave's numeric functions do (the adapter converts its result)."""

    __slots__ = ('name', 'function', 'help', 'nargout', 'numeric')

    def __init__(self, name, function, help, nargout):
        self.name, self.function, self.help, self.nargout = name, function, help, nargout
        self.numeric = False


FUNCTIONS = {}


def octave_function(name, help, *, nargout=False):
    """Decorator: registers the function as Octave's `name` on sym arguments."""
    def register(f):
        if name in FUNCTIONS:
            raise RuntimeError(f'{name} registered twice')
        FUNCTIONS[name] = Function(name, f, help.strip('\n'), nargout)
        return f
    return register


def answers_numbers(*names):
    """Marks the rows of names numeric: on plain numbers they answer with doubles."""
    for name in names:
        FUNCTIONS[name].numeric = True


def call(name, args, nargout):
    """Octave's name(args...) with nargout outputs: a tuple of the outputs."""
    row = FUNCTIONS.get(name)
    if row is None:
        raise Error(f"'{name}' is not defined for sym values")
    if nargout > 1 and not row.nargout:
        raise Error(f'{name}: called with too many outputs')
    try:
        if row.nargout:
            return tuple(row.function(*args, nargout=max(nargout, 1)))
        return (row.function(*args),)
    except TypeError as error:
        # raised in this frame: the row's parameters do not take these
        # arguments (a TypeError from inside the row has frames below)
        if error.__traceback__.tb_next is None:
            few = 'missing' in str(error)
            raise Error(f"{name}: called with too {'few' if few else 'many'} inputs") from None
        raise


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


# ---- numbers: doubles as exact values ----------------------------------------
#
# A double meeting a sym becomes the exact value it most plausibly stands for,
# accepted only within round-off of the double (two units in its last place,
# as 2*pi/3 computed in doubles is): an integer, a fraction with a modest
# denominator, a decimal as typed (its shortest round-trip text), p*pi/q, e
# itself, +-sqrt(p/q); failing all of these, the double's exact binary value
# p/2^q. The candidates are few and far apart compared with round-off, so a
# double is never read as a value it did not come from.


_MODEST_DENOMINATOR = 10 ** 5      # p/q: spacing q^-2 stays far above round-off
_MODEST_PI_DENOMINATOR = 1000      # p*pi/q
_MODEST_ROOT_DENOMINATOR = 10 ** 4  # sqrt(p/q)
_MODEST_NUMERATOR = 10 ** 6
_DECIMAL_DIGITS = 12               # a decimal of at most this many digits was typed
_EXACT_INTEGERS = 2 ** 53          # every integer below this is a double exactly


def _fraction_of_mpf(x):
    mantissa, exponent = _mpmath.mpf(x).man_exp
    return _Fraction(mantissa) * _Fraction(2) ** exponent


with _mpmath.workprec(160):
    _PI = _fraction_of_mpf(+_mpmath.pi)
    _E = _fraction_of_mpf(+_mpmath.e)


def _rounds_to(value, v):
    """Is the Fraction value (exact, or good to 160 bits) within round-off of
    the double v: at most two units in its last place away?"""
    if value.numerator / value.denominator == v:
        return True
    return abs(value - _Fraction(v)) <= 2 * _Fraction(_math.ulp(v))


def _from_decimal_text(v):
    """v as the decimal its shortest round-trip text shows, when that has few digits."""
    text = repr(v)
    mantissa, _, exponent = text.partition('e')
    digits_only = mantissa.replace('-', '').replace('.', '').strip('0')
    if len(digits_only) > _DECIMAL_DIGITS:
        return None
    whole, _, decimals = mantissa.partition('.')
    scale = int(exponent or 0) - len(decimals)
    n = int(whole + decimals)
    return _sp.Integer(n * 10 ** scale) if scale >= 0 else _sp.Rational(n, 10 ** -scale)


def r_value(v):
    """The 'r' value of one Python float (real)."""
    if v != v:
        return _sp.nan
    if v in (_math.inf, -_math.inf):
        return _sp.oo if v > 0 else -_sp.oo
    if v == int(v) and abs(v) < _EXACT_INTEGERS:
        return _sp.Integer(int(v))
    exact = _Fraction(v)
    f = exact.limit_denominator(_MODEST_DENOMINATOR)
    if abs(f.numerator) < _EXACT_INTEGERS and _rounds_to(f, v):
        return _sp.Rational(f.numerator, f.denominator)
    decimal = _from_decimal_text(v)
    if decimal is not None:
        return decimal
    sign = -1 if v < 0 else 1
    f = (exact / _PI).limit_denominator(_MODEST_PI_DENOMINATOR)
    if f and abs(f.numerator) <= _MODEST_NUMERATOR and _rounds_to(f * _PI, v):
        return _sp.Rational(f.numerator, f.denominator) * _sp.pi
    if _rounds_to(_E * sign, v):        # e is recognised (as double2sym does)
        return sign * _sp.E
    f = (exact * exact).limit_denominator(_MODEST_ROOT_DENOMINATOR)
    if f and abs(f.numerator) <= _MODEST_NUMERATOR:
        with _mpmath.workprec(160):
            root = _mpmath.sqrt(_mpmath.mpf(f.numerator) / f.denominator)
        if _rounds_to(_fraction_of_mpf(root), abs(v)):
            return sign * _sp.sqrt(_sp.Rational(f.numerator, f.denominator))
    # powers of 2 and 10 come out above: 2^q is its own binary value, and
    # 10^q is a decimal of one digit
    return _sp.Rational(exact.numerator, exact.denominator)


def _r_complex(v):
    if isinstance(v, complex):
        if v.imag == 0:
            return r_value(v.real)
        return r_value(v.real) + r_value(v.imag) * _sp.I
    return r_value(float(v))


def _exact_element(e):
    """The 'r' value of one element double2sym made: its pi, e, infinities,
    nan and integers stand; anything else is read back as the double it came
    from (double2sym's rationals round to it) and given the 'r' rule."""
    if e.is_Integer or not e.is_Number:      # Integer, pi, E, oo, -oo, nan, -pi...
        return e
    if e is _sp.nan or e.is_infinite:
        return e
    return r_value(float(e))


def exact(converted):
    """The 'r' payload of what sympy__double2sym returned for a real double
    scalar (a SymPy number) or matrix (a SymPy Matrix, its rows as the
    doubles'); a Python float or complex is taken too."""
    if isinstance(converted, (float, int, complex)):
        return _r_complex(converted)
    if isinstance(converted, _sp.MatrixBase):
        rows, cols = converted.shape
        return array(rows, cols, (_exact_element(converted[i, j])
                                  for j in range(cols) for i in range(rows)))
    return _exact_element(_sp.sympify(converted))


def complex_exact(re, im):
    """re + im*1i of two 'r' payloads (equal shapes, or either a scalar)."""
    return elementwise('complex', lambda a, b: a + b * _sp.I if b != 0 else a, re, im)


class Eps(_sp.NumberSymbol):
    """The double precision spacing at 1 (2^-52), shown as eps: the error term
    of sym(x, 'e')."""

    __slots__ = ()
    is_real = True
    is_positive = True
    is_irrational = False
    is_rational = True
    is_number = True

    def _as_mpf_val(self, prec):
        return _mpmath.libmp.from_man_exp(1, -52, prec)

    def _sympystr(self, printer):
        return 'eps'

    _octave = _octave_text = _sympystr

    def _latex(self, printer):
        return r'\mathrm{eps}'


eps = Eps()
_EPS_FRACTION = _Fraction(1, 2 ** 52)
_EPS_DENOMINATOR = 1000


def _e_value(v):
    """sym(v, 'e'): the 'r' value plus its estimated error as a rational
    multiple of eps (none when the 'r' value is the double exactly)."""
    r = r_value(v)
    if not r.is_finite or (r.is_Rational and _Fraction(int(r.p), int(r.q)) == _Fraction(v)):
        return r
    error = (_Fraction(v) - _Fraction(str(_sp.N(r, 60)))) / _EPS_FRACTION
    c = error.limit_denominator(_EPS_DENOMINATOR)
    if c == 0:
        return r
    return r + _sp.Rational(c.numerator, c.denominator) * eps


digits = 32     # significant digits of vpa and of sym(x, 'd')


def _flag_value(flag):
    real = {
        'r': r_value,
        'd': lambda v: _sp.Float(v, digits),
        'e': _e_value,
        'f': lambda v: _sp.Rational(*_Fraction(v).as_integer_ratio()) if _math.isfinite(v)
        else r_value(v),
    }.get(flag)
    if real is None:
        raise Error(f"sym: FLAG must be 'r', 'd', 'e' or 'f', not '{flag}'")

    def element(v):
        if isinstance(v, complex) and v.imag != 0:
            return real(v.real) + real(v.imag) * _sp.I
        return real(float(v.real if isinstance(v, complex) else v))
    return element


def flagged(rows, cols, values, flag):
    """sym(x, flag) of a rows x cols double array x given as Python floats
    (or complex) column by column; flag 'r', 'd', 'e' or 'f'."""
    element = _flag_value(flag)
    return array(rows, cols, (element(v) for v in values))


def _positive_integer(name, what, value, low=1, high=None):
    """value as a Python int in [low, high], else Error naming the argument."""
    try:  # text is never read as a number here: sympify would run it
        number = None if isinstance(value, str) else _sp.sympify(value, strict=True)
    except (TypeError, ValueError, _sp.SympifyError):
        number = None
    if (not isinstance(number, _sp.Integer) or number < low
            or (high is not None and number > high)):
        bounds = f'at least {low}' if high is None else f'from {low} to {high}'
        raise Error(f'{name}: {what} must be an integer {bounds}')
    return int(number)


def _evaluated(e, d):
    """e evaluated to d significant digits (variables stay; a logical formula
    has the numbers of its relations evaluated)."""
    if hasattr(e, 'evalf'):
        return e.evalf(d)
    if isinstance(e, _sp.logic.boolalg.BooleanFunction):
        return e.func(*(_evaluated(a, d) for a in e.args))
    if isinstance(e, _sp.Contains):
        return _sp.Contains(_evaluated(e.args[0], d), e.args[1], evaluate=False)
    return e


@octave_function('digits', help='''
-- digits ()
-- digits (D)
-- OLD = digits (D)
Significant digits of variable precision arithmetic (vpa and sym (X, 'd')).
Without arguments, the current precision (32 at start); with D, sets it and
returns the precision that was in force.

    digits (50); vpa (pi)
''')
def _digits(*args):
    global digits
    if not args:
        return digits
    if len(args) > 1:
        raise Error('digits: called with too many inputs')
    old = digits
    digits = _positive_integer('digits', 'D', args[0], 2, 2 ** 29)
    return old


@octave_function('vpa', help='''
-- vpa (S)
-- vpa (S, D)
Variable precision value of a sym expression or array: each number in it
evaluated to D significant digits (digits () by default); variables stay.

    vpa (pi*x)        % 3.1415926535897932384626433832795*x
    vpa (sym (1)/3, 10)
''')
def _vpa(s, d=None):
    precision = digits if d is None else _positive_integer('vpa', 'D', d, 1, 2 ** 29)
    if isinstance(s, str):
        raise Error('vpa: S must be a sym or a number; for text, use vpa (str2sym (TEXT))')
    if isinstance(s, SymFun):
        return SymFun(_vpa(s.formula, precision), s.vars)
    return elementwise('vpa', lambda e: _evaluated(e, precision), s)


# ---- operators ------------------------------------------------------------------
#
# binary[op](a, b) and unary[op](a) on payloads, with Octave's meanings. Either
# operand may also be a plain number the adapter converted. A symbolic function
# operand makes the result a symbolic function of the same arguments.


def _as_operand(v):
    if isinstance(v, (_sp.Basic, Array, SymFun)):
        return v
    if isinstance(v, bool):
        return _sp.true if v else _sp.false
    if isinstance(v, float):
        return r_value(v)
    if isinstance(v, complex):
        return _r_complex(v)
    return _sp.sympify(v, strict=True)  # strict: never text, which sympify would run


def _shape_text(shape):
    return f'{shape[0]}x{shape[1]}'


def _common_vars(name, a, b):
    """The arguments of the symbolic function operands; Error when they differ."""
    vars_ = None
    for v in (a, b):
        if isinstance(v, SymFun):
            if vars_ is not None and v.vars != vars_:
                raise Error(f'{name}: the symbolic functions have different arguments '
                            f'({_var_list(vars_)} and {_var_list(v.vars)})')
            vars_ = v.vars
    return vars_


def _var_list(vars_):
    return ', '.join(str(v) for v in vars_)


def _with_symfuns(name, operate):
    """operate(a, b) on formulas; symbolic function operands give a SymFun."""
    def on_operands(a, b):
        vars_ = _common_vars(name, a, b)
        if vars_ is None:
            return operate(_as_operand(a), _as_operand(b))
        fa = a.formula if isinstance(a, SymFun) else _as_operand(a)
        fb = b.formula if isinstance(b, SymFun) else _as_operand(b)
        return SymFun(operate(fa, fb), vars_)
    return on_operands


def _elementwise_operator(op, element):
    """An element-by-element operator: two scalars go straight to element."""
    name = f'operator {op}'
    basic = _sp.Basic

    def general(a, b):
        return elementwise(name, element, a, b)
    general = _with_symfuns(name, general)

    def operate(a, b):
        if isinstance(a, basic) and isinstance(b, basic):
            return element(a, b)
        return general(a, b)
    return operate


def _divide(a, b):
    """a/b, with a nonzero number over zero an infinity of its sign (Inf, not
    the complex infinity) and 0/0 NaN."""
    q = a / b
    if q is _sp.zoo and b.is_zero:
        if a.is_extended_positive:
            return _sp.oo
        if a.is_extended_negative:
            return -_sp.oo
    return q


def _condition(name, e):
    """An element as a logical formula: numbers are true when nonzero."""
    if isinstance(e, _sp.logic.boolalg.Boolean):
        return e
    if e.is_Number:
        if e is _sp.nan:
            raise Error(f'{name}: NaN cannot be a logical value')
        return _sp.true if e != 0 else _sp.false
    raise Error(f'{name}: {_text(e)} is not a condition (a relation, a logical value or a number)')


def _logical_operator(op, combine):
    name = f'operator {op}'

    def element(a, b):
        return combine(_condition(name, a), _condition(name, b))
    return _elementwise_operator(op, element)


def _relation(op, build, swap=False):
    """A relation is built, never decided: x == 2 stays an equation, and so
    does 1 == 1 (logical and isAlways decide). > and >= are kept as < and <=
    with the sides swapped, so x > 1 is 1 < x."""
    if swap:
        def element(a, b):
            return build(b, a, evaluate=False)
    else:
        def element(a, b):
            return build(a, b, evaluate=False)
    return _elementwise_operator(op, element)


def _is_scalar(v):
    return not isinstance(v.formula if isinstance(v, SymFun) else v, Array)


def _matrix_product(a, b):
    ra, ca, fa = parts(a)
    rb, cb, fb = parts(b)
    if ca != rb:
        raise Error(_nonconformant('operator *', [(ra, ca), (rb, cb)]))
    add = _sp.Add
    return array(ra, cb, (add(*(fa[k * ra + i] * fb[j * rb + k] for k in range(ca)))
                          for j in range(cb) for i in range(ra)))


def _mtimes(a, b):
    if isinstance(a, _sp.Basic) and isinstance(b, _sp.Basic):
        return a * b
    return _mtimes_general(a, b)


def _mtimes_any(a, b):
    if _is_scalar(a) or _is_scalar(b):
        return elementwise('operator *', _operator.mul, a, b)
    return _matrix_product(a, b)


_mtimes_general = _with_symfuns('operator *', _mtimes_any)


def _tidy(e):
    """A solved element in canonical form: rational functions cancelled."""
    try:
        return _sp.cancel(e) if e.free_symbols else e
    except _sp.PolynomialError:
        return e


def _solve_linear(name, a, b):
    """X with A*X = B (payloads, A not scalar): the solution when unique; one
    solution (free parameters 0) with a warning when there are many; Inf
    entries with a warning when there is none."""
    A, B = to_sympy(a), to_sympy(b)
    if A.rows != B.rows:
        raise Error(_nonconformant(name, [A.shape, B.shape]))
    if A.rows == A.cols:
        try:
            if A.det() != 0:
                return from_matrix(A.LUsolve(B).applyfunc(_tidy))
        except (ValueError, ZeroDivisionError, _sp.matrices.exceptions.NonInvertibleMatrixError):
            pass
    try:
        solution, params = A.gauss_jordan_solve(B)
    except ValueError:
        warn(f'{name}: the system has no solution; the result has Inf entries')
        return array(A.cols, B.cols, (_sp.oo,) * (A.cols * B.cols))
    if params.shape[0]:
        warn(f'{name}: the system has many solutions; the one given sets the free parameters to 0')
        solution = solution.subs({p: 0 for p in params})
    return from_matrix(solution.applyfunc(_tidy))


def _mldivide_any(a, b):
    if _is_scalar(a):
        return elementwise('operator \\', lambda p, q: _divide(q, p), a, b)
    return _solve_linear('operator \\', a, b)


def _mrdivide_any(a, b):
    if _is_scalar(b):
        return elementwise('operator /', _divide, a, b)
    if _is_scalar(a) and size(b) != (1, 1):
        raise Error(_nonconformant('operator /', [size(a), size(b)]))
    ra, ca = size(a)
    rb, cb = size(b)
    if ca != cb:
        raise Error(_nonconformant('operator /', [(ra, ca), (rb, cb)]))
    # X*B = A is B.'*X.' = A.'
    return _transpose(_solve_linear('operator /', _transpose(b), _transpose(a)))


_POWER_SHAPES = ('for x^y, only square matrix arguments are permitted and one '
                 'argument must be scalar.  Use .^ for elementwise power.')


def _mpower_any(a, b):
    scalar_a, scalar_b = _is_scalar(a), _is_scalar(b)
    if scalar_a and scalar_b:
        return a ** b
    if not scalar_a and not scalar_b:
        raise Error(_POWER_SHAPES)
    matrix = to_sympy(b if scalar_a else a)
    if matrix.rows != matrix.cols:
        raise Error(_POWER_SHAPES)
    try:
        if scalar_a:                       # s^A = expm(log(s)*A)
            return from_matrix((matrix * _sp.log(a)).exp())
        if b.is_Integer:
            if b < 0 and matrix.det() == 0:
                warn('operator ^: the matrix is singular; the result has Inf entries')
                return array(matrix.rows, matrix.cols, (_sp.oo,) * (matrix.rows * matrix.cols))
            return from_matrix(matrix ** b)
        return from_matrix(matrix.pow(b))
    except (ValueError, NotImplementedError, _sp.matrices.exceptions.NonInvertibleMatrixError) as e:
        raise Error(f'operator ^: {e}') from None


def _matrix_operator(name, general, scalar):
    general = _with_symfuns(name, general)

    def operate(a, b):
        if isinstance(a, _sp.Basic) and isinstance(b, _sp.Basic):
            return scalar(a, b)
        return general(a, b)
    return operate


binary = {
    '+': _elementwise_operator('+', _operator.add),
    '-': _elementwise_operator('-', _operator.sub),
    '.*': _elementwise_operator('.*', _operator.mul),
    './': _elementwise_operator('./', _divide),
    '.\\': _elementwise_operator('.\\', lambda a, b: _divide(b, a)),
    '.^': _elementwise_operator('.^', _operator.pow),
    '*': _mtimes,
    '/': _matrix_operator('operator /', _mrdivide_any, _divide),
    '\\': _matrix_operator('operator \\', _mldivide_any, lambda a, b: _divide(b, a)),
    '^': _matrix_operator('operator ^', _mpower_any, _operator.pow),
    '==': _relation('==', _sp.Eq),
    '~=': _relation('~=', _sp.Ne),
    '!=': _relation('!=', _sp.Ne),
    '<': _relation('<', _sp.Lt),
    '<=': _relation('<=', _sp.Le),
    '>': _relation('>', _sp.Lt, swap=True),
    '>=': _relation('>=', _sp.Le, swap=True),
    '&': _logical_operator('&', _sp.And),
    '|': _logical_operator('|', _sp.Or),
}


def _map_payload(f, a):
    """f on every element of a payload (a SymFun keeps its arguments)."""
    if isinstance(a, SymFun):
        return SymFun(_map_payload(f, a.formula), a.vars)
    if isinstance(a, Array):
        return Array(a.rows, a.cols, tuple(f(e) for e in a.flat))
    return f(_as_operand(a))


def _transpose(a):
    if isinstance(a, SymFun):
        return SymFun(_transpose(a.formula), a.vars)
    if isinstance(a, Array):
        r, c, flat = a.rows, a.cols, a.flat
        return Array(c, r, tuple(flat[j * r + i] for i in range(r) for j in range(c)))
    return _as_operand(a)


def _not(e):
    """~e; an inequality stays negated, ~(0 < x), as the interface shows it
    (SymPy would turn it into x <= 0, which for a complex x says otherwise)."""
    e = _condition('operator !', e)
    if isinstance(e, (_sp.StrictLessThan, _sp.LessThan)):   # > and >= are stored so
        return _sp.Not(e, evaluate=False)
    return _sp.Not(e)


unary = {
    '-': lambda a: -a if isinstance(a, _sp.Basic) else _map_payload(_operator.neg, a),
    '+': lambda a: _map_payload(lambda e: e, a) if not isinstance(a, _sp.Basic) else a,
    '!': lambda a: _map_payload(_not, a),
    '~': lambda a: _map_payload(_not, a),
    "'": lambda a: _map_payload(_sp.conjugate, _transpose(a)),
    ".'": _transpose,
}


# ---- truth -------------------------------------------------------------------------
#
# logical(), if and while judge a condition literally: numbers compare exactly,
# identical sides are equal, and nothing else is simplified or assumed.


def _text(e):
    """The Octave text of a payload, for messages."""
    try:
        import kulsym_text
        return kulsym_text.text(e)
    except Exception:       # the text module is not there (tests of this module alone)
        return str(e)


def _literal_truth(e):
    """True, False, or None when e cannot be decided literally."""
    if e is _sp.true:
        return True
    if e is _sp.false:
        return False
    if isinstance(e, _sp.core.relational.Relational):
        lhs, rhs = e.args
        if lhs == rhs and lhs is not _sp.nan:
            return isinstance(e, (_sp.Eq, _sp.Le, _sp.Ge))
        if lhs.is_number and rhs.is_number:
            decided = type(e)(lhs, rhs)
            if decided in (_sp.true, _sp.false):
                return bool(decided)
        return None
    if isinstance(e, _sp.Contains):
        element, domain = e.args
        if element.is_number:
            decided = domain.contains(element)
            return bool(decided) if decided in (_sp.true, _sp.false) else None
        return None
    if isinstance(e, _sp.And):
        found = [_literal_truth(a) for a in e.args]
        return False if False in found else (None if None in found else True)
    if isinstance(e, _sp.Or):
        found = [_literal_truth(a) for a in e.args]
        return True if True in found else (None if None in found else False)
    if isinstance(e, _sp.Not):
        inner = _literal_truth(e.args[0])
        return None if inner is None else not inner
    if isinstance(e, _sp.Xor):
        found = [_literal_truth(a) for a in e.args]
        return None if None in found else sum(found) % 2 == 1
    if isinstance(e, _sp.Expr) and e.is_number and e is not _sp.nan:
        zero = e.is_zero
        return None if zero is None else not zero
    return None


def _element_truth(e, name):
    decided = _literal_truth(e)
    if decided is None:
        prefix = f'{name}: ' if name else ''
        raise Error(f"{prefix}cannot decide whether the condition '{_text(e)}' is true "
                    '(it is judged literally; isAlways judges it mathematically)')
    return decided


def truth(payload, name=None):
    """The truth of a condition for if/while/logical (an array: all of its
    elements true, and an empty one false, as Octave's if judges); an Error
    naming the condition when it cannot be decided."""
    rows, cols, flat = parts(payload)
    if not flat:
        return False
    return all(_element_truth(e, name) for e in flat)


# ---- helpers for the function modules ---------------------------------------------


def to_sympy(payload):
    """A payload as SymPy works on it: a scalar as itself, an array as an
    ImmutableMatrix (a SymFun: its formula)."""
    if isinstance(payload, SymFun):
        payload = payload.formula
    if isinstance(payload, Array):
        return payload.matrix()
    return _as_operand(payload)


def from_sympy(obj):
    """A SymPy result (a Basic, any Matrix, a Python number) as a payload."""
    if isinstance(obj, _sp.MatrixBase):
        return from_matrix(obj)
    if isinstance(obj, (_sp.Basic, Array, SymFun)):
        return obj
    if isinstance(obj, bool):
        return _sp.true if obj else _sp.false
    return _sp.sympify(obj, strict=True)  # strict: never text, which sympify would run


def _closeness(symbol):
    """Sort key of symvar(s, n): first letters nearest x first (at equal
    distance the one after x), lower case before upper case, then by name."""
    name = symbol.name
    c = name[:1]
    if 'a' <= c <= 'z':
        far = 0
    elif 'A' <= c <= 'Z':
        far, c = 1, c.lower()
    else:
        return (2, 0, 0, name)
    distance = abs(ord(c) - ord('x'))
    return (far, distance, 0 if c >= 'x' else 1, name)


def _by_name(symbols):
    return sorted(symbols, key=lambda s: s.name)


def symvar(payload, n=None):
    """The free variables of a payload as a list of Symbols: sorted by
    character code (digits, upper case, lower case); a SymFun's arguments
    first, in order. With n, the n variables closest to x, sorted (a SymFun:
    its first n arguments, then the closest of the rest)."""
    if isinstance(payload, SymFun):
        found = list(payload.vars)
        rest = free_symbols(payload.formula) - set(found)
        if n is None:
            return found + _by_name(rest)
        chosen = found[:n]
        return chosen + _by_name(sorted(rest, key=_closeness)[:n - len(chosen)])
    symbols = free_symbols(payload)
    if n is None:
        return _by_name(symbols)
    return _by_name(sorted(symbols, key=_closeness)[:n])


def default_variable(payload):
    """The variable a function works on when none is given: symvar(f, 1), or
    x for a constant."""
    found = symvar(payload, 1)
    return found[0] if found else _sp.Symbol('x')


# ---- assumptions --------------------------------------------------------------------
#
# Assumptions belong to a variable's name. SymPy keeps the ones it can express
# as flags of the Symbol itself (real, positive, integer, ...), so a name's
# current Symbol is Symbol(name, **flags); a change of flags makes a new Symbol
# and the call answers Retag({old: new}) so the adapter rebuilds the
# workspace's values with it. Every condition (those the flags express too,
# and relations they cannot, such as x < 1) is kept in _conditions over plain
# Symbols of the names; isAlways uses them.

_flags = {}         # name -> {flag: bool} of its current Symbol
_conditions = []    # assumed conditions over plain Symbols, in the order assumed

_SET_NAMES = {'real': _sp.S.Reals, 'integer': _sp.S.Integers, 'rational': _sp.S.Rationals}
_SET_FLAGS = {'real': {'real': True}, 'positive': {'positive': True},
              'integer': {'integer': True}, 'rational': {'rational': True}}


def forget_assumptions():
    """Forgets every assumption (clear all): {old: new} of the Symbols that
    had flags, for a Retag of what survives."""
    mapping = {symbol(n): _sp.Symbol(n) for n in _flags}
    _flags.clear()
    _conditions.clear()
    return mapping


def symbol(name):
    """The current Symbol of a name, with the flags assumed for it."""
    return _sp.Symbol(name, **_flags.get(name, {}))


def _replaced(e, replace):
    """e with replace(subexpression) applied below relations and logical
    operators, which are rebuilt without being decided (x == 2 with 2 for x
    stays 2 == 2; in(x, 'integer') of an integer x stays)."""
    if isinstance(e, _sp.core.relational.Relational):
        return type(e)(_replaced(e.lhs, replace), _replaced(e.rhs, replace), evaluate=False)
    if isinstance(e, _sp.Contains):
        return _sp.Contains(_replaced(e.args[0], replace), e.args[1], evaluate=False)
    if isinstance(e, _sp.Not) and isinstance(e.args[0], _sp.core.relational.Relational):
        return _sp.Not(_replaced(e.args[0], replace), evaluate=False)   # ~(0 < x) stays so
    if isinstance(e, _sp.logic.boolalg.BooleanFunction):
        return e.func(*(_replaced(a, replace) for a in e.args))
    return replace(e)


def _plain(e):
    """e over plain Symbols (no flags): how conditions are kept."""
    mapping = {s: _sp.Symbol(s.name) for s in e.free_symbols if s.assumptions0}
    return _replaced(e, lambda part: part.xreplace(mapping)) if mapping else e


def _current(e):
    """A kept condition over the names' current Symbols."""
    mapping = {s: symbol(s.name) for s in e.free_symbols}
    return _replaced(e, lambda part: part.xreplace(mapping))


def _set_condition(e, set_name):
    """The condition that e lies in set_name ('real', 'positive', ...)."""
    if set_name == 'positive':
        return _sp.Lt(0, e, evaluate=False)
    return _sp.Contains(e, _SET_NAMES[set_name], evaluate=False)


def _flags_of(condition):
    """{name: flags} a condition over plain Symbols implies."""
    if isinstance(condition, _sp.And):
        merged = {}
        for part in condition.args:
            for name, flags in _flags_of(part).items():
                merged.setdefault(name, {}).update(flags)
        return merged
    if isinstance(condition, _sp.Or):
        found = [_flags_of(part) for part in condition.args]
        common = {}
        for name in set.intersection(*(set(f) for f in found)):
            shared = set.intersection(*(set(f[name].items()) for f in found))
            if shared:
                common[name] = dict(shared)
        return common
    if isinstance(condition, _sp.Contains):
        e, s = condition.args
        for set_name, domain in _SET_NAMES.items():
            if e.is_Symbol and s == domain:
                return {e.name: {set_name: True}}
        if s == _sp.S.Integers and e.is_Mul and len(e.args) == 2:
            half, v = e.args                    # x/2 an integer: x is even
            if half == _sp.Rational(1, 2) and v.is_Symbol:
                return {v.name: {'even': True}}
        return {}
    if isinstance(condition, _sp.Not) and isinstance(condition.args[0], _sp.Contains):
        e, s = condition.args[0].args
        if e.is_Symbol and s == _sp.S.Integers:
            return {e.name: {'integer': False}}
        return {}
    if isinstance(condition, _sp.Ne):
        lhs, rhs = condition.args
        for v, c in ((lhs, rhs), (rhs, lhs)):
            if v.is_Symbol and c == 0:
                return {v.name: {'zero': False}}
        return {}
    if isinstance(condition, (_sp.Lt, _sp.Le, _sp.Gt, _sp.Ge)):
        return _inequality_flags(condition)
    return {}


def _inequality_flags(condition):
    """Flags of a bare variable against a real number: real, and a sign when
    the bound gives one (0 < x positive, x <= 0 nonpositive, 2 < x positive)."""
    small, large = condition.lts, condition.gts     # small < large (or <=)
    strict = isinstance(condition, (_sp.Lt, _sp.Gt))
    if small.is_Symbol and large.is_number and large.is_real:
        v, bound, below = small, large, True
    elif large.is_Symbol and small.is_number and small.is_real:
        v, bound, below = large, small, False
    else:       # both sides are real, so are bare variables on them
        return {side.name: {'real': True} for side in (small, large) if side.is_Symbol}
    flags = {'real': True}
    if below and (bound < 0 or (bound == 0 and strict)):
        flags['negative'] = True
    elif below and bound == 0:
        flags['nonpositive'] = True
    elif not below and (bound > 0 or (bound == 0 and strict)):
        flags['positive'] = True
    elif not below and bound == 0:
        flags['nonnegative'] = True
    return {v.name: flags}


def _condition_names(condition):
    return {s.name for s in condition.free_symbols}


def _new_symbols(name, flags_by_name):
    """{old Symbol: new Symbol} for these names' new flags (only those that
    change); Error, changing nothing, when flags contradict each other."""
    mapping = {}
    for n, flags in flags_by_name.items():
        try:
            new = _sp.Symbol(n, **flags)
        except _InconsistentAssumptions:
            raise Error(f'{name}: the assumptions on {n} are inconsistent') from None
        old = symbol(n)
        if new != old:
            mapping[old] = new
    return mapping


def _commit(conditions, flags_by_name, mapping):
    _conditions[:] = conditions
    for n, flags in flags_by_name.items():
        if flags:
            _flags[n] = flags
        else:
            _flags.pop(n, None)
    return mapping


def _inconsistent(conditions):
    """Do univariate real conditions leave no value at all?"""
    by_name = {}
    for c in conditions:
        names = _condition_names(c)
        if len(names) == 1:
            by_name.setdefault(names.pop(), []).append(c)
    for found in by_name.values():
        try:
            if _sp.And(*found).as_set() is _sp.S.EmptySet:
                return True
        except (NotImplementedError, TypeError, ValueError):
            pass
    return False


def _assume(conditions, replace, name):
    """Assumes the plain conditions (replace: dropping the earlier ones of
    their names); {old: new} of the Symbols whose flags changed. An
    inconsistency is an Error that changes nothing."""
    names = set()
    for c in conditions:
        names |= _condition_names(c)
    kept = [c for c in _conditions if not (replace and _condition_names(c) & names)]
    kept += [c for c in conditions if c not in kept]
    flags = {n: {} for n in names}
    for c in kept:
        for n, f in _flags_of(c).items():
            if n in flags:
                for key, value in f.items():
                    if flags[n].get(key, value) != value:
                        raise Error(f'{name}: the assumptions on {n} are inconsistent')
                    flags[n][key] = value
    if _inconsistent([c for c in kept if _condition_names(c) & names]):
        raise Error(f'{name}: the assumptions are inconsistent')
    return _commit(kept, flags, _new_symbols(name, flags))


def _clear_names(names):
    """Forgets every assumption on these names; {old: new} of their Symbols."""
    kept = [c for c in _conditions if not (_condition_names(c) & names)]
    flags = {n: {} for n in names}
    return _commit(kept, flags, _new_symbols('assume', flags))


def _composed(first, then):
    """The one retagging that first's and then then's give in turn."""
    mapping = {old: then.get(new, new) for old, new in first.items()}
    for old, new in then.items():
        mapping.setdefault(old, new)
    return {old: new for old, new in mapping.items() if old != new}


def _keeps_assumptions_on_error(f):
    """A row that changes assumptions changes none when it fails."""

    @_functools.wraps(f)
    def guarded(*args, **kwargs):
        saved = list(_conditions), dict(_flags)
        try:
            return f(*args, **kwargs)
        except BaseException:
            _conditions[:] = saved[0]
            _flags.clear()
            _flags.update(saved[1])
            raise
    return guarded


def _assumption_conditions(name, target, sets):
    """Plain conditions of assume(TARGET, SETS) or assume(COND)."""
    if sets is None:
        conditions = []
        for c in parts(target)[2]:
            c = _as_operand(c)
            if not isinstance(c, _sp.logic.boolalg.Boolean) or c in (_sp.true, _sp.false):
                raise Error(f'{name}: COND must be a condition such as x > 0, '
                            f"not '{_text(c)}'")
            conditions.append(_plain(c))
        return conditions
    set_names = _set_names(name, sets)
    return [_set_condition(_plain(e), s) for e in parts(target)[2] for s in set_names]


def _set_names(name, sets):
    found = [sets] if isinstance(sets, str) else list(sets) if isinstance(sets, list) else None
    if not found or not all(isinstance(s, str) for s in found):
        raise Error(f"{name}: SET must be 'real', 'positive', 'integer', 'rational' or a cell of them")
    for s in found:
        if s not in _SET_FLAGS:
            raise Error(f"{name}: unknown set '{s}' (expected 'real', 'positive', "
                        "'integer' or 'rational')")
    return found


def _assume_row(name, replace):
    @_keeps_assumptions_on_error
    def assume(target, sets=None, *rest):
        if rest:
            raise Error(f'{name}: called with too many inputs')
        if sets == 'clear':
            if not replace:
                raise Error("assumeAlso: 'clear' is for assume")
            names = {s.name for s in free_symbols(target)}
            return Retag(_clear_names(names)) if names else None
        conditions = _assumption_conditions(name, target, sets)
        mapping = _assume(conditions, replace, name)
        return Retag(mapping) if mapping else None
    return assume


octave_function('assume', help='''
-- assume (COND)
-- assume (EXPR, SET)
-- assume (EXPR, 'clear')
Assumes a condition on the variables in it (x > 0, 0 < x & x < 1, x ~= 0,
in (x, 'integer')) or that EXPR lies in SET ('real', 'positive', 'integer',
'rational', or a cell of several), replacing the earlier assumptions on those
variables; 'clear' drops them. Assumptions belong to the variable's name: every
sym value in the workspace holding the variable follows.

    syms x; assume (x, 'positive'); sqrt (x^2)     % x
    assume (x, 'clear')
''')(_assume_row('assume', True))

octave_function('assumeAlso', help='''
-- assumeAlso (COND)
-- assumeAlso (EXPR, SET)
Adds a condition to the assumptions on its variables, keeping the earlier ones
(see assume); contradicting assumptions are an error.

    syms x; assume (x, 'integer'); assumeAlso (x > 0)
''')(_assume_row('assumeAlso', False))


def _shown_condition(c):
    """A kept condition as assumptions() shows it."""
    return _current(c)


@octave_function('assumptions', help='''
-- assumptions ()
-- assumptions (V)
The assumed conditions as a sym row: all of them, or those affecting the
variables of V, also through other variables (after assume (0 < a & a < b),
assumptions (b) lists both).

    syms x; assume (x, 'positive'); assumptions (x)    % 0 < x
''')
def _assumptions(v=None):
    if v is None:
        chosen = list(_conditions)
    else:
        names = {s.name for s in free_symbols(v)}
        chosen, grown = [], True
        while grown:
            grown = False
            for c in _conditions:
                if c not in chosen and _condition_names(c) & names:
                    chosen.append(c)
                    names |= _condition_names(c)
                    grown = True
        chosen = [c for c in _conditions if c in chosen]
    shown = [_shown_condition(c) for c in chosen]
    return array(1, len(shown), shown) if len(shown) != 1 else shown[0]


@octave_function('in', help='''
-- in (X, SET)
The condition that X lies in SET: 'integer', 'rational', 'real' or 'positive';
shown as in(x, 'integer'). Used in assume and isAlways.

    assume (in (n, 'integer') & n > 0)
''')
def _in(x, set_name):
    (name,) = _set_names('in', set_name)
    return _map_payload(lambda e: _set_condition(e, name), x)


# ---- making sym values ------------------------------------------------------------


_NAME = _re.compile(r'[A-Za-z][A-Za-z0-9_]*\Z')
_INTEGER_TEXT = _re.compile(r'[+-]?\d+\Z')
_FRACTION_TEXT = _re.compile(r'([+-]?\d+)\s*/\s*(\d+)\Z')
_DECIMAL_TEXT = _re.compile(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\Z')
_SPECIAL_TEXT = {'Inf': _sp.oo, 'inf': _sp.oo, '-Inf': -_sp.oo, '-inf': -_sp.oo,
                 '+Inf': _sp.oo, 'NaN': _sp.nan, 'nan': _sp.nan}


def _number_text(text):
    """The exact value of numeric text, or None: integers and fractions
    exactly, decimals as a float of the digits written."""
    text = text.strip()
    if _INTEGER_TEXT.match(text):
        return _sp.Integer(text)
    m = _FRACTION_TEXT.match(text)
    if m:
        if int(m.group(2)) == 0:
            return _divide(_sp.Integer(m.group(1)), _sp.Integer(0))
        return _sp.Rational(int(m.group(1)), int(m.group(2)))
    if _DECIMAL_TEXT.match(text):
        digits_written = len(_re.sub(r'[^0-9]', '', text.split('e')[0].split('E')[0]).lstrip('0'))
        return _sp.Float(text, max(digits_written, digits))
    return _SPECIAL_TEXT.get(text)


def _checked_name(function, text):
    if not _NAME.match(text):
        raise Error(f"{function}: '{text}' is not a valid variable name")
    return text


def _dimensions(name, value):
    """(rows, cols) of a size argument: n or [m n]."""
    rows, cols, flat = parts(value)
    if len(flat) == 1:
        n = _positive_integer(name, 'the size', flat[0], 0)
        return n, n
    if len(flat) == 2:
        return (_positive_integer(name, 'the size', flat[0], 0),
                _positive_integer(name, 'the size', flat[1], 0))
    raise Error(f'{name}: the size must be n or [m n] (N-D sym arrays are not supported)')


def _element_names(name, base, rows, cols):
    """Names of the elements of sym(BASE, [rows cols]), column by column:
    a1 a2 ... of a vector, A1_1 ... of a matrix, or BASE's %d filled in."""
    holes = base.count('%d')
    vector = rows == 1 or cols == 1
    names = []
    for j in range(cols):
        for i in range(rows):
            if holes == 1 and vector:
                names.append(base.replace('%d', str(i + j + 1)))
            elif holes == 2:
                names.append(base.replace('%d', str(i + 1), 1).replace('%d', str(j + 1), 1))
            elif holes == 0:
                names.append(f'{base}{i + j + 1}' if vector else f'{base}{i + 1}_{j + 1}')
            else:
                raise Error(f"{name}: '{base}' must have one %d per index of a {rows}x{cols} array")
    for n in names:
        _checked_name(name, n)
    return names


def _names_array(name, base, dims):
    rows, cols = dims
    names = _element_names(name, base, rows, cols)
    return names, array(rows, cols, [symbol(n) for n in names])


def _with_sets(name, names, sets):
    """Assumes sets ('real', ... or 'clear') on these names, replacing earlier
    ones; {old: new} of the Symbols that changed."""
    if sets == 'clear':
        return _clear_names(set(names))
    set_names = _set_names(name, sets)
    conditions = [_set_condition(_sp.Symbol(n), s) for n in names for s in set_names]
    return _composed(_clear_names(set(names)), _assume(conditions, True, name))


def _retagged(mapping, result):
    """result, with the workspace retagged first when symbols changed."""
    return Retag(mapping, result) if mapping else result


def _sym_of_object(x):
    """sym of a Python or SymPy object."""
    if isinstance(x, (Array, SymFun)):
        return x
    if isinstance(x, _sp.MatrixBase):
        return from_matrix(x)
    if isinstance(x, bool):
        return _sp.true if x else _sp.false
    if isinstance(x, (int, float, complex)):
        return _as_operand(x)
    if isinstance(x, _sp.Basic):
        return x
    if isinstance(x, (list, dict)):
        raise Error('sym: X must be a number, an array, text or a SymPy object, not a '
                    f'{"cell" if isinstance(x, list) else "struct"} (use cell2sym for a cell)')
    try:
        return from_sympy(_sp.sympify(x, strict=True))
    except (_sp.SympifyError, TypeError):
        raise Error(f'sym: cannot make a sym of a Python {type(x).__name__}') from None


@octave_function('sym', help='''
-- sym (X)
-- sym ('x')
-- sym ('x', SET)
-- sym ('x', 'clear')
-- sym ('A', [M N])
-- sym ('A', N)
-- sym ('x_%d', [1 N])
-- sym (TEXT_NUMBER)
-- sym (X, FLAG)
A symbolic value. Of a number or a double array, the exact value each double
stands for ('r': 1/10 for 0.1, pi, sqrt(2), else the exact binary value); FLAG
'd' gives a decimal of digits () significant digits, 'e' the 'r' value with an eps term for
its error, 'f' the exact binary value. Of a name, that variable (with its
assumptions; SET 'real', 'positive', 'integer', 'rational' or a cell of them
replaces them, 'clear' drops them). Of a name and a size, an array of
variables A1_1 ... (a vector: a1 a2 ...; %d in the name takes the indices).
Of numeric text, its exact value ('1/3', '98765432109876543210'), decimals
kept as written. Expression text is read by str2sym. A SymPy object stays as it is.

    sym (0.1) + 1            % 11/10
    x = sym ('x', 'positive');
    A = sym ('A', [2 2])     % [A1_1, A1_2; A2_1, A2_2]
''')
@_keeps_assumptions_on_error
def _sym(x, *options):
    if isinstance(x, str):
        return _sym_of_text(x, options)
    if options:
        flag = options[0]
        if len(options) > 1 or flag not in ('r', 'd', 'e', 'f'):
            raise Error("sym: the second input of sym (X, FLAG) must be 'r', 'd', 'e' or 'f'")
        value = _sym_of_object(x)
        if flag == 'r':
            return value
        # the double each element stood for comes back from its 'r' value
        return _map_payload(lambda e: _flagged_again(e, flag), value)
    return _sym_of_object(x)


def _flagged_again(e, flag):
    if not e.is_number:
        raise Error(f"sym: FLAG '{flag}' is for numbers, not '{_text(e)}'")
    value = complex(e)
    return _flag_value(flag)(value if value.imag else value.real)


def _sym_of_text(text, options):
    number = _number_text(text)
    if number is not None:
        if options:
            raise Error(f"sym: '{text}' is a number; sets and sizes are for names")
        return number
    if not _NAME.match(text.replace('%d', 'd') if options else text):
        raise Error(f"sym: '{text}' is not a variable name or a number "
                    '(for expression text use str2sym)')
    if not options:
        return symbol(text)
    first, rest = options[0], options[1:]
    if isinstance(first, str) or isinstance(first, list):
        if rest:
            raise Error('sym: called with too many inputs')
        mapping = _with_sets('sym', [text], first)
        return _retagged(mapping, symbol(text))
    dims = _dimensions('sym', first)
    names = _element_names('sym', text, *dims)
    mapping = {}
    if rest:
        if len(rest) > 1:
            raise Error('sym: called with too many inputs')
        mapping = _with_sets('sym', names, rest[0])
    return _retagged(mapping, array(dims[0], dims[1], [symbol(n) for n in names]))


# syms: the words of the command form arrive one by one ('f(x,' 'y)', '[1',
# '3]'); they are joined and read again as names with optional arguments and
# sizes, then the sets that apply to all of them.
_SYMS_TOKEN = _re.compile(r'\s*(?:(?P<name>[A-Za-z]\w*)(?:\s*\((?P<args>[^()]*)\))?'
                          r'|\[(?P<dims>[^\]]*)\]|(?P<number>\d+))')
_SYMS_SETS = ('real', 'positive', 'integer', 'rational', 'clear')


def _syms_items(args):
    """[(name, argument names or None, dims or None)] and the sets of syms' inputs."""
    words = []
    for a in args:
        if isinstance(a, str):
            words.append(a)
        elif isinstance(a, (Array, _sp.Basic)) and all(
                getattr(e, 'is_Integer', False) for e in parts(a)[2]):
            words.append('[' + ' '.join(str(e) for e in parts(a)[2]) + ']')
        else:
            raise Error('syms: inputs must be names, sizes or assumption sets')
    text = ' '.join(words)
    items, sets, position = [], [], 0
    while position < len(text.rstrip()):
        m = _SYMS_TOKEN.match(text, position)
        if not m or m.end() == position:
            raise Error(f"syms: cannot read '{text[position:].strip()}'")
        position = m.end()
        if m.group('name'):
            name = m.group('name')
            if name in _SYMS_SETS and m.group('args') is None:
                sets.append(name)
                continue
            if sets:
                raise Error(f"syms: assumption sets come after the names ('{name}')")
            fargs = None
            if m.group('args') is not None:
                fargs = [_checked_name('syms', w.strip()) for w in m.group('args').split(',')]
            items.append([name, fargs, None])
        else:
            if not items or items[-1][2] is not None or sets:
                raise Error('syms: a size must follow a name')
            numbers = (m.group('dims') or m.group('number')).replace(',', ' ').split()
            if len(numbers) not in (1, 2) or not all(n.isdigit() for n in numbers):
                raise Error("syms: a size must be n or [m n]")
            dims = tuple(int(n) for n in numbers)
            items[-1][2] = dims if len(dims) == 2 else (dims[0], dims[0])
    return items, sets


@octave_function('syms', help='''
-- syms x y ...
-- syms x y SET ...
-- syms f(x, y)
-- syms a [1 3]
-- syms A [M N]
-- syms A N
Makes symbolic variables in the workspace, clearing earlier assumptions on
their names; SET words ('real', 'positive', 'integer', 'rational') assume them
for all. A name with arguments makes an abstract symbolic function and its
argument variables; a name with a size makes an array of variables and each
element's variable (syms a [1 3]: a = [a1, a2, a3], and a1, a2, a3).

    syms x y real
    syms f(t)
    syms A [2 2]
''')
@_keeps_assumptions_on_error
def _syms(*args):
    if len(args) == 1 and isinstance(args[0], (Array, _sp.Symbol)) and not isinstance(args[0], str):
        names = [e.name for e in parts(args[0])[2] if isinstance(e, _sp.Symbol)]
        if len(names) != len(parts(args[0])[2]):
            raise Error('syms: the elements of V must be variables')
        args = tuple(names)
    if not args:
        raise Error('syms: name the variables to make (syms x y)')
    items, sets = _syms_items(args)
    if not items:
        raise Error('syms: name the variables to make (syms x y)')
    names = []
    for name, fargs, dims in items:
        _checked_name('syms', name)
        if dims is not None and fargs is None:
            names += _element_names('syms', name, *dims)
        elif fargs is None:
            names.append(name)
        names += fargs or []
    mapping = _clear_names(set(names))
    if sets and sets != ['clear']:
        mapping = _composed(mapping, _with_sets('syms', names, [s for s in sets if s != 'clear']))
    variables = {}
    for name, fargs, dims in items:
        if fargs is not None:
            vars_ = tuple(symbol(a) for a in fargs)
            variables.update({a: v for a, v in zip(fargs, vars_)})
            if dims is None:
                variables[name] = SymFun(_sp.Function(name)(*vars_), vars_)
            else:
                rows, cols = dims
                calls = [_sp.Function(n)(*vars_) for n in _element_names('syms', name, rows, cols)]
                variables[name] = SymFun(array(rows, cols, calls), vars_)
        elif dims is not None:
            element_names = _element_names('syms', name, *dims)
            variables.update({n: symbol(n) for n in element_names})
            variables[name] = array(dims[0], dims[1], [symbol(n) for n in element_names])
        else:
            variables[name] = symbol(name)
    return _retagged(mapping, Assign(variables))


@octave_function('symfun', help='''
-- symfun (FORMULA, VARS)
A symbolic function of the variables VARS (a variable or a row of them) whose
body is FORMULA (a sym expression or array). f (2) substitutes.

    syms x y; f = symfun (x*y + 1, [x y]); f (2, 3)      % 7
''')
def _symfun(formula, vars_):
    found = parts(vars_)[2]
    if not found or not all(isinstance(v, _sp.Symbol) for v in found):
        raise Error('symfun: VARS must be a variable or an array of variables')
    if len(set(found)) != len(found):
        raise Error('symfun: VARS must not repeat a variable')
    if isinstance(formula, SymFun):
        formula = formula.formula
    return SymFun(_sym_of_object(formula), found)


@octave_function('formula', help='''
-- formula (F)
The body of a symbolic function, a sym expression or array (a sym value is its
own formula).

    syms f(x); f(x) = x^2; formula (f)     % x^2
''')
def _formula(f):
    return f.formula if isinstance(f, SymFun) else _sym_of_object(f)


@octave_function('argnames', help='''
-- argnames (F)
The arguments of a symbolic function as a sym row, in definition order.

    syms h(t, a); argnames (h)        % [t, a]
''')
def _argnames(f):
    if not isinstance(f, SymFun):
        raise Error('argnames: F must be a symbolic function (symfun)')
    return array(1, len(f.vars), f.vars)


# ---- numbers and truths back ------------------------------------------------------


def _to_double(e):
    """One element as a Python float or complex; Error naming a free variable."""
    if e is _sp.true or e is _sp.false:
        return 1.0 if e is _sp.true else 0.0
    if not isinstance(e, _sp.Expr):
        raise Error(f"double: cannot convert the condition '{_text(e)}' to a number "
                    '(logical or isAlways decide it)')
    if e.free_symbols:
        names = ', '.join(s.name for s in _by_name(e.free_symbols))
        raise Error(f"double: cannot convert '{_text(e)}' to a number: it has the free "
                    f'variable{"s" if len(e.free_symbols) > 1 else ""} {names}')
    if e is _sp.zoo:
        return _math.inf
    if e is _sp.nan:
        return _math.nan
    value = e.evalf(17)
    if not value.is_Number:
        re, im = value.as_real_imag()
        if not (re.is_Number and im.is_Number):
            raise Error(f"double: cannot evaluate '{_text(e)}' to a number")
        return complex(float(re), float(im)) if im != 0 else float(re)
    return float(value)


def _numbers(f, payload, logical=False):
    rows, cols, flat = parts(payload)
    return Numbers(rows, cols, [f(e) for e in flat], logical=logical)


@octave_function('double', help='''
-- double (S)
The double (or complex) array of a sym array of numbers; a free variable is
an error naming it.

    double (sym (1)/3)            % 0.3333
    double (subs (x^2, x, 2))     % 4
''')
def _double(s):
    return _numbers(_to_double, _sym_of_object(s))


@octave_function('logical', help='''
-- logical (COND)
The logical array of a sym condition (or array), judged literally: numbers
compared exactly, no simplification, assumptions ignored. A condition that
cannot be decided so (x == 1) is an error naming it; isAlways decides
mathematically.

    logical (sym (1)/3 < sym (1)/2)    % true
''')
def _logical(c):
    return _numbers(lambda e: _element_truth(e, 'logical'), _sym_of_object(c), logical=True)


def _decided(e):
    """True or False when SymPy settles e (a Boolean), else None."""
    if e is _sp.true:
        return True
    if e is _sp.false:
        return False
    return None


def _sign_truth(kind, d):
    """The truth of d <kind> 0 from the signs SymPy knows of d."""
    facts = {'==': d.is_zero, '~=': None if d.is_zero is None else not d.is_zero,
             '<': d.is_extended_negative, '<=': d.is_extended_nonpositive}[kind]
    if kind in ('<', '<=') and facts is False and not d.is_extended_real:
        return None        # not negative because not real: no order to judge
    return facts


def _relation_truth(e):
    lhs, rhs = e.lhs, e.rhs
    kind = {_sp.Eq: '==', _sp.Ne: '~=', _sp.Lt: '<', _sp.Le: '<=',
            _sp.Gt: '<', _sp.Ge: '<='}[type(e)]
    small, large = (lhs, rhs) if type(e) not in (_sp.Gt, _sp.Ge) else (rhs, lhs)
    if kind in ('==', '~=') and not (isinstance(lhs, _sp.Expr) and isinstance(rhs, _sp.Expr)):
        same = _decided(_sp.Equivalent(lhs, rhs).simplify()) if lhs != rhs else True
        return same if kind == '==' or same is None else not same
    d = small - large
    found = _sign_truth(kind, d)
    if found is None:
        d = _sp.simplify(d)
        found = _sign_truth(kind, d)
    return found


def _set_truth(e):
    """e decided over the set of values the assumptions leave its one real
    variable, or None."""
    variables = e.free_symbols
    if len(variables) != 1:
        return None
    (v,) = variables
    if not v.is_real:
        return None
    if any(not c.args[0].is_Symbol for c in e.atoms(_sp.Contains)):
        return None         # as_set reads in(x/2, 'integer') as x in Integers
    domain = _sp.S.Reals
    for flag, d in (('integer', _sp.S.Integers), ('rational', _sp.S.Rationals)):
        if v.assumptions0.get(flag):
            domain = d
    for c in _conditions:
        if _condition_names(c) == {v.name}:
            domain = domain.intersect(c.as_set())
    for flag, d in (('positive', _sp.Interval.open(0, _sp.oo)),
                    ('negative', _sp.Interval.open(-_sp.oo, 0)),
                    ('nonnegative', _sp.Interval(0, _sp.oo)),
                    ('nonpositive', _sp.Interval(-_sp.oo, 0))):
        if v.assumptions0.get(flag):
            domain = domain.intersect(d)
    wanted = _plain(e).as_set()
    if domain.is_subset(wanted):
        return True
    if domain.intersect(wanted) is _sp.S.EmptySet:
        return False
    return None


def _always(e):
    """Is e true for all values of its variables under the assumptions:
    True, False, or None when that cannot be decided."""
    found = _literal_truth(e)
    if found is None:
        found = _proven(e)
    if found is None:
        try:
            found = _set_truth(e)
        except (TypeError, NotImplementedError, ValueError, AttributeError):
            found = None
    if found is None and _counterexample(e):
        found = False
    return found


def _proven(e):
    """e decided by the parts SymPy can judge: signs of relation sides
    (simplified if need be) and the logical operators over them."""
    if isinstance(e, _sp.And):
        found = [_always(a) for a in e.args]
        return True if all(found) else (False if False in found else None)
    if isinstance(e, _sp.Or):
        found = [_always(a) for a in e.args]
        return True if True in found else None
    if isinstance(e, _sp.Not):
        inner = e.args[0]
        negated = inner.negated if isinstance(inner, _sp.core.relational.Relational) else None
        return _always(negated) if negated is not None else None
    if isinstance(e, _sp.core.relational.Relational):
        try:
            return _relation_truth(e)
        except (TypeError, NotImplementedError, ValueError):
            return None
    if isinstance(e, _sp.Contains):
        element, domain = e.args
        known = {_sp.S.Integers: 'is_integer', _sp.S.Rationals: 'is_rational',
                 _sp.S.Reals: 'is_real'}.get(domain)
        return getattr(element, known) if known else None
    if isinstance(e, _sp.Expr):
        return None if e.is_zero is None else not e.is_zero
    return None


_SAMPLES = (_sp.Rational(7, 5), _sp.Rational(-3, 7), _sp.Integer(2), _sp.Rational(1, 3),
            _sp.Integer(-5), _sp.Rational(31, 10), _sp.Integer(0), _sp.Rational(7, 5) + _sp.I / 3)


def _fits(sample, v):
    """Does the sample value have every flag the variable has?"""
    for flag, value in v.assumptions0.items():
        known = getattr(sample, f'is_{flag}', None)
        if known is not None and known != value:
            return False
    return True


def _counterexample(e):
    """Is there a point (of a few simple values meeting the assumptions)
    where e is plainly false? Decided exactly, so a point found is proof."""
    variables = _by_name(e.free_symbols)
    if not variables or len(variables) > 3:
        return False
    choices = [[s for s in _SAMPLES if _fits(s, v)][:5] for v in variables]
    names = {v.name for v in variables}
    assumed = [_current(c) for c in _conditions if _condition_names(c) & names]
    for point in _itertools.product(*choices):
        mapping = dict(zip(variables, point))

        def at_point(part):
            return part.xreplace(mapping)
        try:
            if all(_literal_truth(_replaced(c, at_point)) is True for c in assumed) \
                    and _literal_truth(_replaced(e, at_point)) is False:
                return True
        except (TypeError, ValueError, ZeroDivisionError):
            continue
    return False


_UNKNOWN = ('falseWithWarning', 'false', 'true', 'error')


@octave_function('isAlways', help='''
-- isAlways (COND)
-- isAlways (COND, 'Unknown', MODE)
Whether a sym condition (element by element for arrays) holds for all values
of its variables under their assumptions, decided mathematically. A condition
that cannot be decided gives MODE's answer: 'falseWithWarning' (the default:
false and a warning), 'false', 'true', or 'error'.

    isAlways (x^2 + 1 > 0)       % false: x is complex; true after assume (x, 'real')
    isAlways (sin (x)^2 + cos (x)^2 == 1)    % true
''')
def _is_always(cond, *options):
    mode = 'falseWithWarning'
    if options:
        if len(options) != 2 or not isinstance(options[0], str) or options[0].lower() != 'unknown':
            raise Error("isAlways: options are 'Unknown', MODE")
        modes = {m.lower(): m for m in _UNKNOWN}
        mode = modes.get(str(options[1]).lower())
        if mode is None:
            raise Error("isAlways: MODE must be 'falseWithWarning', 'false', 'true' or 'error'")

    def element(e):
        found = _always(e)
        if found is not None:
            return found
        if mode == 'error':
            raise Error(f"isAlways: cannot decide whether '{_text(e)}' always holds")
        if mode == 'falseWithWarning':
            warn(f"isAlways: cannot prove '{_text(e)}'; the answer is false")
        return mode == 'true'
    return _numbers(element, _sym_of_object(cond), logical=True)


def _same(a, b, nan_equal):
    if isinstance(a, SymFun) or isinstance(b, SymFun):
        if not (isinstance(a, SymFun) and isinstance(b, SymFun)) or a.vars != b.vars:
            return False
        a, b = a.formula, b.formula
    if isinstance(a, str) or isinstance(b, str) or isinstance(a, (list, dict)) \
            or isinstance(b, (list, dict)):
        return a == b
    a, b = _sym_of_object(a), _sym_of_object(b)
    if size(a) != size(b):
        return False
    for x, y in zip(parts(a)[2], parts(b)[2]):
        if x != y:
            return False
        if not nan_equal and x.has(_sp.nan):
            return False
    return True


def _isequal_row(name, nan_equal):
    def isequal(a, b, *more):
        values = (a, b) + more
        return all(_same(values[0], v, nan_equal) for v in values[1:])
    return isequal


octave_function('isequal', help='''
-- isequal (A, B, ...)
Whether the values have the same size and structurally identical elements
(isequal ((x+1)^2, x^2+2*x+1) is false); NaN is not equal to itself.
''')(_isequal_row('isequal', False))

octave_function('isequaln', help='''
-- isequaln (A, B, ...)
As isequal, with NaN equal to NaN.
''')(_isequal_row('isequaln', True))


@octave_function('has', help='''
-- has (EXPR, SUB)
Whether SUB occurs in EXPR, element by element over an array EXPR (SUB an
array: any of its elements).

    has (x^2 + y, x)          % true
    has ([x, y+1], y)         % [false, true]
''')
def _has(expr, sub):
    subs_ = [_as_operand(s) for s in parts(sub)[2]]
    if isinstance(sub, SymFun):
        subs_ = [sub.formula] if not isinstance(sub.formula, Array) else list(sub.formula.flat)
    return _numbers(lambda e: any(e.has(s) for s in subs_), _sym_of_object(expr), logical=True)


@octave_function('symvar', help='''
-- symvar (S)
-- symvar (S, N)
The free variables of S as a sym row, sorted by character code (upper case
before lower case); of a symbolic function, its arguments first. With N, the
N variables closest to x (of equal first letters, by character order).

    symvar (b + A + a)          % [A, a, b]
    symvar (a + t + z, 2)       % [t, z]
''')
def _symvar(s, n=None):
    if isinstance(s, str):
        raise Error('symvar: S must be a sym value (use str2sym for text)')
    if n is not None:
        n = _positive_integer('symvar', 'N', n, 0)
    found = symvar(s if isinstance(s, SymFun) else _sym_of_object(s), n)
    return array(1, len(found), found) if len(found) != 1 else found[0]


@octave_function('findsym', help='''
-- findsym (S)
-- findsym (S, N)
The free variables of S as text, comma separated, in symvar's order (N: the
N closest to x).

    findsym (y + x*a)       % 'a,x,y'
''')
def _findsym(s, n=None):
    if n is not None:
        n = _positive_integer('findsym', 'N', n, 0)
    return ','.join(v.name for v in symvar(s if isinstance(s, SymFun) else _sym_of_object(s), n))


def _children_of(e):
    if isinstance(e, (_sp.Symbol, _sp.Number, _sp.NumberSymbol)) or not e.args \
            or e in (_sp.I, _sp.true, _sp.false):
        return [e]
    if isinstance(e, _sp.Contains):
        return [e.args[0]]
    return list(e.args)


@octave_function('children', help='''
-- children (EXPR)
-- children (EXPR, IND)
The operands of EXPR as a cell row: terms of a sum, factors of a product,
base and exponent, a function's arguments, the sides of a relation (a
variable or a number: itself). An array gives a cell of cells, one per
element column by column. IND picks operands.

    children (x^2 + sin (y))       % {x^2, sin(y)} in an internal order
''')
def _children(expr, ind=None):
    value = _sym_of_object(expr.formula if isinstance(expr, SymFun) else expr)

    def pick(found):
        if ind is None:
            return found
        chosen = []
        for k in parts(ind)[2]:
            k = _positive_integer('children', 'IND', k, 1)
            if k > len(found):
                raise Error(f'children: index ({k}) out of bound {len(found)}')
            chosen.append(found[k - 1])
        return chosen if len(chosen) != 1 or isinstance(ind, Array) else chosen[0]
    if isinstance(value, Array):
        return [pick(_children_of(e)) for e in value.flat]
    return pick(_children_of(value))


# ---- subs ---------------------------------------------------------------------------


def _subs_pairs(old, new):
    """[(old scalar, new payload)] of subs' OLD and NEW: one pair, or cells or
    arrays of equally many (each NEW of a cell may be an array)."""
    if isinstance(old, list) or isinstance(new, list):
        olds = old if isinstance(old, list) else list(parts(old)[2])
        news = new if isinstance(new, list) else list(parts(new)[2])
    elif isinstance(old, Array) or isinstance(old, SymFun) and isinstance(old.formula, Array):
        olds = list(parts(old)[2])
        news = list(parts(new)[2]) if len(parts(new)[2]) == len(olds) else None
        if news is None:
            raise Error(f'subs: OLD and NEW must have the same number of elements '
                        f'({_shape_text(size(old))} and {_shape_text(size(new))})')
    else:
        olds, news = [old], [new]
    if len(olds) != len(news):
        raise Error(f'subs: OLD and NEW must have the same number of elements '
                    f'({len(olds)} and {len(news)})')
    pairs = []
    for o, n in zip(olds, news):
        if isinstance(o, SymFun):
            o = o.formula
        if isinstance(o, (list, Array)):
            raise Error('subs: each element of OLD must be one variable or expression')
        if isinstance(o, str):
            o = symbol(_checked_name('subs', o))
        pairs.append((_as_operand(o), n.formula if isinstance(n, SymFun) else _sym_of_object(n)))
    return pairs


def _substituted(e, olds, values):
    """e with the olds replaced by values at once, then evaluated; relations
    and in() are rebuilt, not decided."""
    if len(olds) == 1:
        o, v = olds[0], values[0]

        def replace(part):
            return part.subs(o, v)
    else:
        mapping = list(zip(olds, values))

        def replace(part):
            return part.subs(mapping, simultaneous=True)
    if isinstance(e, _sp.logic.boolalg.Boolean) and not isinstance(e, _sp.Symbol):
        return _replaced(e, replace)
    return replace(e)


@octave_function('subs', help='''
-- subs (S, NEW)
-- subs (S, OLD, NEW)
S with OLD (a variable, a call f(x) or a subexpression) replaced by NEW, then
evaluated; OLD is symvar (S, 1) when not given. Several at once: OLD and NEW
cells or arrays of equally many (subs (S, [x y], [1 2]), subs (S, {x, y},
{A, B})). An array NEW gives the result its shape, element by element, and
so does an array S (subs (x^2, x, [1 2 3]) is [1, 4, 9]). Relations stay
relations; a symbolic function stays one.

    subs (x^2 + y, x, 2)          % y + 4
    subs (x*y, {x, y}, {2, 3})    % 6
''')
def _subs(s, *rest):
    if not rest:
        raise Error('subs: give OLD and NEW, or NEW (the workspace form subs (S) '
                    'takes the values of the variables of the same name)')
    if len(rest) > 2:
        raise Error('subs: called with too many inputs')
    formula = s.formula if isinstance(s, SymFun) else s
    if len(rest) == 1:
        old, new = (s.vars[0] if isinstance(s, SymFun) else default_variable(formula)), rest[0]
    else:
        old, new = rest
    relation = isinstance(formula, _sp.logic.boolalg.Boolean) and not isinstance(formula, _sp.Symbol)
    if (isinstance(formula, _sp.Basic) and isinstance(old, _sp.Symbol)
            and isinstance(new, _sp.Basic) and not relation):
        result = formula.subs(old, new)         # the common case, kept short
    else:
        pairs = _subs_pairs(old, new)
        olds = [o for o, _ in pairs]
        result = elementwise('subs', lambda e, *values: _substituted(e, olds, values),
                             _sym_of_object(formula), *(n for _, n in pairs))
    if isinstance(s, SymFun):
        return SymFun(result, s.vars)
    return result


# ---- logic as functions, and tests of numbers --------------------------------------


def _fold_row(op):
    def combine(a, b, *more):
        result = binary[op](a, b)
        for m in more:
            result = binary[op](result, m)
        return result
    return combine


octave_function('and', help='''
-- and (A, B, ...)
A & B & ...: the logical formula of sym conditions, element by element.
''')(_fold_row('&'))

octave_function('or', help='''
-- or (A, B, ...)
A | B | ...: the logical formula of sym conditions, element by element.
''')(_fold_row('|'))


@octave_function('not', help='''
-- not (A)
~A: the negation of a sym condition, element by element.
''')
def _not_row(a):
    return unary['!'](a)


@octave_function('xor', help='''
-- xor (A, B)
Exclusive or of sym conditions, element by element: true when exactly one is.

    xor (x > 0, y > 0)
''')
def _xor(a, b):
    def element(p, q):
        return _sp.Xor(_condition('xor', p), _condition('xor', q))
    return _with_symfuns('xor', lambda p, q: elementwise('xor', element, p, q))(a, b)


def _is_nan(e):
    return e is _sp.nan or (isinstance(e, _sp.Expr) and e.has(_sp.nan))


def _is_inf(e):
    if not isinstance(e, _sp.Expr) or _is_nan(e):
        return False
    if e.is_infinite:
        return True
    return e.has(_sp.oo, -_sp.oo, _sp.zoo)


def _number_test(name, test, description):
    def row(a):
        return _numbers(test, _sym_of_object(a), logical=True)
    octave_function(name, help=f'''
-- {name} (S)
{description}, element by element: a logical array of S's size. Exactly one
of isfinite, isinf and isnan holds for each element.
''')(row)


_number_test('isnan', _is_nan, 'Whether an element is NaN (anything containing NaN is)')
_number_test('isinf', _is_inf, 'Whether an element is infinite (sums and products with '
             'Inf are)')
_number_test('isfinite', lambda e: not (_is_nan(e) or _is_inf(e)),
             'Whether an element is finite (neither infinite nor NaN; variables count as finite)')


# ---- cells and class-sym constructors ----------------------------------------------


@octave_function('sym2cell', help='''
-- sym2cell (A)
The elements of a sym array in a cell: a vector gives a cell row of its
elements, a matrix a cell of its rows (each a cell row).
''')
def _sym2cell(a):
    rows, cols, flat = parts(_sym_of_object(a))
    if rows == 1 or cols == 1:
        return list(flat)
    return [[flat[j * rows + i] for j in range(cols)] for i in range(rows)]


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
The sym array of a cell of sym values or numbers: a cell row joins its
elements side by side, a cell of cell rows stacks the rows.

    cell2sym ({x, 1/2, y})      % [x, 1/2, y]
''')
def _cell2sym(c):
    if not isinstance(c, list):
        raise Error('cell2sym: C must be a cell')
    if c and all(isinstance(r, list) for r in c):
        return _concatenated('cell2sym', [_concatenated('cell2sym', r, True) for r in c], False)
    if any(isinstance(r, list) for r in c):
        raise Error('cell2sym: C must hold sym values or numbers (or cell rows of them)')
    return _concatenated('cell2sym', c, True)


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
    if len(args) == 2:
        return (_positive_integer(name, 'the size', args[0], 0),
                _positive_integer(name, 'the size', args[1], 0))
    raise Error(f'{name}: N-D sym arrays are not supported')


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


# ---- elementary functions -----------------------------------------------------------
#
# Octave's functions whose SymPy counterparts differ get functions of their own
# (shown by their Octave names): fix rounds toward zero, round rounds ties away
# from zero, rem takes the sign of its first argument, nthroot is the real root.


def _fix_eval(cls, x):
    if x.is_integer or x in (_sp.nan, _sp.oo, -_sp.oo):
        return x
    if x.is_extended_nonnegative:
        return _sp.floor(x)
    if x.is_extended_negative:
        return _sp.ceiling(x)
    if x.is_number and x.is_extended_real is False and x.is_finite:
        re, im = x.as_real_imag()
        return cls(re) + _sp.I * cls(im)
    return None


def _round_eval(cls, x):
    if x.is_integer or x in (_sp.nan, _sp.oo, -_sp.oo):
        return x
    if x.is_number and x.is_extended_real:
        return _sp.sign(x) * _sp.floor(abs(x) + _sp.S.Half)
    if x.is_number and x.is_extended_real is False and x.is_finite:
        re, im = x.as_real_imag()
        return cls(re) + _sp.I * cls(im)
    return None


def _rem_eval(cls, a, b):
    if a.is_number and b.is_number and a.is_extended_real and b.is_extended_real:
        if b.is_zero or not a.is_finite:
            return _sp.nan
        if not b.is_finite:
            return a
        return a - b * Fix(a / b)
    if b.is_zero:
        return _sp.nan
    return None


def _nthroot_eval(cls, x, n):
    if not n.is_integer:
        if n.is_number:
            raise Error('nthroot: N must be an integer')
        return None
    if x.is_number and x.is_extended_real:
        return _sp.real_root(x, n)
    if x.is_extended_nonnegative:
        return x ** (_sp.S.One / n)
    return None


def _integer_of_real(self):
    x = self.args[0]
    return True if x.is_extended_real and x.is_finite else None


Fix = type('fix', (_sp.Function,), {'nargs': 1, 'eval': classmethod(_fix_eval),
                                     '_eval_is_integer': _integer_of_real})
Round = type('round', (_sp.Function,), {'nargs': 1, 'eval': classmethod(_round_eval),
                                         '_eval_is_integer': _integer_of_real})
Rem = type('rem', (_sp.Function,), {'nargs': 2, 'eval': classmethod(_rem_eval)})
Nthroot = type('nthroot', (_sp.Function,), {'nargs': 2, 'eval': classmethod(_nthroot_eval)})

# SymPy function classes of this module, by the name their expressions print
# and save with (the text module reads them back through this)
OCTAVE_FUNCTIONS = {'fix': Fix, 'round': Round, 'rem': Rem, 'nthroot': Nthroot}


def _sign(z):
    """sign: z/abs(z) for a complex number (SymPy leaves it), 0 at 0."""
    s = _sp.sign(z)
    if isinstance(s, _sp.sign) and z.is_number and z.is_extended_real is False:
        return z / _sp.Abs(z)
    return s


def _mod(a, b):
    """mod: the sign of b (Mod), and mod(a, 0) is a."""
    if b.is_zero:
        return a
    return _sp.Mod(a, b)


def _log(x, *more):
    if more:
        raise Error('log: called with too many inputs (log takes one argument; '
                    'log(x)/log(b) is the base-b logarithm)')
    return _sp.log(x)


def _hypot(a, b):
    return _sp.sqrt(_sp.Abs(a) ** 2 + _sp.Abs(b) ** 2)


_TRIG = {'sin': 'Sine', 'cos': 'Cosine', 'tan': 'Tangent', 'cot': 'Cotangent',
         'sec': 'Secant', 'csc': 'Cosecant'}

# name: (SymPy function, number of arguments, what it is, example)
ELEMENTARY = {}
for _name, _what in _TRIG.items():
    ELEMENTARY[_name] = (getattr(_sp, _name), 1, _what, f'{_name} (pi/4)')
    ELEMENTARY['a' + _name] = (getattr(_sp, 'a' + _name), 1, f'Inverse {_what.lower()}',
                               f'a{_name} (sym (1))')
    ELEMENTARY[_name + 'h'] = (getattr(_sp, _name + 'h'), 1, f'Hyperbolic {_what.lower()}',
                               f'{_name}h (x)')
    ELEMENTARY['a' + _name + 'h'] = (getattr(_sp, 'a' + _name + 'h'), 1,
                                     f'Inverse hyperbolic {_what.lower()}', f'a{_name}h (x)')
ELEMENTARY.update({
    'exp': (_sp.exp, 1, 'Exponential', 'exp (sym (1))        % exp(1)'),
    'log': (_log, 1, 'Natural logarithm (principal branch)', 'log (sym (-1))       % pi*1i'),
    'log2': (lambda x: _sp.log(x, 2), 1, 'Base-2 logarithm, log(x)/log(2)', 'log2 (sym (8))      % 3'),
    'log10': (lambda x: _sp.log(x, 10), 1, 'Base-10 logarithm, log(x)/log(10)',
              'log10 (x)            % log(x)/log(10)'),
    'sqrt': (_sp.sqrt, 1, 'Principal square root', 'sqrt (sym (8))       % 2*2^(1/2)'),
    'nthroot': (Nthroot, 2, 'Real N-th root (N an integer)', 'nthroot (sym (-27), 3)    % -3'),
    'abs': (_sp.Abs, 1, 'Absolute value', 'abs (sym (-3) + 4i)   % 5'),
    'sign': (_sign, 1, 'Sign: -1, 0 or 1 of a real value, z/abs(z) of a complex one',
             'sign (sym (-2))'),
    'angle': (_sp.arg, 1, 'Phase angle of a complex value', 'angle (sym (1i))     % pi/2'),
    'real': (_sp.re, 1, 'Real part', 'real (x + 2i)'),
    'imag': (_sp.im, 1, 'Imaginary part', 'imag (sym (3) + 2i)   % 2'),
    'conj': (_sp.conjugate, 1, 'Complex conjugate', 'conj (x)'),
    'floor': (_sp.floor, 1, 'Rounding toward -Inf', 'floor (sym (-5)/2)   % -3'),
    'ceil': (_sp.ceiling, 1, 'Rounding toward Inf', 'ceil (sym (-5)/2)    % -2'),
    'fix': (Fix, 1, 'Rounding toward zero', 'fix (sym (-5)/2)     % -2'),
    'round': (Round, 1, 'Rounding to the nearest integer, ties away from zero',
              'round (sym (5)/2)    % 3'),
    'mod': (_mod, 2, 'Remainder after division, with the sign of the divisor '
            '(mod (A, 0) is A)', 'mod (sym (-7), 3)    % 2'),
    'rem': (Rem, 2, 'Remainder after division toward zero, with the sign of the dividend',
            'rem (sym (-7), 3)    % -1'),
    'atan2': (_sp.atan2, 2, 'Four-quadrant inverse tangent of Y/X', 'atan2 (sym (1), -1)  % 3*pi/4'),
    'hypot': (_hypot, 2, 'Square root of the sum of squares of absolute values',
              'hypot (sym (3), 4)   % 5'),
})


def _elementary_row(name, function, arity):
    if arity == 1:
        def row(a, *more):
            if more:
                if name == 'log':
                    return _log(a, *more)
                raise Error(f'{name}: called with too many inputs')
            if isinstance(a, _sp.Basic):
                return function(a)
            if isinstance(a, (str, list, dict)):
                raise Error(f'{name}: X must be a sym value or a number')
            return _map_payload(function, a)
        return row
    if name == 'atan2':
        usage = 'Y, X'
    elif name == 'nthroot':
        usage = 'X, N'
    else:
        usage = 'A, B'

    def row(*args):
        if len(args) != 2:
            raise Error(f'{name}: called with {len(args)} inputs, expected 2 ({usage})')
        operate = _with_symfuns(name, lambda a, b: elementwise(name, function, a, b))
        return operate(*args)
    return row


def _elementary_help(name, arity, what, example):
    usage = {'atan2': 'Y, X', 'nthroot': 'X, N'}.get(name, 'A, B' if arity == 2 else 'X')
    return f'''
-- {name} ({usage})
{what}; element by element on sym values{' (scalars expand, as in Octave)' if arity == 2 else ''}.
Exact input gives exact results where known; otherwise the call stays
({name} ({usage.lower()})) and vpa or double evaluate it.

    {example}
'''


for _name, (_function, _arity, _what, _example) in ELEMENTARY.items():
    octave_function(_name, help=_elementary_help(_name, _arity, _what, _example))(
        _elementary_row(_name, _function, _arity))
del _name, _what, _function, _arity, _example
