"""The elementary functions, a row of the table each, element by element."""
import functools as _functools
import sympy as _sp

from .errors import Error
from .table import octave_function
from .elementwise import elementwise
from .operators import _map_payload, _with_symfuns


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


# In degrees: the functions of x*pi/180, the inverses' angles times 180/pi,
# exact where the radian forms are (sind (sym (30)) is 1/2).
def _of_degrees(f):
    return lambda x: f(x * _sp.pi / 180)


def _in_degrees(f):
    return lambda x: f(x) * 180 / _sp.pi


for _name, _what in _TRIG.items():
    ELEMENTARY[_name + 'd'] = (_of_degrees(getattr(_sp, _name)), 1, f'{_what} of an angle in degrees',
                               f'{_name}d (sym (60))')
    ELEMENTARY['a' + _name + 'd'] = (_in_degrees(getattr(_sp, 'a' + _name)), 1,
                                     f'Inverse {_what.lower()}, the angle in degrees',
                                     f'a{_name}d (sym (1))')
ELEMENTARY.update({
    'atan2d': (lambda y, x: _sp.atan2(y, x) * 180 / _sp.pi, 2,
               'Four-quadrant inverse tangent of Y/X in degrees', 'atan2d (sym (1), -1)  % 135'),
    'cbrt': (lambda x: Nthroot(x, 3), 1, 'Real cube root', 'cbrt (sym (-27))     % -3'),
    'gammaln': (_sp.loggamma, 1, 'Logarithm of the gamma function', 'gammaln (sym (5))    % log(24)'),
    'lgamma': (_sp.loggamma, 1, 'Logarithm of the gamma function (gammaln)',
               'lgamma (sym (5))     % log(24)'),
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
    if name in ('atan2', 'atan2d'):
        usage = 'Y, X'
    elif name == 'nthroot':
        usage = 'X, N'
    else:
        usage = 'A, B'

    def row(*args):
        if name == 'hypot' and len(args) > 2:
            # as Octave's own: hypot (A, B, C, ...) is hypot (hypot (A, B), C, ...)
            return _functools.reduce(row, args)
        if len(args) != 2:
            more = ' or more' if name == 'hypot' else ''
            raise Error(f'{name}: called with {len(args)} inputs, expected 2{more} ({usage})')
        operate = _with_symfuns(name, lambda a, b: elementwise(name, function, a, b))
        return operate(*args)
    return row


def _elementary_help(name, arity, what, example):
    usage = {'atan2': 'Y, X', 'atan2d': 'Y, X', 'nthroot': 'X, N', 'hypot': 'A, B, ...'}.get(
        name, 'A, B' if arity == 2 else 'X')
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
