"""Numbers: doubles as exact values, eps, and digits and vpa (the working
precision). digits is rebound by digits (D): read it as numbers.digits.
"""
import math as _math
from fractions import Fraction as _Fraction

import mpmath as _mpmath
import sympy as _sp

from .errors import Error
from .payloads import SymFun, array
from .table import octave_function
from .elementwise import elementwise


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
    return _exact_element(_sp.sympify(converted, strict=True))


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


def _vpa(s, d=None):
    """vpa(S, D) of a payload (the row, which also reads text, is text_functions')."""
    precision = digits if d is None else _positive_integer('vpa', 'D', d, 1, 2 ** 29)
    if isinstance(s, SymFun):
        return SymFun(_vpa(s.formula, precision), s.vars)
    return elementwise('vpa', lambda e: _evaluated(e, precision), s)
