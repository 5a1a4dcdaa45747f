"""kulsym.calculus: derivatives, integrals, limits, series, sums, products and
vector calculus, called as the adapter calls them."""
import unittest

import sympy as sp

from kulsym import Error, SymFun, call
from math_checks import (Check, ErrorCheck, I, M, R, Y, col, eq, k, n, nan, near, oo, pi, row,
                         same_form, x, y, z)


class Calculus(Check):
    def test_forms(self):
        self.check_rows([
            # diff: default variable, order, variable and order, successive partials
            ('diff', (sp.sin(x) ** 2,), 1, sp.sin(2 * x)),
            ('diff', (x ** 3 * y, I(2)), 1, 6 * x * y),
            ('diff', (x ** 3 * y, y), 1, x ** 3),
            ('diff', (x ** 3 * y, 'y'), 1, x ** 3),                # a variable named by text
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
            ('limit', (sp.sin(1 / x), x, I(0)), 1, nan),               # oscillates: no limit
            ('limit', (sp.sin(x), x, oo), 1, nan),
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
            ('symsum', (k, k, I(1), n + 1), 1, (n + 1) * (n + 2) / 2),
            ('symsum', (1 / k ** 2, I(1), oo), 1, pi ** 2 / 6),       # the default variable's
            ('symsum', (I(2), I(1), n), 1, 2 * n),                    # a constant's: x
            ('symsum', (SymFun(k ** 2, (k,)), k, I(1), I(3)), 1, SymFun(I(14), (k,))),
            ('symprod', (k, I(1), n), 1, sp.factorial(n)),
            ('symprod', (k, k, row(2, 4)), 1, I(24)),
            ('symprod', (k, k, I(1), n), 1, sp.factorial(n)),
            ('symprod', (k,), 1, sp.factorial(k)),
            ('symprod', (1 - 1 / k ** 2, k, I(2), oo), 1, R(1, 2)),
        ])

    def test_products_in_closed_form(self):
        """The form itself: n + 1, not pochhammer(2, n)/factorial(n)."""
        self.check_rows([
            ('symprod', (1 + 1 / k, k, I(1), n), 1, n + 1),
            ('symprod', (1 - 1 / k ** 2, k, I(2), n), 1, (n + 1) / (2 * n)),
            ('symprod', (1 + 1 / k,), 1, k + 1),
            ('symprod', (k, k, I(1), n), 1, sp.factorial(n)),           # not gamma(n + 1)
        ], equal=same_form)

    def test_an_integral_sympy_cannot_do_stays_unevaluated(self):
        got = call('int', [sp.sin(sp.sin(x))], 1)[0]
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
            ('gradient', (SymFun(x * y, (y, x)),), 1, SymFun(col(x, y), (y, x))),
            ('jacobian', (SymFun(row(x * y, y), (x, y)),), 1, SymFun(M(2, y, x, 0, 1), (x, y))),
            ('laplacian', (SymFun(x ** 2 * y, (x, y)),), 1, SymFun(2 * y, (x, y))),
            ('divergence', (row(x ** 2, y * z, z), row(x, y, z)), 1, 2 * x + z + 1),
            ('curl', (row(-y, x, 0), row(x, y, z)), 1, col(0, 0, 2)),
            ('curl', (row(x * y * z, x * y ** 2, y * z ** 2), row(x, y, z)), 1,
             col(z ** 2, x * y, y ** 2 - x * z)),
            ('laplacian', (x ** 2 * y + y ** 3, row(x, y)), 1, 8 * y),
            ('potential', (row(x, y, z * sp.exp(z)), row(x, y, z)), 1,
             x ** 2 / 2 + y ** 2 / 2 + (z - 1) * sp.exp(z)),
            ('potential', (row(2 * x, 2 * y), row(x, y), row(1, 1)), 1, x ** 2 + y ** 2 - 2),
            ('potential', (row(y, -x), row(x, y)), 1, nan),
            ('vectorPotential', (row(x ** 2 * y, -x * y ** 2 / 2, -x * y * z), row(x, y, z)), 1,
             col(-x * y ** 2 * z / 2, -x ** 2 * y * z, 0)),
            ('vectorPotential', (row(x, y, z), row(x, y, z)), 1, col(nan, nan, nan)),
        ])

    def test_numeric_integrals(self):
        """vpaintegral at digits digits, its bound forms; numbers only."""
        self.assertTrue(near(call('vpaintegral', [sp.exp(-x ** 2), row(-oo, oo)], 1)[0], sp.sqrt(pi)))
        self.assertTrue(near(call('vpaintegral', [sp.sin(x), I(0), pi], 1)[0], I(2)))
        for args, message in (([x], 'needs the bounds'), ([x * y, I(0), I(1)], 'no variable but x'),
                              ([x, I(0), y], 'the bounds must be numbers')):
            with self.assertRaises(Error) as caught:
                call('vpaintegral', args, 1)
            self.assertIn(message, str(caught.exception))


class CalculusErrors(ErrorCheck):
    def test_bad_arguments_name_the_function_and_argument(self):
        self.check_errors([
            ('diff', [x ** 2, I(-1)], r'^diff: N must be a nonnegative integer$'),
            ('diff', [x ** 2, 'x + 1'], r"^diff: VAR must be a symbolic variable; 'x \+ 1' is not a variable name$"),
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
            ('int', [x, 'Bogus', True], r"^int: unknown option 'Bogus' \(the options are 'Ignore"),
            # the index of a sum or product is a variable, not an expression of one
            ('symsum', [k, 2 * k, I(1), I(3)], r'^symsum: K must be a symbolic variable$'),
            ('symsum', [k ** 2, k ** 2, row(1, 3)], r'^symsum: K must be a symbolic variable$'),
            ('symprod', [k, k + 1], r'^symprod: K must be a symbolic variable$'),
            ('symsum', [k, SymFun(sp.Function('f')(k), (k,)), I(1), I(3)], r'^symsum: K must be a symbolic variable$'),
            ('symsum', [k, k, row(1, 2, 3)], r'^symsum: the bounds must be a vector of two elements'),
            ('symsum', [], r'^symsum: called with too few inputs$'),     # not SymPy's failure
            ('limit', [x, x, I(0), 'left', I(1)], r'^limit: called with too many inputs$'),
        ])

    def test_every_row_has_help_in_octave_form(self):
        self.check_help('kulsym.calculus')


if __name__ == '__main__':
    unittest.main()
