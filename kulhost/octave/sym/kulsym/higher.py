"""Special functions and number theory on sym values (gamma, besselj, heaviside, gcd, isprime, ...).

The interface's names and argument orders differ from SymPy's in places
(lambertw(k, x) is LambertW(x, k), gammainc(x, a) the regularised lower
gamma, zeta(n, z) a derivative, bernoulli(1) is -1/2, sinc normalised):
each function is a row of FORMS, its argument count mapped to the SymPy
expression of one element; one handler applies a row element by element
with scalar expansion. The few functions of another shape (an option text,
vector arguments, several outputs, a logical result) follow the table.
"""
import mpmath
import sympy as sp

from .compat import ArgumentIndexError
from .errors import Error
from .payloads import Array, Numbers, SymFun, array, parts
from .table import FUNCTIONS, answers_numbers, call, octave_function, preferences
from .elementwise import broadcast_shape, elementwise, free_symbols
from .names import READS, register_name


# ---- the few expressions SymPy lacks --------------------------------------------


class zetaDerivative(sp.Function):
    """The n-th derivative of the Riemann zeta function at z, zeta(n, z) in
    the interface (SymPy's two-argument zeta is Hurwitz's)."""

    nargs = 2

    @classmethod
    def eval(cls, n, z):
        if n.is_Integer and n.is_negative:
            raise Error('zeta: the order N must be a nonnegative integer')
        if n.is_zero:
            return sp.zeta(z)
        return None

    def fdiff(self, argindex=2):
        if argindex != 2:
            raise ArgumentIndexError(self, argindex)
        n, z = self.args
        return zetaDerivative(n + 1, z)

    def _eval_evalf(self, prec):
        n, z = self.args
        if not (n.is_Integer and z.is_number):
            return None
        with mpmath.workprec(prec):
            value = mpmath.zeta(z._to_mpmath(prec), 1, int(n))
        return sp.Expr._from_mpmath(value, prec)


# -1/e as a double is, exactly: what -exp (-1) gives in Octave
_NEAREST_BRANCH_POINT = sp.Rational(float(-1 / sp.E))


def _lambertw(x, k=None):
    """LambertW, with the double nearest the branch point -1/e taken as it:
    -1 on the branches 0 and -1 meeting there, not a value a rounding off."""
    if x == _NEAREST_BRANCH_POINT and (k is None or k == 0 or k == -1):
        return sp.S.NegativeOne
    return sp.LambertW(x) if k is None else sp.LambertW(x, k)


def _heaviside_at_origin():
    """The value heaviside takes at 0 (the interface's preference, 1/2 unless set)."""
    if isinstance(preferences, dict) and 'HeavisideAtOrigin' in preferences:
        return sp.sympify(preferences['HeavisideAtOrigin'], strict=True)
    return sp.S.Half


def _heaviside(x):
    return sp.Heaviside(x, _heaviside_at_origin())


def _dirac(x, n=0):
    if n == 0 and x.is_zero:
        return sp.oo
    return sp.DiracDelta(x, n) if n != 0 else sp.DiracDelta(x)


def _rectangular_pulse(a, b, x):
    """1 between a and b, 0 outside, heaviside's value at 0 on the edges."""
    if (a - b).is_zero:
        return sp.S.Zero
    if (a - b).is_positive:
        raise Error('rectangularPulse: A must not be greater than B')
    return _heaviside(x - a) - _heaviside(x - b)


def _triangular_pulse(a, b, c, x):
    """0 up to a, rising to 1 at b, falling to 0 at c."""
    if (a - b).is_positive or (b - c).is_positive:
        raise Error('triangularPulse: A <= B <= C is needed')
    pieces = []
    if not (b - a).is_zero:
        pieces.append(((x - a) / (b - a), (a < x) & (x < b)))
    if not (c - b).is_zero:
        pieces.append(((c - x) / (c - b), (b <= x) & (x < c)))
    if (b - a).is_zero and (c - b).is_zero:
        return sp.S.Zero
    return sp.Piecewise(*pieces, (0, True))


def _bernoulli(n):
    """The interface's Bernoulli numbers, B1 = -1/2: the polynomials at 0."""
    return sp.bernoulli(n, 0) if not n.is_Integer else \
        (sp.Rational(-1, 2) if n == 1 else sp.bernoulli(n))


def _fix(x):
    if 'fix' in FUNCTIONS:
        return call('fix', [x], 1)[0]
    if x.is_number:
        re, im = x.as_real_imag()
        trunc = [(sp.floor(v) if v >= 0 else sp.ceiling(v)) for v in (re, im)]
        return trunc[0] + sp.I * trunc[1]
    return sp.sign(x) * sp.floor(sp.Abs(x))


def _by_kind(name, choices, position):
    """An element builder choosing a SymPy function by the number argument
    K at this position (airy (K, X), besselh (NU, K, Z))."""
    def build(*args):
        k = args[position]
        if not (k.is_Integer and int(k) in choices):
            raise Error(f'{name}: K must be one of {", ".join(map(str, choices))}')
        return choices[int(k)](*(args[:position] + args[position + 1:]))
    return build


def _integers_only(name, f, what='N'):
    """An element builder for integer arguments only (number theory)."""
    def build(*args):
        for a in args:
            if not a.is_Integer:
                raise Error(f'{name}: {what} must be integers ({a} is not)')
        return sp.sympify(f(*(int(a) for a in args)), strict=True)
    return build


def _prevprime(n):
    if n < 3:
        raise Error(f'prevprime: there is no prime below {n}')
    return sp.prevprime(n)


def _nthprime(n):
    if n < 1:
        raise Error('nthprime: N must be a positive integer')
    return sp.prime(n)


def _powermod(a, b, m):
    if m < 1:
        raise Error('powermod: the modulus M must be a positive integer')
    if b < 0:
        return sp.mod_inverse(pow(a, -b, m), m) if m > 1 else 0
    return pow(a, b, m)


def _beta(x, y):
    """beta(x, y), of two numbers its value (SymPy 1.11 keeps beta(2, 3)
    unevaluated; later releases give 1/12)."""
    b = sp.beta(x, y)
    if isinstance(b, sp.beta) and x.is_Number and y.is_Number:
        return sp.gamma(x) * sp.gamma(y) / sp.gamma(x + y)
    return b


def _dawson(x):
    """Dawson's integral exp(-x^2)*int(exp(t^2), 0, x), exactly: through erfi
    (SymPy has no function of its own for it); 0 at both infinities, where
    the product's factors are 0 and Inf."""
    if x.is_infinite and x.is_extended_real:
        return sp.S.Zero
    return sp.sqrt(sp.pi) / 2 * sp.exp(-x ** 2) * sp.erfi(x)


class _SphericalSeries:
    """Series (and so limits and taylor) of a spherical Bessel function of an
    integer order, which SymPy's own lack: those of its elementary form."""

    def _eval_nseries(self, x, n, logx, cdir=0):
        if self.args[0].is_Integer:
            return sp.expand_func(self)._eval_nseries(x, n, logx, cdir)
        return super()._eval_nseries(x, n, logx, cdir)

    def _eval_as_leading_term(self, x, logx=None, cdir=0):
        if self.args[0].is_Integer:
            return sp.expand_func(self).as_leading_term(x, logx=logx, cdir=cdir)
        return super()._eval_as_leading_term(x, logx=logx, cdir=cdir)


# SymPy's jn and yn with series, shown as besseljn and besselyn; named as
# SymPy's, so that SymPy's printers (LaTeX, code) print them as theirs.
SphericalJ = type('jn', (_SphericalSeries, sp.jn), {})
SphericalY = type('yn', (_SphericalSeries, sp.yn), {})


def _spherical(spherical, cylindrical):
    """The spherical Bessel function sqrt(pi/(2*z))*cylindrical(nu + 1/2, z):
    SymPy's own at an integer or symbolic order (it evaluates those), the
    cylindrical form at another number (SymPy would leave it, even for vpa);
    at 0 of an integer order its limit from the right, as Octave's bessel
    functions take it (besselyn (0, 0) is -Inf)."""
    def build(nu, z):
        if nu.is_number and nu.is_integer is False:
            return sp.sqrt(sp.pi / (2 * z)) * cylindrical(nu + sp.S.Half, z)
        value = spherical(nu, z)
        if z.is_zero and nu.is_Integer and isinstance(value, spherical):
            t = sp.Dummy('t', positive=True)
            return sp.limit(sp.expand_func(spherical(nu, t)), t, 0, '+')
        return value
    return build


_HALF = sp.S.Half

# name: ({argument count: element builder}, usage lines, description)
FORMS = {
    'gamma': ({1: sp.gamma}, ['X'], 'Gamma function.'),
    'beta': ({2: _beta}, ['X, Y'], 'Beta function gamma(X)*gamma(Y)/gamma(X+Y).'),
    'psi': ({1: sp.digamma, 2: sp.polygamma}, ['X', 'K, X'],
            'Digamma function; psi (K, X) its K-th derivative (polygamma).'),
    'zeta': ({1: sp.zeta, 2: zetaDerivative}, ['Z', 'N, Z'],
             'Riemann zeta function; zeta (N, Z) its N-th derivative (Hurwitz zeta is hurwitzZeta).'),
    'hurwitzZeta': ({2: sp.zeta}, ['S, A'], 'Hurwitz zeta function, sum of 1/(k + A)^S for k >= 0.'),
    'erf': ({1: sp.erf}, ['X'], 'Error function.'),
    'erfc': ({1: sp.erfc}, ['X'], 'Complementary error function 1 - erf(X).'),
    'erfi': ({1: sp.erfi}, ['X'], 'Imaginary error function -1i*erf(1i*X).'),
    'erfinv': ({1: sp.erfinv}, ['X'], 'Inverse error function.'),
    'erfcinv': ({1: sp.erfcinv}, ['X'], 'Inverse complementary error function.'),
    'dawson': ({1: _dawson}, ['X'], 'Dawson\'s integral exp(-X^2)*int(exp(t^2), t, 0, X),\n'
               'as sqrt(pi)/2*exp(-X^2)*erfi(X).'),
    'fresnelc': ({1: sp.fresnelc}, ['X'], 'Fresnel cosine integral.'),
    'fresnels': ({1: sp.fresnels}, ['X'], 'Fresnel sine integral.'),
    'expint': ({1: sp.E1, 2: sp.expint}, ['X', 'N, X'],
               'Exponential integral E1(X); expint (N, X) the generalised E_N(X).'),
    'ei': ({1: sp.Ei}, ['X'], 'Exponential integral Ei(X), the principal value of int(exp(t)/t, -Inf, X).'),
    'sinint': ({1: sp.Si}, ['X'], 'Sine integral int(sin(t)/t, 0, X).'),
    'cosint': ({1: sp.Ci}, ['X'], 'Cosine integral.'),
    'sinhint': ({1: sp.Shi}, ['X'], 'Hyperbolic sine integral.'),
    'coshint': ({1: sp.Chi}, ['X'], 'Hyperbolic cosine integral.'),
    'ssinint': ({1: lambda x: sp.Si(x) - sp.pi / 2}, ['X'], 'Shifted sine integral sinint(X) - pi/2.'),
    'logint': ({1: sp.li}, ['X'], 'Logarithmic integral int(1/log(t), 0, X).'),
    'dilog': ({1: lambda x: sp.polylog(2, 1 - x)}, ['X'],
              'Dilogarithm int(log(t)/(1 - t), 1, X) = polylog(2, 1 - X); dilog (1) is 0.'),
    'polylog': ({2: sp.polylog}, ['N, X'], 'Polylogarithm of order N.'),
    'lambertw': ({1: _lambertw, 2: lambda k, x: _lambertw(x, k)}, ['X', 'K, X'],
                 'Lambert W function (principal branch), or its branch K: W*exp(W) = X; '
                 'at the branch point -1/e (and the double nearest it, -exp (-1)) -1.'),
    'heaviside': ({1: _heaviside}, ['X'],
                  'Heaviside step function: 0 for X < 0, 1 for X > 0, 1/2 at 0.'),
    'dirac': ({1: _dirac, 2: lambda n, x: _dirac(x, n)}, ['X', 'N, X'],
              'Dirac delta (dirac (0) is Inf), or its N-th derivative.'),
    'kroneckerDelta': ({1: lambda m: sp.KroneckerDelta(m, 0), 2: sp.KroneckerDelta}, ['M', 'M, N'],
                       'Kronecker delta: 1 when M == N (N = 0 by default), else 0.'),
    'rectangularPulse': ({1: lambda x: _rectangular_pulse(-_HALF, _HALF, x), 3: _rectangular_pulse},
                         ['X', 'A, B, X'],
                         'Rectangular pulse: 1 for A < X < B, 1/2 on the edges, 0 elsewhere '
                         '(A = -1/2, B = 1/2 by default).'),
    'triangularPulse': ({1: lambda x: _triangular_pulse(-sp.S.One, sp.S.Zero, sp.S.One, x),
                         3: lambda a, c, x: _triangular_pulse(a, (a + c) / 2, c, x),
                         4: _triangular_pulse},
                        ['X', 'A, C, X', 'A, B, C, X'],
                        'Triangular pulse rising from 0 at A to 1 at B and back to 0 at C '
                        '(-1, 0, 1 by default; B halfway with three arguments).'),
    'besselj': ({2: sp.besselj}, ['NU, Z'], 'Bessel function of the first kind.'),
    'bessely': ({2: sp.bessely}, ['NU, Z'], 'Bessel function of the second kind.'),
    'besseli': ({2: sp.besseli}, ['NU, Z'], 'Modified Bessel function of the first kind.'),
    'besselk': ({2: sp.besselk}, ['NU, Z'], 'Modified Bessel function of the second kind.'),
    'besseljn': ({2: _spherical(SphericalJ, sp.besselj)}, ['NU, Z'],
                 'Spherical Bessel function of the first kind,\n'
                 'sqrt(pi/(2*Z))*besselj(NU + 1/2, Z).'),
    'besselyn': ({2: _spherical(SphericalY, sp.bessely)}, ['NU, Z'],
                 'Spherical Bessel function of the second kind,\n'
                 'sqrt(pi/(2*Z))*bessely(NU + 1/2, Z).'),
    'besselh': ({2: sp.hankel1,
                 3: _by_kind('besselh', {1: sp.hankel1, 2: sp.hankel2}, 1)},
                ['NU, Z', 'NU, K, Z'], 'Hankel function of kind K (1 by default).'),
    'airy': ({1: sp.airyai,
              2: _by_kind('airy', {0: sp.airyai, 1: sp.airyaiprime, 2: sp.airybi,
                                     3: sp.airybiprime}, 0)},
             ['X', 'K, X'], 'Airy functions: K = 0 Ai (default), 1 Ai\', 2 Bi, 3 Bi\'.'),
    'ellipticK': ({1: sp.elliptic_k}, ['M'], 'Complete elliptic integral of the first kind, parameter M.'),
    'ellipticE': ({1: sp.elliptic_e, 2: sp.elliptic_e}, ['M', 'PHI, M'],
                  'Complete (or, with PHI, incomplete) elliptic integral of the second kind.'),
    'ellipticF': ({2: sp.elliptic_f}, ['PHI, M'], 'Incomplete elliptic integral of the first kind.'),
    'ellipticPi': ({2: sp.elliptic_pi, 3: sp.elliptic_pi}, ['N, M', 'N, PHI, M'],
                   'Complete (or, with PHI, incomplete) elliptic integral of the third kind.'),
    'ellipticCK': ({1: lambda m: sp.elliptic_k(1 - m)}, ['M'], 'ellipticK (1 - M).'),
    'ellipticCE': ({1: lambda m: sp.elliptic_e(1 - m)}, ['M'], 'ellipticE (1 - M).'),
    'ellipticCPi': ({2: lambda n, m: sp.elliptic_pi(n, 1 - m)}, ['N, M'], 'ellipticPi (N, 1 - M).'),
    'harmonic': ({1: sp.harmonic}, ['X'], 'Harmonic numbers 1 + 1/2 + ... + 1/X.'),
    'fibonacci': ({1: sp.fibonacci}, ['N'], 'Fibonacci numbers (fibonacci (1) = fibonacci (2) = 1).'),
    'euler': ({1: sp.euler, 2: sp.euler}, ['N', 'N, X'], 'Euler numbers, or Euler polynomials in X.'),
    'bernoulli': ({1: _bernoulli, 2: sp.bernoulli}, ['N', 'N, X'],
                  'Bernoulli numbers (bernoulli (1) = -1/2), or Bernoulli polynomials in X.'),
    'chebyshevT': ({2: sp.chebyshevt}, ['N, X'], 'Chebyshev polynomial of the first kind.'),
    'chebyshevU': ({2: sp.chebyshevu}, ['N, X'], 'Chebyshev polynomial of the second kind.'),
    'legendreP': ({2: sp.legendre}, ['N, X'], 'Legendre polynomial.'),
    'hermiteH': ({2: sp.hermite}, ['N, X'], 'Hermite polynomial (physicists\').'),
    'laguerreL': ({2: sp.laguerre, 3: sp.assoc_laguerre}, ['N, X', 'N, A, X'],
                  'Laguerre polynomial, or the generalised one with parameter A.'),
    'jacobiP': ({4: sp.jacobi}, ['N, A, B, X'], 'Jacobi polynomial.'),
    'gegenbauerC': ({3: sp.gegenbauer}, ['N, A, X'], 'Gegenbauer polynomial.'),
    'factorial': ({1: sp.factorial}, ['N'], 'Factorial N!.'),
    'pochhammer': ({2: sp.rf}, ['X, N'], 'Pochhammer symbol (rising factorial) gamma(X + N)/gamma(X).'),
    'igamma': ({2: sp.uppergamma}, ['NU, Z'],
               'Upper incomplete gamma function, not regularised: int(t^(NU-1)*exp(-t), Z, Inf).'),
    'sinc': ({1: lambda x: sp.sinc(sp.pi * x)}, ['X'], 'Normalised sinc: sin(pi*X)/(pi*X), 1 at 0.'),
    'frac': ({1: lambda x: x - _fix(x)}, ['X'],
             'Fractional part X - fix(X), with the sign of X: frac (sym (-3/2)) is -1/2.'),
    'signIm': ({1: lambda z: sp.sign(sp.im(z))}, ['Z'], 'Sign of the imaginary part of Z.'),
    'nextprime': ({1: _integers_only('nextprime', sp.nextprime)}, ['N'], 'Smallest prime above N.'),
    'prevprime': ({1: _integers_only('prevprime', _prevprime)}, ['N'], 'Largest prime below N.'),
    'nthprime': ({1: _integers_only('nthprime', _nthprime)}, ['N'], 'The N-th prime (nthprime (1) = 2).'),
    'eulerPhi': ({1: _integers_only('eulerPhi', lambda n: sp.totient(abs(n)) if n else 0)}, ['N'],
                 'Euler totient: the count of 1 <= k <= N coprime to N.'),
    'powermod': ({3: _integers_only('powermod', _powermod)}, ['A, B, M'], 'A^B modulo M, exact.'),
    'jacobiSymbol': ({2: _integers_only('jacobiSymbol', lambda a, n: sp.jacobi_symbol(a, n))},
                     ['A, N'], 'Jacobi symbol (A/N), N odd and positive.'),
}


# ---- applying a row ---------------------------------------------------------------


def _operand(name, value, position):
    """An argument as a payload (a SymFun: its formula) or an error naming it."""
    if isinstance(value, SymFun):
        return value.formula
    if isinstance(value, (sp.Basic, Array)):
        return value
    if isinstance(value, bool):
        return sp.S.true if value else sp.S.false
    raise Error(f'{name}: argument {position} must be a sym or a number')


def _symfun_of(args, result):
    """A result of symbolic-function arguments is a symbolic function of the
    first one's variables."""
    for a in args:
        if isinstance(a, SymFun):
            return SymFun(result, a.vars)
    return result


def _checked(name, build):
    """build, with SymPy's complaints about a value (a ValueError or
    TypeError from a function's eval) as the interface's error."""
    def element(*args):
        try:
            return build(*args)
        except (ValueError, TypeError) as failure:
            raise Error(f'{name}: {failure}') from None
    return element


def _usage(name, usages):
    return ''.join(f'-- {name} ({u})\n' for u in usages)


def _apply(name, forms, usages):
    def function(*args):
        build = forms.get(len(args))
        if build is None:
            raise Error(f'{name}: called as ' + ' or '.join(f'{name} ({u})' for u in usages))
        operands = [_operand(name, a, k + 1) for k, a in enumerate(args)]
        return _symfun_of(args, elementwise(name, _checked(name, build), *operands))
    return function


# Examples in the help, where the interface's convention is not SymPy's or
# not obvious.
EXAMPLES = {
    'gamma': 'gamma (sym (5))          % 24',
    'psi': 'psi (sym (1))            % -eulergamma',
    'zeta': 'zeta (sym (2))           % pi^2/6\n    zeta (1, x)              % the derivative of zeta at x',
    'hurwitzZeta': 'hurwitzZeta (2, sym (2))  % pi^2/6 - 1',
    'expint': 'expint (x)               % expint(1, x)',
    'dilog': 'dilog (sym (0))          % pi^2/6',
    'lambertw': 'lambertw (-1, x)         % the branch first: lambertw(-1, x)',
    'heaviside': 'heaviside (sym ([-1 0 2]))  % [0, 1/2, 1]',
    'dirac': 'dirac (sym (0))          % Inf\n    dirac (2, x)             % order first',
    'kroneckerDelta': 'kroneckerDelta (sym (2), 2)  % 1',
    'rectangularPulse': 'rectangularPulse (0, 2, sym ([0 1 3]))  % [1/2, 1, 0]',
    'triangularPulse': 'triangularPulse (sym (1/2))  % 1/2',
    'besselj': 'besselj (sym (1/2), x)',
    'besselh': 'besselh (0, 2, x)        % Hankel function of the second kind',
    'besseljn': 'besseljn (0, sym (0))    % 1\n    besseljn (1, 2)          % 0.4354, a double of doubles',
    'dawson': 'dawson (x)               % sqrt(pi)*exp(-x^2)*erfi(x)/2',
    'airy': 'airy (2, x)              % Bi(x)',
    'bernoulli': 'bernoulli (sym (1))       % -1/2\n    bernoulli (2, x)         % x^2 - x + 1/6',
    'chebyshevT': 'chebyshevT (3, x)        % 4*x^3 - 3*x',
    'laguerreL': 'laguerreL (1, 2, x)      % 3 - x',
    'igamma': 'igamma (1, x)            % exp(-x)',
    'sinc': 'sinc (sym (1/2))         % 2/pi',
    'frac': 'frac (sym (7/2))         % 1/2',
    'signIm': 'signIm (sym (2 - 3i))    % -1',
    'nextprime': 'nextprime (sym (10))     % 11',
    'powermod': 'powermod (sym (3), 200, 7)',
}


for _name, (_forms, _usages, _text) in FORMS.items():
    _example = f"\n    {EXAMPLES[_name]}" if _name in EXAMPLES else ''
    octave_function(_name, help=_usage(_name, _usages) + _text + '\nElement by element; '
                           'a scalar argument stretches to the size of the others.' + _example)(
        _apply(_name, _forms, _usages))


# ---- functions of another shape ----------------------------------------------------


@octave_function('gammainc', help='''
-- gammainc (X, A)
-- gammainc (X, A, 'lower')
-- gammainc (X, A, 'upper')
Regularised incomplete gamma function, arguments in this order: the lower
one P(A, X) = 1 - igamma(A, X)/gamma(A) (default), or the upper one
igamma(A, X)/gamma(A). Element by element.
    gammainc (x, sym (1))   % 1 - exp(-x)
''')
def gammainc(x, a, tail='lower'):
    if not isinstance(tail, str) or tail.lower() not in ('lower', 'upper'):
        raise Error("gammainc: the tail must be 'lower' or 'upper'")
    upper = tail.lower() == 'upper'

    def element(x, a):
        q = sp.uppergamma(a, x) / sp.gamma(a)
        return q if upper else 1 - q

    return _symfun_of((x, a), elementwise('gammainc', _checked('gammainc', element),
                                                 _operand('gammainc', x, 1),
                                                 _operand('gammainc', a, 2)))


def _parameters(name, value, position):
    """hypergeom's A and B: a row of parameters (a scalar is one, [] none)."""
    if isinstance(value, list):
        return [_operand(name, v, position) for v in value]
    return list(parts(_operand(name, value, position))[2])


@octave_function('hypergeom', help='''
-- hypergeom (A, B, Z)
Generalised hypergeometric function pFq with the upper parameters A and the
lower parameters B (vectors, [] for none), element by element over Z.
    hypergeom ([], [], z)   % exp(z)
''')
def hypergeom(a, b, z):
    upper, lower = _parameters('hypergeom', a, 1), _parameters('hypergeom', b, 2)
    return _symfun_of((z,), elementwise(
        'hypergeom', _checked('hypergeom', lambda z: sp.hyperexpand(sp.hyper(upper, lower, z))
                              if not upper and not lower else sp.hyper(upper, lower, z)),
        _operand('hypergeom', z, 3)))


@octave_function('ellipke', nargout=True, help='''
-- K = ellipke (M)
-- [K, E] = ellipke (M)
Complete elliptic integrals of the first (K) and second (E) kind at the
parameter M, element by element.
''')
def ellipke(m, nargout=1):
    if nargout > 2:
        raise Error('ellipke: called with too many outputs')
    m = _operand('ellipke', m, 1)
    results = (elementwise('ellipke', sp.elliptic_k, m),
               elementwise('ellipke', sp.elliptic_e, m))
    return results[:nargout]


def _combinations(values, k):
    import itertools
    chosen = list(itertools.combinations(values, k))
    return array(len(chosen), k, [row[j] for j in range(k) for row in chosen])


@octave_function('nchoosek', help='''
-- nchoosek (N, K)
-- nchoosek (V, K)
Binomial coefficient N!/(K!*(N-K)!) (element by element, symbolic N and K
too); with a vector V, all combinations of K of its elements as rows.
    nchoosek (sym (5), 2)   % 10
''')
def nchoosek(n, k):
    n, k = _operand('nchoosek', n, 1), _operand('nchoosek', k, 2)
    rows, cols, flat = parts(n)
    if rows * cols > 1 and (rows == 1 or cols == 1):
        if not (isinstance(k, sp.Integer) and 0 <= k <= len(flat)):
            raise Error(f'nchoosek: K must be an integer from 0 to {len(flat)}')
        return _combinations(flat, int(k))
    return elementwise('nchoosek', _checked('nchoosek', _binomial), n, k)


def _binomial(n, k):
    """nchoosek of one pair: a small integer K and a symbolic N give the
    product n*(n - 1)*...*(n - K + 1)/K! (as the interface answers)."""
    value = sp.binomial(n, k)
    if isinstance(value, sp.binomial) and k.is_Integer and 0 <= k <= 30:
        return sp.expand_func(value)
    return value


def _gcd_all(name, combine, value):
    """gcd or lcm of all elements of one array."""
    flat = parts(_operand(name, value, 1))[2]
    if not flat:
        raise Error(f'{name}: A must not be empty')
    result = flat[0]
    for e in flat[1:]:
        result = combine(result, e)
    return result


def _bezout(a, b):
    """(g, c, d) with g = gcd(a, b) = a*c + b*d."""
    if a.is_Integer and b.is_Integer or (a.is_Rational and b.is_Rational):
        c, d, g = sp.gcdex(a, b)
        if g < 0:
            c, d, g = -c, -d, -g
        return g, c, d
    free = sorted((a.free_symbols | b.free_symbols), key=sp.default_sort_key)
    if not free:
        raise Error(f'gcd: [G, C, D] needs integers or polynomials ({a}, {b})')
    c, d, g = sp.gcdex(a, b, free[0])
    return sp.expand(g), sp.expand(c), sp.expand(d)


@octave_function('gcd', nargout=True, help='''
-- G = gcd (A, B, ...)
-- G = gcd (A)
-- [G, C, D] = gcd (A, B)
Greatest common divisor of integers, rationals or polynomials, element by
element with scalar expansion; gcd (A) of all elements of A; C and D the
Bezout coefficients with G = A.*C + B.*D.
    gcd (sym (12), 18)      % 6
''')
def gcd(*args, nargout=1):
    if not args:
        raise Error('gcd: called with no arguments')
    if nargout > 1:
        if len(args) != 2 or nargout > 3:
            raise Error('gcd: [G, C, D] = gcd (A, B) takes two arguments')
        a, b = (_operand('gcd', v, k + 1) for k, v in enumerate(args))
        triples = [elementwise('gcd', lambda x, y, k=k: _bezout(x, y)[k], a, b)
                   for k in range(3)]
        return tuple(triples[:nargout])
    return (_gcd_or_lcm('gcd', sp.gcd, args),)


def _quotient_and_remainder(var):
    """(Q, R) of one pair with A = Q*B + R: integers with 0 <= R < abs(B);
    polynomials in var with R of lower degree than B."""
    def divide(a, b):
        if b.is_zero:
            raise Error('quorem: division by zero')
        if a.is_Integer and b.is_Integer:
            r = a % abs(b)
            return (a - r) / b, r
        v = var if var is not None else next(iter(sorted(free_symbols(a) | free_symbols(b),
                                                         key=lambda s: s.name)), None)
        if v is None:
            return a / b, sp.S.Zero
        try:
            return sp.div(a, b, v)
        except sp.PolynomialError:
            raise Error(f'quorem: A and B must be polynomials in {v}') from None
    return divide


@octave_function('quorem', nargout=True, help='''
-- [Q, R] = quorem (A, B)
-- [Q, R] = quorem (A, B, VAR)
Quotient and remainder with A = Q*B + R, element by element: of integers
(0 <= R < abs(B)) or of polynomials in VAR (symvar of A and B by default),
R of lower degree than B.
    [q, r] = quorem (x^3 + 1, x^2 - 1, x)   % x, x + 1
''')
def quorem(a, b, var=None, nargout=1):
    if nargout > 2:
        raise Error('quorem: called with too many outputs')
    if var is not None and not isinstance(var, sp.Symbol):
        raise Error('quorem: VAR must be a symbolic variable')
    divide = _quotient_and_remainder(var)
    a, b = _operand('quorem', a, 1), _operand('quorem', b, 2)
    outputs = [elementwise('quorem', lambda x, y, k=k: divide(x, y)[k], a, b) for k in range(nargout)]
    return tuple(outputs)


@octave_function('lcm', help='''
-- lcm (A, B, ...)
-- lcm (A)
Least common multiple of integers, rationals or polynomials, element by
element with scalar expansion; lcm (A) of all elements of A.
    lcm (sym (4), 6)        % 12
''')
def lcm(*args):
    if not args:
        raise Error('lcm: called with no arguments')
    return _gcd_or_lcm('lcm', sp.lcm, args)


def _gcd_or_lcm(name, combine, args):
    if len(args) == 1:
        return _gcd_all(name, combine, args[0])
    result = _operand(name, args[0], 1)
    for k, value in enumerate(args[1:], start=2):
        result = elementwise(name, _checked(name, combine), result, _operand(name, value, k))
    return _symfun_of(args, result)


@octave_function('isprime', help='''
-- isprime (N)
Whether each element of N is a prime (a logical array); numbers that are not
positive integers are not primes. Symbolic elements are an error.
''')
def isprime(n):
    rows, cols, flat = parts(_operand('isprime', n, 1))
    verdicts = []
    for e in flat:
        if not (isinstance(e, sp.Expr) and e.is_number):
            raise Error(f'isprime: N must be numbers ({e} is not)')
        verdicts.append(bool(e.is_Integer and sp.isprime(int(e))))
    if rows == 1 and cols == 1:
        return verdicts[0]
    return Numbers(rows, cols, verdicts, logical=True)


@octave_function('divisors', help='''
-- divisors (N)
The positive divisors of the integer N as a sym row, ascending
(divisors (0) is 0).
    divisors (sym (12))     % [1, 2, 3, 4, 6, 12]
''')
def divisors(n):
    n = _operand('divisors', n, 1)
    if not (isinstance(n, sp.Expr) and n.is_Integer):
        raise Error('divisors: N must be an integer scalar')
    values = sp.divisors(abs(int(n))) if n != 0 else [0]
    return array(1, len(values), [sp.Integer(v) for v in values])


def _integer_elements(name, value, position):
    """(rows, cols, ints) of an argument that must hold integers."""
    rows, cols, flat = parts(_operand(name, value, position))
    for e in flat:
        if not (isinstance(e, sp.Expr) and e.is_Integer):
            raise Error(f'{name}: argument {position} must be integers ({e} is not)')
    return rows, cols, [int(e) for e in flat]


@octave_function('isPrimitiveRoot', help='''
-- isPrimitiveRoot (A, N)
Whether A is a primitive root modulo N: its powers run through every residue
coprime to N (a logical array, element by element; N positive).
    isPrimitiveRoot (sym (3), sym (7))   % true
''')
def isPrimitiveRoot(a, n):
    ra, ca, av = _integer_elements('isPrimitiveRoot', a, 1)
    rn, cn, nv = _integer_elements('isPrimitiveRoot', n, 2)
    rows, cols = broadcast_shape('isPrimitiveRoot', (ra, ca), (rn, cn))
    count = rows * cols
    av, nv = (av * count if len(av) == 1 else av), (nv * count if len(nv) == 1 else nv)
    if any(m < 1 for m in nv):
        raise Error('isPrimitiveRoot: N must be positive integers')
    verdicts = [bool(sp.gcd(x, m) == 1 and sp.is_primitive_root(x % m, m)) if m > 1 else x % 1 == 0
                for x, m in zip(av, nv)]
    return verdicts[0] if count == 1 else Numbers(rows, cols, verdicts, logical=True)


@octave_function('factorIntegerPower', nargout=True, help='''
-- factorIntegerPower (N)
-- [B, E] = factorIntegerPower (N)
N as a perfect power B^E with the largest exponent E (B^1 when N is no
perfect power); one output gives [B, E].
    [b, e] = factorIntegerPower (sym (8))   % 2, 3
''')
def factorIntegerPower(n, nargout=1):
    if nargout > 2:
        raise Error('factorIntegerPower: called with too many outputs')
    rows, cols, flat = _integer_elements('factorIntegerPower', n, 1)
    if rows * cols != 1:
        raise Error(f'factorIntegerPower: N must be an integer scalar, not {rows}x{cols}')
    power = sp.perfect_power(flat[0]) if abs(flat[0]) > 1 else False
    base, exponent = (sp.Integer(power[0]), sp.Integer(power[1])) if power else (sp.Integer(flat[0]), sp.S.One)
    return (array(1, 2, [base, exponent]),) if nargout == 1 else (base, exponent)


# The constants the interface names as functions of no arguments.
for _name, _constant, _value in [('eulergamma', sp.EulerGamma, '0.5772...'),
                                 ('catalan', sp.Catalan, '0.9159...')]:
    octave_function(_name, help=f'''
-- {_name} ()
The constant {_name} ({_value}) as an exact sym; vpa ({_name}) evaluates it.
''')(lambda constant=_constant: constant)


# The interface's special functions answer doubles with doubles (heaviside (0)
# is 0.5). The rows see doubles as exact numbers, so the adapter, which knows
# whether an argument was a sym, turns the result of a call without one into
# doubles (as double () does) for these rows.
answers_numbers(*FORMS, 'gammainc', 'hypergeom', 'ellipke', 'nchoosek', 'gcd', 'lcm',
                       'divisors')


# ---- how the printer shows these and the parser reads them ---------------------------


def _reader(name, forms, usages):
    """What str2sym (and load) builds of name(args...) in a text: the same
    element as the function gives."""
    def build(*args):
        element = forms.get(len(args))
        if element is None:
            raise Error(f'{name}: called as ' + ' or '.join(f'{name} ({u})' for u in usages))
        return element(*args)
    return _checked(name, build)


def _register_names():
    """Adds to the printer's and parser's shared table the names SymPy lacks
    or means otherwise (frac, bernoulli, signIm, ...), and zeta(n, z)."""
    for name, (forms, usages, _) in FORMS.items():
        if name not in READS or name == 'zeta':
            register_name(name, None, _reader(name, forms, usages))
    register_name('zeta', zetaDerivative, False, lambda p, e: p.call('zeta', e.args))
    register_name('besseljn', SphericalJ, False)
    register_name('besselyn', SphericalY, False)


_register_names()
