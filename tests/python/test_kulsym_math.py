"""kulsym_math: calculus, transforms, algebra and solving, called as the adapter calls them."""
import unittest

import sympy as sp

import kulsym
import kulsym_math  # noqa: F401  (registers the rows)
import kulsym_text
from kulsym import Array, Assign, Error, Numbers, SymFun, call

x, y, z, t, s, v, w, n, k, a, b, c = sp.symbols('x y z t s v w n k a b c')
xp = sp.Symbol('x', positive=True)
I, R = sp.Integer, sp.Rational
pi, oo, nan = sp.pi, sp.oo, sp.nan
Y = sp.Function('y')(t)
F, G = sp.Function('f')(t), sp.Function('g')(t)


def M(rows, *values):
    """A rows x n payload of values given row by row (as typed in Octave)."""
    cols = len(values) // rows if rows else 0
    return kulsym.array(rows, cols, [sp.sympify(values[i * cols + j])
                                     for j in range(cols) for i in range(rows)])


def row(*values):
    return M(1, *values)


def col(*values):
    return M(len(values), *values)


EMPTY_COLUMN = Array(0, 1, ())


def eq(lhs, rhs):
    """An equation as the == operator builds it."""
    return sp.Eq(lhs, rhs, evaluate=False)


def equal(got, want):
    """Same value: payloads element by element (structurally, else
    simplify(a - b) == 0), structs field by field, doubles with a tolerance."""
    if isinstance(want, dict):
        return isinstance(got, dict) and got.keys() == want.keys() and all(
            equal(got[key], want[key]) for key in want)
    if isinstance(want, Numbers):
        return (isinstance(got, Numbers) and (got.rows, got.cols) == (want.rows, want.cols)
                and all(abs(g - v) < 1e-12 for g, v in zip(got.values, want.values)))
    if isinstance(want, SymFun):
        return isinstance(got, SymFun) and got.vars == want.vars and equal(got.formula, want.formula)
    if isinstance(want, Array) or isinstance(got, Array):
        return (isinstance(got, Array) and isinstance(want, Array) and got.shape == want.shape
                and all(equal(g, v) for g, v in zip(got.flat, want.flat)))
    if got == want:
        return True
    if isinstance(want, sp.Expr) and isinstance(got, sp.Expr):
        return sp.simplify(got - want) == 0
    return False


def near(got, want, tolerance=1e-25):
    """Numeric payloads within tolerance, element by element."""
    if isinstance(want, Array):
        return (isinstance(got, Array) and got.shape == want.shape
                and all(near(g, v, tolerance) for g, v in zip(got.flat, want.flat)))
    return abs(sp.N(got - want, 40)) < tolerance


def same_form(got, want):
    """Structurally equal: the form itself, not only the value."""
    return got == want


class Check(unittest.TestCase):
    def check_rows(self, rows, equal=equal):
        for name, args, nargout, want in rows:
            with self.subTest(call=f'{name}{args}'):
                got = call(name, list(args), nargout)
                got = got[0] if nargout == 1 else got
                if nargout == 1:
                    self.assertTrue(equal(got, want), f'{got!r} is not {want!r}')
                else:
                    self.assertEqual(len(got), nargout)
                    for g, v in zip(got, want):
                        self.assertTrue(equal(g, v), f'{g!r} is not {v!r}')


class Calculus(Check):
    def test_forms(self):
        self.check_rows([
            # diff: default variable, order, variable and order, successive partials
            ('diff', (sp.sin(x) ** 2,), 1, sp.sin(2 * x)),
            ('diff', (x ** 3 * y, I(2)), 1, 6 * x * y),
            ('diff', (x ** 3 * y, y), 1, x ** 3),
            ('diff', (x ** 3 * y, x, I(2)), 1, 6 * x * y),
            ('diff', (x ** 2 * y ** 2, x, y), 1, 4 * x * y),
            ('diff', (x ** 2, I(0)), 1, x ** 2),
            ('diff', (I(5),), 1, I(0)),
            ('diff', (row(x ** 2, sp.sin(x)),), 1, row(2 * x, sp.cos(x))),
            ('diff', (SymFun(x ** 2 * y, (y, x)),), 1, SymFun(x ** 2, (y, x))),
            ('diff', (eq(x ** 2, sp.sin(x)),), 1, eq(2 * x, sp.cos(x))),
            ('diff', (Y ** 2, Y), 1, 2 * Y),
            # int: indefinite, by a variable, the bound forms, options
            ('int', (x * sp.exp(x),), 1, (x - 1) * sp.exp(x)),
            ('int', (I(3),), 1, 3 * x),
            ('int', (x * y, y), 1, x * y ** 2 / 2),
            ('int', (x ** 2, I(0), I(1)), 1, R(1, 3)),
            ('int', (x ** 2, row(0, 1)), 1, R(1, 3)),
            ('int', (x * y, y, I(0), I(2)), 1, 2 * x),
            ('int', (x * y, y, row(0, 2)), 1, 2 * x),
            ('int', (sp.exp(-x ** 2), -oo, oo), 1, sp.sqrt(pi)),
            ('int', (1 / x, I(-1), I(1)), 1, nan),
            ('int', (1 / x, I(-1), I(1), 'PrincipalValue', True), 1, I(0)),
            ('int', (x ** n,), 1, sp.Piecewise((sp.log(x), sp.Eq(n, -1)),
                                               (x ** (n + 1) / (n + 1), sp.Ne(n, -1)), evaluate=False)),
            ('int', (x ** n, 'IgnoreSpecialCases', True), 1, x ** (n + 1) / (n + 1)),
            ('int', (sp.sqrt(x ** 2), 'IgnoreAnalyticConstraints', True), 1, x ** 2 / 2),
            ('int', (x, 'Hold', True), 1, sp.Integral(x, x)),
            ('release', (sp.Integral(x, (x, 0, 1)),), 1, R(1, 2)),
            ('int', (SymFun(x * y, (x, y)), y), 1, SymFun(x * y ** 2 / 2, (x, y))),
            # limit: at 0, at a point, one-sided, at infinity, unequal sides
            ('limit', (sp.sin(x) / x,), 1, I(1)),
            ('limit', (x ** 2, I(3)), 1, I(9)),
            ('limit', (1 / x, x, I(0)), 1, nan),
            ('limit', (1 / x ** 2, x, I(0)), 1, oo),
            ('limit', (1 / x, x, I(0), 'right'), 1, oo),
            ('limit', (1 / x, x, I(0), 'left'), 1, -oo),
            ('limit', ((1 + 1 / x) ** x, x, oo), 1, sp.E),
            ('limit', (row(sp.sin(x) / x, sp.cos(x)),), 1, row(1, 1)),
            # taylor: order counts exponents below it, no order term
            ('taylor', (sp.exp(x),), 1, sum(x ** j / sp.factorial(j) for j in range(6))),
            ('taylor', (sp.exp(x), 'Order', I(3)), 1, 1 + x + x ** 2 / 2),
            ('taylor', (sp.log(x), x, I(1), 'Order', I(3)), 1, (x - 1) - (x - 1) ** 2 / 2),
            ('taylor', (sp.cos(x), x, 'ExpansionPoint', pi, 'Order', I(3)), 1, -1 + (x - pi) ** 2 / 2),
            ('taylor', (x ** 3 * sp.sin(x), 'Order', I(2), 'OrderMode', 'relative'), 1, x ** 4),
            ('taylor', (sp.exp(x + y), row(x, y), 'Order', I(3)), 1,
             1 + x + y + (x + y) ** 2 / 2),
            # series: poles and the point at infinity
            ('series', (sp.cot(x),), 1, 1 / x - x / 3 - x ** 3 / 45 - 2 * x ** 5 / 945),
            ('series', (1 / (1 + x), x, oo), 1, sum((-1) ** (j + 1) / x ** j for j in range(1, 6))),
            ('series', (sp.sqrt(x) * sp.exp(x), x, 'Order', I(2)), 1, sp.sqrt(x) + x ** R(3, 2)),
            # sums and products
            ('symsum', (k ** 2, k, I(1), n), 1, n ** 3 / 3 + n ** 2 / 2 + n / 6),
            ('symsum', (1 / k ** 2, k, row(1, oo)), 1, pi ** 2 / 6),
            ('symsum', (k, k), 1, k ** 2 / 2 - k / 2),
            ('symsum', (I(1), k), 1, k),
            ('symprod', (k, k, I(1), n), 1, sp.factorial(n)),
            ('symprod', (k,), 1, sp.factorial(k)),
            ('symprod', (1 - 1 / k ** 2, k, I(2), oo), 1, R(1, 2)),
        ])

    def test_an_integral_sympy_cannot_do_stays_unevaluated(self):
        got = call('int', [sp.exp(x) / sp.log(sp.log(x)) * sp.sin(x ** x)], 1)[0]
        self.assertIsInstance(got, sp.Integral)

    def test_taylor_refuses_a_pole(self):
        with self.assertRaisesRegex(Error, r'^taylor: .*not analytic at x = 0'):
            call('taylor', [1 / x], 1)

    def test_vector_calculus(self):
        self.check_rows([
            ('jacobian', (col(x * y, x + y), row(x, y)), 1, M(2, y, x, 1, 1)),
            ('jacobian', (x ** 2 * y,), 1, row(2 * x * y, x ** 2)),
            ('hessian', (x ** 2 * y, row(x, y)), 1, M(2, 2 * y, 2 * x, 2 * x, 0)),
            ('gradient', (x ** 2 * y,), 1, col(2 * x * y, x ** 2)),
            ('gradient', (SymFun(x * y, (y, x)),), 1, col(x, y)),
            ('divergence', (row(x ** 2, y * z, z), row(x, y, z)), 1, 2 * x + z + 1),
            ('curl', (row(-y, x, 0), row(x, y, z)), 1, col(0, 0, 2)),
            ('laplacian', (x ** 2 * y + y ** 3, row(x, y)), 1, 8 * y),
            ('potential', (row(x, y, z * sp.exp(z)), row(x, y, z)), 1,
             x ** 2 / 2 + y ** 2 / 2 + (z - 1) * sp.exp(z)),
            ('potential', (row(2 * x, 2 * y), row(x, y), row(1, 1)), 1, x ** 2 + y ** 2 - 2),
            ('potential', (row(y, -x), row(x, y)), 1, nan),
            ('vectorPotential', (row(x ** 2 * y, -x * y ** 2 / 2, -x * y * z), row(x, y, z)), 1,
             col(-x * y ** 2 * z / 2, -x ** 2 * y * z, 0)),
            ('vectorPotential', (row(x, y, z), row(x, y, z)), 1, col(nan, nan, nan)),
        ])

    def test_transforms(self):
        self.check_rows([
            ('laplace', (sp.exp(-a * t),), 1, 1 / (a + s)),
            ('laplace', (t ** 2 + sp.sin(t),), 1, 2 / s ** 3 + 1 / (s ** 2 + 1)),
            ('laplace', (sp.DiracDelta(t),), 1, I(1)),
            ('laplace', (t * sp.sin(t),), 1, 2 * s / (s ** 2 + 1) ** 2),
            ('laplace', (sp.exp(-a * s),), 1, 1 / (a + z)),            # s is the variable: z
            ('laplace', (sp.exp(-a * x), x, y), 1, 1 / (a + y)),
            ('laplace', (row(1, t),), 1, row(1 / s, 1 / s ** 2)),
            ('laplace', (Y.diff(t),), 1, s * sp.LaplaceTransform(Y, t, s) - Y.subs(t, 0)),
            ('ilaplace', (1 / (s - a),), 1, sp.exp(a * t)),
            ('ilaplace', (1 / s ** 2,), 1, t),
            ('ilaplace', (sp.exp(-s) / s,), 1, sp.Heaviside(t - 1)),
            ('fourier', (sp.exp(-x ** 2),), 1, sp.sqrt(pi) * sp.exp(-w ** 2 / 4)),
            ('fourier', (sp.exp(-sp.Abs(x)),), 1, 2 / (w ** 2 + 1)),
            ('fourier', (1 / (x ** 2 + 1),), 1, pi * sp.exp(-sp.Abs(w))),     # both signs of w
            ('fourier', (I(1),), 1, 2 * pi * sp.DiracDelta(w)),
            ('fourier', (sp.DiracDelta(x - 3),), 1, sp.exp(-3 * sp.I * w)),
            ('fourier', (sp.cos(x),), 1, pi * sp.DiracDelta(w - 1) + pi * sp.DiracDelta(w + 1)),
            ('fourier', (sp.Heaviside(x) * sp.exp(-x),), 1, 1 / (1 + sp.I * w)),
            ('fourier', (sp.exp(-w ** 2),), 1, sp.sqrt(pi) * sp.exp(-v ** 2 / 4)),
            ('ifourier', (sp.sqrt(pi) * sp.exp(-w ** 2 / 4),), 1, sp.exp(-x ** 2)),
            ('ifourier', (I(1),), 1, sp.DiracDelta(x)),
            ('ifourier', (1 / (w ** 2 + 1),), 1, sp.exp(-sp.Abs(x)) / 2),
            ('ztrans', (a ** n,), 1, z / (z - a)),
            ('ztrans', (n,), 1, z / (z - 1) ** 2),
            ('ztrans', (I(1),), 1, z / (z - 1)),
            ('iztrans', (z / (z - 2),), 1, 2 ** n),
            ('iztrans', (2 * z / (z - 2) ** 2,), 1, n * 2 ** n),
            ('iztrans', (I(3),), 1, 3 * sp.KroneckerDelta(n, 0)),
        ])
        # a real transform is shown without imaginary units
        self.assertFalse(call('laplace', [t * sp.sin(t)], 1)[0].has(sp.I))

    def test_ztrans_matches_its_series(self):
        for f in (sp.sin(n), n * sp.cos(n), sp.exp(-n) * sp.sin(2 * n), sp.cos(n + 1),
                  2 ** n * n, n ** 2, sp.sinh(n) / 3 ** n, sp.KroneckerDelta(n, 2)):
            with self.subTest(f=f):
                F = call('ztrans', [f], 1)[0]
                series = sum(sp.N(f.subs(n, j)) * sp.Rational(1, 3) ** j for j in range(120))
                self.assertLess(abs(sp.N(F.subs(z, 3)) - series), 1e-12)

    def test_iztrans_inverts_ztrans(self):
        for F in (z / (z ** 2 + 1), z / (z ** 2 + z + 1), 2 * z / (z - 2) ** 2, z / (z - a),
                  (z ** 2 + 1) / (z - R(1, 2)) ** 3):
            with self.subTest(F=F):
                f = call('iztrans', [F], 1)[0]
                self.assertFalse(f.has(sp.I))
                self.assertEqual(sp.simplify(call('ztrans', [f], 1)[0] - F), 0)

    def test_held_transforms_show_as_calls(self):
        held = [call(name, [f], 1)[0] for name, f in (
            ('laplace', 1 / t), ('ilaplace', sp.exp(s ** 2)), ('fourier', sp.gamma(x)),
            ('ifourier', sp.gamma(w)), ('ztrans', sp.exp(n ** 2)), ('iztrans', sp.exp(1 / z)))]
        self.assertEqual(held[0], sp.LaplaceTransform(1 / t, t, s))
        self.assertEqual([kulsym_text.text(h) for h in held], [
            'laplace(1/t, t, s)', 'ilaplace(exp(s^2), s, t)', 'fourier(gamma(x), x, w)',
            'ifourier(gamma(w), w, x)', 'ztrans(exp(n^2), n, z)', 'iztrans(exp(1/z), z, n)'])
        f = sp.Function('f')
        self.assertEqual(call('ilaplace', [call('laplace', [f(t)], 1)[0]], 1)[0], f(t))

    def test_steps_and_pulses(self):
        """A step anywhere (and so a pulse, two steps): the impulses cancel."""
        self.assertEqual(call('fourier', [sp.Heaviside(x - 1)], 1)[0],
                         pi * sp.DiracDelta(w) - sp.I * sp.exp(-sp.I * w) / w)
        pulse = call('fourier', [sp.Heaviside(x + R(1, 2)) - sp.Heaviside(x - R(1, 2))], 1)[0]
        self.assertEqual(sp.simplify(pulse.rewrite(sp.sin) - 2 * sp.sin(w / 2) / w), 0)

    def test_fourier_parameters(self):
        """sympref's [c s]: the kernel c*exp(1i*s*w*x), the inverse to match;
        'default' restores [1 -1]."""
        try:
            self.assertEqual(call('sympref', ['FourierParameters', row(1, 1)], 1)[0], row(1, -1))
            self.assertEqual(call('fourier', [sp.DiracDelta(x - 1)], 1)[0], sp.exp(sp.I * w))
            call('sympref', ['FourierParameters', row(1 / (2 * pi), -2 * pi)], 1)
            self.assertEqual(call('fourier', [sp.exp(-pi * x ** 2)], 1)[0], sp.exp(-pi * w ** 2) / (2 * pi))
            self.assertEqual(call('ifourier', [call('fourier', [sp.exp(-x ** 2)], 1)[0]], 1)[0], sp.exp(-x ** 2))
            call('sympref', ['HeavisideAtOrigin', I(1)], 1)
            self.assertEqual(call('sympref', [], 1)[0],
                             {'FourierParameters': row(1 / (2 * pi), -2 * pi), 'HeavisideAtOrigin': 1})
        finally:
            call('sympref', ['default'], 1)
        self.assertEqual(call('sympref', ['fourierparameters'], 1)[0], row(1, -1))
        for args, message in ((['FourierParameters', row(1, 0)], "'FourierParameters' must be"),
                              (['Colour'], "unknown preference 'Colour'"), ([I(1)], 'PREF must be')):
            with self.assertRaises(Error) as caught:
                call('sympref', args, 1)
            self.assertIn(message, str(caught.exception))


class Algebra(Check):
    def test_rewriting(self):
        self.check_rows([
            ('simplify', (sp.sin(x) ** 2 + sp.cos(x) ** 2,), 1, I(1)),
            ('simplify', (row((x ** 2 - 1) / (x + 1), sp.sin(x) ** 2 + sp.cos(x) ** 2),), 1, row(x - 1, 1)),
            ('simplify', (sp.log(x) + sp.log(3), 'IgnoreAnalyticConstraints', True), 1, sp.log(3 * x)),
            ('simplify', (eq(x ** 2 - 1, (x - 1) * (x + 1)),), 1, sp.true),
            ('simplifyFraction', ((x ** 2 - 1) / (x + 1),), 1, x - 1),
            ('simplifyFraction', ((x ** 3 + 3 * y ** 2) / (x ** 2 - y ** 2) + 3,), 1,
             (x ** 3 + 3 * x ** 2) / (x ** 2 - y ** 2)),
            ('expand', ((x + 1) ** 3,), 1, x ** 3 + 3 * x ** 2 + 3 * x + 1),
            ('expand', (sp.sin(x + y),), 1, sp.sin(x) * sp.cos(y) + sp.cos(x) * sp.sin(y)),
            ('expand', (sp.exp(x + y) * (x + 1), 'ArithmeticOnly', True), 1,
             x * sp.exp(x + y) + sp.exp(x + y)),
            ('expand', (sp.log(x * y), 'IgnoreAnalyticConstraints', True), 1, sp.log(x) + sp.log(y)),
            ('factor', (I(-60),), 1, row(-1, 2, 2, 3, 5)),
            ('factor', (R(-3, 4),), 1, row(-1, 3, R(1, 2), R(1, 2))),
            ('factor', (2 * x ** 2 - 2,), 1, row(2, x - 1, x + 1)),
            ('factor', (x ** 2 * y ** 2, x), 1, row(y ** 2, x, x)),
            ('factor', ((x ** 3 - 1) / (x ** 2 - 4),), 1,
             row(x - 1, x ** 2 + x + 1, 1 / (x - 2), 1 / (x + 2))),
            ('factor', (x ** 2 + 1, 'FactorMode', 'full'), 1, row(x + sp.I, x - sp.I)),
            ('collect', ((x + 1) * (x + y),), 1, x ** 2 + (y + 1) * x + y),
            ('collect', (x * sp.exp(x) + 2 * sp.exp(x), sp.exp(x)), 1, (x + 2) * sp.exp(x)),
            ('collect', (x * y + x + a * x * y, Array(1, 2, (x, y))), 1, (a + 1) * x * y + x),
            ('combine', (x ** a * x ** b,), 1, x ** (a + b)),
            ('combine', (sp.exp(x) * sp.exp(y), 'exp'), 1, sp.exp(x + y)),
            ('combine', (sp.sin(x) * sp.cos(y), 'sincos'), 1, sp.sin(x - y) / 2 + sp.sin(x + y) / 2),
            ('combine', (sp.log(x) + sp.log(y), 'log'), 1, sp.log(x) + sp.log(y)),
            ('combine', (sp.log(x) + sp.log(y), 'log', 'IgnoreAnalyticConstraints', True), 1, sp.log(x * y)),
            ('combine', (sp.Integral(x, (x, 0, 1)) + 2 * sp.Integral(x ** 2, (x, 0, 1)), 'int'), 1,
             sp.Integral(x + 2 * x ** 2, (x, 0, 1))),
            ('rewrite', (sp.cos(x), 'exp'), 1, sp.exp(sp.I * x) / 2 + sp.exp(-sp.I * x) / 2),
            ('rewrite', (sp.tan(x), 'sincos'), 1, sp.sin(x) / sp.cos(x)),
            ('rewrite', (sp.cos(x), 'sin'), 1, 1 - 2 * sp.sin(x / 2) ** 2),
            ('rewrite', (sp.sin(x), 'tan'), 1, 2 * sp.tan(x / 2) / (sp.tan(x / 2) ** 2 + 1)),
            ('rewrite', (sp.atan(x), 'log'), 1, sp.atan(x).rewrite(sp.log)),
            ('partfrac', ((x ** 2 + 1) / (x ** 2 - 1),), 1, 1 - 1 / (x + 1) + 1 / (x - 1)),
            ('partfrac', (1 / (x ** 2 + 1),), 1, 1 / (x ** 2 + 1)),
            ('partfrac', (1 / (x ** 2 + 1), x, 'FactorMode', 'full'), 1,
             sp.I / 2 * (x + sp.I) ** -1 - sp.I / 2 * (x - sp.I) ** -1),
            ('numden', (x / y + y / x,), 2, (x ** 2 + y ** 2, x * y)),
            ('numden', (row(R(4, 6), (x ** 2 - 1) / (x + 1)),), 2, (row(2, x - 1), row(3, 1))),
        ], equal=same_form)
        # the nested form itself, not an equal value
        self.assertEqual(call('horner', [x ** 3 - 6 * x ** 2 + 11 * x - 6], 1)[0],
                         x * (x * (x - 6) + 11) - 6)

    def test_floating_point_factors(self):
        got = call('factor', [x ** 2 - 2, 'FactorMode', 'real'], 1)[0]
        self.assertEqual(got.shape, (1, 2))
        self.assertTrue(all(abs(g.subs(x, 0) ** 2 - 2) < 1e-30 for g in got.flat))
        pair = call('partfrac', [1 / ((x ** 2 + 1) * (x - 1)), x, 'FactorMode', 'real'], 1)[0]
        self.assertLess(abs(sp.N((pair - 1 / ((x ** 2 + 1) * (x - 1))).subs(x, 3))), 1e-30)

    def test_polynomials(self):
        self.check_rows([
            ('coeffs', (3 * x ** 2 + 5,), 1, row(5, 3)),
            ('coeffs', (3 * x ** 2 + 5,), 2, (row(3, 5), row(x ** 2, 1))),
            ('coeffs', (3 * x ** 2 + 5, 'All'), 1, row(3, 0, 5)),
            ('coeffs', (3 * x ** 2 + 5, 'All'), 2, (row(3, 0, 5), row(x ** 2, x, 1))),
            ('coeffs', (a * x ** 2 + b, x), 1, row(b, a)),
            ('coeffs', (x * y + 2 * x ** 2 * y + 3, row(x, y)), 2,
             (row(2, 1, 3), row(x ** 2 * y, x * y, 1))),
            ('coeffs', (I(7),), 1, I(7)),
            ('coeffs', (I(0),), 1, Array(1, 0, ())),
            ('sym2poly', (2 * x ** 2 - 3,), 1, Numbers(1, 3, [2.0, 0.0, -3.0])),
            ('sym2poly', (x ** 2 + sp.I,), 1, Numbers(1, 3, [1.0, 0.0, 1j])),
            ('poly2sym', (row(1, 0, -2),), 1, x ** 2 - 2),
            ('poly2sym', (row(1, 2, 3), t), 1, t ** 2 + 2 * t + 3),
            ('poly2sym', (row(1, R(1, 2)), 'y'), 1, y + R(1, 2)),
        ])

    def test_relations_and_pieces(self):
        self.check_rows([
            ('lhs', (eq(x ** 2, 2 * y),), 1, x ** 2),
            ('rhs', (eq(x ** 2, 2 * y),), 1, 2 * y),
            ('lhs', (sp.StrictLessThan(0, x, evaluate=False),), 1, I(0)),     # x > 0 as built
            ('rhs', (sp.StrictGreaterThan(x, 0),), 1, x),
            ('lhs', (row(eq(x, 1), eq(y, 2)),), 1, row(x, y)),
            ('isolate', (eq(a * x ** 2 + b * x + c, 0), x), 1,
             eq(x, (-b + sp.sqrt(b ** 2 - 4 * a * c)) / (2 * a))),
            ('isolate', (eq(2 * sp.exp(x), 3), sp.exp(x)), 1, eq(sp.exp(x), R(3, 2))),
        ])
        f = call('piecewise', [x < 0, I(-1), 0 < x, I(1)], 1)[0]
        self.assertEqual([f.subs(x, v) for v in (-2, 0, 2)], [-1, nan, 1])
        g = call('piecewise', [x < 0, I(-1), x ** 2], 1)[0]
        self.assertEqual([g.subs(x, v) for v in (-2, 3)], [-1, 9])
        h = call('piecewise', [row(x < 0, x > 1), I(0), I(1)], 1)[0]
        self.assertEqual(h.shape, (1, 2))

    def test_subexpr(self):
        roots = col(*sp.solve(a * x ** 2 + b * x + c, x))
        sigma = sp.Symbol('sigma')
        r, value = call('subexpr', [roots], 2)
        self.assertEqual(value, sp.sqrt(b ** 2 - 4 * a * c))
        self.assertTrue(equal(r.matrix().subs(sigma, value), roots.matrix()))
        assigned = call('subexpr', [roots, 'q'], 1)[0]
        self.assertIsInstance(assigned, Assign)
        self.assertEqual(assigned.variables, {'q': value})


class Solving(Check):
    def test_forms(self):
        two = row(eq(x + y, 3), eq(x - y, 1))
        self.check_rows([
            ('solve', (eq(x ** 2, 2), x), 1, col(-sp.sqrt(2), sp.sqrt(2))),
            ('solve', (x ** 2 - 4,), 1, col(-2, 2)),                   # an expression is = 0
            ('solve', (eq(a * x, b),), 1, b / a),                      # symvar picks x
            ('solve', (eq(xp ** 2, 4),), 1, I(2)),                     # assumptions filter
            ('solve', (eq(xp ** 2, 4), 'IgnoreProperties', True), 1, col(-2, 2)),
            ('solve', (eq(x ** 2, -1), 'Real', True), 1, EMPTY_COLUMN),
            ('solve', (eq(x ** R(5, 2), 8 ** R(10, 3)), x, 'IgnoreAnalyticConstraints', True), 1, I(16)),
            ('solve', (eq(x ** 2, 2), 'PrincipalValue', True), 1, -sp.sqrt(2)),
            ('solve', (eq(sp.exp(x), -1), x), 1, sp.I * pi),
            ('solve', (eq(sp.sin(x), R(1, 2)),), 1, col(pi / 6, 5 * pi / 6)),
            ('solve', (eq(x, x + 1),), 1, EMPTY_COLUMN),
            ('solve', (two, row(x, y)), 1, {'x': I(2), 'y': I(1)}),
            ('solve', (two,), 1, {'x': I(2), 'y': I(1)}),
            ('solve', (eq(x + y, 3), eq(x - y, 1), x, y), 1, {'x': I(2), 'y': I(1)}),
            ('solve', (two, row(x, y)), 2, (I(2), I(1))),
            ('solve', (row(eq(x ** 2, y), eq(x, y)), row(x, y)), 1, {'x': col(0, 1), 'y': col(0, 1)}),
            ('solve', (eq(sp.cos(x), 1), x, 'ReturnConditions', True), 1,
             {'x': 2 * pi * k, 'parameters': k, 'conditions': sp.Contains(k, sp.S.Integers)}),
            ('solve', (eq(a * x, 1), x, 'ReturnConditions', True), 1,
             {'x': 1 / a, 'parameters': Array(1, 0, ()), 'conditions': sp.Ne(a, 0)}),
            ('solve', (sp.sin(x), x, 'ReturnConditions', True), 3,         # one family, not two
             (pi * k, k, sp.Contains(k, sp.S.Integers))),
            ('solve', (sp.cos(x),), 1, pi / 2),
            ('solve', (eq(x ** 2, 4), x, 'ReturnConditions', True), 3,
             (col(-2, 2), Array(1, 0, ()), col(sp.true, sp.true))),
            ('solve', (x ** 2 > 4, x, 'ReturnConditions', True), 1,
             {'x': x, 'parameters': x, 'conditions': sp.Or(x < -2, sp.Lt(2, x))}),
            ('solve', (eq(x + y, 1), row(x, y), 'ReturnConditions', True), 1,
             {'x': 1 - y, 'y': y, 'parameters': y, 'conditions': sp.true}),
        ])

    def test_max_degree(self):
        cubic = x ** 3 - x - 1
        got = call('solve', [cubic], 1)[0]
        self.assertEqual(got, col(*(sp.CRootOf(cubic, j) for j in range(3))))
        explicit = call('solve', [cubic, 'MaxDegree', I(3)], 1)[0]
        self.assertFalse(explicit.matrix().has(sp.CRootOf))
        self.assertTrue(all(abs(sp.N(cubic.subs(x, r))) < 1e-12 for r in explicit.flat))
        # rational factors come out first, explicitly
        self.assertTrue(equal(call('solve', [x ** 3 - 1], 1)[0],
                              col(1, -R(1, 2) - sp.sqrt(3) * sp.I / 2, -R(1, 2) + sp.sqrt(3) * sp.I / 2)))
        # explicit roots come in root(p, z, k)'s order: real ascending, then complex
        for r, j in zip(explicit.flat, range(3)):
            self.assertLess(abs(complex(r) - complex(sp.CRootOf(cubic, j))), 1e-12)
        with_parameter = call('solve', [x ** 3 + a * x + 1, x], 1)[0]
        self.assertEqual(str(with_parameter.flat[0].func), 'root')

    def test_a_range_without_conditions_warns(self):
        kulsym.take_warnings()
        self.assertEqual(call('solve', [x ** 2 > 4, x], 1)[0], EMPTY_COLUMN)
        self.assertIn('ReturnConditions', kulsym.take_warnings()[0])

    def test_numeric_integrals(self):
        """vpaintegral at digits digits, its bound forms; numbers only."""
        self.assertTrue(near(call('vpaintegral', [sp.exp(-x ** 2), row(-oo, oo)], 1)[0], sp.sqrt(pi)))
        self.assertTrue(near(call('vpaintegral', [sp.sin(x), I(0), pi], 1)[0], I(2)))
        for args, message in (([x], 'needs the bounds'), ([x * y, I(0), I(1)], 'no variable but x'),
                              ([x, I(0), y], 'the bounds must be numbers')):
            with self.assertRaises(Error) as caught:
                call('vpaintegral', args, 1)
            self.assertIn(message, str(caught.exception))

    def test_numeric(self):
        cubic = x ** 3 - 2 * x - 5
        roots = call('vpasolve', [eq(cubic, 0), x], 1)[0]
        self.assertEqual(roots.shape, (3, 1))
        self.assertTrue(all(abs(sp.N(cubic.subs(x, r), 40)) < 1e-28 for r in roots.flat))
        self.assertTrue(near(call('vpasolve', [eq(sp.cos(x), x), x, row(0, 1)], 1)[0],
                             sp.nsolve(sp.cos(x) - x, x, 0.7, prec=40)))
        self.assertTrue(near(call('vpasolve', [sp.sin(x), x, I(3)], 1)[0], pi))
        self.assertTrue(near(call('vpasolve', [x ** 2 - 4, x, row(0, 5)], 1)[0], I(2)))
        both = call('vpasolve', [col(x ** 2 + y ** 2 - 4, x - y), row(x, y), col(1, 1)], 2)
        self.assertTrue(near(both[0], sp.sqrt(2)) and near(both[1], sp.sqrt(2)))
        ranged = call('vpasolve', [col(x ** 2 + y ** 2 - 4, x - y), row(x, y), M(2, -3, 0, nan, nan)], 2)
        self.assertTrue(near(ranged[0], -sp.sqrt(2)) and near(ranged[1], -sp.sqrt(2)))

    def test_linear_systems(self):
        self.check_rows([
            ('linsolve', (M(2, 2, 1, 1, 3), col(3, 5)), 1, col(R(4, 5), R(7, 5))),
            ('linsolve', (M(2, 2, 1, 1, 3), col(3, 5)), 2, (col(R(4, 5), R(7, 5)), R(5, 16))),
            ('linsolve', (M(2, a, 0, 0, b), col(1, 1)), 1, col(1 / a, 1 / b)),
            ('linsolve', (M(1, 1, 1), I(2)), 2, (col(2, 0), I(1))),
            ('equationsToMatrix', (row(eq(x + y, 1), eq(x - 2 * y, 4)), row(x, y)), 2,
             (M(2, 1, 1, 1, -2), col(1, 4))),
            ('equationsToMatrix', (eq(2 * y + x, 1), x - y - 4), 1, M(2, 1, 2, 1, -1)),
        ])
        kulsym.take_warnings()
        none = call('linsolve', [M(2, 1, 1, 1, 1), col(1, 2)], 1)[0]
        self.assertEqual(none, col(oo, oo))
        self.assertIn('no solution', kulsym.take_warnings()[0])

    def test_dsolve(self):
        dy = Y.diff(t)
        self.check_rows([
            ('dsolve', (SymFun(eq(dy, a * Y), (t,)),), 1, sp.Symbol('C1') * sp.exp(a * t)),
            ('dsolve', (eq(Y.diff(t, 2), -Y), eq(Y.subs(t, 0), 1)), 1,
             sp.cos(t) + sp.Symbol('C1') * sp.sin(t)),
            ('dsolve', (eq(Y.diff(t, 2), -Y), row(eq(Y.subs(t, 0), 1), eq(dy.subs(t, 0), 0))), 1,
             sp.cos(t)),
            ('dsolve', (eq(dy, Y), eq(Y.subs(t, 1), sp.E)), 1, sp.exp(t)),
            ('dsolve', (row(eq(F.diff(t), G), eq(G.diff(t), -F)),
                        row(eq(F.subs(t, 0), 0), eq(G.subs(t, 0), 1))), 1,
             {'f': sp.sin(t), 'g': sp.cos(t)}),
            ('dsolve', (row(eq(G.diff(t), -F), eq(F.diff(t), G)),
                        row(eq(F.subs(t, 0), 0), eq(G.subs(t, 0), 1))), 2, (sp.sin(t), sp.cos(t))),
            ('dsolve', (eq(Y.diff(t, 2) + t * Y, 0), 'ExpansionPoint', I(0)), 1,
             sp.Symbol('C2') * (1 - t ** 3 / 6) + sp.Symbol('C1') * t * (1 - t ** 3 / 12)),
        ])


class Errors(unittest.TestCase):
    def test_bad_arguments_name_the_function_and_argument(self):
        rows = [
            ('diff', [x ** 2, I(-1)], r'^diff: N must be a nonnegative integer$'),
            ('diff', [x ** 2, 'x'], r'^diff: VAR must be a symbolic variable$'),
            ('diff', ['x^2'], r'^diff: F must be a sym expression or array$'),
            ('diff', [x * y, x, y, I(2)], r'^diff: give the order N with one variable only$'),
            ('int', [x, x ** 2], r'^int: VAR must be a symbolic variable$'),
            ('int', [x, row(0, 1, 2)], r'^int: the bounds must be a vector of two elements'),
            ('int', [x, 'Hold'], r"^int: option 'Hold' needs a value$"),
            ('int', [x, 'Hold', 'maybe'], r"^int: the value of 'Hold' must be true or false$"),
            ('limit', [x, x, I(0), 'up'], r"^limit: the direction must be one of 'left', 'right'$"),
            ('taylor', [sp.exp(x), 'Order', I(0)], r"^taylor: 'Order' must be a positive integer$"),
            ('taylor', [sp.exp(x), x, oo], r'^taylor: the expansion point must be finite'),
            ('hessian', [row(x, y)], r'^hessian: F must be a scalar, not 1x2$'),
            ('curl', [row(x, y), row(x, y)], r'^curl: V must have 3 elements, not 2$'),
            ('divergence', [row(x, y), row(x, y, z)], r'^divergence: V has 2 elements and X 3$'),
            ('rewrite', [x, 'bessel'], r"^rewrite: TARGET must be one of 'sincos'"),
            ('factor', [row(x, y)], r'^factor: F must be a scalar, not 1x2$'),
            ('coeffs', [1 / x + x, x], r'^coeffs: .* is not a polynomial in x$'),
            ('coeffs', [x * y, row(x, y), 'All'], r"^coeffs: 'All' needs a polynomial in one variable$"),
            ('sym2poly', [x * y], r'^sym2poly: P must be a polynomial in one variable, not in 2$'),
            ('sym2poly', [a * x], r'^sym2poly: P must be a polynomial in one variable, not in 2$'),
            ('lhs', [x], r'^lhs: x is not an equation or inequality$'),
            ('isolate', [eq(x, 1), y], r'^isolate: cannot isolate y$'),
            ('piecewise', [x, I(1)], r'^piecewise: x is not a condition$'),
            ('solve', [eq(x, 1), 'Real'], r"^solve: option 'Real' needs a value$"),
            ('solve', [eq(x, 1), 'Colour', True],
             r"^solve: 'Colour' is neither an equation, a variable nor an option of solve$"),
            ('solve', [row(eq(x + y, 3), eq(x - y, 1)), row(x, y)], r'^solve: 3 outputs for 2 unknowns', 3),
            ('solve', [I(3)], r'^solve: the equations have no variable to solve for$'),
            ('linsolve', [M(2, 1, 0, 0, 1), col(1, 2, 3)], r'^linsolve: A is 2x2 and B 3x1'),
            ('equationsToMatrix', [eq(x ** 2, 1), x], r'^equationsToMatrix: the equations are not linear'),
            ('dsolve', [eq(x, 1)], r'^dsolve: the equations have no unknown function'),
            ('dsolve', [eq(Y.diff(t), Y), Y.subs(t, 0) < 1],
             r'^dsolve: the condition .* must be an equation$'),
            ('numden', [x], r'^numden: called with too many outputs$', 3),
            ('int', [x, 'Bogus', True], r"^int: unknown option 'Bogus' \(the options are 'Ignore"),
        ]
        for name, args, pattern, *nargout in rows:
            with self.subTest(call=f'{name}{args}'):
                with self.assertRaisesRegex(Error, pattern):
                    call(name, args, nargout[0] if nargout else 1)

    def test_a_sympy_failure_is_an_error_naming_the_function(self):
        with self.assertRaisesRegex(Error, r'^int: SymPy could not do it: TypeError: '):
            call('int', [x, x, I(0), sp.true], 1)

    def test_every_row_has_help_in_octave_form(self):
        for name, row_ in kulsym.FUNCTIONS.items():
            if row_.function.__module__ == 'kulsym_math':
                usage = row_.help.split('\n')[0]
                with self.subTest(name=name):
                    self.assertTrue(usage.startswith(f'-- {name} (') or
                                    usage.startswith('-- ') and f' = {name} (' in usage)


if __name__ == '__main__':
    unittest.main()
