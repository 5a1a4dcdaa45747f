"""Integral transforms of sym values: laplace, ilaplace, fourier, ifourier,
ztrans, iztrans, and sympref, the session's preferences they read.

The transforms use the kernel e^(-iwx) (or the one sympref's
'FourierParameters' sets), work term by term, and a transform without
closed form stays an unevaluated call.
"""
import textwrap

import sympy as sp

from .errors import Error
from .payloads import Array, parts
from .table import preferences
from .elementwise import elementwise, free_symbols
from .names import register_name
from .arguments import (_default_variable, _elements, _formula, _linear_coefficients, _named,
                        _octave_function, _value, _variable)


# ---- integral transforms ------------------------------------------------------------


def _transform_variables(f, args, preferred, target, alternative):
    """(var, transVar) of T(f), T(f, transVar), T(f, var, transVar): var is the
    variable named preferred if f has it (else symvar (f, 1)); transVar is
    named target, or alternative when var is so named."""
    if len(args) == 2:
        return args
    var = None
    if preferred is not None:
        var = next((s for s in free_symbols(f) if s.name == preferred), None)
        if var is None and not free_symbols(f):
            var = _named(f, preferred)
    if var is None:
        var = _default_variable(f)
    if args:
        return var, args[0]
    return var, _named(f, alternative if var.name == target else target)


def _transform(name, preferred, target, alternative, element):
    """The Octave function of a transform: element(e, var, transVar) over
    f's elements, with scalar expansion of var and transVar."""
    def transform(f, *args):
        f = _formula(_value(name, f))
        if len(args) > 2:
            raise Error(f'{name}: called with too many inputs')
        var, new = _transform_variables(f, args, preferred, target, alternative)
        for v in (var, new):
            for e in _elements(_formula(_value(name, v, 'a variable'))):
                _variable(name, e, functions=True)
        return elementwise(name, element, f, _formula(var), _formula(new))
    return transform


def _linear(transform_term, tidy=None):
    """A transform applied term by term, factors free of the variable taken
    out (then tidy(total), where given)."""
    def transform(e, x, w):
        e = sp.expand(e) if e.is_Add else e
        total = sp.S.Zero
        for term in sp.Add.make_args(e):
            constant, rest = term.as_independent(x, as_Add=False)
            total += constant * transform_term(rest, x, w)
        return tidy(total) if tidy else total
    return transform


_INFINITIES = (sp.oo, -sp.oo, sp.zoo, sp.nan)


def _laplace_term(e, t, s):
    try:
        r = sp.laplace_transform(e, t, s, noconds=True)
    except (NotImplementedError, ValueError, TypeError):
        return sp.LaplaceTransform(e, t, s)
    # A transform whose integral diverges everywhere (1/t) is held, as later
    # SymPy releases hold it; SymPy 1.11 answers oo.
    if r.has(*_INFINITIES) and not e.has(*_INFINITIES):
        return sp.LaplaceTransform(e, t, s)
    return r


def _without_parts(r, e):
    """r with re(a) and im(a) of a symbol folded back into a where that
    leaves no conjugate (SymPy 1.11 gives exp(-t*re(a) - I*t*im(a)) for the
    inverse transform of 1/(s + a), later releases exp(-a*t)); r itself
    where e had such parts or they do not fold."""
    if not r.has(sp.re, sp.im) or e.has(sp.re, sp.im):
        return r
    folded = r.replace(sp.re, lambda z: (z + sp.conjugate(z)) / 2) \
              .replace(sp.im, lambda z: (z - sp.conjugate(z)) / (2 * sp.I))
    folded = sp.powsimp(sp.expand(folded))
    return r if folded.has(sp.conjugate) else folded


def _ilaplace_term(e, s, t):
    if isinstance(e, sp.LaplaceTransform) and e.args[2] == s:   # laplace(f(t)) held
        return e.args[0].subs(e.args[1], t)
    try:
        r = sp.inverse_laplace_transform(e, s, t)
    except (NotImplementedError, ValueError, TypeError):
        return sp.InverseLaplaceTransform(e, s, t, None)
    # only t >= 0 is meant: the step at 0 is 1 there
    return _without_parts(r.subs(sp.Heaviside(t), 1), e)


def _parity(e, x):
    """1 for an even e, -1 for an odd one, else 0."""
    mirrored = e.subs(x, -x)
    if mirrored == e or sp.expand(mirrored - e) == 0:
        return 1
    if mirrored == -e or sp.expand(mirrored + e) == 0:
        return -1
    return 0


def _with_parity(r, e, x, w):
    """SymPy's Fourier transforms can hold for w > 0 only (pi*exp(-w) for
    1/(x^2 + 1)): an even e has an even transform and an odd e an odd one,
    so the transform at |w| (times sign(w)) is right on both sides."""
    parity = _parity(e, x)
    if parity == 0 or _parity(r, w) == parity:
        return r
    at_abs = r.subs(w, sp.Abs(w))
    return at_abs if parity == 1 else sp.sign(w) * at_abs


def _fourier_term(e, x, w):
    """SymPy's transform has the kernel e^(-2*pi*i*x*k): F(w) is its value at
    k = w/(2*pi). Constants, impulses, steps and e^(i*a*x) factors, which have
    no integral in SymPy's sense, are taken first."""
    if not e.has(x):
        return 2 * sp.pi * e * sp.DiracDelta(w)
    if isinstance(e, sp.DiracDelta) and len(e.args) == 1:
        a = sp.solve(e.args[0], x)
        if len(a) == 1 and sp.diff(e.args[0], x).is_number:
            return sp.exp(-sp.I * a[0] * w) / abs(sp.diff(e.args[0], x))
    if isinstance(e, sp.Abs) and (e.args[0] / x).is_number and not (e.args[0] / x).has(x):
        return -2 * abs(e.args[0] / x) / w ** 2     # |k*x|: -2*|k|/w^2, as a distribution
    if isinstance(e, sp.Heaviside):
        # a step at c: pi*dirac(w) - 1i*exp(-1i*c*w)/w (the impulse times
        # exp(-1i*c*w) is the impulse: that factor is 1 at w = 0)
        slope = sp.diff(e.args[0], x)
        if slope.is_positive and not slope.has(x):
            c = -e.args[0].subs(x, 0) / slope
            return sp.pi * sp.DiracDelta(w) - sp.I * sp.exp(-sp.I * c * w) / w
    # only a frequency shift that may be real: exp(-x)*heaviside(x) is an
    # integral, and a step or impulse shifted off the real line means nothing
    shift, rest = sp.S.Zero, sp.S.One
    for factor in sp.Mul.make_args(e):
        exponent = factor.exp if isinstance(factor, sp.exp) else None
        a = sp.simplify(exponent / (sp.I * x)) if exponent is not None else None
        if a is not None and not a.has(x) and a.is_real is not False:
            shift += a
        else:
            rest *= factor
    if shift != 0:
        return _fourier(rest, x, w - shift)
    if e.has(sp.sin, sp.cos):
        rewritten = sp.expand(e.rewrite(sp.exp))
        if rewritten != e:
            return _fourier(rewritten, x, w)
    try:
        r = sp.fourier_transform(e, x, w / (2 * sp.pi))
    except (NotImplementedError, ValueError, TypeError):
        r = None
    if r is not None and r.has(sp.meijerg):
        r = sp.hyperexpand(r)
    if r is None or r.has(sp.FourierTransform, sp.meijerg):
        return _held('fourier')(e, x, w)
    return _with_parity(r, e, x, w)


_fourier = _linear(_fourier_term)


def _ifourier_term(e, w, x):
    """f(x) = 1/(2*pi) * integral of F(w) e^(i*w*x) dw, SymPy's inverse at
    w = 2*pi*k."""
    if not e.has(w):
        return e * sp.DiracDelta(x)
    if isinstance(e, sp.DiracDelta) and len(e.args) == 1 and sp.diff(e.args[0], w) == 1:
        return sp.exp(-sp.I * (e.args[0] - w) * x) / (2 * sp.pi)
    k = sp.Dummy('k', real=True)
    try:
        r = sp.inverse_fourier_transform(e.subs(w, 2 * sp.pi * k), k, x)
    except (NotImplementedError, ValueError, TypeError):
        r = None
    if r is None or r.has(sp.InverseFourierTransform) or r.has(k):
        return _held('ifourier')(e, w, x)
    return _with_parity(r, e, w, x)


# sympref: the session's preferences the functions read, each a (default,
# check) where check makes a given value the stored one or raises. They are
# kept in table.preferences (only those set), where heaviside finds its own.
def _fourier_parameters(value):
    flat = parts(value)[2] if isinstance(value, (sp.Basic, Array)) else ()
    if len(flat) != 2 or not all(isinstance(v, sp.Expr) and v.is_real and v.is_number for v in flat) \
            or flat[1] == 0:
        raise Error("sympref: 'FourierParameters' must be two real numbers [c s], s nonzero")
    return Array(1, 2, tuple(flat))


def _heaviside_value(value):
    if not (isinstance(value, sp.Expr) and value.is_number):
        raise Error("sympref: 'HeavisideAtOrigin' must be a number")
    return value


_PREFERENCES = {
    'FourierParameters': (Array(1, 2, (sp.S.One, sp.S.NegativeOne)), _fourier_parameters),
    'HeavisideAtOrigin': (sp.S.Half, _heaviside_value),
}


def _preference(name):
    return preferences.get(name, _PREFERENCES[name][0])


@_octave_function('sympref', help='''
-- sympref ()
-- sympref (PREF)
-- sympref (PREF, VALUE)
-- sympref (PREF, 'default')
-- sympref ('default')
Reads or sets a preference of the symbolic functions for this session:
'FourierParameters' ([c s] of fourier's kernel c*exp(1i*s*w*x), [1 -1] by
default) and 'HeavisideAtOrigin' (heaviside (0), 1/2 by default). Setting
one returns its old value; 'default' restores the default (of all, alone).
All preferences at once are a struct.

    old = sympref ('FourierParameters', [1/(2*pi) 1]);
    sympref ('FourierParameters', 'default');
''')
def _sympref(name=None, value=None):
    def everything():
        return {n: _preference(n) for n in _PREFERENCES}
    if name is None:
        return everything()
    if not isinstance(name, str):
        raise Error('sympref: PREF must be the name of a preference')
    if name.lower() == 'default' and value is None:
        old = everything()
        preferences.clear()
        return old
    known = {n.lower(): n for n in _PREFERENCES}
    if name.lower() not in known:
        raise Error(f"sympref: unknown preference '{name}' (known: "
                    + ', '.join(f"'{n}'" for n in _PREFERENCES) + ')')
    name = known[name.lower()]
    old = _preference(name)
    if isinstance(value, str) and value.lower() == 'default':
        preferences.pop(name, None)
    elif value is not None:
        preferences[name] = _PREFERENCES[name][1](value)
    return old


def _with_fourier_parameters(transform, inverse):
    """fourier with the kernel c*exp(1i*s*w*x) of sympref: c*F(-s*w), F the
    transform of kernel exp(-1i*w*x); ifourier accordingly |s|/c*f(-s*x)."""
    def scaled(e, x, w):
        c, s = _preference('FourierParameters').flat
        if (c, s) == (1, -1):
            return transform(e, x, w)
        at = sp.Dummy(w.name)
        return (abs(s) / c if inverse else c) * transform(e, x, at).subs(at, -s * w)
    return scaled


def _held(name):
    """An unevaluated call name(f, var, transVar), shown as such (held by
    an undefined function of that name, which nothing evaluates)."""
    function = sp.Function(name)
    return lambda e, x, y: function(e, x, y)


def _convergent_case(r):
    """The value of a summation where it converges (SymPy adds the divergent
    case as an unevaluated sum)."""
    if isinstance(r, sp.Piecewise):
        for piece in r.args:
            if not piece.expr.has(sp.Sum):
                return piece.expr
    return r


# Z-transforms of the waves sin(w*n), cos(w*n), sinh(w*n), cosh(w*n) as
# (F of the wave, F of its partner, sign): f(w*n + p) is
# cos(p)*f(w*n) + sign*sin(p)*partner(w*n) (cosh/sinh of p for the hyperbolic).
def _wave_transforms(w, z):
    trig = z ** 2 - 2 * z * sp.cos(w) + 1
    hyper = z ** 2 - 2 * z * sp.cosh(w) + 1
    return {
        sp.sin: (z * sp.sin(w) / trig, z * (z - sp.cos(w)) / trig, 1, sp.cos, sp.sin),
        sp.cos: (z * (z - sp.cos(w)) / trig, z * sp.sin(w) / trig, -1, sp.cos, sp.sin),
        sp.sinh: (z * sp.sinh(w) / hyper, z * (z - sp.cosh(w)) / hyper, 1, sp.cosh, sp.sinh),
        sp.cosh: (z * (z - sp.cosh(w)) / hyper, z * sp.sinh(w) / hyper, 1, sp.cosh, sp.sinh),
    }


def _ztrans_by_rules(e, n, z):
    """The Z-transform of const * n^m * b^n * (a wave of n, or 1), or None:
    z/(z - 1) or the wave's transform, at z/b, then (-z d/dz)^m."""
    const, base, power, wave = sp.S.One, sp.S.One, 0, None
    for f in sp.Mul.make_args(e):
        if not f.has(n):
            const *= f
        elif f == n:
            power += 1
        elif f.is_Pow and f.base == n and f.exp.is_Integer and f.exp > 0:
            power += int(f.exp)
        elif type(f) in (sp.sin, sp.cos, sp.sinh, sp.cosh) and wave is None:
            wave = (type(f), _linear_coefficients(f.args[0], n))
            if wave[1] is None:
                return None
        else:
            b, exponent = (sp.E, f.args[0]) if isinstance(f, sp.exp) else f.as_base_exp()
            kc = _linear_coefficients(exponent, n)
            if b.has(n) or kc is None:
                return None
            base, const = base * b ** kc[0], const * b ** kc[1]
    if wave is None:
        F = z / (z - 1)
    else:
        kind, (w, p) = wave
        own, partner, sign, even, odd = _wave_transforms(w, z)[kind]
        F = sp.trigsimp(sp.cancel(even(p) * own + sign * odd(p) * partner)) if p != 0 else own
    F = F.subs(z, z / base) if base != 1 else F
    for _ in range(power):
        F = -z * sp.diff(F, z)
    return sp.factor(sp.cancel(const * F))


def _delayed_step(e, n):
    """(c, rest) of e = rest*heaviside(n - c) for an integer c, or None."""
    for f in sp.Mul.make_args(e):
        if isinstance(f, sp.Heaviside):
            c = n - f.args[0]
            if c.is_Integer:
                return c, f, sp.Mul(*(g for g in sp.Mul.make_args(e) if g is not f))
    return None


def _ztrans_term(e, n, z):
    delayed = _delayed_step(e, n)
    if delayed is not None:
        # over n >= 0 a step at c < 0 is 1; at c >= 0 it is its value at 0
        # (heaviside(0)) at n = c and 1 after: the rest's transform from c + 1
        c, step, rest = delayed
        if c < 0:
            return _ztrans_term(rest, n, z)
        m = sp.Dummy(n.name, integer=True)
        later = _linear(_ztrans_term)(sp.expand(rest.subs(n, m + c + 1)), m, z)
        if later.has(m):            # held
            return _held('ztrans')(e, n, z)
        return sp.factor(sp.cancel(step.subs(n, c) * rest.subs(n, c) * z ** -c
                                   + z ** -(c + 1) * later))
    by_rules = _ztrans_by_rules(e, n, z)
    if by_rules is not None:
        return by_rules
    j = sp.Dummy(n.name, integer=True, nonnegative=True)
    try:
        r = _convergent_case(sp.summation(e.subs(n, j) * z ** (-j), (j, 0, sp.oo)))
    except (NotImplementedError, ValueError, TypeError):
        r = None
    if r is None or r.has(sp.Sum) or r.has(j):
        return _held('ztrans')(e, n, z)
    return sp.factor(sp.simplify(r))


def _iztrans_term(e, z, n):
    """f(n) from a rational F(z): the partial fractions of F(z)/z, each
    c*z/(z - p)^m being c*nchoosek(n, m - 1)*p^(n - m + 1) and each c*z^(1 - m)
    a kroneckerDelta at n = m - 1 (SymPy may write z - p as (a*z - a*p))."""
    if not e.has(z):
        return e * sp.KroneckerDelta(n, 0)
    g = sp.cancel(e / z)
    if not g.is_rational_function(z):
        return _held('iztrans')(e, z, n)
    total = sp.S.Zero
    for term in sp.Add.make_args(sp.apart(g, z, full=True).doit()):
        c, rest = term.as_independent(z, as_Add=False)
        base, m = rest.as_base_exp()
        m = -m
        if base == z and m.is_integer and m >= 1:
            total += c * sp.KroneckerDelta(n, m - 1)
            continue
        slope = sp.diff(base, z)
        if slope == 0 or slope.has(z) or not m.is_integer or m < 1:
            return _held('iztrans')(e, z, n)
        p = z - base / slope        # base = slope*(z - p)
        total += c / slope ** m * sp.expand_func(sp.binomial(n, m - 1)) * p ** (n - m + 1)
    return sp.simplify(total)


def _real_sequence(r):
    """An inverse Z-transform tidied: powers merged, and powers of complex
    poles (1i^n) turned back into sines and cosines where that is real."""
    r = sp.powsimp(r)
    if r.has(sp.I):
        real = sp.simplify(r.rewrite(sp.exp))
        if not real.has(sp.I):
            return real
    return r


def _one_fraction(r):
    """A rational result with complex partial fractions (t*sin(t)'s) as one
    fraction, so that the imaginary units cancel."""
    if r.has(sp.I) and r.is_rational_function():
        return sp.factor(sp.cancel(r))
    return r


_TRANSFORMS = [
    # name, variable, its default name, transform variable, its alternative, term
    ('laplace', 't', 's', 'z', _linear(_laplace_term, _one_fraction),
     'Laplace transform F(s), the integral of f(t)*exp(-s*t) from 0 to Inf',
     'syms t a\n    laplace (exp (-a*t))     % 1/(a + s)'),
    ('ilaplace', 's', 't', 'x', _linear(_ilaplace_term),
     'inverse Laplace transform f(t) (for t >= 0)',
     'syms s a\n    ilaplace (1/(s - a))     % exp(a*t)'),
    ('fourier', None, 'w', 'v', _with_fourier_parameters(_fourier, False),
     'Fourier transform F(w), the integral of f(x)*exp(-1i*w*x) over the real line',
     'syms x\n    fourier (exp (-x^2))     % sqrt(pi)*exp(-w^2/4)'),
    ('ifourier', 'w', 'x', 't', _with_fourier_parameters(_linear(_ifourier_term), True),
     'inverse Fourier transform f(x), 1/(2*pi) times the integral of '
     'F(w)*exp(1i*w*x) over the real line',
     'syms w\n    ifourier (sqrt (sym (pi))*exp (-w^2/4))   % exp(-x^2)'),
    ('ztrans', 'n', 'z', 'w', _linear(_ztrans_term),
     'Z-transform F(z), the sum of f(n)*z^(-n) over n >= 0',
     'syms n a\n    ztrans (a^n)             % z/(z - a)'),
    ('iztrans', 'z', 'n', 'k', _linear(_iztrans_term, _real_sequence),
     'inverse Z-transform f(n) of a rational F(z)',
     'syms z\n    iztrans (z/(z - 2))      % 2^n'),
]

# A Laplace transform SymPy holds shows, and reads back, as the call
# laplace(f, t, s). (SymPy's held Fourier transforms have its own kernel: a
# Fourier transform without closed form is held as a plain call instead.)
for _name, _held_class, _build in [
        ('laplace', sp.LaplaceTransform, None),
        ('ilaplace', sp.InverseLaplaceTransform, lambda f, s, t: sp.InverseLaplaceTransform(f, s, t, None))]:
    register_name(_name, _held_class, _build, lambda p, e, name=_name: p.call(name, e.args[:3]),
                              elementwise=False)

for _name, _var, _target, _alternative, _term, _what, _example in _TRANSFORMS:
    _defaults = (f"{_var} if F has it, else symvar (F, 1)" if _var else 'symvar (F, 1)')
    _paragraph = textwrap.fill(
        f'The {_what}, element by element (VAR and TRANSVAR may be arrays, with '
        f'scalar expansion). VAR is {_defaults}; TRANSVAR is {_target}, or '
        f'{_alternative} when VAR is {_target}. Without closed form the call '
        'stays unevaluated.', 76)
    _octave_function(_name, help=f'''
-- {_name} (F)
-- {_name} (F, TRANSVAR)
-- {_name} (F, VAR, TRANSVAR)
{_paragraph}

    {_example}
''')(_transform(_name, _var, _target, _alternative, _term))


