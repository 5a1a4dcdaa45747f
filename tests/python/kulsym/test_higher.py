"""kulsym.higher: special functions and number theory with the interface's names and orders."""
import unittest

import sympy as sp

import kulsym
from kulsym import parser
import kulsym.higher
from kulsym import Array, Error, Numbers, SymFun, call

x, y, n, z = sp.symbols('x y n z')
I, R = sp.Integer, sp.Rational


def row(*values):
    return kulsym.array(1, len(values), [sp.sympify(v) for v in values])


def equal(got, want):
    if isinstance(want, Numbers):
        return isinstance(got, Numbers) and (got.rows, got.cols, got.values, got.logical) == \
            (want.rows, want.cols, want.values, want.logical)
    if isinstance(want, Array) or isinstance(got, Array):
        return isinstance(got, Array) and isinstance(want, Array) and got.shape == want.shape \
            and all(equal(g, w) for g, w in zip(got.flat, want.flat))
    if isinstance(want, bool):
        return got is want
    return got == want or sp.simplify(got - want) == 0


class ExactValues(unittest.TestCase):
    # (function, arguments, expected): the interface's argument orders and
    # conventions where they differ from SymPy's.
    CASES = [
        ('gamma', [I(5)], I(24)),
        ('beta', [I(2), I(3)], R(1, 12)),
        ('psi', [I(1)], -sp.EulerGamma),
        ('psi', [I(1), x], sp.polygamma(1, x)),
        ('zeta', [I(2)], sp.pi ** 2 / 6),
        ('zeta', [I(0), x], sp.zeta(x)),
        ('hurwitzZeta', [I(2), I(2)], sp.pi ** 2 / 6 - 1),
        ('erf', [I(0)], I(0)),
        ('erfc', [sp.oo], I(0)),
        ('erfi', [x], sp.erfi(x)),
        ('erfinv', [I(0)], I(0)),
        ('erfcinv', [I(1)], I(0)),
        ('dawson', [x], sp.sqrt(sp.pi) / 2 * sp.exp(-x ** 2) * sp.erfi(x)),
        ('dawson', [row(0, sp.oo, -sp.oo)], row(0, 0, 0)),
        ('fresnels', [I(0)], I(0)),
        ('expint', [x], sp.expint(1, x)),
        ('expint', [I(2), x], sp.expint(2, x)),
        ('ei', [x], sp.Ei(x)),
        ('sinint', [I(0)], I(0)),
        ('ssinint', [I(0)], -sp.pi / 2),
        ('cosint', [x], sp.Ci(x)),
        ('sinhint', [x], sp.Shi(x)),
        ('coshint', [x], sp.Chi(x)),
        ('logint', [I(0)], I(0)),
        ('dilog', [I(1)], I(0)),
        ('dilog', [I(0)], sp.pi ** 2 / 6),
        ('polylog', [I(2), I(1)], sp.pi ** 2 / 6),
        ('lambertw', [I(0)], I(0)),
        ('lambertw', [I(-1), x], sp.LambertW(x, -1)),
        ('lambertw', [-sp.exp(-1)], I(-1)),
        ('heaviside', [row(-1, 0, 2)], row(0, R(1, 2), 1)),
        ('dirac', [I(0)], sp.oo),
        ('dirac', [I(1)], I(0)),
        ('dirac', [I(2), x], sp.DiracDelta(x, 2)),
        ('kroneckerDelta', [I(0)], I(1)),
        ('kroneckerDelta', [I(2), I(3)], I(0)),
        ('rectangularPulse', [row(-1, R(-1, 2), 0)], row(0, R(1, 2), 1)),
        ('rectangularPulse', [I(0), I(2), row(0, 1, 3)], row(R(1, 2), 1, 0)),
        ('rectangularPulse', [I(1), I(1), x], I(0)),
        ('triangularPulse', [row(-1, R(-1, 2), 0, R(1, 2), 2)], row(0, R(1, 2), 1, R(1, 2), 0)),
        ('triangularPulse', [I(0), I(4), I(1)], R(1, 2)),
        ('triangularPulse', [I(0), I(1), I(3), I(2)], R(1, 2)),
        ('besselj', [R(1, 2), x], sp.besselj(R(1, 2), x)),
        ('besselj', [row(0, 1), x], row(sp.besselj(0, x), sp.besselj(1, x))),
        ('bessely', [I(0), x], sp.bessely(0, x)),
        ('besseli', [I(0), I(0)], I(1)),
        ('besselk', [I(1), x], sp.besselk(1, x)),
        ('besselh', [I(0), x], sp.hankel1(0, x)),
        ('besseljn', [I(1), x], kulsym.higher.SphericalJ(1, x)),
        ('besselyn', [n, x], kulsym.higher.SphericalY(n, x)),
        ('besseljn', [row(0, 1), I(0)], row(1, 0)),
        ('besselyn', [row(0, 1), I(0)], row(-sp.oo, -sp.oo)),       # the limits from the right
        ('besselyn', [I(-1), I(0)], I(1)),                          # sin(x)/x
        ('besseljn', [R(1, 2), x], sp.sqrt(sp.pi / (2 * x)) * sp.besselj(1, x)),
        ('besselh', [I(0), I(2), x], sp.hankel2(0, x)),
        ('airy', [x], sp.airyai(x)),
        ('airy', [I(1), x], sp.airyaiprime(x)),
        ('airy', [I(2), x], sp.airybi(x)),
        ('airy', [I(3), x], sp.airybiprime(x)),
        ('hypergeom', [I(1), I(2), x], sp.hyper([1], [2], x)),
        ('hypergeom', [Array(0, 0, ()), Array(0, 0, ()), x], sp.exp(x)),
        ('hypergeom', [row(1, 2), [I(3)], x], sp.hyper([1, 2], [3], x)),
        ('ellipticK', [I(0)], sp.pi / 2),
        ('ellipticE', [I(1)], I(1)),
        ('ellipticE', [x, y], sp.elliptic_e(x, y)),
        ('ellipticF', [I(0), x], I(0)),
        ('ellipticPi', [I(0), I(0)], sp.pi / 2),
        ('ellipticPi', [x, y, z], sp.elliptic_pi(x, y, z)),
        ('ellipticCK', [I(1)], sp.pi / 2),
        ('ellipticCE', [I(0)], I(1)),
        ('ellipticCPi', [I(0), I(1)], sp.pi / 2),
        ('harmonic', [I(4)], R(25, 12)),
        ('fibonacci', [row(1, 2, 10)], row(1, 1, 55)),
        ('euler', [I(4)], I(5)),
        ('euler', [I(2), x], x ** 2 - x),
        ('bernoulli', [row(0, 1, 2)], row(1, R(-1, 2), R(1, 6))),
        ('bernoulli', [I(1), x], x - R(1, 2)),
        ('chebyshevT', [I(3), x], 4 * x ** 3 - 3 * x),
        ('chebyshevU', [I(2), x], 4 * x ** 2 - 1),
        ('legendreP', [I(2), x], (3 * x ** 2 - 1) / 2),
        ('hermiteH', [I(2), x], 4 * x ** 2 - 2),
        ('laguerreL', [I(1), x], 1 - x),
        ('laguerreL', [I(1), I(2), x], 3 - x),
        ('jacobiP', [I(1), I(0), I(0), x], x),
        ('gegenbauerC', [I(2), I(1), x], 4 * x ** 2 - 1),
        ('factorial', [row(0, 5)], row(1, 120)),
        ('nchoosek', [I(5), I(2)], I(10)),
        ('nchoosek', [n, I(1)], n),
        ('nchoosek', [n, I(2)], n * (n - 1) / 2),
        ('nchoosek', [n, x], sp.binomial(n, x)),
        ('nchoosek', [row(x, y, z), I(2)],
         kulsym.array(3, 2, [x, x, y, y, z, z])),
        ('pochhammer', [x, I(2)], x * (x + 1)),
        ('igamma', [I(1), x], sp.exp(-x)),
        ('gammainc', [x, I(1)], 1 - sp.exp(-x)),
        ('gammainc', [x, I(1), 'upper'], sp.exp(-x)),
        ('gammainc', [I(0), I(2)], I(0)),
        ('sinc', [row(0, R(1, 2), 1)], row(1, 2 / sp.pi, 0)),
        ('frac', [row(R(-3, 2), R(7, 2), 2)], row(R(-1, 2), R(1, 2), 0)),
        ('signIm', [row(2 + 3 * sp.I, -sp.I, 5)], row(1, -1, 0)),
        ('gcd', [I(12), I(18)], I(6)),
        ('gcd', [row(12, 10), I(4)], row(4, 2)),
        ('gcd', [I(12), I(18), I(8)], I(2)),
        ('gcd', [row(12, 18, 30)], I(6)),
        ('gcd', [x ** 2 - 1, x ** 2 - 2 * x + 1], x - 1),
        ('lcm', [I(4), I(6)], I(12)),
        ('lcm', [row(2, 3, 4)], I(12)),
        ('lcm', [x, x ** 2 + x], x ** 2 + x),
        ('isprime', [row(1, 2, 9, R(7, 2), -7, 97)],
         Numbers(1, 6, [False, True, False, False, False, True], logical=True)),
        ('isprime', [I(7)], True),
        ('nextprime', [row(10, 13)], row(11, 17)),
        ('prevprime', [I(10)], I(7)),
        ('nthprime', [I(5)], I(11)),
        ('divisors', [I(12)], row(1, 2, 3, 4, 6, 12)),
        ('divisors', [I(-6)], row(1, 2, 3, 6)),
        ('eulerPhi', [I(12)], I(4)),
        ('powermod', [I(3), I(200), I(7)], I(pow(3, 200, 7))),
        ('powermod', [I(3), I(-1), I(7)], I(5)),
        ('jacobiSymbol', [I(2), I(7)], I(1)),
        ('isPrimitiveRoot', [I(3), I(7)], True),
        ('isPrimitiveRoot', [I(2), I(7)], False),     # 2^3 = 1 mod 7
        ('isPrimitiveRoot', [I(2), I(8)], False),     # not coprime
        ('factorIntegerPower', [I(8)], row(2, 3)),
        ('factorIntegerPower', [I(12)], row(12, 1)),
        ('factorIntegerPower', [I(-27)], row(-3, 3)),
        ('eulergamma', [], sp.EulerGamma),
        ('catalan', [], sp.Catalan),
    ]

    def test_values(self):
        for name, args, expected in self.CASES:
            with self.subTest(call=name, args=args):
                got = call(name, args, 1)[0]
                self.assertTrue(equal(got, expected), f'{name}{tuple(args)} gave {got!r}')


class NumericValues(unittest.TestCase):
    # Values that stay exact calls, checked by evaluating them (known values).
    CASES = [
        ('zeta', [I(1), I(2)], -0.93754825431584375370),
        ('erf', [R(1, 2)], 0.52049987781304653768),
        ('lambertw', [I(1)], 0.56714329040978387300),
        ('besselj', [I(1), I(2)], 0.57672480775687338720),
        ('ellipticK', [R(1, 2)], 1.8540746773013719184),
        ('dilog', [I(2)], -0.82246703342411321824),
        ('gammainc', [I(2), R(3, 2)], 0.73853587005088937779),
        ('airy', [I(2), I(1)], 1.2074235949528712594),
        ('dawson', [I(1)], 0.53807950691276841914),
        ('dawson', [I(-30)], -0.016675941401059175798),   # exp(-900) times erfi(-30)
        ('besseljn', [I(1), I(2)], 0.43539777497999166),   # sin(2)/4 - cos(2)/2
        ('besselyn', [I(2), I(3)], -0.26703833526449917565),
        ('besseljn', [R(1, 2), I(2)], 0.51110905321070683),   # sqrt(pi)/2*besselj(1, 2)
    ]

    def test_evaluated(self):
        for name, args, expected in self.CASES:
            with self.subTest(call=name, args=args):
                got = sp.N(call(name, args, 1)[0], 25)
                self.assertAlmostEqual(float(got), expected, places=14)


class Forms(unittest.TestCase):
    def test_several_outputs(self):
        g, c, d = call('gcd', [I(12), I(18)], 3)
        self.assertEqual((g, 12 * c + 18 * d), (6, 6))
        g, c, d = call('gcd', [x ** 2 - 1, x ** 2 + 2 * x + 1], 3)
        self.assertEqual(sp.expand(c * (x ** 2 - 1) + d * (x ** 2 + 2 * x + 1) - g), 0)
        self.assertEqual(g, x + 1)
        K, E = call('ellipke', [row(0, 1)], 2)
        self.assertTrue(equal(K, row(sp.pi / 2, sp.elliptic_k(1))))
        self.assertTrue(equal(E, row(sp.pi / 2, 1)))

    def test_quotient_and_remainder(self):
        for args, expected in (([x ** 3 + 1, x ** 2 - 1, x], (x, x + 1)), ([I(-10), I(4)], (I(-3), I(2))),
                               ([I(10), I(-4)], (I(-2), I(2))), ([x ** 2 * y + 1, x + y, y], (x ** 2, 1 - x ** 3))):
            with self.subTest(args=args):
                self.assertEqual(call('quorem', args, 2), expected)
        self.assertEqual(call('quorem', [row(7, 9), I(4)], 2), (row(1, 2), row(3, 1)))
        with self.assertRaises(Error):
            call('quorem', [sp.sin(x), x], 2)

    def test_symbolic_function_in_symbolic_function_out(self):
        f = SymFun(x ** 2, (x,))
        got = call('besselj', [I(0), f], 1)[0]
        self.assertEqual(got, SymFun(sp.besselj(0, x ** 2), (x,)))

    def test_spherical_bessel_functions_have_series(self):
        j1, y0 = call('besseljn', [I(1), x], 1)[0], call('besselyn', [I(0), x], 1)[0]
        self.assertEqual(sp.series(j1, x, 0, 4).removeO(), x / 3 - x ** 3 / 30)
        self.assertEqual(sp.limit(j1 / x, x, 0), R(1, 3))
        self.assertEqual(sp.limit(x * y0, x, 0), -1)
        self.assertEqual(sp.diff(j1, x), call('besseljn', [I(0), x], 1)[0] - 2 * j1 / x)

    def test_derivative_of_zeta(self):
        got = call('zeta', [I(1), x], 1)[0]
        self.assertEqual(sp.diff(got, x), call('zeta', [I(2), x], 1)[0])
        # by its order: SymPy has no rule, so the derivative stays a Derivative
        n = sp.Symbol('n')
        held = sp.diff(call('zeta', [n, x], 1)[0], n)
        self.assertIsInstance(held, sp.Derivative)

    def test_text_both_ways(self):
        """The printer shows the interface's names and reads them back to the
        values these functions give."""
        cases = [(sp.LambertW(x, -1), 'lambertw(-1, x)'),
                 (sp.hankel2(0, x), 'besselh(0, 2, x)'),
                 (call('zeta', [I(1), x], 1)[0], 'zeta(1, x)'),
                 (call('sinc', [x], 1)[0], 'sinc(x)'),
                 (call('dirac', [I(2), x], 1)[0], 'dirac(2, x)'),
                 (call('besseljn', [I(2), x], 1)[0], 'besseljn(2, x)'),
                 (call('besselyn', [I(0), x], 1)[0], 'besselyn(0, x)')]
        for value, shown in cases:
            with self.subTest(value=value):
                self.assertEqual(kulsym.text(value), shown)
                self.assertEqual(parser.parse(shown), value)
        for text, value in [('bernoulli(1)', R(-1, 2)), ('frac(-3/2)', R(-1, 2)),
                            ('signIm(2 - 3i)', I(-1)), ('ssinint(0)', -sp.pi / 2)]:
            with self.subTest(text=text):
                self.assertEqual(parser.parse(text), value)


    def test_results_read_back(self):
        """char of every result above reads back (str2sym) to an equal value."""
        x_ = sp.Symbol('x')
        extra = [('triangularPulse', [x_]), ('gammainc', [x_, y]),
                 ('bernoulli', [n]), ('zeta', [I(2), x_]), ('rectangularPulse', [x_])]
        for name, args in [(c[0], c[1]) for c in ExactValues.CASES] + extra:
            got = call(name, args, 1)[0]
            if isinstance(got, (bool, Numbers)):
                continue
            with self.subTest(call=name, args=args):
                text = kulsym.text(got)
                self.assertTrue(equal(parser.parse(text), got), f'{got!r} shown as {text}')


class Errors(unittest.TestCase):
    CASES = [
        ('besselj', [x], 'besselj: called as besselj (NU, Z)'),
        ('besseljn', [x], 'besseljn: called as besseljn (NU, Z)'),
        ('dawson', [x, y], 'dawson: called as dawson (X)'),
        ('airy', [I(4), x], 'airy: K must be one of 0, 1, 2, 3'),
        ('besselh', [I(0), I(3), x], 'besselh: K must be one of 1, 2'),
        ('gammainc', [x, I(1), 'middle'], "gammainc: the tail must be 'lower' or 'upper'"),
        ('besselj', [row(0, 1), row(x, y, z)], 'besselj: nonconformant arguments (op1 is 1x2, op2 is 1x3)'),
        ('nextprime', [x], 'nextprime: N must be integers (x is not)'),
        ('prevprime', [I(2)], 'prevprime: there is no prime below 2'),
        ('isprime', [x], 'isprime: N must be numbers (x is not)'),
        ('divisors', [R(1, 2)], 'divisors: N must be an integer scalar'),
        ('nchoosek', [row(x, y), I(3)], 'nchoosek: K must be an integer from 0 to 2'),
        ('rectangularPulse', [I(2), I(1), x], 'rectangularPulse: A must not be greater than B'),
        ('gamma', ['text'], 'gamma: argument 1 must be a sym or a number'),
        ('zeta', [I(-1), x], 'zeta: the order N must be a nonnegative integer'),
        ('isPrimitiveRoot', [I(3), I(0)], 'isPrimitiveRoot: N must be positive integers'),
        ('factorIntegerPower', [x], 'factorIntegerPower: argument 1 must be integers (x is not)'),
    ]

    def test_errors(self):
        for name, args, message in self.CASES:
            with self.subTest(call=name, args=args):
                with self.assertRaises(Error) as caught:
                    call(name, args, 1)
                self.assertEqual(str(caught.exception), message)


if __name__ == '__main__':
    unittest.main()
