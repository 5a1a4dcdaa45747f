"""kulsym.algebra: rewriting, polynomials, relations and pieces, called as the
adapter calls them."""
import unittest

import sympy as sp

from kulsym import Array, Assign, Numbers, call
from math_checks import (Check, ErrorCheck, I, R, a, b, c, col, eq, equal, nan, row, same_form, t,
                        v, x, y)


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
            # no closed form: the terms with x moved left
            ('isolate', (eq(sp.sin(x) + x, 1 + y), x), 1, sp.Eq(x + sp.sin(x), y + 1, evaluate=False)),
        ])
        integer = call('piecewise', [sp.Contains(x, sp.S.Integers), I(1), I(0)], 1)[0]
        self.assertEqual([integer.subs(x, v) for v in (1, R(3, 2))], [1, 0])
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


class AlgebraErrors(ErrorCheck):
    def test_bad_arguments_name_the_function_and_argument(self):
        self.check_errors([
            ('rewrite', [x, 'bessel'], r"^rewrite: TARGET must be one of 'sincos'"),
            ('factor', [row(x, y)], r'^factor: F must be a scalar, not 1x2$'),
            ('coeffs', [1 / x + x, x], r'^coeffs: .* is not a polynomial in x$'),
            ('coeffs', [x * y, row(x, y), 'All'], r"^coeffs: 'All' needs a polynomial in one variable$"),
            ('sym2poly', [x * y], r'^sym2poly: P must be a polynomial in one variable, not in 2$'),
            ('sym2poly', [a * x], r'^sym2poly: P must be a polynomial in one variable, not in 2$'),
            ('lhs', [x], r'^lhs: x is not an equation or inequality$'),
            ('isolate', [eq(x, 1), y], r'^isolate: cannot isolate y$'),
            ('piecewise', [x, I(1)], r'^piecewise: x is not a condition$'),
            ('numden', [x], r'^numden: called with too many outputs$', 3),
        ])

    def test_every_row_has_help_in_octave_form(self):
        self.check_help('kulsym.algebra')


if __name__ == '__main__':
    unittest.main()
