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


# ---- numbers: doubles as exact values ----------------------------------------
#
# A double meeting a sym becomes the exact value it most plausibly stands for,
# accepted only when that value rounds to the very same double (so never a
# false guess): an integer, a fraction with a modest denominator, a decimal as
# typed (its shortest round-trip text), p*pi/q, e itself, +-sqrt(p/q); failing
# all of these, the double's exact binary value p/2^q.

import math as _math
from fractions import Fraction as _Fraction

import mpmath as _mpmath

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
        return _mpmath.mpf(2) ** -52

    def _sympystr(self, printer):
        return 'eps'

    _octave = _sympystr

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
    try:
        number = _sp.sympify(value)
    except (TypeError, ValueError, _sp.SympifyError):
        number = None
    if (not isinstance(number, _sp.Integer) or number < low
            or (high is not None and number > high)):
        bounds = f'at least {low}' if high is None else f'from {low} to {high}'
        raise Error(f'{name}: {what} must be an integer {bounds}')
    return int(number)


def _evaluated(e, d):
    """e evaluated to d significant digits (variables stay)."""
    if isinstance(e, _sp.Basic):
        return e.evalf(d)
    return _sp.sympify(e).evalf(d)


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

import operator as _operator


def _as_operand(v):
    if isinstance(v, (_sp.Basic, Array, SymFun)):
        return v
    if isinstance(v, bool):
        return _sp.true if v else _sp.false
    if isinstance(v, float):
        return r_value(v)
    if isinstance(v, complex):
        return _r_complex(v)
    return _sp.sympify(v)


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
        return _sp.cancel(e) if e.free_symbols else _sp.nsimplify(e) if e.is_Float else e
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
    return _sp.Not(_condition('operator !', e))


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
    return _sp.sympify(obj)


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
